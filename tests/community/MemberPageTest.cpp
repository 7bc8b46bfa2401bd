// A member's community page and its lists as a member uses them: opened by route against the
// in-process sample server on the virtual clock, scrolled, pulled, tapped, and answered badly.
#include "CommunityTestSupport.h"

#include "community/common/CommunityRegistration.h"
#include "community/member/DeatilUserCentetViewController.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/member/SqUserCenterViewController.h"
#include "community/member/UserCenterTableViewCell.h"
#include "community/member/aboutMeTableViewCell.h"
#include "community/member/checkMoreTableViewCell.h"

#include "account/AccountRegistration.h"
#include "account/BVUserCenterViewController.h"
#include "account/BVUserInfoViewController.h"
#include "account/AccountRouteScreens.h"
#include "content/ContentRegistration.h"
#include "media/MediaRegistration.h"
#include "media/ShowFullImageViewController.h"
#include "media/DemoPhoto.h"
#include "settings/SettingsRegistration.h"
#include "share/ShareRegistration.h"

#include "core/config/ConfigurationFiles.h"
#include "core/session/MemberSession.h"
#include "platform/storage/Paths.h"
#include "core/store/DataManage.h"
#include "platform/storage/Json.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/ListView.h"

#include "platform/controls/Button.h"
#include "platform/tables/TableViewCell.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/storage/UserDefaults.h"

#include "support/screen/ScreenTest.h"

#include "CommunityStore.h"
#include "ServerState.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtGui/QImage>

namespace communitytest {
namespace {

using Page = SqUserCenterViewController;
using Lists = DeatilUserCentetViewController;

// Server paths the tests count requests on or switch failures for: the member timeline, a list's
// pages, the related-to-me list, its clearing, and the header background upload.
const QString kTimeline = QStringLiteral("/seekhelp/timeline");
const QString kTimelineMore = QStringLiteral("/seekhelp/timeline/more");
const QString kRelateMe = QStringLiteral("/seekhelp/relateme");
const QString kRelateMeClear = QStringLiteral("/seekhelp/relateme/clear");
const QString kBackground = QStringLiteral("/seekhelp/Homepage/background");

// Parses JSON written inline in the tests. Text that does not parse gives an empty QJsonObject,
// the same as the "{}" friendship case.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Runs each test against the sample server on the virtual clock. The page and list under test are
// held in QPointers, so a test can tell when a screen was destroyed.
class MemberPageTest : public screentest::ScreenTest {
protected:
    // Registers every module the tests reach from a member page: content, account and profile
    // screens, settings, the media viewer and sharing.
    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerCommunityScreens();
        registerContentScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
        registerSettingsScreens();
        registerMediaScreens();
        registerShareServices();
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A plain root screen stays beneath every opened screen, so popToRootViewController leaves
        // no member page or list on the stack.
        show(new screentest::RootScreen);
        navigation()->setNavigationBarHidden(true);
        // Every test starts as member 1001 with kToken1001. Tests that act as another member call
        // signIn again.
        signIn(QStringLiteral("1001"), kToken1001);
    }

    void TearDown() override
    {
        // Once the window is closed, every captured log line is checked against all three member
        // tokens: none may appear in the log.
        closeWindow();
        MemberSession::shared().setHasLogined(false);
        for (const QString &line : std::as_const(m_lines)) {
            for (const QString &token : { kToken1001, kToken1002, kToken1003 })
                EXPECT_FALSE(line.contains(token)) << line.toStdString();
        }
        ScreenTest::TearDown();
    }

    // Writes the token and member id as strings where the screens read them, then sets the
    // session's signed-in flag. One test stores the id as an integer instead.
    static void signIn(const QString &memberId, const QString &token)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setString(QStringLiteral("userTokenKey"), token);
        defaults.setString(QStringLiteral("memberId"), memberId);
        MemberSession::shared().setHasLogined(true);
    }

    // The timeline page from `start` that the server answers for the member.
    void setTimeline(const QString &memberId, int start, const QJsonObject &data)
    {
        // The server keeps prepared timeline pages in its "timelines" area as member id, then
        // start offset, then reply. The area is read, the nested object changed, and the whole
        // area stored again, so a start key of "30" answers the request that starts at 30.
        QJsonObject area = m_server->state().area(QStringLiteral("timelines"));
        QJsonObject pages = area.value(memberId).toObject();
        pages.insert(QString::number(start), data);
        area.insert(memberId, pages);
        m_server->state().setArea(QStringLiteral("timelines"), area);
    }

    // Opens the member page by route in module "2", with the detail screen it pushes for a post.
    // The first load starts only after kFirstLoadDelay, so the clock is advanced by that before
    // waiting for the first page. Answers nullptr when the route gives no Page.
    Page *openPage(const QString &userId, const QString &name = QString())
    {
        MemberPageScreen parameters;
        parameters.setUserId(userId).setOtherName(name).setDetailClassString(HelpEachDetaileViewController::kScreenName);
        m_page = qobject_cast<Page *>(open(ScreenRoute(Page::kScreenName).withModule(QStringLiteral("2")).withParameters(parameters)));
        if (!m_page)
            return nullptr;
        advance(Page::kFirstLoadDelay);
        waitFor([&] { return !m_page->list().loader().isLoadingFirstPage(); });
        advance(1);
        return m_page;
    }

    // Lists have no first-load delay, so the wait starts right after opening.
    Lists *openLists(const MemberListScreen &parameters)
    {
        m_lists = qobject_cast<Lists *>(open(ScreenRoute(Lists::kScreenName).withModule(QStringLiteral("2")).withParameters(parameters)));
        if (!m_lists)
            return nullptr;
        waitFor([&] { return !m_lists->list().loader().isLoadingFirstPage(); });
        advance(1);
        return m_lists;
    }

    static void pull(KWCoveredTableView *table, bool down)
    {
        table->layoutIfNeeded();
        // Pull-down drags one point past the refresh threshold above the top; pull-up drags one
        // point past it below the last screenful. For content 1000 high in a 600-high frame, y is
        // 400 + Threshold + 1. Content shorter than the frame still drags to at least 1.
        const double y = down ? -KWRefreshTableHeaderView::Threshold - 1
                              : std::max(1.0, table->contentSize().height() - table->frame().height()
                                                  + KWRefreshTableHeaderView::Threshold + 1);
        table->dragTo(QPointF(0, y));
        table->releaseDrag();
    }

    // Pulls up and lets the page arrive.
    void pullUp(KWCoveredTableView *table, PagedLoader &loader, const QString &path)
    {
        // Counting the requests before the pull makes the wait end on the new request's reply, not
        // an earlier one.
        const qsizetype before = m_server->requests(path).size();
        pull(table, false);
        waitFor([&] { return m_server->requests(path).size() > before && !loader.isLoadingNextPage(); });
        advance(1);
    }

    QString notice(QBCommonViewController *screen) const
    {
        // Answers the showing HUD as "label|details", or empty when none is showing. "|关注成功" is
        // therefore an empty label with the message in the details.
        ui::HUD *hud = screen ? screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() + u'|' + hud->detailsLabelText() : QString();
    }

    bool chooseInMenu(const QString &title)
    {
        // The menu needs time to appear and to close; 0.6 s of virtual clock covers each.
        advance(0.6);
        auto *list = findView<ListView>();
        if (!list)
            return false;
        // The title's index in the menu picks the button to tap. A title not in the menu, or a tap
        // that misses, answers false.
        const int index = int(list->titles().indexOf(title));
        if (index < 0 || !tap(list->buttonAt(index)))
            return false;
        advance(0.6);
        return true;
    }

    QString top() const { return ScreenRegistry::screenName(*topScreen()); }

    // Seeds the community data on first use with the server's base URL and data directory, then
    // answers the shared store. Tests read and change it to set what the routes answer.
    server::CommunityStore &store()
    {
        server::ServerRequest request;
        request.baseUrl = m_server->baseUrl();
        request.dataDir = m_server->dataDir();
        server::CommunityStore &community = m_server->state().community();
        community.seedIfNeeded(request);
        return community;
    }

    QPointer<Page> m_page;
    QPointer<Lists> m_lists;
};

// One day of a timeline reply: its date as year, month and day under formatTime, and its groups of
// entries under data.
QJsonObject day(const char *year, const char *month, const char *dayOfMonth, const QJsonObject &groups)
{
    return { { QStringLiteral("formatTime"), QJsonObject { { QStringLiteral("year"), QLatin1String(year) },
                                                           { QStringLiteral("month"), QLatin1String(month) },
                                                           { QStringLiteral("day"), QLatin1String(dayOfMonth) } } },
             { QStringLiteral("data"), groups } };
}

// A "seekhelp" group with one post per id, each with its content text and an empty contentImage.
// Its "more" equals the number of ids given.
QJsonObject posts(std::initializer_list<int> ids)
{
    QJsonArray data;
    for (int id : ids)
        data.append(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("content"), QStringLiteral("帖子%1").arg(id) },
                                  { QStringLiteral("contentImage"), QJsonArray() } });
    return { { QStringLiteral("seekhelp"), QJsonObject { { QStringLiteral("data"), data }, { QStringLiteral("more"), int(ids.size()) } } } };
}

} // namespace

TEST_F(MemberPageTest, TheOwnPageShowsItsCountsAndRelatedBadgeAndAsksByPostWithTheToken)
{
    struct Case {
        const char *name;
        QJsonValue relatemeNum;
        bool badge;
    };
    // The same page is opened with relatemeNum 0 and with 3. Only the positive count shows the
    // related button and its badge.
    for (const Case &c : { Case { "none new", 0, false }, Case { "three new", 3, true } }) {
        SCOPED_TRACE(c.name);
        // The stored member id is a number; the page's member id a text.
        platform::UserDefaults::standard().setInteger(QStringLiteral("memberId"), 42);
        // A null signature, followedNum and background are all accepted; the null followedNum
        // shows as 0 beside 7 fans.
        QJsonObject data = json(R"({"count": 1, "signature": null, "friendNum": {"followedNum": null, "fansNum": 7},
                                    "friendship": {"isFollowed": 0, "isFans": 0, "isBlack": 0}, "background": null})");
        data.insert(QStringLiteral("relatemeNum"), c.relatemeNum);
        data.insert(QStringLiteral("content"), QJsonArray { day("2026", "11", "20", posts({ 601 })) });
        setTimeline(QStringLiteral("42"), 0, data);
        // The stored member id is the integer 42 while the page opens for the text "42", and isMe
        // is expected to hold across the two types.
        Page *page = openPage(QStringLiteral("42"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isMe());
        EXPECT_FALSE(page->tableView()->isHidden());
        EXPECT_EQ(page->headerView()->laFriends()->text(), QStringLiteral("关注 0  |  粉丝 7"));
        EXPECT_EQ(page->headerView()->aboutMeBtn()->isHidden(), !c.badge);
        EXPECT_EQ(page->headerView()->aboutMeCount()->isHidden(), !c.badge);
        if (c.badge)
            EXPECT_EQ(page->headerView()->aboutMeCount()->text(), QStringLiteral("3"));
        EXPECT_TRUE(page->footerView()->isHidden()) << "the own page has no bottom bar";
        // The own page reserves no footer height under its last day.
        EXPECT_EQ(page->heightForFooter(*page->tableView(), 0), 0);
        // The timeline is asked by POST, with the member id and the token in the form body.
        const server::ServerRequest asked = m_server->requests(kTimeline).last();
        EXPECT_EQ(asked.method, QStringLiteral("POST"));
        EXPECT_EQ(asked.form.value(QStringLiteral("memberId")), QStringLiteral("42"));
        EXPECT_EQ(asked.form.value(QStringLiteral("accessToken")), kToken1001);
        // A POST page names no member in its address: it is not kept in the reply cache.
        EXPECT_EQ(page->list().loader().cacheKey(), QString());
        // The reply cache table holds nothing under the first page's address either.
        EXPECT_FALSE(platform::json::hasValue(
            DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, page->list().loader().firstPageAddress())));
        // Each case pops back to the root, so the next openPage builds a fresh page.
        navigation()->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(MemberPageTest, NextPagesContinueTheLastDayStartFromTheCountsAndAnEmptyPageEndsThePull)
{
    // One page holding the same date twice: two sections.
    setTimeline(QStringLiteral("1001"), 0,
                QJsonObject { { QStringLiteral("count"), 30 }, { QStringLiteral("relatemeNum"), 0 },
                              { QStringLiteral("content"), QJsonArray { day("2026", "11", "20", posts({ 601 })),
                                                                        day("2026", "11", "20", posts({ 602 })),
                                                                        day("2026", "11", "19", posts({ 603, 604 })) } } });
    // The page at start 30 has "count" 4 and begins with the last day of the first page. The page
    // at start 34 has "count" 0 and no content.
    setTimeline(QStringLiteral("1001"), 30,
                QJsonObject { { QStringLiteral("count"), 4 }, { QStringLiteral("relatemeNum"), 2 },
                              { QStringLiteral("content"), QJsonArray { day("2026", "11", "19", posts({ 605 })),
                                                                        day("2026", "11", "18", posts({ 606 })) } } });
    setTimeline(QStringLiteral("1001"), 34, QJsonObject { { QStringLiteral("count"), 0 }, { QStringLiteral("content"), QJsonArray() } });
    // The first reply's count of 30 becomes startCount, the start of the next page.
    Page *page = openPage(QStringLiteral("1001"));
    ASSERT_NE(page, nullptr);
    // Three sections: the repeated date gives two, and the other day a third.
    ASSERT_EQ(page->ucDataArray().size(), 3);
    EXPECT_EQ(page->startCount(), 30);

    pullUp(page->tableView(), page->list().loader(), kTimeline);
    EXPECT_TRUE(m_server->requests(kTimeline).last().query.contains(QStringLiteral("start")));
    // The next page's start and size travel in the query even though the timeline is a POST: start
    // 30, count 30.
    EXPECT_EQ(m_server->requests(kTimeline).last().query.value(QStringLiteral("start")), QStringLiteral("30"));
    EXPECT_EQ(m_server->requests(kTimeline).last().query.value(QStringLiteral("count")), QStringLiteral("30"));
    ASSERT_EQ(page->ucDataArray().size(), 4) << "the 19th continues in its section";
    EXPECT_EQ(page->ucDataArray().at(2).seekArray.size(), 1) << "its posts replaced by the next page's";
    EXPECT_EQ(page->ucDataArray().at(2).seekArray.first().ucId, QStringLiteral("605"));
    // startCount adds each page's count: 30 + 4 = 34.
    EXPECT_EQ(page->startCount(), 34);
    EXPECT_FALSE(page->headerView()->aboutMeCount()->isHidden());
    // The next page's relatemeNum of 2 updates the header badge, so the badge follows the latest
    // page, not only the first.
    EXPECT_EQ(page->headerView()->aboutMeCount()->text(), QStringLiteral("2"));

    // "count" 0 ends the pull-up until the next first page.
    pullUp(page->tableView(), page->list().loader(), kTimeline);
    EXPECT_EQ(m_server->requests(kTimeline).last().query.value(QStringLiteral("start")), QStringLiteral("34"));
    // The "count" 0 reply turns hasMore off.
    EXPECT_FALSE(page->list().loader().hasMore());
    const qsizetype asked = m_server->requests(kTimeline).size();
    pull(page->tableView(), false);
    advance(1);
    drain();
    // The further pull-up sends no request, so the timeline request count stays where it was.
    EXPECT_EQ(m_server->requests(kTimeline).size(), asked);
}

TEST_F(MemberPageTest, TheTopBarFadesInOverTheHeaderAndThenShowsTheName)
{
    Page *page = openPage(QStringLiteral("1002"), QStringLiteral("乔"));
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->ucDataArray().size(), 0);
    KWCoveredTableView *table = page->tableView();
    // A 3000-point content height keeps the offsets below from being clamped by a short table.
    table->setContentSize(QSizeF(table->width(), 3000));
    table->setContentOffset(QPointF(0, 40));
    // The bar's alpha follows the offset: 0 at the top, 0.5 at 128 and 1 at 256.
    for (const auto &[y, alpha] : { std::pair { 0.0, 0.0 }, std::pair { 128.0, 0.5 }, std::pair { 256.0, 1.0 } }) {
        table->setContentOffset(QPointF(0, y));
        EXPECT_DOUBLE_EQ(page->topBar().view()->alpha(), alpha) << y;
    }
    // The title slot holds a Label placed in the bar's host.
    auto *title = qobject_cast<ui::Label *>(page->topBar().titleSlotInHost());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("乔"));
    EXPECT_EQ(page->topBar().rightButton()->image(), community::cells::packaged(QStringLiteral("more.png")));
    // The title and the right button's image switch between offsets 100 and 256. At 256 the name
    // shows with "more.png"; at 100 the title is empty and the image is "Smore.png".
    table->setContentOffset(QPointF(0, 100));
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(page->topBar().rightButton()->image(), community::cells::packaged(QStringLiteral("Smore.png")));
}

TEST_F(MemberPageTest, AnotherMembersBarFollowsTheRelationAndFollowsAndUnfollows)
{
    struct Case {
        const char *friendship;
        QString title;
        QColor colour;
    };
    // isFollowed decides first. Followed gives " 互相关注" when isFans is also 1 and " 已关注" otherwise,
    // both in grey. Not followed gives " 关注" in kFollowRed, as does an empty friendship object.
    const Case cases[] = {
        { R"({"isFollowed": 0, "isFans": 1})", QStringLiteral(" 关注"), Page::kFollowRed },
        { R"({"isFollowed": 1, "isFans": 1})", QStringLiteral(" 互相关注"), Page::kBarGrey },
        { R"({"isFollowed": 1, "isFans": 0})", QStringLiteral(" 已关注"), Page::kBarGrey },
        { R"({})", QStringLiteral(" 关注"), Page::kFollowRed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.friendship);
        setTimeline(QStringLiteral("1002"), 0,
                    QJsonObject { { QStringLiteral("count"), 1 }, { QStringLiteral("friendship"), json(c.friendship) },
                                  { QStringLiteral("content"), QJsonArray { day("2026", "11", "20", posts({ 601 })) } } });
        Page *page = openPage(QStringLiteral("1002"));
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->footerView()->isHidden());
        EXPECT_EQ(page->btnCare()->title(), c.title);
        EXPECT_EQ(page->btnCare()->titleColor(), c.colour);
        EXPECT_EQ(page->btnInfo()->title(), QStringLiteral(" 用户信息"));
        // Another member's page reserves kBottomBarHeight under its last day.
        EXPECT_EQ(page->heightForFooter(*page->tableView(), 0), Page::kBottomBarHeight) << "the last day clears the bar";
        navigation()->popToRootViewController(false);
        advance(1);
    }

    // The real relation: follow, then unfollow, through the follow routes.
    m_server->state().setArea(QStringLiteral("timelines"), QJsonObject());
    // With no prepared pages in the "timelines" area, the server answers from the community store,
    // whose relation the follow routes change.
    Page *page = openPage(QStringLiteral("1002"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->btnCare()->title(), QStringLiteral(" 关注"));
    ASSERT_TRUE(tap(page->btnCare()));
    // The follow is posted to /member/addattention with the other member's id as friendId, checked
    // below.
    waitFor([&] { return m_server->requests(QStringLiteral("/member/addattention")).size() == 1; });
    advance(0.1);
    drain();
    EXPECT_EQ(notice(page), QStringLiteral("|关注成功"));
    EXPECT_EQ(page->btnCare()->title(), QStringLiteral(" 已关注"));
    EXPECT_EQ(m_server->requests(QStringLiteral("/member/addattention")).first().form.value(QStringLiteral("friendId")),
              QStringLiteral("1002"));
    // Three seconds let the success notice go, so the next notice read is the unfollow's.
    advance(3);
    ASSERT_TRUE(tap(page->btnCare()));
    waitFor([&] { return m_server->requests(QStringLiteral("/member/cancelattention")).size() == 1; });
    advance(0.1);
    drain();
    EXPECT_EQ(notice(page), QStringLiteral("|已取消关注"));
    EXPECT_EQ(page->btnCare()->title(), QStringLiteral(" 关注"));
    advance(3);
    // A follow failing in transport says so and changes nothing.
    m_server->setDropConnection(QStringLiteral("/member/addattention"));
    // With the follow route dropped in transport, the notice reads "|网络异常" and the title stays "
    // 关注".
    ASSERT_TRUE(tap(page->btnCare()));
    waitFor([&] { return m_server->requests(QStringLiteral("/member/addattention")).size() == 2; });
    waitFor([&] { return !notice(page).isEmpty(); });
    EXPECT_EQ(notice(page), QStringLiteral("|网络异常"));
    EXPECT_EQ(page->btnCare()->title(), QStringLiteral(" 关注"));
}

TEST_F(MemberPageTest, ABlacklistedMembersBarGoesForGood)
{
    setTimeline(QStringLiteral("1002"), 0,
                QJsonObject { { QStringLiteral("count"), 1 }, { QStringLiteral("friendship"), json(R"({"isBlack": 1, "isFollowed": 1})") },
                              { QStringLiteral("content"), QJsonArray { day("2026", "11", "20", posts({ 601 })) } } });
    Page *page = openPage(QStringLiteral("1002"));
    ASSERT_NE(page, nullptr);
    // isBlack 1 hides the bottom bar even though isFollowed is 1.
    EXPECT_TRUE(page->footerView()->isHidden());
    setTimeline(QStringLiteral("1002"), 0,
                QJsonObject { { QStringLiteral("count"), 1 }, { QStringLiteral("friendship"), json(R"({"isBlack": 0})") },
                              { QStringLiteral("content"), QJsonArray { day("2026", "11", "20", posts({ 601 })) } } });
    const qsizetype asked = m_server->requests(kTimeline).size();
    // The pull-down reloads the first page, which now says isBlack 0.
    pull(page->tableView(), true);
    waitFor([&] { return m_server->requests(kTimeline).size() > asked && !page->list().loader().isLoadingFirstPage(); });
    advance(1);
    // The bar stays hidden after that reload: once hidden for a blacklisted member it does not
    // come back on this page.
    EXPECT_TRUE(page->footerView()->isHidden());
}

TEST_F(MemberPageTest, TimelineFailuresShowTheirWordsAndTheTipLoadsAgain)
{
    // A refusal shows its message and changes nothing.
    Page *page = openPage(QStringLiteral("1001"));
    ASSERT_NE(page, nullptr);
    const qsizetype days = page->ucDataArray().size();
    ASSERT_GT(days, 0);
    // The timeline answers error code 7 with a message, and the notice shows that message as its
    // label with no details.
    m_server->setErrorReply(kTimeline, 7, QStringLiteral("暂时不能查看"));
    pull(page->tableView(), true);
    waitFor([&] { return !notice(page).isEmpty(); });
    EXPECT_EQ(notice(page), QStringLiteral("暂时不能查看|"));
    // The refused reload keeps the days already shown.
    EXPECT_EQ(page->ucDataArray().size(), days);
    navigation()->popToRootViewController(false);
    // Three seconds let the notice go before the next page opens.
    advance(3);

    // A first page lost in transport: the notice and the failure tip, whose button loads again.
    m_server->resetSwitches();
    // Every timeline request, the first page's included, is now dropped in transport.
    m_server->setDropConnection(kTimeline);
    page = openPage(QStringLiteral("1001"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(notice(page), QStringLiteral("网络连接错误|请检查网络链接后重试"));
    // With no first page the table is hidden, and the failure tip is attached to the view
    // hierarchy.
    EXPECT_TRUE(page->tableView()->isHidden());
    ASSERT_NE(page->loadState().failedTip(), nullptr);
    EXPECT_TRUE(page->loadState().failedTip()->superview() != nullptr);
    m_server->resetSwitches();
    // reloadLocalViewData asks for the first page again. With the switches reset it arrives and
    // the table shows.
    page->reloadLocalViewData();
    waitFor([&] { return !page->ucDataArray().isEmpty(); });
    advance(1);
    EXPECT_FALSE(page->tableView()->isHidden());
}

TEST_F(MemberPageTest, TheMenuRowsAndButtonsOpenTheirScreens)
{
    // Own page: each menu entry opens its list kind.
    Page *page = openPage(QStringLiteral("1001"));
    ASSERT_NE(page, nullptr);
    const QList<std::pair<QString, QString>> own { { QStringLiteral("我的消息"), QStringLiteral("aboutMe") },
                                                   { QStringLiteral("我评论的"), QStringLiteral("comment") },
                                                   { QStringLiteral("我赞过的"), QStringLiteral("zan") },
                                                   { QStringLiteral("我的帖子"), QStringLiteral("text") } };
    for (const auto &[title, type] : own) {
        SCOPED_TRACE(title.toStdString());
        // Calls the page's own handler for the bar's right button, which opens the menu that
        // chooseInMenu picks from.
        page->didTopRightButtonTouched(page->topBar().rightButton());
        ASSERT_TRUE(chooseInMenu(title));
        auto *lists = qobject_cast<Lists *>(topScreen());
        ASSERT_NE(lists, nullptr);
        EXPECT_EQ(lists->type(), type);
        // Only the aboutMe list opens without a member id; the other lists carry 1001.
        EXPECT_EQ(lists->userId(), type == QLatin1String("aboutMe") ? QString() : QStringLiteral("1001"));
        navigation()->popViewController(false);
        advance(1);
    }
    // The avatar opens the own profile.
    ASSERT_TRUE(tap(page->headerView()->sqView()));
    advance(1);
    // The own avatar opens BVMyInfoViewController.
    EXPECT_EQ(top(), QStringLiteral("BVMyInfoViewController"));
    navigation()->popViewController(false);
    advance(1);

    // A row opens its post in the detail; a day's view-all its list of that day.
    const userCenterDataModel firstDay = page->ucDataArray().first();
    // didSelectRow and UserCenterTableViewCellButtonClick are called directly, with the arguments
    // the table and the cell would pass.
    page->didSelectRow(*page->tableView(), ui::IndexPath(0, 0));
    advance(1);
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    navigation()->popViewController(false);
    advance(1);
    page->UserCenterTableViewCellButtonClick(ui::IndexPath(0, 0));
    advance(1);
    auto *oneDay = qobject_cast<Lists *>(topScreen());
    ASSERT_NE(oneDay, nullptr);
    EXPECT_EQ(oneDay->type(), QStringLiteral("other"));
    // The day's list is given the first day's date as year-month-day and a request type taken from
    // that day.
    EXPECT_EQ(oneDay->time(), QStringLiteral("%1-%2-%3").arg(firstDay.yearStr, firstDay.monthStr, firstDay.dayStr));
    EXPECT_FALSE(oneDay->requestType().isEmpty());
    navigation()->popToRootViewController(false);
    advance(1);

    // Another member's page: "Ta的..." lists, "取消" opens nothing, the bar's info its profile.
    page = openPage(QStringLiteral("1002"));
    ASSERT_NE(page, nullptr);
    page->didTopRightButtonTouched(page->topBar().rightButton());
    advance(0.6);
    ASSERT_NE(findView<ListView>(), nullptr);
    // Another member's menu holds three "Ta" entries and 取消, in this order.
    EXPECT_EQ(findView<ListView>()->titles(), (QStringList { QStringLiteral("Ta的帖子"), QStringLiteral("Ta评论的"),
                                                             QStringLiteral("Ta赞过的"), QStringLiteral("取消") }));
    // 取消 closes the menu and leaves the page on top.
    ASSERT_TRUE(chooseInMenu(QStringLiteral("取消")));
    EXPECT_EQ(topScreen(), page);
    page->didTopRightButtonTouched(page->topBar().rightButton());
    ASSERT_TRUE(chooseInMenu(QStringLiteral("Ta赞过的")));
    ASSERT_NE(qobject_cast<Lists *>(topScreen()), nullptr);
    EXPECT_EQ(qobject_cast<Lists *>(topScreen())->type(), QStringLiteral("zan"));
    navigation()->popViewController(false);
    advance(1);
    // The bottom bar's info button opens BVUserInfoViewController.
    ASSERT_TRUE(tap(page->btnInfo()));
    advance(1);
    EXPECT_EQ(top(), QStringLiteral("BVUserInfoViewController"));
}

TEST_F(MemberPageTest, TheHeaderBackgroundUploadsAndSaysHowItWent)
{
    Page *page = openPage(QStringLiteral("1001"));
    ASSERT_NE(page, nullptr);
    // A small PNG is encoded into memory through QBuffer; its pixels do not matter to the upload.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Sends the bytes and checks that the uploading text shows at once. It then waits for the
    // request and for the HUD text to change, and answers the changed text.
    const auto upload = [&] {
        const qsizetype before = m_server->requests(kBackground).size();
        page->sendHeadImageRequestPost(png);
        EXPECT_EQ(page->loadingHUD()->labelText(), QStringLiteral("正在上传..."));
        waitFor([&] { return m_server->requests(kBackground).size() > before; });
        waitFor([&] { return page->loadingHUD()->labelText() != QStringLiteral("正在上传..."); });
        return page->loadingHUD()->labelText();
    };
    // A successful upload stores a background object for member 1001 in the community store.
    EXPECT_EQ(upload(), QStringLiteral("上传成功"));
    EXPECT_TRUE(store().background(1001).isObject());
    advance(1);
    // An empty object as the reply's data counts as a failed upload.
    m_server->setEmptyData(kBackground, server::EmptyData::EmptyObject);
    EXPECT_EQ(upload(), QStringLiteral("上传失败"));
    advance(1);
    m_server->resetSwitches();
    // An error reply shows the server's own message in place of the failure text.
    m_server->setErrorReply(kBackground, 3, QStringLiteral("图片太大"));
    EXPECT_EQ(upload(), QStringLiteral("图片太大"));
}

TEST_F(MemberPageTest, TheAvatarViewerShowsTheMembersPictureOverThePageAndFadesAway)
{
    // Another member's page: the avatar the opener gave, at the page's width.
    const QJsonObject avatar { { QStringLiteral("host"), url(QStringLiteral("/images/")) }, { QStringLiteral("dir"), QStringLiteral("avatar/") },
                               { QStringLiteral("filepath"), QStringLiteral("2026/") }, { QStringLiteral("filename"), QStringLiteral("m1002.png") } };
    // The avatar comes from the opener as host, dir, filepath and filename. The page is opened by
    // hand because openPage has no way to pass setOtherImage.
    MemberPageScreen parameters;
    parameters.setUserId(QStringLiteral("1002")).setOtherName(QStringLiteral("周禾")).setOtherImage(avatar)
        .setDetailClassString(HelpEachDetaileViewController::kScreenName);
    m_page = qobject_cast<Page *>(open(ScreenRoute(Page::kScreenName).withModule(QStringLiteral("2")).withParameters(parameters)));
    ASSERT_NE(m_page, nullptr);
    advance(Page::kFirstLoadDelay);
    waitFor([&] { return !m_page->list().loader().isLoadingFirstPage(); });
    advance(1);

    m_page->showBigHeadImageView();
    advance(1);
    auto *viewer = qobject_cast<ShowFullImageViewController *>(m_page->bigHeadView());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->superview(), m_page->view());
    // The viewer is added to the page's own view and spans its bounds.
    EXPECT_EQ(viewer->frame(), m_page->view()->bounds()) << "it covers the page, bars and all";
    EXPECT_DOUBLE_EQ(viewer->alpha(), 1);
    ASSERT_EQ(viewer->photoCount(), 1);
    // The expected URL puts a square size of twice the page width between dir and filepath; a
    // 375-point page would ask for 750x750.
    const int side = int(m_page->view()->width()) * 2;
    EXPECT_EQ(viewer->photo(0)->url().toString(),
              url(QStringLiteral("/images/avatar/%1x%1/2026/m1002.png").arg(side)));
    // Its own tap closes it.
    ASSERT_TRUE(tap(viewer));
    // A tap on the viewer itself closes it: bigHeadView is cleared and no viewer remains anywhere
    // in the window.
    advance(1);
    EXPECT_EQ(m_page->bigHeadView(), nullptr);
    EXPECT_EQ(findView<ShowFullImageViewController>(), nullptr);

    // Hiding fades it out over 0.8 s.
    m_page->showBigHeadImageView();
    advance(1);
    QPointer<ui::View> shown = m_page->bigHeadView();
    ASSERT_NE(shown, nullptr);
    m_page->hideBigHeadImageView();
    // Halfway through kBigHeadFade the viewer is already at alpha 0 but still attached; removal
    // waits for the fade's end.
    advance(Page::kBigHeadFade / 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), m_page->view()) << "still fading";
    EXPECT_DOUBLE_EQ(shown->alpha(), 0);
    advance(Page::kBigHeadFade);
    // After the whole fade the viewer is destroyed, which clears the QPointer.
    EXPECT_FALSE(shown);
    navigation()->popToRootViewController(false);
    advance(1);

    // The own page shows the signed-in member's picture; without one, nothing opens.
    for (const QString &headerUrl : { QString(), url(QStringLiteral("/images/avatar/2026/m1001.png")) }) {
        SCOPED_TRACE(headerUrl.toStdString());
        // The own page reads the picture from the "header_url" default. An empty value opens no
        // viewer; a URL is shown unchanged.
        platform::UserDefaults::standard().setString(QStringLiteral("header_url"), headerUrl);
        Page *own = openPage(QStringLiteral("1001"));
        ASSERT_NE(own, nullptr);
        own->showBigHeadImageView();
        advance(1);
        auto *ownViewer = qobject_cast<ShowFullImageViewController *>(own->bigHeadView());
        if (headerUrl.isEmpty()) {
            EXPECT_EQ(ownViewer, nullptr);
        } else {
            ASSERT_NE(ownViewer, nullptr);
            ASSERT_EQ(ownViewer->photoCount(), 1);
            EXPECT_EQ(ownViewer->photo(0)->url().toString(), headerUrl);
        }
        navigation()->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(MemberPageTest, ListsAskTheirKindWithTheirTitleAndPageFromTheEntriesHeld)
{
    struct Case {
        QString type;
        QString userId;
        QString path;
        QString requestType;
        QString title;
    };
    // aboutMe asks relateme with the token. text, comment and zan ask timeline/more with the types
    // "seekhelp", "comment" and "joint" and the member id. The title reads 我的 for the signed-in
    // 1001 and 他的 for anyone else.
    const Case cases[] = {
        { QStringLiteral("aboutMe"), QString(), kRelateMe, QString(), QStringLiteral("与我相关") },
        { QStringLiteral("text"), QStringLiteral("1001"), kTimelineMore, QStringLiteral("seekhelp"), QStringLiteral("我的帖子") },
        { QStringLiteral("text"), QStringLiteral("1002"), kTimelineMore, QStringLiteral("seekhelp"), QStringLiteral("他的帖子") },
        { QStringLiteral("comment"), QStringLiteral("1001"), kTimelineMore, QStringLiteral("comment"), QStringLiteral("我的评论") },
        { QStringLiteral("comment"), QStringLiteral("1003"), kTimelineMore, QStringLiteral("comment"), QStringLiteral("他的评论") },
        { QStringLiteral("zan"), QStringLiteral("1001"), kTimelineMore, QStringLiteral("joint"), QStringLiteral("我的赞") },
        { QStringLiteral("zan"), QStringLiteral("1002"), kTimelineMore, QStringLiteral("joint"), QStringLiteral("他的赞") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.type + u' ' + c.userId).toStdString());
        // Clearing the log makes the single-request check count only this list's first page.
        m_server->clearLog();
        Lists *lists = openLists(MemberListScreen().setType(c.type).setUserId(c.userId));
        ASSERT_NE(lists, nullptr);
        auto *title = qobject_cast<ui::Label *>(lists->topBar().titleSlotInHost());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.title);
        ASSERT_EQ(m_server->requests(c.path).size(), 1);
        const server::ServerRequest first = m_server->requests(c.path).first();
        EXPECT_EQ(first.method, QStringLiteral("POST"));
        // The first page names no start.
        EXPECT_FALSE(first.query.contains(QStringLiteral("start")));
        if (!c.requestType.isEmpty()) {
            EXPECT_EQ(first.form.value(QStringLiteral("type")), c.requestType);
            EXPECT_EQ(first.form.value(QStringLiteral("memberId")), c.userId);
        } else {
            EXPECT_EQ(first.form.value(QStringLiteral("accessToken")), kToken1001);
        }
        if (lists->entryCount() > 0) {
            const int held = lists->entryCount();
            pullUp(lists->tableView(), lists->list().loader(), c.path);
            const server::ServerRequest next = m_server->requests(c.path).last();
            // The next page starts at the number of entries held and asks for 10 more.
            EXPECT_EQ(next.query.value(QStringLiteral("start")), QString::number(held));
            EXPECT_EQ(next.query.value(QStringLiteral("count")), QStringLiteral("10"));
        }
        navigation()->popToRootViewController(false);
        // Three seconds let notices and the pop settle before the next case.
        advance(3);
    }
}

TEST_F(MemberPageTest, ListDatesShowOncePerRepeatAndAnEmptyPageSaysNoMoreWhileARefusalKeepsPaging)
{
    // Member 1001's posts, ten and more of them.
    Lists *lists = openLists(MemberListScreen().setType(QStringLiteral("text")).setUserId(QStringLiteral("1001")));
    ASSERT_NE(lists, nullptr);
    // The first page holds 10 entries.
    ASSERT_EQ(lists->entries().size(), 10);
    for (int row = 0; row < lists->entries().size(); ++row) {
        const userCenterData &entry = lists->entries().at(row);
        const QString createTime = platform::json::textOrEmpty(entry.ucDataDic.value(QStringLiteral("createTime")));
        // An entry is a repeat when its createTime equals the previous entry's. A repeat carries
        // an empty ucMonthStr, so its date is not shown again.
        const bool repeat = row > 0
            && createTime == platform::json::textOrEmpty(lists->entries().at(row - 1).ucDataDic.value(QStringLiteral("createTime")));
        EXPECT_EQ(entry.ucMonthStr.isEmpty(), repeat) << row;
        // The month is taken from the text before the space, then the field between the first and
        // the second dash.
        if (!repeat)
            EXPECT_EQ(entry.ucMonthStr, createTime.section(u' ', 0, 0).section(u'-', 1, 1));
    }
    // A refused next page keeps the pull-up; an empty one says so and ends it.
    m_server->setErrorReply(kTimelineMore, 5, QStringLiteral("忙"));
    // Error code 5 on the list route shows 忙 and leaves hasMore on, so the member can pull again.
    pullUp(lists->tableView(), lists->list().loader(), kTimelineMore);
    EXPECT_EQ(notice(lists), QStringLiteral("忙|"));
    EXPECT_TRUE(lists->list().loader().hasMore());
    m_server->resetSwitches();
    advance(3);
    // At most five more pull-ups, until the server runs out. The empty last page turns hasMore off
    // and shows 没有更多内容了.
    for (int i = 0; i < 5 && lists->list().loader().hasMore(); ++i)
        pullUp(lists->tableView(), lists->list().loader(), kTimelineMore);
    EXPECT_FALSE(lists->list().loader().hasMore());
    EXPECT_EQ(notice(lists), QStringLiteral("没有更多内容了|"));
    // The first entry of every page shows its date.
    navigation()->popToRootViewController(false);
    advance(3);

    // One day's list dates its first row only.
    const QJsonArray ofDay = store().timelineMore(1001, QStringLiteral("seekhelp"), QString(), 0, 1).value();
    ASSERT_FALSE(ofDay.isEmpty());
    // A date that has posts comes from the store directly: the first post asked with count 1, with
    // its createTime cut at the space.
    const QString date = ofDay.first().toObject().value(QStringLiteral("createTime")).toString().section(u' ', 0, 0);
    // A day's list is type "other" with the member, the date and the request type. The date goes
    // to the server as the form's "time".
    lists = openLists(MemberListScreen()
                          .setType(QStringLiteral("other"))
                          .setUserId(QStringLiteral("1001"))
                          .setTime(date)
                          .setRequestType(QStringLiteral("seekhelp")));
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(m_server->requests(kTimelineMore).last().form.value(QStringLiteral("time")), date);
    auto *title = qobject_cast<ui::Label *>(lists->topBar().titleSlotInHost());
    // A day's list has no title label, or an empty one.
    EXPECT_TRUE(!title || title->text().isEmpty());
    ASSERT_GT(lists->entryCount(), 0);
    lists->tableView()->layoutIfNeeded();
    auto *firstRow = qobject_cast<checkMoreTableViewCell *>(lists->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_FALSE(firstRow->timeLabel()->isHidden());
    // The first row shows the date without its year, which is the text after the first dash.
    EXPECT_EQ(firstRow->timeLabel()->text(), date.section(u'-', 1));
    if (lists->entryCount() > 1) {
        auto *second = qobject_cast<checkMoreTableViewCell *>(lists->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
        ASSERT_NE(second, nullptr);
        // Later rows of the same day hide the date.
        EXPECT_TRUE(second->timeLabel()->isHidden());
    }
}

TEST_F(MemberPageTest, ALikeInTheDetailRelatesToTheAuthorWhoClearsTheList)
{
    // 1002 likes a post of 1001's in its detail.
    const QJsonArray mine = store().timelineMore(1001, QStringLiteral("seekhelp"), QString(), 0, 1).value();
    ASSERT_FALSE(mine.isEmpty());
    const QString postId = QString::number(mine.first().toObject().value(QStringLiteral("id")).toInteger());
    // Clearing the related list first leaves exactly the coming like in it.
    store().clearRelated(1001);
    signIn(QStringLiteral("1002"), kToken1002);
    // As 1002, the detail is opened by route with the post id as its item.
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(
        open(ScreenRoute(HelpEachDetaileViewController::kScreenName).withModule(QStringLiteral("2")).withItem(postId)));
    ASSERT_NE(detail, nullptr);
    waitFor([&] { return detail->showsPost(); });
    advance(1);
    ASSERT_TRUE(tap(detail->zanBtn()));
    waitFor([&] { return m_server->requests(QStringLiteral("/seekhelp/joint/create")).size() == 1; });
    advance(1);
    drain();
    navigation()->popToRootViewController(false);
    advance(1);

    // 1001 finds it in the related-to-me list, and clears the list.
    signIn(QStringLiteral("1001"), kToken1001);
    Lists *lists = openLists(MemberListScreen().setType(QStringLiteral("aboutMe")));
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->aboutMeEntries().size(), 1);
    EXPECT_EQ(lists->aboutMeEntries().first().aboutMeType, QStringLiteral("joint"));
    EXPECT_EQ(lists->aboutMeEntries().first().sqUserIdString, QStringLiteral("1002"));
    EXPECT_EQ(lists->aboutMeEntries().first().sqTextId, postId);
    // The aboutMe list's right button clears the list.
    EXPECT_EQ(lists->topBar().rightButton()->title(), QStringLiteral("清空"));

    // A transport failure keeps the list.
    m_server->setDropConnection(kRelateMeClear);
    // The clear goes through the right button's handler. The HUD shows progress at once, then the
    // failure notice, and the entry is kept.
    lists->didTopRightButtonTouched(lists->topBar().rightButton());
    EXPECT_EQ(lists->loadingHUD()->labelText(), QStringLiteral("正在清空数据"));
    waitFor([&] { return !notice(lists).isEmpty(); });
    EXPECT_EQ(notice(lists), QStringLiteral("清空消息失败|"));
    EXPECT_EQ(lists->aboutMeEntries().size(), 1);
    m_server->resetSwitches();
    advance(3);
    lists->didTopRightButtonTouched(lists->topBar().rightButton());
    // After the reset the clear succeeds: the entries go, the table has no sections, and
    // entryCount, which the next page starts from, is 0.
    waitFor([&] { return lists->aboutMeEntries().isEmpty(); });
    EXPECT_EQ(lists->loadingHUD()->labelText(), QStringLiteral("成功清空数据"));
    EXPECT_EQ(lists->tableView()->numberOfSections(), 0);
    // The next page starts at 0 again.
    EXPECT_EQ(lists->entryCount(), 0);
}

// The related-to-me list on a slow network: its pull-down held while the member clears the list.
// The page made before the clear never brings its entries back, and the table shows the entries
// held, none.
TEST_F(MemberPageTest, SlowRelatedList_APageMadeBeforeTheClearNeverBringsItsEntriesBack)
{
    Lists *lists = openLists(MemberListScreen().setType(QStringLiteral("aboutMe")));
    ASSERT_NE(lists, nullptr);
    ASSERT_FALSE(lists->aboutMeEntries().isEmpty());
    // Holds the related list's replies for 4 seconds of virtual clock, so the pull-down's page is
    // still on its way when the clear runs.
    holdReplies(kRelateMe, 4);
    pull(lists->tableView(), true);
    drain();
    ASSERT_EQ(heldReplies(), 1);

    lists->didTopRightButtonTouched(lists->topBar().rightButton());
    waitFor([&] { return lists->aboutMeEntries().isEmpty(); });
    advance(1);
    EXPECT_EQ(lists->tableView()->numberOfSections(), 0);
    // The clear also ends the pull-down's reloading state, though that reply is still held.
    EXPECT_FALSE(lists->tableView()->topReloading());

    advance(4);
    drain();
    advance(1);
    // After 4 seconds the held reply is released and handled, and its entries are not added back.
    EXPECT_EQ(heldReplies(), 0);
    EXPECT_TRUE(lists->aboutMeEntries().isEmpty());
    EXPECT_EQ(lists->tableView()->numberOfSections(), 0);
}

// The member page on a slow network: its pull-down and next page held while the member scrolls,
// then they arrive; or the page is left meanwhile. Each section shows its day's entries.
TEST_F(MemberPageTest, SlowTimeline_ScrolledOrLeftWhileOnItsWay)
{
    for (const bool leave : { false, true }) {
        SCOPED_TRACE(leave ? "left" : "scrolled");
        m_server->resetSwitches();
        QPointer<Page> page = openPage(QStringLiteral("1001"));
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->ucDataArray().isEmpty());
        // The pull-down's reply is held for 4 seconds while the table is scrolled through.
        holdReplies(kTimeline, 4);
        pull(page->tableView(), true);
        drain();
        ASSERT_EQ(heldReplies(), 1);
        KWCoveredTableView *table = page->tableView();
        scrollThrough(table, 500, 200);
        if (leave) {
            // Leaving pops the page, which is destroyed before the held reply arrives, so the
            // QPointer goes null.
            navigation()->popToRootViewController(false);
            advance(1);
            drain();
            EXPECT_TRUE(page.isNull());
        }
        advance(4);
        drain();
        advance(1);
        EXPECT_EQ(heldReplies(), 0);
        // A page that was left has nothing to check; its reply only had to arrive without one.
        if (!page)
            continue;
        table->layoutIfNeeded();
        // Each table section is one day of ucDataArray, and each section's row count matches what
        // the page reports for that day.
        ASSERT_EQ(table->numberOfSections(), page->ucDataArray().size());
        for (int s = 0; s < table->numberOfSections(); ++s)
            EXPECT_EQ(table->numberOfRows(s), page->numberOfRows(*table, s)) << "day " << s;
        navigation()->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(MemberPageTest, TheUserCentreAndAProfileOpenTheMemberPageAndLists)
{
    // The user centre lists the community's rows for a module whose ui names "seekhelp".
    {
        // Rewrites the packaged main_ui.json so every module whose ui begins with "seek", in any
        // case, reads "seekhelp". clearCache makes the next read see the written file.
        QFile file(platform::Paths::packageDir() + QStringLiteral("/ConfigureFiles/main_ui.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray modules = root.value(QStringLiteral("moduleList")).toArray();
        for (qsizetype i = 0; i < modules.size(); ++i) {
            QJsonObject module = modules.at(i).toObject();
            if (module.value(QStringLiteral("ui")).toString().startsWith(QLatin1String("seek"), Qt::CaseInsensitive)) {
                module.insert(QStringLiteral("ui"), QStringLiteral("seekhelp"));
                modules.replace(i, module);
            }
        }
        root.insert(QStringLiteral("moduleList"), modules);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
        file.close();
        ConfigurationFiles::clearCache();
    }
    auto *centre = qobject_cast<BVUserCenterViewController *>(open(ScreenRoute(QStringLiteral("BVUserCenterViewController"))));
    ASSERT_NE(centre, nullptr);
    advance(1);
    drain();
    // The signed-in avatar: the own page.
    ASSERT_TRUE(tap(centre->userInfoView()->userAvatar()));
    advance(1);
    auto *page = qobject_cast<Page *>(topScreen());
    ASSERT_NE(page, nullptr);
    // The signed-in avatar in the user centre opens the own member page for 1001.
    EXPECT_EQ(page->userId(), QStringLiteral("1001"));
    navigation()->popToViewController(centre, false);
    advance(1);
    // Its rows: the lists of their kinds.
    const QList<std::pair<QString, QString>> rows { { QStringLiteral("我的消息"), QStringLiteral("aboutMe") },
                                                    { QStringLiteral("我的帖子"), QStringLiteral("text") },
                                                    { QStringLiteral("我的评论"), QStringLiteral("comment") },
                                                    { QStringLiteral("我赞过的"), QStringLiteral("zan") } };
    for (const auto &[label, type] : rows) {
        SCOPED_TRACE(label.toStdString());
        ui::TableView *table = centre->settingTable();
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        // Scrolls the settings table down 200 points at a time, at most ten times, until the row's
        // label is found.
        for (int tries = 0; tries < 10 && !findText(label); ++tries) {
            table->setContentOffset(QPointF(0, table->contentOffset().y() + 200));
            table->layoutIfNeeded();
        }
        ui::View *row = findText(label);
        // Walks up from the label to its TableViewCell, the view that takes the tap.
        while (row && !qobject_cast<ui::TableViewCell *>(row))
            row = row->superview();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(tap(row));
        advance(1);
        auto *lists = qobject_cast<Lists *>(topScreen());
        ASSERT_NE(lists, nullptr);
        EXPECT_EQ(lists->type(), type);
        navigation()->popToViewController(centre, false);
        advance(1);
    }
    navigation()->popToRootViewController(false);
    advance(1);

    // Another member's profile: "进主页" opens that member's page.
    auto *profile = qobject_cast<BVUserInfoViewController *>(
        open(ScreenRoute(QStringLiteral("BVUserInfoViewController")).withItem(QStringLiteral("1002"))));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userId(), QStringLiteral("1002"));
    // The push ends before a person taps (the navigation drops a push made during another).
    advance(1);
    // Polls in 0.1-second steps until the "进主页" row exists, so the tap comes only after the push
    // has finished.
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return findText(QStringLiteral("进主页")) != nullptr;
    }));
    ui::TableView *table = profile->settingTable();
    // Scrolls down 200 points per try until tapText finds and taps 进主页, at most ten times.
    for (int tries = 0; tries < 10 && !tapText(QStringLiteral("进主页")); ++tries) {
        table->setContentOffset(QPointF(0, table->contentOffset().y() + 200));
        table->layoutIfNeeded();
    }
    advance(1);
    page = qobject_cast<Page *>(topScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), QStringLiteral("1002"));
}

} // namespace communitytest

