// From the community feed through a member's page to a post, as a member walks it: a post's
// author, that member's page, a day's view-all, the day's list, the post; a like there reaches
// the post's author, who finds it in the related-to-me list of the own page. Against the sample
// server on the virtual clock.

#include "FeedTestSupport.h"

#include "community/member/DeatilUserCentetViewController.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/member/SqUserCenterViewController.h"
#include "community/member/UserCenterTableViewCell.h"
#include "community/member/aboutMeTableViewCell.h"
#include "community/member/checkMoreTableViewCell.h"

#include "shell/ScreenRegistry.h"

#include <QtCore/QDate>

namespace {

using namespace feedtest;
using Page = SqUserCenterViewController;
using Lists = DeatilUserCentetViewController;

const QString kLikeRoute = QStringLiteral("/seekhelp/joint/create");

class MemberChainTest : public FeedTest {
protected:
    void registerScreens() override
    {
        FeedTest::registerScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
        registerShareServices();
    }

    void TearDown() override
    {
        MemberSession::shared().setHasLogined(false);
        FeedTest::TearDown();
    }

    QString top() const { return ScreenRegistry::screenName(*topScreen()); }

    // Lets a screen's first page arrive.
    void loaded(PagedLoader &loader)
    {
        ASSERT_TRUE(waitFor([&] { return !loader.isLoadingFirstPage(); }));
        drain();
        advance(1);
    }

    // Brings the row into the middle of the table, clear of the bars, and answers its cell.
    static ui::TableViewCell *rowShown(ui::TableView *table, const ui::IndexPath &indexPath)
    {
        table->scrollToRow(indexPath, ui::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(indexPath);
    }

    // Posts of `author` that none of `viewers` has liked, from the feed's first pages.
    QStringList postsLikedByNoneOf(qint64 author, const QList<qint64> &viewers)
    {
        QStringList ids;
        for (qint64 viewer : viewers) {
            QStringList unliked;
            for (int page = 0; page < 5; ++page) {
                const QJsonObject data = store().feedPage(server::CommunityStore::Order::LastReply, std::nullopt,
                                                          page * server::CommunityStore::PageSize, viewer);
                for (const QJsonValue &value : data.value(QStringLiteral("content")).toArray()) {
                    helpData post;
                    post.modelWithDictionary(value.toObject());
                    if (post.sqUserIdString == QString::number(author) && post.sqIsJoint != QLatin1String("1"))
                        unliked << post.sqTextId;
                }
            }
            if (viewer == viewers.first())
                ids = unliked;
            else
                ids.removeIf([&unliked](const QString &id) { return !unliked.contains(id); });
        }
        return ids;
    }
};

TEST_F(MemberChainTest, FromTheFeedThroughAnAuthorsDayToAPostWhoseLikeReachesItsAuthor)
{
    // Today su_wan (1003) liked three of lin_qiao's (1001) posts; lin_qiao has read what came
    // before.
    const QStringList liked = postsLikedByNoneOf(1001, { 1002, 1003 }).mid(0, 3);
    ASSERT_EQ(liked.size(), 3);
    const std::optional<server::CommunityStore::Member> suWan = store().memberByToken(communitytest::kToken1003);
    ASSERT_TRUE(suWan.has_value());
    for (const QString &id : liked)
        ASSERT_EQ(store().addLike(*suWan, false, id.toLongLong()).code, 0);
    store().clearRelated(1001);

    // zhou_he (1002) opens the community and taps the author of one of su_wan's posts.
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    int row = -1;
    for (int i = 0; i < m_feed->newReplyArray().size() && row < 0; ++i) {
        if (m_feed->newReplyArray().at(i).sqUserIdString == QLatin1String("1003"))
            row = i;
    }
    ASSERT_GE(row, 0) << "a post of su_wan's in the feed";
    ASSERT_FALSE(m_feed->newReplyArray().at(row).sqUserNameString.isEmpty());
    auto *postRow = qobject_cast<SeekHelpTableViewCell *>(rowShown(table(), ui::IndexPath(0, row)));
    ASSERT_NE(postRow, nullptr);
    ASSERT_TRUE(tap(postRow->userBtn()));
    advance(0.5);
    auto *page = qobject_cast<Page *>(topScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), QStringLiteral("1003"));
    EXPECT_FALSE(page->isMe());
    advance(Page::kFirstLoadDelay);
    loaded(page->list().loader());

    // Her page: today first, her three likes as two rows and a view-all.
    ASSERT_FALSE(page->ucDataArray().isEmpty());
    const userCenterDataModel today = page->ucDataArray().first();
    EXPECT_EQ(today.zanArray.size(), 2);
    EXPECT_EQ(page->headerView()->sqNameLabel()->text(), m_feed->newReplyArray().at(row).sqUserNameString);
    ASSERT_TRUE(tapText(QStringLiteral("查看全部3个赞")));
    advance(1);

    // The day's list: every like of the day, dated once.
    auto *day = qobject_cast<Lists *>(topScreen());
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->type(), QStringLiteral("other"));
    EXPECT_EQ(day->requestType(), QStringLiteral("joint"));
    EXPECT_EQ(day->time(), QStringLiteral("%1-%2-%3").arg(today.yearStr, today.monthStr, today.dayStr));
    loaded(day->list().loader());
    ASSERT_EQ(day->entryCount(), 3);
    QStringList listed;
    for (const userCenterData &entry : day->entries())
        listed << entry.ucId;
    listed.sort();
    QStringList expected = liked;
    expected.sort();
    EXPECT_EQ(listed, expected);

    // A row opens its post.
    ui::TableViewCell *first = rowShown(day->tableView(), ui::IndexPath(0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(tap(first));
    advance(0.5);
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    const QString postId = day->entries().first().ucId;
    EXPECT_EQ(detail->textId(), postId);
    ASSERT_TRUE(waitFor([&] { return detail->showsPost(); }));
    drain();
    advance(1);

    // zhou_he likes it.
    ASSERT_TRUE(tap(detail->zanBtn()));
    ASSERT_TRUE(waitFor([&] { return m_server->requests(kLikeRoute).size() == 1; }));
    drain();
    advance(1);
    EXPECT_EQ(m_server->requests(kLikeRoute).first().param(QStringLiteral("contentId")), postId);

    // Back on the feed, lin_qiao is the member now; the member button opens her own page,
    // whose badge counts the like and opens what relates to her.
    navigation()->popToRootViewController(false);
    advance(1);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("userTokenKey"), communitytest::kToken1001);
    defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
    ASSERT_TRUE(tap(m_feed->userButton()));
    advance(0.5);
    auto *own = qobject_cast<Page *>(topScreen());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isMe());
    advance(Page::kFirstLoadDelay);
    loaded(own->list().loader());
    ASSERT_FALSE(own->headerView()->aboutMeCount()->isHidden());
    EXPECT_EQ(own->headerView()->aboutMeCount()->text(), QStringLiteral("1"));
    ASSERT_TRUE(tap(own->headerView()->aboutMeBtn()));
    advance(0.5);
    auto *related = qobject_cast<Lists *>(topScreen());
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->type(), QStringLiteral("aboutMe"));
    loaded(related->list().loader());
    EXPECT_NE(findText(QStringLiteral("与我相关")), nullptr);
    ASSERT_EQ(related->aboutMeEntries().size(), 1);
    const helpData &like = related->aboutMeEntries().first();
    EXPECT_EQ(like.aboutMeType, QStringLiteral("joint"));
    EXPECT_EQ(like.sqUserIdString, QStringLiteral("1002"));
    EXPECT_EQ(like.sqTextId, postId);
    auto *likeRow = qobject_cast<aboutMeTableViewCell *>(rowShown(related->tableView(), ui::IndexPath(0, 0)));
    ASSERT_NE(likeRow, nullptr);
    EXPECT_FALSE(likeRow->isHidden());
    // The badge is read: gone when she comes back to her page.
    navigation()->popViewController(false);
    advance(1);
    EXPECT_EQ(topScreen(), own);
    EXPECT_TRUE(own->headerView()->aboutMeCount()->isHidden());
}

} // namespace
