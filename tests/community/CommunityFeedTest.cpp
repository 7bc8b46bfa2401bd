// The posts of one feed order as its pages arrive.

#include "community/feed/CommunityFeed.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject page(const QJsonValue &content)
{
    return QJsonObject { { "name", "柏谷社区" }, { "content", content } };
}

QJsonArray posts(std::initializer_list<int> ids)
{
    QJsonArray list;
    for (int id : ids)
        list.append(QJsonObject { { "id", id }, { "content", QStringLiteral("帖子%1").arg(id) } });
    return list;
}

QStringList idsOf(const QList<helpData> &feed)
{
    QStringList ids;
    for (const helpData &post : feed)
        ids << post.sqTextId;
    return ids;
}

TEST(FeedPagesTest, FirstPageReplacesNextPageAddsOnlyPostsNotHeld)
{
    QList<helpData> feed;
    EXPECT_EQ(communityfeed::applyPage(feed, page(posts({ 1, 2, 3 })), false), 3);
    // Posts moved up meanwhile: the next page starts with one already shown.
    EXPECT_EQ(communityfeed::applyPage(feed, page(posts({ 3, 4, 5 })), true), 3);
    EXPECT_EQ(idsOf(feed), (QStringList { "1", "2", "3", "4", "5" }));
    // A page of posts all held adds nothing, but is not an empty page.
    EXPECT_EQ(communityfeed::applyPage(feed, page(posts({ 4, 5 })), true), 2);
    EXPECT_EQ(feed.size(), 5);
    EXPECT_EQ(communityfeed::applyPage(feed, page(QJsonArray {}), true), 0);
    // Each post keeps the page it came in.
    EXPECT_EQ(feed.first().sqData.value("name").toString(), QStringLiteral("柏谷社区"));

    EXPECT_EQ(communityfeed::applyPage(feed, page(posts({ 9 })), false), 1);
    EXPECT_EQ(idsOf(feed), (QStringList { "9" }));
}

TEST(FeedPagesTest, PagesThatAreNotPagesAndEntriesThatAreNotPosts)
{
    QList<helpData> feed;
    communityfeed::applyPage(feed, page(posts({ 1, 2 })), false);
    // Nothing applied: data that is not an object, a next page without a list.
    for (const QJsonValue &data : { QJsonValue(), QJsonValue(QJsonArray {}), QJsonValue("x"), QJsonValue(3) }) {
        EXPECT_EQ(communityfeed::applyPage(feed, data, false), std::nullopt);
        EXPECT_EQ(communityfeed::applyPage(feed, data, true), std::nullopt);
    }
    EXPECT_EQ(communityfeed::applyPage(feed, page("many"), true), std::nullopt);
    EXPECT_EQ(feed.size(), 2);
    // Entries that are not objects are skipped, and counted as the page's entries.
    EXPECT_EQ(communityfeed::applyPage(feed, page(QJsonArray { 1, "two", QJsonValue(), QJsonObject { { "id", 7 } } }), true), 4);
    EXPECT_EQ(idsOf(feed), (QStringList { "1", "2", "7" }));
    // A first page without a list empties the posts: the server answered, with none.
    EXPECT_EQ(communityfeed::applyPage(feed, page("many"), false), 0);
    EXPECT_TRUE(feed.isEmpty());
}

} // namespace
