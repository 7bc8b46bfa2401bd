/*
 * Drives AppDelegate through launch using ShellTest's launch() and advance(), and checks what
 * happens at each stage. It covers the order of launch steps, which AppDelegate records by name in
 * launchLog, and what the first event-loop turn builds compared with the next. It also covers the
 * splash and its finish animations, the guide screen shown once per bundle version, the lifecycle
 * hooks, and the alert and upload overlays. Timed steps are reached by advancing the fixture's
 * clock by AppDelegate's own constants (kGuideDelay, kSplashSeconds, kSplashFinishSeconds), so
 * nothing waits in real time.
 */
#include "ShellFixture.h"

#include "shell/CMTabBarController.h"
#include "shell/MainViewController.h"

#include "core/image/LaunchPrefetch.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/LaunchList.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/Paths.h"

#include <QtCore/QThreadPool>

namespace shelltest {
namespace {

using AppDelegateTest = ShellTest;

TEST_F(AppDelegateTest, Launch_RunsTheStepsInOrder)
{
    AppDelegate &app = launch();
    // The window and its splash first (what the first frame shows), then in the next turn the
    // main screen and the services under the splash.
    const QStringList expected {
        "resetBadges", "makeWindow", "add_startImage", "statusBar", "startReachabilityMonitoring",
        "bvAppNavigation", "initParameters", "imageDownloader", "initRCIM", "initAppParams", "initSinaWeibo",
        "initWeixin", "initUpload", "initSqlitDataBase", "resetWebViewUserAgent", "initNotification",
        "initDefaultCity", "startLocating", "requestLocationPermission", "initWeatherView",
        "setRootViewController", "scheduleGuidance", "sendDeviceInfoToServer", "checkVersion", "crashReporter",
    };
    EXPECT_EQ(app.launchLog(), expected);

    // After kGuideDelay the guide step is the first entry past the launch list.
    advance(AppDelegate::kGuideDelay);
    EXPECT_EQ(app.launchLog().mid(expected.size(), 1), QStringList { "addGuidanceView" });
    // Once the splash time has passed, the last two entries are the splash's end callback and then
    // auto-login, in that order.
    advance(AppDelegate::kSplashSeconds);
    EXPECT_EQ(app.launchLog().mid(app.launchLog().size() - 2),
              (QStringList { "startImage_end_callback", "autoLogin" }));
}

TEST_F(AppDelegateTest, Launch_WorkersDecodeTheListButLeaveTheSplashToTheFirstFrame)
{
    // The splash is found under its screen's variant (Default-667h@2x.png), as the first frame
    // finds it, and is read there; the rest of the last launch's list is decoded ahead.
    platform::launchlist::write(platform::Paths::caches() + QStringLiteral("/LaunchList.txt"),
                                { QStringLiteral("Images/Default-667h@2x.png"), QStringLiteral("Images/module_1@2x.png") },
                                QStringLiteral("launch list"));
    AppDelegate app;
    // A 375 by 667 screen selects the 667h splash variant. The prefetch runs on the global thread
    // pool, so the wait below is needed before the cache is read.
    app.prefetchLaunch(QSizeF(375, 667));
    platform::waitForPool(*QThreadPool::globalInstance());
    LaunchPrefetch *launch = LaunchPrefetch::current();
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->takeImage(QStringLiteral("module_1@2x.png")).isNull());
    // Null here means the workers left the splash alone, not that it is missing: the list written
    // above names it.
    EXPECT_TRUE(launch->takeImage(QStringLiteral("Default-667h@2x.png")).isNull());
}

TEST_F(AppDelegateTest, Launch_FirstTurnMakesOnlyTheWindowAndItsSplash)
{
    // The delegate is set up by hand instead of through launch(), so only
    // dispatchDidFinishLaunching runs and the second-turn work stays queued.
    m_app = std::make_unique<AppDelegate>();
    platform::Application::shared().setDelegate(m_app.get());
    platform::Application::shared().dispatchDidFinishLaunching();
    // What the first frame shows: the splash over an empty window, the status bar over it.
    EXPECT_EQ(m_app->launchLog(), (QStringList { "resetBadges", "makeWindow", "add_startImage", "statusBar" }));
    ASSERT_NE(m_app->window(), nullptr);
    ASSERT_NE(m_app->startImage(), nullptr);
    EXPECT_FALSE(m_app->isStatusBarHidden());
    EXPECT_EQ(m_app->bvAppNavigation(), nullptr);
    EXPECT_EQ(ui::rootViewController(m_app->window()), nullptr);

    // Running the scheduler's pending work is the second turn: it builds the navigation, makes it
    // the window's root and ends with crashReporter.
    platform::Scheduler::instance().runPending();
    ASSERT_NE(m_app->bvAppNavigation(), nullptr);
    EXPECT_EQ(ui::rootViewController(m_app->window()), m_app->bvAppNavigation());
    EXPECT_EQ(m_app->launchLog().last(), QStringLiteral("crashReporter"));
    EXPECT_NE(m_app->startImage(), nullptr) << "the splash still covers the main screen";
}

TEST_F(AppDelegateTest, Launch_SavedCityBuildsOnlyTheWidget)
{
    // A saved weather_city list removes the need to locate, so startLocating is skipped while the
    // widget is still built, 81 by 44.
    platform::UserDefaults::standard().setValue("weather_city", QVariantList { "杭州" });
    AppDelegate &app = launch();
    EXPECT_FALSE(app.launchLog().contains("startLocating"));
    EXPECT_TRUE(app.launchLog().contains("initWeatherView"));
    ASSERT_NE(app.returnWeatherView(), nullptr);
    EXPECT_EQ(app.returnWeatherView()->size(), QSizeF(81, 44));
}

TEST_F(AppDelegateTest, Launch_RootNavigationHoldsTheMainScreenWithItsBarHidden)
{
    AppDelegate &app = launch();
    KWNavigationController *navigation = app.bvAppNavigation();
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    // The main screen hands its place to the tab bar container it builds.
    EXPECT_NE(qobject_cast<CMTabBarController *>(navigation->viewControllers().first()), nullptr);
    EXPECT_EQ(ui::rootViewController(app.window()), navigation);
    EXPECT_EQ(app.statusBarStyle(), AppDelegate::StatusBarStyle::LightContent);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_FALSE(app.hasLogined());
    EXPECT_NE(app.imageDownloader(), nullptr);
    const QString agent = platform::UserDefaults::standard().stringForKey("UserAgent");
    // Only the suffix of the stored UserAgent is fixed; whatever comes before it is not checked.
    EXPECT_TRUE(agent.endsWith(" BrimvaleAPP.1001 1.0.0 (Brimvale iOS 3.2.0)")) << agent.toStdString();
}

TEST_F(AppDelegateTest, MainScreenWithoutFactory_FallsBackToAPlainScreen)
{
    // With the registry emptied, no factory exists for the main screen. Launch still gives the
    // navigation one screen, and the fixture's captured lines hold the fallback message.
    ScreenRegistry::shared().resetForTesting();
    AppDelegate &app = launch();
    ASSERT_EQ(app.bvAppNavigation()->viewControllers().size(), 1);
    EXPECT_TRUE(m_lines.contains("No main screen is registered"));
}

TEST_F(AppDelegateTest, Splash_CopyrightLineSitsAboveTheBottom)
{
    AppDelegate &app = launch();
    ui::ImageView *splash = app.startImage();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->frame(), app.window()->bounds());
    EXPECT_FALSE(splash->image().isNull());
    ASSERT_EQ(splash->subviews().size(), 1);
    auto *line = qobject_cast<ui::Label *>(splash->subviews().first());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "© 柏谷传媒 版权所有");
    EXPECT_DOUBLE_EQ(line->frame().height(), 16);
    // The line's bottom sits 32 points above the screen's bottom: on a 667-point-high screen it
    // ends at 635 and, being 16 high, starts at 619.
    EXPECT_DOUBLE_EQ(line->frame().bottom(), app.window()->screenSize().height() - 32);
    EXPECT_EQ(line->textColor().rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(line->textColor().alphaF(), 0.9, 0.01);
}

// One finish animation: its number in the splash config, and the alpha, frame x and scale that the
// splash has just after kSplashSeconds.
struct SplashCase {
    int animation;
    double alpha;
    double x;
    double scale;
};

TEST_F(AppDelegateTest, Splash_EachFinishAnimationEndsAndTheSplashGoes)
{
    // Animation 1 fades the splash out, 2 and 3 slide it a full 375-point width left and right,
    // and 4 fades it while it grows 1.5 times; 0 and 7 show no change at that moment. For 4 the
    // width is 375 × 1.5 = 562.5 around a centre of 187.5, so x = 187.5 − 281.25 = −93.75.
    const SplashCase cases[] = {
        // The frame of the grown splash is its bounding box: 1.5 times as wide, about the same centre.
        { 1, 0, 0, 1 }, { 2, 1, -375, 1 }, { 3, 1, 375, 1 }, { 4, 0, -93.75, 1.5 }, { 0, 1, 0, 1 }, { 7, 1, 0, 1 },
    };
    for (const SplashCase &c : cases) {
        SCOPED_TRACE(c.animation);
        setSystemValue("splash", "splashFinishAnim", c.animation);
        AppDelegate &app = launch();
        QPointer<ui::ImageView> splash = app.startImage();
        ASSERT_TRUE(splash);
        // The splash is fully opaque until kSplashSeconds and the animation starts at that mark.
        advance(AppDelegate::kSplashSeconds - 0.01);
        EXPECT_DOUBLE_EQ(splash->alpha(), 1);
        advance(0.01);
        ASSERT_TRUE(splash);
        EXPECT_DOUBLE_EQ(splash->alpha(), c.alpha);
        EXPECT_DOUBLE_EQ(splash->frame().x(), c.x);
        EXPECT_DOUBLE_EQ(splash->transform().m11(), c.scale);
        EXPECT_DOUBLE_EQ(splash->transform().m22(), c.scale);
        // The splash stays attached until 0.01 s before the finish animation ends and is gone 0.01
        // s after it. The QPointer lets the check pass whether the splash was only detached or
        // also deleted.
        advance(AppDelegate::kSplashFinishSeconds - 0.01);
        EXPECT_NE(splash->superview(), nullptr);
        advance(0.02);
        EXPECT_TRUE(!splash || splash->superview() == nullptr);
        finishApp();
    }
}

// Counts constructions in s_made, so a test can tell whether the guide screen was ever built from
// the registry.
class FakeGuide : public ui::ViewController {
public:
    static inline int s_made = 0;
    FakeGuide() { ++s_made; }
};

TEST_F(AppDelegateTest, Guide_ShownOncePerBundleVersion)
{
    FakeGuide::s_made = 0;
    ScreenRegistry::shared().registerScreen("GuidanceViewController", [] { return new FakeGuide; });
    auto &defaults = platform::UserDefaults::standard();

    AppDelegate &first = launch();
    // APP_VERSION is not stored until the full guide delay has passed.
    advance(AppDelegate::kGuideDelay - 0.01);
    EXPECT_FALSE(defaults.hasStoredValue("APP_VERSION"));
    advance(0.01);
    EXPECT_EQ(FakeGuide::s_made, 1);
    EXPECT_EQ(defaults.stringForKey("APP_VERSION"), "1");
    EXPECT_EQ(defaults.stringForKey("pelto_currentbg_url"), "pelto_defaultbg_key");
    ui::ViewController *root = ui::rootViewController(first.window());
    ASSERT_FALSE(root->childViewControllers().isEmpty());
    auto *guide = root->childViewControllers().last();
    EXPECT_NE(dynamic_cast<FakeGuide *>(guide), nullptr);
    EXPECT_EQ(guide->view()->superview(), root->view());
    finishApp();

    // On a second launch with the same build version the guide step runs but stops before
    // showGuidance.
    AppDelegate &second = launch();
    advance(0.1);
    EXPECT_TRUE(second.launchLog().contains("addGuidanceView"));
    EXPECT_FALSE(second.launchLog().contains("showGuidance"));
    finishApp();

    // A new build version makes the guide show again and stores that version.
    platform::AppInfo::current().setBuildVersion("2");
    AppDelegate &third = launch();
    advance(0.1);
    EXPECT_TRUE(third.launchLog().contains("showGuidance"));
    EXPECT_EQ(defaults.stringForKey("APP_VERSION"), "2");
}

TEST_F(AppDelegateTest, Guide_PackageWithoutGuideImagesNeverShowsItNorStoresTheVersion)
{
    FakeGuide::s_made = 0;
    ScreenRegistry::shared().registerScreen("GuidanceViewController", [] { return new FakeGuide; });
    // A package without guide images still runs the guide step, but no guide screen is made and no
    // version is stored.
    makePackage(WithGuideImages::No);
    AppDelegate &app = launch();
    advance(0.1);
    EXPECT_TRUE(app.launchLog().contains("addGuidanceView"));
    EXPECT_EQ(FakeGuide::s_made, 0);
    EXPECT_FALSE(platform::UserDefaults::standard().hasStoredValue("APP_VERSION"));
}

TEST_F(AppDelegateTest, Lifecycle_BecomingActiveClearsTheBadgeAndTerminationTheChatToken)
{
    int pushBadgeResets = 0;
    ShellServices::shared().resetPushBadge = [&] { ++pushBadgeResets; };
    launch();
    auto &application = platform::Application::shared();
    application.setApplicationIconBadgeNumber(5);
    application.dispatchDidBecomeActive();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(pushBadgeResets, 2);

    platform::UserDefaults::standard().setString("im_token", "chat-token-1");
    // Termination leaves stringForKey returning an empty string for the chat token.
    application.dispatchWillTerminate();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("im_token"), "");
}

TEST_F(AppDelegateTest, ShowAlert_TitleAloneDisappearsAfterTwoSeconds)
{
    AppDelegate &app = launch();
    app.showAlert("已提交", QString());
    QPointer<ui::HUD> hud = ui::HUD::HUDForView(app.window()->overlay("hud"));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "已提交");
    EXPECT_EQ(hud->detailsLabelText(), "");
    // The HUD is still up at 1.9 s and gone by 2.9 s; the deferred deletes are flushed so that a
    // deleted HUD reads as a null QPointer.
    advance(1.9);
    EXPECT_TRUE(hud && hud->isShowing());
    advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!hud || !hud->isShowing());
}

TEST_F(AppDelegateTest, UploadOverlay_TextStaysTwoSecondsEmptyGoesAtOnce)
{
    AppDelegate &app = launch();
    ASSERT_NE(app.viewUpload(), nullptr);
    EXPECT_EQ(app.lblUpload()->text(), "提交中...");
    app.window()->overlay("hud")->addSubview(app.viewUpload());
    app.hideProgressView("发布成功");
    EXPECT_EQ(app.lblUpload()->text(), "发布成功");
    // A text message keeps the overlay up for about two seconds: it is still attached at 1.9 s and
    // detached by 2.1 s.
    advance(1.9);
    EXPECT_NE(app.viewUpload()->superview(), nullptr);
    advance(0.2);
    EXPECT_EQ(app.viewUpload()->superview(), nullptr);
    app.window()->overlay("hud")->addSubview(app.viewUpload());
    // An empty message detaches the overlay at once, with no clock advance.
    app.hideProgressView(QString());
    EXPECT_EQ(app.viewUpload()->superview(), nullptr);
}

} // namespace
} // namespace shelltest
