// The sample server's comment lists: every article, image set and video of the sample lists has
// comments, as many as its row counts, paged and stable; fixture lists stay as they are written.
#include "SampleServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// One sample row that opens a detail: its id as decimal text, its contentType, and the
// commentCount from its extendValues, which the paging test expects the server to reach exactly.
struct Item {
    QString id;
    QString type;
    // Read with toInt, so a row without extendValues or commentCount gives 0.
    int comments;
};

// The articles, image sets and videos of every sample list (list rows and components).
QList<Item> sampleItems()
{
    QList<Item> items;
    // Files are listed with QDir::Name, so the module_*.json lists are read in sorted name order
    // and items come in the same order on every run.
    const QDir lists(QStringLiteral(BV_SERVER_DATA_DIR "/lists"));
    for (const QString &name : lists.entryList({ QStringLiteral("module_*.json") }, QDir::Files, QDir::Name)) {
        QFile file(lists.filePath(name));
        // A list that cannot be opened is skipped, not reported; the first test's floor of 200
        // items is what catches a missing or empty data directory.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // fromJson on malformed bytes gives a null document whose object() is empty, so such a
        // file adds no rows.
        const QJsonObject list = QJsonDocument::fromJson(file.readAll()).object();
        // The list rows are taken as a mutable copy so the rows of every component can be appended
        // and all of them walked in one loop.
        QJsonArray rows = list.value("listData").toArray();
        const QJsonObject components = list.value("compData").toObject();
        // Each compData key holds an array of rows; keys() returns them in sorted key order, after
        // the list's own rows.
        for (const QString &key : components.keys()) {
            for (const QJsonValue &row : components.value(key).toArray())
                rows.append(row);
        }
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QString type = row.value("contentType").toString();
            // Only news, tuji and livmedia rows are kept; any other contentType is skipped.
            if (type != "news" && type != "tuji" && type != "livmedia")
                continue;
            // A row of an outside page opens no detail.
            const QString link = row.value("outlink").toString();
            // The outlink must begin with the row's own type and '#'; for example a news row needs
            // an outlink starting with 'news#'. An empty outlink or one naming another type fails
            // this and the row is dropped.
            if (!link.startsWith(type + "#"))
                continue;
            // The id is read as an integer and written back as decimal text for the URL, so a JSON
            // number 101005 becomes '101005'. A row that appears in two lists is appended twice.
            items.append({ QString::number(row.value("id").toInteger()), type,
                           row.value("extendValues").toObject().value("commentCount").toInt() });
        }
    }
    return items;
}

// Each test builds its own SampleServer on port 0 and a client bound to the port it reports, so
// tests share neither state nor a fixed port.
class CommentRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        // A failed start is fatal in SetUp, which makes gtest skip the test body instead of
        // running it against a server that is not listening.
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        // A ten-second read timeout keeps a stalled route from hanging the suite.
        m_client->set_read_timeout(10, 0);
    }

    // Asks for up to size comments starting at offset from. A failed request or a non-200 status
    // returns an empty array, which the callers read as the end of the list.
    QJsonArray page(const QString &id, int from, int size = 20)
    {
        const std::string path =
            QStringLiteral("/content/%1/comments?from=%2&size=%3").arg(id).arg(from).arg(size).toStdString();
        const auto reply = m_client->Get(path);
        if (!reply || reply->status != 200)
            return {};
        const QJsonObject envelope = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
        // A 200 reply must still carry code 0. A non-zero code is recorded as a failure, but the
        // data array is returned anyway so the caller's checks still run.
        EXPECT_EQ(envelope.value("code").toInt(-1), 0) << path;
        return envelope.value("data").toArray();
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(CommentRoutesTest, EverySampleArticleImageSetAndVideoHasAFirstPageOfComments)
{
    const QList<Item> items = sampleItems();
    // The floor of 200 keeps the loop below from passing with nothing in it when the sample lists
    // fail to load.
    ASSERT_GT(items.size(), 200);
    QSet<QString> types;
    for (const Item &item : items) {
        SCOPED_TRACE(item.id.toStdString());
        const QJsonArray first = page(item.id, 0);
        // The first item without comments stops the test, and SCOPED_TRACE names its id in the
        // failure.
        ASSERT_FALSE(first.isEmpty());
        for (const QJsonValue &value : first) {
            const QJsonObject comment = value.toObject();
            EXPECT_FALSE(comment.value("content").toString().isEmpty());
            EXPECT_FALSE(comment.value("nickName").toString().isEmpty());
            EXPECT_FALSE(comment.value("publishTime").toString().isEmpty());
            // Comments carry a publishTime text and must not also carry an ageSeconds field.
            EXPECT_FALSE(comment.contains("ageSeconds"));
        }
        types.insert(item.type);
    }
    // All three content types must occur among the items, so each kind of content has its comments
    // checked.
    EXPECT_EQ(types, (QSet<QString> { "news", "tuji", "livmedia" }));
}

// A page without its publish times, which the server writes from its clock at each request (a
// second may tick between two requests).
QJsonArray withoutTimes(const QJsonArray &comments)
{
    QJsonArray stripped;
    for (const QJsonValue &value : comments) {
        QJsonObject comment = value.toObject();
        comment.remove(QStringLiteral("publishTime"));
        stripped.append(comment);
    }
    return stripped;
}

// Pages of 20 up to the row's count, newest first, each comment once; the same pages on every
// request; texts from a word to a paragraph.
TEST_F(CommentRoutesTest, MadeUpCommentsPageUpToTheRowsCountAndStayTheSame)
{
    for (const Item &item : sampleItems()) {
        // Only the rows with these three ids are paged in full. If one of them is no longer in the
        // sample lists, nothing is checked for it.
        if (item.id != "101005" && item.id != "801023" && item.id != "102020")
            continue;
        SCOPED_TRACE(item.id.toStdString());
        QSet<QString> ids;
        // publishTime is compared as text, so the newest-first check depends on the times sorting
        // as strings. '9999' starts above any such text that begins with a year.
        QString lastTime = "9999";
        // 1 << 20 (1048576) is only a starting minimum, above any comment length the lists hold.
        int shortest = 1 << 20;
        int longest = 0;
        // Offsets step by 20 until a page comes back empty. For example, a count of 45 gives pages
        // of 20, 20 and 5, then an empty page at from=60.
        for (int from = 0;; from += 20) {
            const QJsonArray comments = page(item.id, from);
            if (comments.isEmpty())
                break;
            // Every page is fetched a second time and compared with its times removed, so the
            // times are the only thing allowed to differ between requests.
            EXPECT_EQ(withoutTimes(comments), withoutTimes(page(item.id, from))) << "the same page twice";
            for (const QJsonValue &value : comments) {
                const QJsonObject comment = value.toObject();
                // Ids go into a set, so an id repeated across pages leaves the set smaller than
                // the row's count and fails the check below.
                ids.insert(comment.value("id").toString());
                EXPECT_LE(comment.value("publishTime").toString(), lastTime);
                lastTime = comment.value("publishTime").toString();
                shortest = std::min(shortest, int(comment.value("content").toString().size()));
                longest = std::max(longest, int(comment.value("content").toString().size()));
            }
        }
        EXPECT_EQ(ids.size(), item.comments);
        // Lengths are checked only on lists of over 100 comments, where at least one text of 5
        // characters or fewer and one of 100 or more must occur.
        if (item.comments > 100) {
            EXPECT_LE(shortest, 5);
            EXPECT_GE(longest, 100);
        }
    }
}

TEST_F(CommentRoutesTest, PostedCommentsLeadAndFixtureListsStayAsWritten)
{
    // A page size of 100 takes the whole of 101001's list in one request.
    EXPECT_EQ(page("101001", 0, 100).size(), 45) << "the fixture's own list";
    // An empty data array and a non-200 reply both pass here, because page returns an empty array
    // in both cases.
    EXPECT_EQ(page("999999", 0).size(), 0) << "no such content";

    // A page of one at offset 19 reads the last comment of the first 20-comment page. It is taken
    // before posting so its shift down can be checked.
    const QString twentieth = page("101008", 19, 1).at(0).toObject().value("id").toString();
    // The comment is sent as a form field and must then lead the first page.
    const auto posted = m_client->Post("/content/101008/comment", httplib::Params { { "content", "新的评论" } });
    ASSERT_TRUE(posted && posted->status == 200);
    const QJsonArray first = page("101008", 0);
    ASSERT_EQ(first.size(), 20);
    EXPECT_EQ(first.at(0).toObject().value("content").toString(), "新的评论");
    // The made-up list moves down by one.
    EXPECT_EQ(page("101008", 20).at(0).toObject().value("id").toString(), twentieth);
    // 470 + 1 is the row's made-up count plus the one posted comment. In pages of 20 that is 23
    // full pages and a last page of 11. Each page is fetched once to test for the end and once to
    // count.
    int total = 0;
    for (int from = 0; !page("101008", from).isEmpty(); from += 20)
        total += int(page("101008", from).size());
    EXPECT_EQ(total, 470 + 1);

    // A moderated item lists its own comments, never one waiting for review.
    const int before = int(page("101002", 0, 100).size());
    // The item must already list comments, so an unchanged size below means the new one was held
    // back.
    EXPECT_GT(before, 0);
    // The post is accepted with status 200 but must not show up in this item's list.
    const auto waiting = m_client->Post("/content/101002/comment", httplib::Params { { "content", "待审核" } });
    ASSERT_TRUE(waiting && waiting->status == 200);
    const QJsonArray after = page("101002", 0, 100);
    EXPECT_EQ(after.size(), before);
    for (const QJsonValue &value : after)
        EXPECT_NE(value.toObject().value("content").toString(), "待审核");
}

} // namespace
