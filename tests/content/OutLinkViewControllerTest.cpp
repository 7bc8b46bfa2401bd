// The module web page: titles, the link filter, pull to refresh, the login-state event and the
// top bar the page shows and hides.
#include "OutLinkTestSupport.h"

namespace {

using namespace outlinktest;

// The header shows three titles in turn: whatever the module screen sets on opening, the loading
// title once the web view is built, and then the page's title, which finishPage supplies as the
// answer to the title script. The refresh header is expected to carry tag 1.
TEST_F(OutLinkScreensTest, ModulePage_TitleIsTheModulesThenLoadingThenThePages)
{
    OutLinkViewController *screen = openModulePage();
    EXPECT_EQ(screen->outLinkWeb(), nullptr) << "the page is built 0.5 s later";
    const QString moduleTitle = screen->headerTitleText();
    advance(0.5);
    // page() returns the last page the factory made, so it stays null until the delayed build. The
    // first URL the page requests must be the path passed to openModulePage.
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->requestedUrls().value(0), QUrl(url("/h5/activity.html")));
    EXPECT_EQ(screen->headerTitleText(), "加载中...");
    EXPECT_NE(moduleTitle, "加载中...");
    finishPage(QStringLiteral("冬季活动中心"));
    EXPECT_EQ(screen->headerTitleText(), "冬季活动中心");
    EXPECT_NE(screen->refreshTableHeaderView(), nullptr);
    EXPECT_EQ(screen->refreshTableHeaderView()->tag(), 1);
}

TEST_F(OutLinkScreensTest, ModulePage_LinkFilter)
{
    OutLinkViewController *screen = openModulePage();
    advance(0.5);
    const QString travel = url("/h5/topic/winter-travel.html");
    // Until the screen counts its page as loaded, links inside the server pass, so a navigation
    // away from the module page is still allowed.
    EXPECT_TRUE(page()->navigate(travel)) << "while loading, inside";
    finishPage(QStringLiteral("冬季旅行专题"));
    advance(0.4);
    // 0.4 s after the travel page finishes, hasFinishLoad is still false. It is only expected true
    // after the module's own URL finishes and 0.5 s pass.
    EXPECT_FALSE(screen->hasFinishLoad());
    EXPECT_TRUE(page()->navigate(url("/h5/activity.html")));
    finishPage(QStringLiteral("冬季活动中心"));
    advance(0.5);
    ASSERT_TRUE(screen->hasFinishLoad());
    const QUrl kept = page()->url();
    ui::FakeWebPage *modulePage = page();
    // Once loaded, a main-frame link to another page is refused. The page keeps its URL, and a
    // detail screen is pushed on the stack instead, so the stack holds two screens.
    EXPECT_FALSE(modulePage->navigate(travel));
    advance(1);
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_NE(qobject_cast<OutLinkDetailViewController *>(navigation()->topViewController()), nullptr);
    EXPECT_EQ(modulePage->url(), kept);
    // Finishing this https load and waiting 0.6 s puts the screen in the state where refused links
    // are checked against the pushed detail screen.
    EXPECT_TRUE(modulePage->navigate(QStringLiteral("https://127.0.0.1/h5/topic/winter-travel.html"))) << "https inside";
    modulePage->finishLoad();
    advance(0.6);
    EXPECT_FALSE(modulePage->navigate(travel)) << "a pushed web page on top: nothing";
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 2);
    // With the stack already at two, only the return values matter from here: schemes other than
    // http and https are refused, while navigations flagged as not the main frame pass.
    EXPECT_FALSE(modulePage->navigate(QStringLiteral("javascript:alert(1)"))) << "other schemes refused";
    EXPECT_FALSE(modulePage->navigate(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(modulePage->navigate(QStringLiteral("about:blank"), ui::WebNavigationType::Other, false))
        << "frames are not filtered";
}

// A drag 80 points past the top, then a release, reloads once, marks the screen as reloading and
// clears hasFinishLoad. The test only bounds the count of a second refresh started during that
// reload.
TEST_F(OutLinkScreensTest, ModulePage_APullReloads)
{
    OutLinkViewController *screen = openModulePage();
    advance(0.5);
    finishPage(QStringLiteral("冬季活动中心"));
    advance(0.5);
    ui::ScrollView *scroll = screen->outLinkWeb()->scrollView();
    scroll->dragTo(QPointF(0, -80));
    scroll->releaseDrag();
    advance(0);
    EXPECT_EQ(page()->reloadCount(), 1);
    EXPECT_TRUE(screen->isReloading());
    EXPECT_FALSE(screen->hasFinishLoad());
    screen->topViewBeginRefresh(scroll);
    advance(0.5);
    EXPECT_LE(page()->reloadCount(), 2);
}

TEST_F(OutLinkScreensTest, ModulePage_LoginStateEventOncePerChange)
{
    openModulePage();
    advance(0.5);
    finishPage(QStringLiteral("冬季活动中心"));
    // checkJsApi puts the page's authorisation record in place. Without it the test could not tell
    // whether the record decides which fields the event carries.
    authorise();
    visitAnotherScreen();
    // events() keeps only bridge messages with callback 0, meaning ones the page did not ask for.
    // Each visitAnotherScreen makes the module page disappear and reappear once.
    EXPECT_TRUE(events().isEmpty()) << "the first appearance saw the member signed out";
    signIn();
    visitAnotherScreen();
    // Trace of the counts: signed out gives 0 events; signing in gives 1, carrying the token and
    // member id; no change keeps it at 1; signing out gives 2, the last with an empty data object.
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events().last().value("eventName").toString(), "UserLoginState");
    const QJsonObject member = events().last().value("data").toObject();
    EXPECT_EQ(member.value("accessToken").toString(), kToken) << "the record lists getUserInfo";
    EXPECT_EQ(member.value("userId").toString(), "3021");
    visitAnotherScreen();
    EXPECT_EQ(events().size(), 1) << "no change, no event";
    MemberSession::shared().setHasLogined(false);
    visitAnotherScreen();
    ASSERT_EQ(events().size(), 2);
    EXPECT_EQ(events().last().value("data").toObject(), QJsonObject());
    // After signing out, no line counted by linesContaining holds the token.
    EXPECT_EQ(linesContaining(kToken), 0);
}

// This page's record lacks getUserInfo. It still gets the event, but its member fields come
// through empty.
TEST_F(OutLinkScreensTest, ModulePage_NoTokenInTheEventToAPageWhoseRecordLacksIt)
{
    openModulePage(QStringLiteral("/h5/survey/city-2026.html"));
    advance(0.5);
    finishPage(QStringLiteral("2026城市生活调查"));
    authorise();
    signIn();
    visitAnotherScreen();
    ASSERT_FALSE(events().isEmpty());
    const QJsonObject member = events().last().value("data").toObject();
    // The key is present with an empty value, so the page receives the same shape of object either
    // way.
    EXPECT_TRUE(member.contains("accessToken"));
    EXPECT_EQ(member.value("accessToken").toString(), "");
    EXPECT_EQ(member.value("userId").toString(), "");
}

// enableNavBar false lifts the 64-point top bar above the view, and the zoom view and web view
// then take the full height. enableNavBar true with anim brings the bar back within 0.5 s.
TEST_F(OutLinkScreensTest, ModulePage_TheTopBarGoesAndComesBack)
{
    OutLinkViewController *screen = openModulePage();
    advance(0.5);
    finishPage(QStringLiteral("冬季活动中心"));
    authorise();
    // A wait of 0 makes call() return at once without looking for an answer. The test's own
    // advance then lets the layout change.
    call(QStringLiteral("enableNavBar"), QJsonObject { { "enable", false } }, 0);
    advance(0.1);
    EXPECT_EQ(screen->viewTop()->frame().y(), -64);
    EXPECT_EQ(screen->scrZoom()->frame().y(), 0);
    EXPECT_EQ(screen->scrZoom()->frame().height(), screen->view()->bounds().height());
    EXPECT_EQ(screen->outLinkWeb()->frame().height(), screen->view()->bounds().height());
    call(QStringLiteral("enableNavBar"), QJsonObject { { "enable", true }, { "anim", true } }, 0);
    advance(0.5);
    EXPECT_EQ(screen->viewTop()->frame().y(), 0);
    EXPECT_EQ(screen->scrZoom()->frame().y(), 64);
    call(QStringLiteral("setNavTitle"), QJsonObject { { "title", "活动中心" } }, 0);
    EXPECT_EQ(screen->headerTitleText(), "活动中心");
    // setNavTitle with no title leaves the module page's header empty rather than keeping the last
    // title.
    call(QStringLiteral("setNavTitle"), QJsonObject(), 0);
    EXPECT_EQ(screen->headerTitleText(), "") << "the module page clears its title";
    call(QStringLiteral("exit"), {}, 0);
    advance(1);
    // exit on the root screen runs its back action, which leaves the one-screen stack unchanged.
    EXPECT_EQ(navigation()->viewControllers().size(), 1) << "the root screen's back action keeps the root";
}

TEST_F(OutLinkScreensTest, ModulePage_AFailureAfterLoadingSaysSo)
{
    OutLinkViewController *screen = openModulePage();
    advance(0.5);
    // A failed first load followed by a retry keeps the loading title. Only a failure after a
    // finished load replaces it with the failure title, as the last check shows.
    page()->finishLoad(false);
    advance(0.2);
    page()->navigate(url("/h5/activity.html"));
    advance(0.6);
    EXPECT_EQ(screen->headerTitleText(), "加载中...") << "loading again: the title stays";
    finishPage(QStringLiteral("冬季活动中心"));
    advance(0.5);
    page()->navigate(QStringLiteral("https://127.0.0.1:1/missing.html"));
    page()->finishLoad(false);
    advance(0.6);
    EXPECT_EQ(screen->headerTitleText(), "加载失败");
}

TEST_F(OutLinkScreensTest, ReplaceUnicodeReadsEscapedText)
{
    EXPECT_EQ(OutLinkViewController::replaceUnicode(QStringLiteral("\\u6d3b\\u52a8")), "活动");
    EXPECT_EQ(OutLinkViewController::replaceUnicode(QStringLiteral("a%20b\\r\\nc")), "a b\nc");
    EXPECT_EQ(OutLinkViewController::replaceUnicode(QStringLiteral("say \"hi\"")), "say \"hi\"");
}

} // namespace
