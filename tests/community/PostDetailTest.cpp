// The post detail and the more-replies screen as a member uses them: opened by route against the
// in-process sample server on the virtual clock, pulled, tapped, written to through the comment
// sheet, and answered badly by the server.
#include "CommunityTestSupport.h"

#include "community/common/CommunityRegistration.h"
#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/detail/DetailViewTabelViewCell.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/detail/MoreReplyViewController.h"
#include "community/detail/PostDetailRules.h"
#include "community/common/PostText.h"
#include "community/detail/ZanHeadViewListCell.h"
#include "community/detail/replyTableViewCell.h"

#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "account/LoginViewController.h"
#include "content/ContentRegistration.h"
#include "content/KWCommentOnView.h"
#include "media/MediaRegistration.h"
#include "media/ShowFullImageViewController.h"
#include "settings/BVReportViewController.h"
#include "settings/SettingsRegistration.h"
#include "share/ShareRegistration.h"
#include "share/ShareView.h"
#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/IncomingURLDispatcher.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/BVButton.h"
#include "widgets/ListView.h"

#include "platform/overlays/AlertView.h"
#include "platform/device/AppInfo.h"
#include "platform/runtime/Application.h"
#include "platform/web/FakeWebPage.h"
#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/text/TextView.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/WebView.h"
#include "platform/vendor/SinaWeiboApp.h"

#include "support/screen/ScreenTest.h"

#include "CommunityStore.h"
#include "ServerReply.h"
#include "ServerState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace communitytest {
namespace {

using Screen = HelpEachDetaileViewController;

// The same route patterns as the state tests; each ([^/]+) stands for one path segment.
const QString kPostRoute = QStringLiteral("/seekhelp/([^/]+)");
const QString kCommentsRoute = QStringLiteral("/seekhelp/([^/]+)/comment");
const QString kDeleteRoute = QStringLiteral("/seekhelp/delete/([^/]+)/([^/]+)");

// Stands for a screen another library builds, opened by its registered name.
class NamedScreen : public QBCommonViewController {
public:
    // The name is kept in the bvScreenName property, which the member-page test reads back from
    // the top screen.
    explicit NamedScreen(const QString &name) { setProperty("bvScreenName", name); }
};

// Opens the post detail by route over a root screen, against the sample server on the virtual
// clock, and reads the screen through its table, cells, notices and the server's request log.
class PostDetailTest : public screentest::ScreenTest {
protected:
    // Registers every library whose screens the detail opens: sign-in, report, picture viewer,
    // share and member pages resolve by name through these registrations.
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
        // A root screen goes first, so the detail is pushed over it and popToRootViewController
        // brings each case back to the same place.
        show(new screentest::RootScreen);
        // As in the program, each screen's own top bar is the only one.
        navigation()->setNavigationBarHidden(true);
        // Each test starts signed out; tests that need a member call signIn.
        MemberSession::shared().setHasLogined(false);
    }

    void TearDown() override
    {
        // Any alert still open is dismissed without animation, so none is left showing for the
        // next test.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        closeWindow();
        // useSinaStandIn installs a page factory that captures this fixture, so it is cleared
        // before the fixture goes.
        ui::WebView::setPageFactory(nullptr);
        sdkCall::resetSDK();
        MemberSession::shared().setHasLogined(false);
        // No token reaches a console line.
        for (const QString &line : std::as_const(m_lines)) {
            for (const QString &token : { kToken1001, kToken1002, kToken1003 })
                EXPECT_FALSE(line.contains(token)) << line.toStdString();
        }
        ScreenTest::TearDown();
    }

    // Writes the token, member id and manager flag to the standard defaults, then sets the session
    // flag. Passing manager true is what gives member 1001 the delete entry in the menu test.
    static void signIn(const QString &memberId, const QString &token, bool manager = false)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setString(QStringLiteral("userTokenKey"), token);
        defaults.setString(QStringLiteral("memberId"), memberId);
        defaults.setBool(QStringLiteral("isManager"), manager);
        MemberSession::shared().setHasLogined(true);
    }

    // Opens the detail with module "2" and the post id as the item; isCheckComment travels in the
    // PostDetailScreen parameters.
    Screen *openPost(const QString &postId, bool isCheckComment = false)
    {
        PostDetailScreen parameters;
        parameters.isCheckComment = isCheckComment;
        // qobject_cast gives null if the route opened something other than the detail, which is
        // why callers check the result.
        auto *screen = qobject_cast<Screen *>(
            open(ScreenRoute(Screen::kScreenName).withModule(QStringLiteral("2")).withItem(postId).withParameters(parameters)));
        // A QPointer, so it turns null once the screen is destroyed and the helpers that read it
        // notice that it has left.
        m_screen = screen;
        return screen;
    }

    // Opens the post and waits for its first load to end.
    Screen *loadPost(const QString &postId, bool isCheckComment = false)
    {
        // A null screen is handed back rather than waited on.
        Screen *screen = openPost(postId, isCheckComment);
        if (!screen)
            return nullptr;
        // The wait ends on any end of the first load, failed or not, and its result is dropped;
        // callers check showsPost themselves.
        waitFor([&] { return !screen->list().loader().isLoadingFirstPage(); });
        // The push's slide ends.
        advance(1);
        return screen;
    }

    // Lets a reply arrive and the turns it schedules run.
    void drainUntil(const std::function<bool()> &until)
    {
        // The wait's result is ignored, and the 0.1 seconds of virtual time that follow let the
        // reply's scheduled turns run; callers assert the state they need.
        waitFor(until);
        advance(0.1);
    }

    // The table holds three sections, the body in 0, the likes strip in 1 and the comments in 2,
    // as the helpers below use them.
    KWCoveredTableView *table() const { return m_screen->detailTableView(); }

    // A drag followed by a release, so the header or footer sees the end of the pull and can start
    // its reload.
    void pull(double y)
    {
        table()->dragTo(QPointF(0, y));
        table()->releaseDrag();
    }
    // One point past the threshold upward, enough for the header to start a reload.
    void pullDown() { pull(-KWRefreshTableHeaderView::Threshold - 1); }
    // Content height minus frame height is the furthest resting offset, so adding Threshold + 1
    // drags the bottom edge one point past the threshold. With a content height of 2000 and a
    // frame of 800, y is 1200 + Threshold + 1.
    void pullUp()
    {
        table()->layoutIfNeeded();
        const double y = table()->contentSize().height() - table()->frame().height() + KWRefreshTableHeaderView::Threshold + 1;
        // When the content is shorter than the frame y can be zero or less, which would be a
        // pull-down, so it is kept at least 1.
        pull(std::max(y, 1.0));
    }
    // Pulls down and waits for the post's reload.
    void reload()
    {
        // Counting the post requests first makes the wait need this pull's own request; without
        // the count, a loader that was idle before the pull would end the wait at once.
        const qsizetype asked = postRequests().size();
        pullDown();
        drainUntil([&] { return postRequests().size() > asked && !m_screen->list().loader().isLoadingFirstPage(); });
    }

    // An empty string when there is no HUD or it is hidden, so tests compare with QString() to
    // mean that no notice is shown.
    QString noticeTitle() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }

    // Post loads are told apart by an "id" query on a /seekhelp/ path.
    QList<server::ServerRequest> postRequests() const
    {
        QList<server::ServerRequest> posts;
        for (const server::ServerRequest &request : m_server->requests()) {
            if (request.query.contains(QStringLiteral("id")) && request.path.startsWith(QStringLiteral("/seekhelp/")))
                posts << request;
        }
        return posts;
    }
    // Comment pages are every request whose path ends in /comment.
    QList<server::ServerRequest> commentPageRequests() const
    {
        QList<server::ServerRequest> pages;
        for (const server::ServerRequest &request : m_server->requests()) {
            if (request.path.endsWith(QStringLiteral("/comment")))
                pages << request;
        }
        return pages;
    }

    DetailCommentTabelViewCell *commentCell(int row)
    {
        // The row is scrolled into the middle and laid out so its cell exists; the cast gives null
        // if no comment cell is there.
        table()->scrollToRow(ui::IndexPath(2, row), ui::TableViewScrollPosition::Middle, false);
        table()->layoutIfNeeded();
        return qobject_cast<DetailCommentTabelViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(2, row)));
    }
    DetailViewTabelViewCell *bodyCell()
    {
        // Body section 0 row 0, scrolled to the top first so the cell exists.
        table()->scrollToRow(ui::IndexPath(0, 0), ui::TableViewScrollPosition::Top, false);
        table()->layoutIfNeeded();
        return qobject_cast<DetailViewTabelViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    }
    ZanHeadViewListCell *showStrip()
    {
        table()->scrollToRow(ui::IndexPath(1, 0), ui::TableViewScrollPosition::Middle, false);
        table()->layoutIfNeeded();
        // The strip is taken from the screen's zanCell, not from the table, so tests can check
        // that a reload keeps the same strip object.
        return m_screen->zanCell();
    }

    // Writes `text` in the comment sheet the screen opened and sends it; true once the server
    // has answered.
    bool writeInSheet(const QString &text)
    {
        // Lets the sheet's move-in finish, with a tenth of a second to spare, before its text view
        // is used.
        advance(KWCommentOnView::kMoveSeconds + 0.1);
        auto *sheet = qobject_cast<KWCommentOnView *>(m_screen->commenting().sheet());
        if (!sheet)
            return false;
        sheet->commentTextView()->setText(text);
        // The count taken before the tap makes the wait need this send's own request.
        const qsizetype before = m_server->requests(QStringLiteral("/seekhelp/comment/create")).size();
        // False when there is no sheet or the send button cannot be tapped, so callers can ASSERT
        // on it.
        if (!tap(sheet->onBtn()))
            return false;
        const bool answered = waitFor([&] { return m_server->requests(QStringLiteral("/seekhelp/comment/create")).size() > before; });
        drain();
        // A second for the sheet to leave and the screen to settle after the reply has been
        // applied.
        advance(1);
        return answered;
    }

    // The open menu's titles, or none.
    QStringList menuTitles() const
    {
        // The first ListView found is taken as the open menu.
        auto *list = findView<ListView>();
        return list ? list->titles() : QStringList();
    }
    bool chooseInMenu(const QString &title)
    {
        // 0.6 seconds lets the menu finish opening before its buttons are tapped, and again after
        // the tap lets it close.
        advance(0.6);
        auto *list = findView<ListView>();
        if (!list)
            return false;
        // indexOf gives -1 when no button has the title, and that is reported as false.
        const int index = int(list->titles().indexOf(title));
        if (index < 0 || !tap(list->buttonAt(index)))
            return false;
        advance(0.6);
        return true;
    }

    static QString titleText(QBCommonViewController *screen)
    {
        // Empty when the top bar's title slot holds something other than a label.
        auto *label = qobject_cast<ui::Label *>(screen->topBar().titleSlotInHost());
        return label ? label->text() : QString();
    }

    // The Sina Weibo sign-in through the sample server's stand-in: the Sina app is absent, so the
    // sign-in screen opens the stand-in's page (in a fake web view the test steers).
    void useSinaStandIn()
    {
        // With the app marked absent and the opener refusing every URL, the only way left for the
        // sign-in is the web page.
        platform::vendor::SinaWeiboApp::shared().setInstalled(false);
        platform::Application::shared().setOpener([](const QUrl &) { return false; });
        // The SDK is reset and the dispatcher's Sina setup runs again, so the sign-in starts from
        // these settings.
        sdkCall::resetSDK();
        IncomingURLDispatcher::shared().initSinaWeibo();
        // Every page the web view asks for is a fake one, and m_fakePage points at the last one
        // made.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fakePage = page.get();
            return page;
        });
    }

    // On the sign-in screen: taps the Sina button, the member allows on the stand-in's page (as
    // their browser would post it), and the page follows the stand-in's redirect. True once the
    // member is signed in.
    bool signInWithSina(LoginViewController *login)
    {
        // Buttons and their views are paired by index; views.value(i) gives null if the view list
        // is shorter.
        const QList<QVariantMap> buttons = login->socialButtons();
        const QList<BVButton *> views = login->socialButtonViews();
        BVButton *sina = nullptr;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i).value(QStringLiteral("platform")).toString() == QLatin1String("sinaweibo"))
                sina = views.value(i);
        }
        if (!sina || !tap(sina))
            return false;
        advance(1);
        auto *page = qobject_cast<SinaWeiboViewController *>(topScreen());
        if (!page || !m_fakePage)
            return false;
        // Manual redirects keep the reply's Location header readable instead of following it.
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        const QUrl authorize = page->authorizeURL();
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        // The redirect address is percent-encoded before it joins the form, while the client id
        // goes in decoded.
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), QStringLiteral("allow"));
        // The form is posted to the authorize address without its query, the way the page's own
        // form would send it.
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        const bool answered = testsupport::waitUntil([&] { return answer->isFinished(); });
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        if (!answered || location.isEmpty())
            return false;
        // The fake page follows the redirect as an Other navigation, which hands the sign-in
        // result back to the app.
        m_fakePage->navigate(location, ui::WebNavigationType::Other);
        // Success means the session flag turns on, not only that the redirect was followed.
        return waitFor([] { return MemberSession::shared().hasLogined(); });
    }

    // The member page is recorded by the route it was opened with and stood in for.
    void recordMemberPages()
    {
        // The member page's registration is replaced so each route that opens it is recorded and
        // stood in for by a NamedScreen with the same name.
        ScreenRegistry::shared().registerScreen(
            QStringLiteral("SqUserCenterViewController"), ScreenRegistry::RouteFactory([this](const ScreenRoute &route) {
                m_memberRoutes << route;
                return std::unique_ptr<ui::ViewController>(new NamedScreen(QStringLiteral("SqUserCenterViewController")));
            }));
    }

    // The sample server's community data, changed directly by tests to add comments and likes
    // behind the screen's back.
    server::CommunityStore &store() { return m_server->state().community(); }
    // Dereferences at once, so it is for tokens the store knows.
    server::CommunityStore::Member member(const QString &token) { return *store().memberByToken(token); }

    QPointer<Screen> m_screen;
    // Raw and not owned: the web view owns the page, and this only names the last one created.
    ui::FakeWebPage *m_fakePage { nullptr };
    // Filled by recordMemberPages, one route per member page opened.
    QList<ScreenRoute> m_memberRoutes;
};

// Opens post 603 signed out and checks the first load end to end, then a pull-down reload.
TEST_F(PostDetailTest, OpensByRouteWithTheSectionAsTitleTheBodyLikesAndFirstComments)
{
    Screen *screen = openPost(QStringLiteral("603"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textId(), QStringLiteral("603"));
    ASSERT_NE(screen->detailTableView(), nullptr);
    // The table stays hidden until the post is shown, and the like button's title is set before
    // any data arrives.
    EXPECT_TRUE(screen->detailTableView()->isHidden()) << "hidden until the post is shown";
    EXPECT_TRUE(screen->zanBtn()->title() == QStringLiteral("赞"));
    drainUntil([&] { return screen->showsPost(); });

    ASSERT_EQ(postRequests().size(), 1);
    // Signed out, the post request carries no accessToken at all.
    EXPECT_FALSE(postRequests().first().query.contains(QStringLiteral("accessToken"))) << "signed out: no token";
    EXPECT_FALSE(table()->isHidden());
    // The section's name is the top bar's title.
    EXPECT_EQ(titleText(screen), QStringLiteral("出行路况"));
    EXPECT_EQ(screen->TextUserId(), QStringLiteral("1003"));
    EXPECT_EQ(screen->zanCount(), 2);
    // Ten comment rows, the first page only.
    EXPECT_EQ(table()->numberOfRows(2), 10);
    ZanHeadViewListCell *strip = showStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->zan()->title(), QStringLiteral("2"));
    EXPECT_FALSE(strip->zan()->isSelected());
    EXPECT_FALSE(screen->zanBtn()->isSelected());
    EXPECT_EQ(strip->avatars().size(), 2);
    // With the navigation bar hidden, the body's first row begins exactly one top-bar height down.
    EXPECT_EQ(table()->rectForRow(ui::IndexPath(0, 0)).y(), screen->topBar().height()) << "the body starts below the top bar";
    DetailCommentTabelViewCell *first = commentCell(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cBriefLabel()->text(), QStringLiteral("提醒大家最近天气转凉，早晚温差大，注意给老人和孩子添衣服。"));
    EXPECT_TRUE(shownViews().contains(first->cBriefLabel()));

    // A pull-down loads the post again, the strip being the same one.
    reload();
    EXPECT_EQ(postRequests().size(), 2);
    // The same strip object after the reload, so the reload fills the existing strip rather than
    // making a new one.
    EXPECT_EQ(showStrip(), strip);
    EXPECT_EQ(table()->numberOfRows(2), 10);
}

TEST_F(PostDetailTest, WithCheckCommentTheLikesStripIsAtTheTopAfterEveryLoad)
{
    // Opening with isCheckComment true should put the likes strip at the top of the visible table.
    Screen *screen = loadPost(QStringLiteral("603"), true);
    ASSERT_TRUE(screen && screen->showsPost());
    // True when the table's offset is within half a point of the strip row's top.
    const auto stripAtTop = [&] {
        return qAbs(table()->contentOffset().y() - table()->rectForRow(ui::IndexPath(1, 0)).y()) < 0.5;
    };
    EXPECT_TRUE(stripAtTop()) << table()->contentOffset().y();
    // The offset is moved back to the top first, so the check after the reload shows the scroll is
    // applied again on every load, not only the first.
    table()->setContentOffset(QPointF(0, 0));
    reload();
    EXPECT_TRUE(stripAtTop()) << table()->contentOffset().y();
}

// A signed-in member pages comments with their token, and an empty page ends the paging until the
// post loads again.
TEST_F(PostDetailTest, PullUpPagesCommentsWithTheTokenAndAnEmptyPageSaysNoMore)
{
    signIn(QStringLiteral("1002"), kToken1002);
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // Signed in, the post request carries the member's token.
    EXPECT_EQ(postRequests().first().query.value(QStringLiteral("accessToken")), kToken1002);

    // The first pull-up asks for comments from 10, right after the ten the post brought, and two
    // come back (10 to 12 rows).
    pullUp();
    drainUntil([&] { return commentPageRequests().size() == 1 && !screen->list().loader().isLoadingNextPage(); });
    ASSERT_EQ(commentPageRequests().size(), 1);
    QUrlQuery first(commentPageRequests().first().target.section(u'?', 1));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("start")), QStringLiteral("10"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("accessToken")), kToken1002);
    EXPECT_EQ(table()->numberOfRows(2), 12);

    // The second pull asks from 12 and gets an empty page, which shows the no-more notice and adds
    // no rows.
    pullUp();
    drainUntil([&] { return commentPageRequests().size() == 2 && !screen->list().loader().isLoadingNextPage(); });
    ASSERT_EQ(commentPageRequests().size(), 2);
    EXPECT_TRUE(commentPageRequests().last().target.contains(QStringLiteral("start=12&count=10")));
    EXPECT_EQ(noticeTitle(), QStringLiteral("没有更多数据了"));
    EXPECT_EQ(table()->numberOfRows(2), 12);

    // No more is asked until the post loads again, but the pull still says so.
    advance(3);
    // Three seconds let the earlier notice go, so seeing it again proves the pull showed it anew;
    // the request count stays at two.
    pullUp();
    drain();
    advance(0.1);
    EXPECT_EQ(commentPageRequests().size(), 2);
    EXPECT_EQ(noticeTitle(), QStringLiteral("没有更多数据了"));

    // After a reload the comments page again from the first ten.
    advance(3);
    // The reload resets paging, so the next pull-up asks from 10 again.
    reload();
    EXPECT_EQ(table()->numberOfRows(2), 10);
    pullUp();
    drainUntil([&] { return commentPageRequests().size() == 3 && !screen->list().loader().isLoadingNextPage(); });
    EXPECT_TRUE(commentPageRequests().last().target.contains(QStringLiteral("start=10&count=10")));
}

TEST_F(PostDetailTest, HostileFirstRepliesShowTheirFailureAndKeepTheTableHidden)
{
    // Each case arms one fault on the post route and gives the notice title and detail expected,
    // and whether the failure tip appears.
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> arm;
        QString notice;
        QString detail;
        bool failureTip;
    };
    // A refusal shows the server's message with no tip, empty data shows nothing, and the
    // transport-level failures show the network error with its retry detail and the tip.
    const std::vector<Case> cases {
        { "refused", [](server::SampleServer &s) { s.setErrorReply(kPostRoute, 7, QStringLiteral("帖子已被屏蔽")); },
          QStringLiteral("帖子已被屏蔽"), QString(), false },
        { "empty data", [](server::SampleServer &s) { s.setEmptyData(kPostRoute, server::EmptyData::Null); }, QString(), QString(), false },
        { "malformed", [](server::SampleServer &s) { s.setMalformedBody(kPostRoute); }, QStringLiteral("网络连接错误"),
          QStringLiteral("请检查网络链接后重试"), true },
        { "cut off", [](server::SampleServer &s) { s.setCutBody(kPostRoute, 40); }, QStringLiteral("网络连接错误"),
          QStringLiteral("请检查网络链接后重试"), true },
        { "dropped", [](server::SampleServer &s) { s.setDropConnection(kPostRoute); }, QStringLiteral("网络连接错误"),
          QStringLiteral("请检查网络链接后重试"), true },
        { "HTTP 500", [](server::SampleServer &s) { s.setFailureStatus(kPostRoute, 500); }, QStringLiteral("网络连接错误"),
          QStringLiteral("请检查网络链接后重试"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switches from the previous case are cleared before this case's fault is armed.
        m_server->resetSwitches();
        c.arm(*m_server);
        // A fresh screen per case, opened after the fault is armed, so the fault hits the first
        // load.
        Screen *screen = loadPost(QStringLiteral("603"));
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->showsPost());
        EXPECT_TRUE(table()->isHidden());
        EXPECT_EQ(noticeTitle(), c.notice);
        EXPECT_EQ(noticeDetail(), c.detail);
        // The tip counts only when it exists, is not hidden and sits in a view.
        EXPECT_EQ(screen->loadState().failedTip() != nullptr && !screen->loadState().failedTip()->isHidden()
                      && screen->loadState().failedTip()->superview(),
                  c.failureTip);
        // The load's spinner must be gone once the load has failed.
        EXPECT_FALSE(screen->loadState().activity() && shownViews().contains(screen->loadState().activity())) << "no spinner";
        if (c.failureTip) {
            // The tip's button loads the post again.
            m_server->resetSwitches();
            // Called as the tip's button would, with the fault cleared, so the second load
            // succeeds and shows ten rows.
            screen->reloadLocalViewData();
            drainUntil([&] { return screen->showsPost(); });
            EXPECT_FALSE(table()->isHidden());
            EXPECT_EQ(table()->numberOfRows(2), 10);
        }
        // Back to the root, with three seconds for notices and the pop to end before the next
        // case.
        navigation()->popToRootViewController(false);
        advance(3);
    }
}

// Each fault on a comment page leaves the ten rows, shows its notice and ends the pull-up, so the
// next pull can still page.
TEST_F(PostDetailTest, HostileCommentPagesChangeNothingAndEndThePull)
{
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    struct Case {
        const char *name;
        std::function<void()> arm;
        QString notice;
    };
    // A refusal shows the server's message; data as an empty object shows no notice; a malformed
    // body and a dropped connection show the network error.
    const std::vector<Case> cases {
        { "refused", [&] { m_server->setErrorReply(kCommentsRoute, 2, QStringLiteral("帖子不存在或已被删除")); }, QStringLiteral("帖子不存在或已被删除") },
        { "data an object", [&] { m_server->setEmptyData(kCommentsRoute, server::EmptyData::EmptyObject); }, QString() },
        { "malformed", [&] { m_server->setMalformedBody(kCommentsRoute); }, QStringLiteral("网络连接错误") },
        { "dropped", [&] { m_server->setDropConnection(kCommentsRoute); }, QStringLiteral("网络连接错误") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->resetSwitches();
        c.arm();
        // Three seconds let the previous case's notice go before this pull.
        advance(3);
        const qsizetype asked = commentPageRequests().size();
        pullUp();
        drainUntil([&] { return commentPageRequests().size() > asked && !screen->list().loader().isLoadingNextPage(); });
        EXPECT_EQ(noticeTitle(), c.notice);
        EXPECT_EQ(table()->numberOfRows(2), 10);
        // bottomReloading false means the footer left its loading state, so a later pull can start
        // again.
        EXPECT_FALSE(table()->bottomReloading()) << "the pull-up ended";
    }
    // After every fault, a clean pull still gets the next page (10 to 12), so no failure marked
    // the comments as ended.
    m_server->resetSwitches();
    advance(3);
    pullUp();
    drainUntil([&] { return table()->numberOfRows(2) == 12; });
    EXPECT_EQ(table()->numberOfRows(2), 12);
}

// Post 606 starts with four comments; five more are added on the server and reloaded, so nine rows
// are held.
TEST_F(PostDetailTest, ACommentWrittenJoinsOrRefetchesAndAReplyJoinsItsComment)
{
    signIn(QStringLiteral("1002"), kToken1002);
    Screen *screen = loadPost(QStringLiteral("606"));
    ASSERT_TRUE(screen && screen->showsPost());
    ASSERT_EQ(table()->numberOfRows(2), 4);
    // The comments are added straight into the store as member 1003, so only the reload shows
    // them.
    for (int i = 0; i < 5; ++i)
        store().addComment(member(kToken1003), 606, std::nullopt, QStringLiteral("第%1条").arg(i), QString());
    reload();
    ASSERT_EQ(table()->numberOfRows(2), 9);

    // The tenth joins without a request.
    const qsizetype loads = postRequests().size();
    // The sheet covers the window as the finger lifts, so the tap's own check cannot hold.
    tap(screen->commentButton());
    // The tenth comment is appended locally, with no new post request.
    ASSERT_TRUE(writeInSheet(QStringLiteral("第十条评论")));
    EXPECT_EQ(table()->numberOfRows(2), 10);
    EXPECT_EQ(screen->comments().last().mdlContent, QStringLiteral("第十条评论"));
    EXPECT_EQ(postRequests().size(), loads);

    // With ten held the first comments are asked again, with the token.
    advance(2);
    // The two seconds before this let the first sheet's leave and the screen settle before the
    // comment button is tapped again.
    tap(screen->commentButton());
    ASSERT_TRUE(writeInSheet(QStringLiteral("第十一条评论")));
    // The eleventh comment does not become an eleventh row; it makes the screen ask for the post
    // again.
    drainUntil([&] { return postRequests().size() > loads; });
    drain();
    advance(0.1);
    ASSERT_EQ(postRequests().size(), loads + 1);
    EXPECT_EQ(postRequests().last().query.value(QStringLiteral("accessToken")), kToken1002);
    // The refetch puts back the server's first ten comments, not all eleven.
    EXPECT_EQ(table()->numberOfRows(2), 10) << "the server's first ten";
}

// A reply written through a comment's button joins that comment; replies announced for another
// post or for a row outside the list do not.
TEST_F(PostDetailTest, AReplyJoinsItsCommentOnlyOnItsOwnPost)
{
    signIn(QStringLiteral("1002"), kToken1002);
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    DetailCommentTabelViewCell *cell = commentCell(3);
    ASSERT_NE(cell, nullptr);
    const commentModel before = screen->comments().at(3);
    // Tapping row 3's comment button opens the sheet as a reply to that comment.
    ASSERT_TRUE(tap(cell->cUserCommentButton()));
    ASSERT_TRUE(writeInSheet(QStringLiteral("谢谢分享")));
    // The row index is stored under pathKey as a string, "3" for row 3.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("pathKey")), QStringLiteral("3"));
    const commentModel &after = screen->comments().at(3);
    ASSERT_EQ(after.mdlReplyDataArray.size(), before.mdlReplyDataArray.size() + 1);
    EXPECT_EQ(after.mdlReplyDataArray.last().rcContent, QStringLiteral("谢谢分享"));
    // The comment's reply count string also goes up by one with the new reply.
    EXPECT_EQ(after.mdlCommentNum.toInt(), before.mdlCommentNum.toInt() + 1);

    // Replies announced for another post, or for a row outside the list, change nothing.
    const auto replies = [&] {
        QList<qsizetype> counts;
        for (const commentModel &comment : screen->comments())
            counts << comment.mdlReplyDataArray.size();
        return counts;
    };
    // The reply count of every row, taken before the stray notifications.
    const QList<qsizetype> held = replies();
    auto &center = platform::NotificationCenter::defaultCenter();
    const QString name = KWCommentOnView::kReplyCommentNotification;
    // cid 604 is another post, so this reply is ignored even though its commentFid names row 3's
    // comment.
    center.post(name, nullptr, QVariantMap { { "cid", 604 }, { "commentFid", before.mdlId.toLongLong() }, { "content", "x" } });
    // Right post, but commentFid 1 matches none of the comments held.
    center.post(name, nullptr, QVariantMap { { "cid", 603 }, { "commentFid", 1 }, { "content", "x" } });
    // pathKey set to row 40, beyond the ten rows, for the notification that has no commentFid.
    platform::UserDefaults::standard().setString(QStringLiteral("pathKey"), QStringLiteral("40"));
    center.post(name, nullptr, QVariantMap { { "content", "x" } });
    advance(0.1);
    EXPECT_EQ(replies(), held);
    // One without "commentFid" goes to the row in "pathKey".
    platform::UserDefaults::standard().setString(QStringLiteral("pathKey"), QStringLiteral("1"));
    // Checked without advancing the clock, so the screen applies the reply during post() itself.
    center.post(name, nullptr, QVariantMap { { "content", "y" } });
    EXPECT_EQ(screen->comments().at(1).mdlReplyDataArray.size(), held.at(1) + 1);
}

// The post on a slow network: more comments, or the post itself, held while the member pulls
// again, scrolls or leaves. The table's comment rows are the screen's comments, row for row,
// whatever arrives when.
TEST_F(PostDetailTest, SlowPages_TheCommentRowsAreTheCommentsWhateverArrivesWhen)
{
    // Four seconds of virtual time that each held reply waits before the server sends it.
    constexpr double kHold = 4;
    enum class Meanwhile { PullDown, Scroll, Leave };
    struct Case {
        const char *name;
        // True holds the pull-up's comment page, false holds the post's reload.
        bool moreComments; // the pull-up's page held, else the post's
        Meanwhile meanwhile;
        int rowsAfter;
    };
    // A held page overtaken by a reload is not appended (10 rows); a page arriving after scrolling
    // is (12); a held post reload keeps ten; a left screen gets none.
    const QList<Case> cases {
        { "more comments held, then a pull-down", true, Meanwhile::PullDown, 10 },
        { "more comments held while scrolled", true, Meanwhile::Scroll, 12 },
        { "the post held while scrolled", false, Meanwhile::Scroll, 10 },
        { "the post held and the screen left", false, Meanwhile::Leave, 0 },
    };
    // Row count must equal the screen's comments, and each visible comment cell's text must match
    // a new cell filled from the same comment, so no reused cell shows another row's comment.
    const auto expectRowsAreComments = [this] {
        table()->layoutIfNeeded();
        ASSERT_EQ(table()->numberOfRows(2), m_screen->comments().size());
        for (ui::TableViewCell *cell : table()->visibleCells()) {
            const std::optional<ui::IndexPath> path = table()->indexPathForCell(cell);
            if (!path || path->section != 2)
                continue;
            // Made outside the table and filled from the model alone, so it is what the row should
            // show.
            DetailCommentTabelViewCell fresh(ui::TableViewCellStyle::Subtitle, DetailCommentTabelViewCell::kReuseIdentifier);
            fresh.loadDataForDetailCommentViewCellWithModel(m_screen->comments().at(path->row), *path);
            EXPECT_EQ(qobject_cast<DetailCommentTabelViewCell *>(cell)->cBriefLabel()->text(), fresh.cBriefLabel()->text())
                << "row " << path->row;
        }
    };
    // Both routes are held in every case, and only the pull chosen decides which request is
    // waiting.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->resetSwitches();
        QPointer<Screen> screen = loadPost(QStringLiteral("603"));
        ASSERT_TRUE(screen && screen->showsPost());
        ASSERT_EQ(table()->numberOfRows(2), 10);
        holdReplies(kCommentsRoute, kHold);
        holdReplies(kPostRoute, kHold);
        if (c.moreComments)
            pullUp();
        else
            pullDown();
        drain();
        // Exactly one reply is held before anything else happens.
        ASSERT_EQ(heldReplies(), 1);
        expectRowsAreComments();

        // Meanwhile a second pull, a scroll, or leaving the screen while the reply is held.
        switch (c.meanwhile) {
        case Meanwhile::PullDown:
            advance(1);
            pullDown();
            // Its hold starts now, beside the more comments'.
            ASSERT_TRUE(waitFor([&] { return heldReplies() == 2; }));
            drain();
            expectRowsAreComments();
            break;
        case Meanwhile::Scroll:
            // Scrolls the table while the reply is held; the rows must still match the comments.
            scrollThrough(table(), 600, 300);
            expectRowsAreComments();
            break;
        case Meanwhile::Leave:
            // The pop destroys the screen while its reply is held, and the QPointer turns null.
            Navigator::pop(screen, false);
            advance(1);
            drain();
            EXPECT_TRUE(screen.isNull());
            break;
        }

        // The hold runs out and every held reply is delivered, to whatever screen is still there.
        advance(kHold);
        drain();
        advance(1);
        EXPECT_EQ(heldReplies(), 0);
        // A screen that left got its reply with nothing to show it on, so there is nothing more to
        // check.
        if (!screen)
            continue;
        EXPECT_EQ(table()->numberOfRows(2), c.rowsAfter);
        expectRowsAreComments();
        // A further drag and release after the replies, so any load it starts must also keep the
        // rows matching the comments.
        table()->dragTo(QPointF(0, 800));
        table()->releaseDrag();
        advance(1);
        expectRowsAreComments();
        Navigator::pop(screen, false);
        advance(1);
    }
}

// The second of post 614's three pictures, once loaded, opens the full-size viewer on index 1.
TEST_F(PostDetailTest, TheSecondOfThreePicturesOpensTheViewerOnPageTwo)
{
    // Pictures come through the hub's downloader; a returning user sees no guide.
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    // The app is launched and its splash waited out, so the pictures load through the hub's
    // downloader.
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    Screen *screen = loadPost(QStringLiteral("614"));
    ASSERT_TRUE(screen && screen->showsPost());
    DetailViewTabelViewCell *body = bodyCell();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->pictureButtons().size(), 3);
    ui::Button *second = body->pictureButtons().at(1);
    const QImage placeholder = second->image().image();
    // The picture has loaded when its image differs from the one shown before.
    ASSERT_TRUE(waitFor([&] { return second->image().image() != placeholder; }));
    advance(1);
    const QRectF inTable = second->convertRectTo(second->bounds(), table());
    // Scrolls until the picture is 100 points below the table's top edge, so a tap lands on it.
    table()->setContentOffset(QPointF(0, std::max(0.0, inTable.top() - 100)));
    table()->layoutIfNeeded();
    advance(0.1);
    // The row may have been filled again as it scrolled: its picture comes from the cache.
    body = qobject_cast<DetailViewTabelViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    // Checked again after the scroll, as the row may have been filled anew.
    ASSERT_NE(body, nullptr);
    second = body->pictureButtons().at(1);
    ASSERT_TRUE(waitFor([&] { return second->image().image() != placeholder; }));
    // The tap on the second picture opens the viewer.
    ASSERT_TRUE(tap(second));
    advance(1);
    auto *viewer = findView<ShowFullImageViewController>();
    ASSERT_NE(viewer, nullptr);
    // Index 1, counted from 0, is the second picture.
    EXPECT_EQ(viewer->showIndex(), 1);
    // The viewer takes the detail's top-bar colour.
    EXPECT_EQ(viewer->pageTmpColor(), screen->topBar().navColor());
}

TEST_F(PostDetailTest, LikingThePostIsOptimisticAndTheStripFollowsTheServer)
{
    // A member whose like is in the list withdraws it.
    signIn(QStringLiteral("1001"), kToken1001, true);
    // Member 1001 is signed in as a manager for this part.
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // The like is added on the server, and the reload shows it: both buttons selected and the
    // count at 3.
    store().addLike(member(kToken1001), false, 603);
    reload();
    ZanHeadViewListCell *strip = showStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(screen->zanBtn()->isSelected());
    EXPECT_TRUE(strip->zan()->isSelected());
    EXPECT_EQ(strip->zan()->title(), QStringLiteral("3"));
    // The tap withdraws the like: the count falls to 2 and both buttons deselect before any reply.
    ASSERT_TRUE(tap(screen->zanBtn()));
    EXPECT_EQ(screen->zanCount(), 2);
    EXPECT_FALSE(screen->zanBtn()->isSelected());
    EXPECT_FALSE(strip->zan()->isSelected());
    // Waits for the removal request, then lets its reply be applied to the strip.
    drainUntil([&] { return !m_server->requests(QStringLiteral("/seekhelp/joint/delete")).isEmpty(); });
    drain();
    advance(0.1);
    const auto removal = m_server->requests(QStringLiteral("/seekhelp/joint/delete"));
    ASSERT_EQ(removal.size(), 1);
    // contentId names the post and jointType "main" marks a like of the post itself.
    EXPECT_EQ(removal.first().param(QStringLiteral("contentId")), QStringLiteral("603"));
    EXPECT_EQ(removal.first().param(QStringLiteral("jointType")), QStringLiteral("main"));
    // The strip follows the server's answer and is back to two avatars.
    EXPECT_EQ(showStrip()->avatars().size(), 2);
    navigation()->popToRootViewController(false);
    advance(1);

    // One not in it adds a like; the own avatar joins after the server's yes; a second tap
    // before that takes it back.
    signIn(QStringLiteral("1002"), kToken1002);
    // The host, directory, path and file name together place the member's own avatar on the sample
    // server's /images/ route, so the strip can load it.
    platform::UserDefaults::standard().setString(QStringLiteral("host"), m_server->url(QStringLiteral("/images/")));
    platform::UserDefaults::standard().setString(QStringLiteral("dir"), QStringLiteral("avatar/"));
    platform::UserDefaults::standard().setString(QStringLiteral("filepath"), QStringLiteral("2026/"));
    platform::UserDefaults::standard().setString(QStringLiteral("filename"), QStringLiteral("m1002.png"));
    screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    strip = showStrip();
    // The strip's own like button works like the top bar's: both select and the count shows 3 at
    // once.
    ASSERT_TRUE(tap(strip->zan()));
    EXPECT_EQ(screen->zanCount(), 3);
    EXPECT_TRUE(screen->zanBtn()->isSelected());
    EXPECT_TRUE(strip->zan()->isSelected());
    EXPECT_EQ(strip->zan()->title(), QStringLiteral("3"));
    // The third avatar appears only once the server has said yes.
    drainUntil([&] { return showStrip()->avatars().size() == 3; });
    EXPECT_EQ(showStrip()->avatars().size(), 3);
    // The member's like is the last in the likers list.
    EXPECT_EQ(screen->detailData().mdlJointArray.last().mdlMemberId, QStringLiteral("1002"));
    navigation()->popToRootViewController(false);
    advance(1);

    // 1002's like is removed on the server first, so the double tap below starts from not liked.
    store().removeLike(member(kToken1002), false, 603);
    screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // The request log is cleared so only the double tap's requests are counted.
    m_server->clearLog();
    // Two quick taps: the like and its withdrawal are both shown at once, so the count ends back
    // at 2.
    ASSERT_TRUE(tap(screen->zanBtn()));
    ASSERT_TRUE(tap(screen->zanBtn()));
    EXPECT_EQ(screen->zanCount(), 2);
    EXPECT_FALSE(screen->zanBtn()->isSelected());
    drainUntil([&] { return m_server->requests(QStringLiteral("/seekhelp/joint/delete")).size() == 1; });
    drain();
    advance(0.1);
    // Each tap sends its own request, one create and one delete, and the strip ends at two
    // avatars.
    EXPECT_EQ(m_server->requests(QStringLiteral("/seekhelp/joint/create")).size(), 1);
    EXPECT_EQ(m_server->requests(QStringLiteral("/seekhelp/joint/delete")).size(), 1);
    EXPECT_EQ(showStrip()->avatars().size(), 2);
}

TEST_F(PostDetailTest, LikingACommentCountsOnItsButtonAndNeverBelowZero)
{
    signIn(QStringLiteral("1002"), kToken1002);
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    DetailCommentTabelViewCell *cell = commentCell(0);
    ASSERT_NE(cell, nullptr);
    // The first comment's like button shows its count, 2.
    EXPECT_EQ(cell->cUserZanButton()->title(), QStringLiteral("2"));
    // The tap selects the button and raises its title to 3 before any reply.
    ASSERT_TRUE(tap(cell->cUserZanButton()));
    EXPECT_TRUE(cell->cUserZanButton()->isSelected());
    EXPECT_EQ(cell->cUserZanButton()->title(), QStringLiteral("3"));
    drainUntil([&] { return !m_server->requests(QStringLiteral("/seekhelp/joint/create")).isEmpty(); });
    const auto add = m_server->requests(QStringLiteral("/seekhelp/joint/create"));
    ASSERT_EQ(add.size(), 1);
    // jointType "vice" marks a comment's like, and contentId is the comment's own id, not the
    // post's.
    EXPECT_EQ(add.first().param(QStringLiteral("jointType")), QStringLiteral("vice"));
    EXPECT_EQ(add.first().param(QStringLiteral("contentId")), QStringLiteral("9002"));
}

// The server counts a comment's likes at 0 though the member's like is on it: withdrawing the
// like leaves "0", never "-1", and asks the server to remove it.
TEST_F(PostDetailTest, ACommentAtZeroUnlikedStaysAtZero)
{
    signIn(QStringLiteral("1002"), kToken1002);
    // Replaces the post route's handler: the same detail as the store gives this viewer, except
    // that the first comment claims zero likes while marked as liked by the viewer.
    m_server->addRoute(QStringLiteral("GET"), kPostRoute, [](server::ServerRequest &request, server::ServerState &state) {
        server::CommunityStore &community = state.community();
        community.seedIfNeeded(request);
        const std::optional<server::CommunityStore::Member> viewer =
            community.memberByToken(request.param(QStringLiteral("accessToken")));
        std::optional<QJsonObject> post =
            community.postDetail(request.query.value(QStringLiteral("id")).toLongLong(),
                                 viewer ? std::optional<qint64>(viewer->id) : std::nullopt);
        if (!post)
            return server::error(2, QStringLiteral("帖子不存在或已被删除"));
        // Only the first comment of the reply is changed; the rest come as the store gives them.
        QJsonArray comments = post->value(QStringLiteral("comment")).toArray();
        QJsonObject first = comments.at(0).toObject();
        first.insert(QStringLiteral("jointNum"), 0);
        first.insert(QStringLiteral("is_joint"), 1);
        comments[0] = first;
        post->insert(QStringLiteral("comment"), comments);
        return server::ok(*post);
    });
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    DetailCommentTabelViewCell *cell = commentCell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->cUserZanButton()->isSelected());
    EXPECT_EQ(cell->cUserZanButton()->title(), QStringLiteral("0"));

    ASSERT_TRUE(tap(cell->cUserZanButton()));
    EXPECT_FALSE(cell->cUserZanButton()->isSelected());
    // The count stays "0" after the withdrawal instead of going to "-1".
    EXPECT_EQ(cell->cUserZanButton()->title(), QStringLiteral("0"));
    drainUntil([&] { return !m_server->requests(QStringLiteral("/seekhelp/joint/delete")).isEmpty(); });
    const auto removal = m_server->requests(QStringLiteral("/seekhelp/joint/delete"));
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.first().param(QStringLiteral("jointType")), QStringLiteral("vice"));
    EXPECT_EQ(removal.first().param(QStringLiteral("contentId")), QStringLiteral("9002"));
    // The withdrawal sends a delete only, never a create.
    EXPECT_TRUE(m_server->requests(QStringLiteral("/seekhelp/joint/create")).isEmpty());
    // Drawn again, the row still shows it.
    commentCell(9);
    // Scrolling to row 9 and back has row 0 drawn again, and it must still show the withdrawn
    // state at 0.
    cell = commentCell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->cUserZanButton()->isSelected());
    EXPECT_EQ(cell->cUserZanButton()->title(), QStringLiteral("0"));
}

// A liker's avatar and a commenter's or replier's name open that member's community page by
// name, with the member and the detail screen in its parameters.
TEST_F(PostDetailTest, ALikerACommenterAndAReplierOpenTheirMemberPages)
{
    // Member pages are recorded before anything is tapped, so each tap's route lands in
    // m_memberRoutes.
    recordMemberPages();
    signIn(QStringLiteral("1002"), kToken1002);
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());

    // Each case finds a view to tap and gives the member id, name and avatar file the member page
    // must receive.
    struct Case {
        const char *name;
        std::function<ui::View *()> find;
        QString userId;
        QString otherName;
        QString avatarFile;
    };
    const std::vector<Case> cases {
        { "first liker's avatar", [&]() -> ui::View * { ZanHeadViewListCell *strip = showStrip();
                                                         return strip && !strip->avatars().isEmpty() ? strip->avatars().first() : nullptr; },
          QStringLiteral("1012"), QStringLiteral("吴昊"), QStringLiteral("avatar-120x120-3.png") },
        { "commenter of row 3", [&]() -> ui::View * { DetailCommentTabelViewCell *cell = commentCell(3);
                                                      return cell ? cell->cUserButton() : nullptr; },
          QStringLiteral("1018"), QStringLiteral("沈梅"), QStringLiteral("avatar-120x120-4.png") },
        { "second replier on row 3", [&]() -> ui::View * { DetailCommentTabelViewCell *cell = commentCell(3);
                                                           return cell ? cell->replyButton(1) : nullptr; },
          QStringLiteral("1022"), QStringLiteral("秦川"), QStringLiteral("avatar-120x120-3.png") },
    };
    // m_memberRoutes is cleared per case, so each tap must open exactly one member page.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_memberRoutes.clear();
        ui::View *target = c.find();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(tap(target));
        advance(1);
        ASSERT_EQ(m_memberRoutes.size(), 1);
        const ScreenRoute &route = m_memberRoutes.first();
        EXPECT_EQ(route.screen, QStringLiteral("SqUserCenterViewController"));
        // The module id "2" is passed on from the detail's route.
        EXPECT_EQ(route.moduleId.value_or(QString()), QStringLiteral("2"));
        const auto *page = route.parametersAs<MemberPageScreen>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->userId, c.userId);
        EXPECT_EQ(page->otherName, c.otherName);
        // The avatar arrives as a JSON object whose "filename" field names the file.
        EXPECT_EQ(page->otherImage.toObject().value(QStringLiteral("filename")).toString(), c.avatarFile);
        EXPECT_EQ(page->idString, QStringLiteral("2"));
        EXPECT_EQ(page->detailClassString, QStringLiteral("HelpEachDetaileViewController"));
        // Pushed over the detail, which stays for the way back.
        ASSERT_NE(topScreen(), nullptr);
        EXPECT_EQ(topScreen()->property("bvScreenName").toString(), QStringLiteral("SqUserCenterViewController"));
        navigation()->popViewController(false);
        advance(1);
        // Popping the member page brings the detail back to the top.
        ASSERT_EQ(topScreen(), screen);
    }
}

// Delete appears only for the post's author or a manager who is signed in.
TEST_F(PostDetailTest, ThePostMenuOffersDeleteToTheAuthorAndAManagerOnly)
{
    struct Case {
        const char *name;
        QString memberId;
        QString token;
        bool manager;
        bool signedIn;
        bool deletes;
    };
    const std::vector<Case> cases {
        { "author", "1003", kToken1003, false, true, true },
        { "manager", "1001", kToken1001, true, true, true },
        { "another member", "1002", kToken1002, false, true, false },
        { "signed out", "1003", kToken1003, true, false, false },
    };
    // The signed-out case carries a manager flag, but signed out it gives no delete entry.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn(c.memberId, c.token, c.manager);
        else
            MemberSession::shared().setHasLogined(false);
        Screen *screen = loadPost(QStringLiteral("603"));
        ASSERT_TRUE(screen && screen->showsPost());
        ASSERT_TRUE(tap(screen->topBar().rightButton()));
        advance(0.6);
        // Four entries with delete, three without; the order is fixed.
        const QStringList expected = c.deletes
            ? QStringList { "分享帖子", "删除帖子", "举报帖子", "取消" }
            : QStringList { "分享帖子", "举报帖子", "取消" };
        EXPECT_EQ(menuTitles(), expected);
        // Cancel closes the menu and leaves the detail on top.
        ASSERT_TRUE(chooseInMenu(QStringLiteral("取消")));
        EXPECT_TRUE(menuTitles().isEmpty());
        EXPECT_EQ(topScreen(), screen);
        navigation()->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(PostDetailTest, SharingJoinsTheTextWithoutMarkers)
{
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("分享帖子")));
    // The share panel is the one the screen's sharing part opened.
    auto *panel = qobject_cast<ShareView *>(screen->sharing().panel());
    ASSERT_NE(panel, nullptr);
    // The expected title is the post's text pieces joined by single spaces.
    EXPECT_EQ(panel->shareTitle(), QStringLiteral("今天早上在西湖边晨跑，发现湖边的步道重新铺过了，跑起来特别舒服。 "
                                                  "分享一下昨天做的红烧肉，火候刚刚好，家里人都说好吃。 "
                                                  "文二路今天上午在修路，开车的朋友最好绕行，早高峰堵了快半个小时。"));
    EXPECT_EQ(panel->shareBrief(), QStringLiteral("分享自 Brimvale 客户端"));
}

TEST_F(PostDetailTest, DeletingAsksFirstPostsTheNewsAndLeavesWithTheMessageShowing)
{
    signIn(QStringLiteral("1003"), kToken1003);
    // posts counts every delete-success notification and news keeps the last one's userInfo.
    int posts = 0;
    QVariantMap news;
    // The observer token is kept for the whole test, so the observer stays registered across all
    // three deletes.
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserver(
        Screen::kDeleteSuccessNotification, [&](const platform::Notification &n) {
            ++posts;
            news = n.userInfo;
        });

    // Refused: the server's message, the screen stays.
    m_server->setErrorReply(kDeleteRoute, 3, QStringLiteral("没有删除这篇帖子的权限"));
    // Post 603 is loaded with the refusal already armed.
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("删除帖子")));
    // Choosing delete first opens one confirming alert with its title and message.
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("提示"));
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("确定要删除该帖子吗？"));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    // While the request is out, the loading HUD shows the deleting message.
    EXPECT_EQ(screen->loadingHUD()->labelText(), QStringLiteral("正在删除"));
    EXPECT_TRUE(screen->loadingHUD()->isShowing());
    // The label changes once the reply is handled, and then shows the server's refusal.
    drainUntil([&] { return screen->loadingHUD()->labelText() != QStringLiteral("正在删除"); });
    EXPECT_EQ(screen->loadingHUD()->labelText(), QStringLiteral("没有删除这篇帖子的权限"));
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(posts, 0);
    advance(1);

    // A reply cut into no object (the server did delete): a failure, the screen stays.
    m_server->resetSwitches();
    // The delete's reply body is malformed, so the screen must treat it as a failure.
    m_server->setMalformedBody(kDeleteRoute);
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("删除帖子")));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    drainUntil([&] { return screen->loadingHUD()->labelText() != QStringLiteral("正在删除"); });
    // A malformed reply shows the generic network error and the screen stays.
    EXPECT_EQ(screen->loadingHUD()->labelText(), QStringLiteral("网络错误"));
    EXPECT_EQ(topScreen(), screen);
    advance(1);

    // Accepted: the news with the post id, the pop, the message still seen as the screen goes.
    m_server->resetSwitches();
    // Post 606 is used for the accepted delete, since the malformed case's request already removed
    // 603 on the server.
    navigation()->popToRootViewController(false);
    advance(1);
    screen = loadPost(QStringLiteral("606"));
    ASSERT_TRUE(screen && screen->showsPost());
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("删除帖子")));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    // The wait ends on the first notification, and the check after it shows exactly one was
    // posted.
    waitFor([&] { return posts == 1; });
    EXPECT_EQ(posts, 1);
    // The news carries only the post id, under textId.
    EXPECT_EQ(news, (QVariantMap { { "textId", "606" } }));
    advance(0.1);
    // The detail has been popped a tenth of a second after the news.
    EXPECT_NE(topScreen(), screen);
    EXPECT_TRUE(findText(QStringLiteral("删帖成功")));
    // The success message is still seen as the screen goes, and gone two seconds later.
    advance(2);
    EXPECT_FALSE(findText(QStringLiteral("删帖成功")));
    EXPECT_FALSE(store().postDetail(606, std::nullopt).has_value());
}

TEST_F(PostDetailTest, ReportsNameTheAuthorAsTheReportedMember)
{
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // The post is copied before the report screen opens, so its fields can be compared with the
    // report's.
    const helpDetailData post = screen->detailData();
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("举报帖子")));
    advance(1);
    auto *report = qobject_cast<BVReportViewController *>(topScreen());
    ASSERT_NE(report, nullptr);
    // Type 0 reports the post; the reported member is its author, 1003.
    EXPECT_EQ(report->reportTypeEnum(), 0);
    EXPECT_EQ(report->relationId(), QStringLiteral("603"));
    EXPECT_EQ(report->relationContent(), post.mdlContent);
    EXPECT_EQ(report->reportedUname(), post.mdlMemberName);
    EXPECT_EQ(report->reportedUid(), QStringLiteral("1003"));
    navigation()->popViewController(false);
    advance(1);

    DetailCommentTabelViewCell *cell = commentCell(2);
    ASSERT_NE(cell, nullptr);
    // A comment's report button opens a menu of report and cancel, not the report screen at once.
    ASSERT_TRUE(tap(cell->reportButton()));
    advance(0.6);
    EXPECT_EQ(menuTitles(), (QStringList { "举报", "取消" }));
    ASSERT_TRUE(chooseInMenu(QStringLiteral("举报")));
    advance(1);
    report = qobject_cast<BVReportViewController *>(topScreen());
    ASSERT_NE(report, nullptr);
    ASSERT_GT(screen->comments().size(), 2);
    const commentModel comment = screen->comments().at(2);
    // Type 1 reports a comment: its own id and text, the post's text as the relation content, and
    // the commenter, 1006, as the reported member.
    EXPECT_EQ(report->reportTypeEnum(), 1);
    EXPECT_EQ(report->relationId(), comment.mdlId);
    EXPECT_EQ(report->relationContent(), post.mdlContent);
    EXPECT_EQ(report->relationComment(), comment.mdlContent);
    EXPECT_EQ(report->reportedUname(), comment.mdlMemberName);
    EXPECT_EQ(report->reportedUid(), QStringLiteral("1006"));
}

TEST_F(PostDetailTest, SignedOutTheGateOpensTheSignInAndTheLikeLandsAfterASinaSignIn)
{
    useSinaStandIn();
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // Signed out, the like is stopped before it counts: the login-first notice shows and the count
    // stays at 2.
    ASSERT_TRUE(tap(screen->zanBtn()));
    EXPECT_EQ(noticeTitle(), QStringLiteral("请先登录"));
    EXPECT_EQ(screen->zanCount(), 2);
    // At 0.7 seconds the detail is still on top; by 0.9 seconds the sign-in screen has been
    // pushed.
    advance(0.7);
    EXPECT_EQ(topScreen(), screen);
    advance(0.2);
    auto *login = qobject_cast<LoginViewController *>(topScreen());
    ASSERT_NE(login, nullptr);
    // The push's slide ends before the member taps.
    advance(1);

    // A social sign-in runs the sign-in screen's block and takes the screen (and the Sina page)
    // away; the like is made again half a second after the block.
    ASSERT_TRUE(signInWithSina(login));
    // The sign-in stored a real token, and the like made later must carry it.
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    ASSERT_FALSE(token.isEmpty());
    // Right after the sign-in nothing is counted yet and no create has been sent.
    EXPECT_EQ(screen->zanCount(), 2);
    EXPECT_TRUE(m_server->requests(QStringLiteral("/seekhelp/joint/create")).isEmpty());
    // 0.4 seconds later the count is still 2; the next 0.2 seconds pass the half-second mark and
    // it becomes 3.
    advance(0.4);
    EXPECT_EQ(screen->zanCount(), 2);
    advance(0.2);
    EXPECT_EQ(screen->zanCount(), 3);
    EXPECT_TRUE(screen->zanBtn()->isSelected());
    advance(1);
    EXPECT_EQ(topScreen(), screen);
    drainUntil([&] { return showStrip()->avatars().size() == 3; });
    // Exactly one like is sent, for the post, as a "main" like, with the new member's token.
    const auto likes = m_server->requests(QStringLiteral("/seekhelp/joint/create"));
    ASSERT_EQ(likes.size(), 1);
    EXPECT_EQ(likes.first().param(QStringLiteral("contentId")), QStringLiteral("603"));
    EXPECT_EQ(likes.first().param(QStringLiteral("jointType")), QStringLiteral("main"));
    EXPECT_EQ(likes.first().param(QStringLiteral("accessToken")), token);
    // The server took the new member's like: it is the strip's last avatar.
    EXPECT_EQ(showStrip()->avatars().size(), 3);
    // The new member's id comes from the defaults the sign-in wrote.
    const QString memberId = platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    ASSERT_FALSE(memberId.isEmpty());
    // The last liker in the post's data is the member who just signed in.
    EXPECT_EQ(screen->detailData().mdlJointArray.last().mdlMemberId, memberId);
}

TEST_F(PostDetailTest, TheGateDoesNothingOnceTheScreenIsGone)
{
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    // Signed out, the comment button goes to the sign-in gate.
    ASSERT_TRUE(tap(screen->commentButton()));
    // The detail is popped before the gate's sign-in screen can come up.
    navigation()->popToRootViewController(false);
    // Two seconds pass the gate's delay, and no sign-in screen was pushed for the screen that
    // left.
    advance(2);
    EXPECT_EQ(qobject_cast<LoginViewController *>(topScreen()), nullptr);
}

// Row 3's comment has replies left to see; its button opens the more-replies screen with that
// comment and all its replies.
TEST_F(PostDetailTest, MoreRepliesShowTheCommentWithAllItsReplies)
{
    Screen *screen = loadPost(QStringLiteral("603"));
    ASSERT_TRUE(screen && screen->showsPost());
    DetailCommentTabelViewCell *cell = commentCell(3);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->checkMoreReply(), nullptr);
    // The button's title gives the number of replies left unseen, 2.
    EXPECT_EQ(cell->checkMoreReply()->title(), QStringLiteral("查看剩余2条回复"));
    ASSERT_TRUE(tap(cell->checkMoreReply()));
    advance(1);
    auto *more = qobject_cast<MoreReplyViewController *>(topScreen());
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(titleText(more), QStringLiteral("回复"));
    // idStr comes through as "2".
    EXPECT_EQ(more->idStr(), QStringLiteral("2"));
    ASSERT_NE(more->replyTableView(), nullptr);
    // A single row holds the comment together with its replies.
    EXPECT_EQ(more->replyTableView()->numberOfRows(0), 1);
    auto *row = qobject_cast<replyTableViewCell *>(more->replyTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    // Five reply labels in that row.
    EXPECT_EQ(row->replyLabels().size(), 5);
    EXPECT_TRUE(findText(QStringLiteral("周末带孩子去了城北的科技馆，人不算多，互动展品很适合小朋友。")));
    // As on the detail, the first row begins one top-bar height down.
    EXPECT_EQ(more->replyTableView()->rectForRow(ui::IndexPath(0, 0)).y(), more->topBar().height());
}

} // namespace
} // namespace communitytest
