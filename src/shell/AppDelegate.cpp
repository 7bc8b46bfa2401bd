/*
 * Runs the application's launch in two turns and then serves as the hub other screens call into.
 * didFinishLaunching() builds and shows the window, lays the splash over it, and posts the rest to
 * the next turn: reachability, the root navigation controller around the registered main screen,
 * the initParameters() chain of services, the package check, the guide and the crash reporter.
 * Each step's name goes into the launch log through note() or runService(), so the log's order is
 * the order the steps ran. After kSplashSeconds, startImage_end_callback() ends the launch
 * prefetch and animates the splash away, and auto-login starts. The weather and location calls all
 * go to the HomeWeatherService made on first use, and do nothing when none is installed.
 */
#include "shell/AppDelegate.h"

#include "platform/runtime/Guard.h"
#include "shell/EngineWarmUp.h"
#include "shell/GuidanceViewController.h"
#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/LoadStateView.h"
#include "shell/ScreenRegistry.h"
#include "shell/HomeWeatherService.h"
#include "shell/ShellServices.h"
#include "shell/UploadHub.h"

#include "core/config/ConfigurationFiles.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/crash/CustomCrashReporter.h"
#include "core/image/KWImageDownloader.h"
#include "core/image/LaunchPrefetch.h"
#include "core/session/MemberSession.h"
#include "core/store/DataManage.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Reachability.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/web/WebUserAgent.h"

#include <QtCore/QMetaObject>

namespace {

// What the last launch showed before its splash went.
QString launchList()
{
    // The list's path under the caches directory; prefetchLaunch() hands it to LaunchPrefetch.
    return platform::Paths::caches() + QStringLiteral("/LaunchList.txt");
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared()
{
    // dynamic_cast gives nullptr when the application's delegate is another type or there is none,
    // so callers must check the result.
    return dynamic_cast<AppDelegate *>(platform::Application::shared().delegate());
}

bool AppDelegate::hasLogined() const
{
    // Login state lives in MemberSession; the delegate only forwards, so both always read the same
    // flag.
    return MemberSession::shared().hasLogined();
}

void AppDelegate::setHasLogined(bool hasLogined)
{
    MemberSession::shared().setHasLogined(hasLogined);
}

// A service that ShellServices leaves empty is still logged under its step name but is not run, so
// the launch log lists every step whether or not its service is installed.
void AppDelegate::runService(const QString &step, const std::function<void()> &service)
{
    note(step);
    if (service)
        service();
}

bool AppDelegate::didFinishLaunching(const QVariantMap &options)
{
    Q_UNUSED(options);
    // Badges are cleared before any window exists; didBecomeActive() clears them again on each
    // return to the foreground.
    note(QStringLiteral("resetBadges"));
    resetBadges();

    note(QStringLiteral("makeWindow"));
    m_window = std::make_unique<ui::Window>();
    m_window->setWindowTitle(QStringLiteral("Brimvale"));
    m_window->setBackgroundBrush(Qt::white);
    m_window->makeKey();
    m_window->show();
    // main() may already have started the prefetch; only when it has not does this start one, for
    // the new window's size.
    if (!m_launchPrefetch)
        prefetchLaunch(m_window->screenSize());

    // The first frame shows the splash, which covers the whole window: the main screen and the
    // services under it are built in the next turn, after that frame is painted (the program
    // paints it before its event loop runs the queued work).
    note(QStringLiteral("add_startImage"));
    add_startImage();

    note(QStringLiteral("statusBar"));
    // The bar starts shown and light for the launch, replacing the hidden, default-style values
    // the members start with.
    m_statusBarHidden = false;
    m_statusBarStyle = StatusBarStyle::LightContent;

    // This block runs on a later turn, in the order written; EngineWarmUp below is created in this
    // turn, before any of it.
    platform::Scheduler::instance().post(platform::guard(this, [this] {
        note(QStringLiteral("startReachabilityMonitoring"));
        platform::Reachability::shared().startMonitoring();

        note(QStringLiteral("bvAppNavigation"));
        ui::ViewController *main = ScreenRegistry::shared().create(QStringLiteral("MainViewController"));
        // An unregistered main screen is logged and replaced by a bare ViewController, so the
        // navigation controller and the window still get a root.
        if (!main) {
            platform::Log::line(QStringLiteral("No main screen is registered"));
            main = new ui::ViewController;
        }
        m_bvAppNavigation = new KWNavigationController(main);
        // The stack's own bar stays hidden; screens built on BVBaseViewController draw their own
        // BVNavigationBar.
        m_bvAppNavigation->setNavigationBarHidden(true);

        note(QStringLiteral("initParameters"));
        // Runs before the root is set, so the image downloader, the database tables and the user
        // agent exist before the main screen is put in the window.
        initParameters();

        note(QStringLiteral("setRootViewController"));
        ui::setRootViewController(m_window.get(), m_bvAppNavigation);
        // A problem only adds a covering view; the launch goes on with the steps below either way.
        showPackageProblem();
        // The main screen's first frame (under the splash) comes before the replies that came
        // in meanwhile and the services below.
        m_window->flush();

        note(QStringLiteral("scheduleGuidance"));
        // The guide waits kGuideDelay (0.05 s), so it is added on a later turn than the main
        // screen's first frame.
        platform::Scheduler::instance().after(kGuideDelay, platform::guard(this, [this] { addGuidanceView(); }));

        // Either service may be empty in ShellServices; runService() then only logs the step.
        runService(QStringLiteral("sendDeviceInfoToServer"), ShellServices::shared().sendDeviceInfoToServer);
        runService(QStringLiteral("checkVersion"), ShellServices::shared().checkVersion);

        note(QStringLiteral("crashReporter"));
        CustomCrashReporter::startReporting();
    }));

    // Made in the first turn; it receives the window and this delegate, and no pointer to it is
    // kept here.
    if (EngineWarmUp::isEnabled())
        new EngineWarmUp(*m_window, this);
    return true;
}

QString AppDelegate::packageProblem()
{
    // Each of the two configuration files reports its own problem, if it has one.
    QStringList problems;
    for (const QString &name : { QStringLiteral("system"), QStringLiteral("main_ui") }) {
        const QString problem = ConfigurationFiles::problem(name);
        if (!problem.isEmpty())
            problems << problem;
    }
    // Modules are checked only when neither file has a problem, so a broken main_ui gives its own
    // line and not a further "no module" line. With system sound and main_ui missing, the result
    // is main_ui's line alone; with both sound but no module, it is the single line naming
    // main_ui's relative path.
    if (problems.isEmpty() && Json_Decoder::get_modulesConfigure().isEmpty())
        problems << QStringLiteral("Configuration file %1 has no module")
                        .arg(ConfigurationFiles::relativePath(QStringLiteral("main_ui")));
    // Lines are joined with newlines; no problem at all gives an empty text, which
    // showPackageProblem() takes to mean the package is sound.
    return problems.join(u'\n');
}

void AppDelegate::showPackageProblem()
{
    const QString problem = packageProblem();
    if (problem.isEmpty())
        return;
    // Above the splash and whatever the screens could build; nothing is written or repaired.
    ui::View *layer = m_window->overlay(QStringLiteral("packageProblem"));
    // The backdrop fills the overlay and takes touches, so nothing under it can be used while the
    // problem shows.
    auto *backdrop = new ui::View(layer->bounds());
    backdrop->setBackgroundColor(Qt::white);
    backdrop->setUserInteractionEnabled(true);
    layer->addSubview(backdrop);
    auto *state = new LoadStateView(LoadStateView::Look::Failed);
    state->setMessage(packageProblemHeading());
    state->setDetail(problem);
    state->placeOn(backdrop);
    // Held through a QPointer, so packageProblemView() answers nullptr once the view is gone.
    m_packageProblemView = state;
}

void AppDelegate::initParameters()
{
    // Login and weather readiness start false on each launch, before any service below runs.
    setHasLogined(false);
    m_isWeatherDataOK = false;
    note(QStringLiteral("imageDownloader"));
    // The downloader is owned here from now on; imageDownloader() answers nullptr until this step.
    m_imageDownloader = KWImageDownloader::initDownloader();
    note(QStringLiteral("initRCIM"));
    initRCIM();
    runService(QStringLiteral("initAppParams"), ShellServices::shared().initAppParams);
    runService(QStringLiteral("initSinaWeibo"), ShellServices::shared().initSinaWeibo);
    runService(QStringLiteral("initWeixin"), ShellServices::shared().initWeixin);
    note(QStringLiteral("initUpload"));
    initUpload();
    note(QStringLiteral("initSqlitDataBase"));
    // Asks DataManage for the reply cache, collection and favourite tables on each launch.
    initSqlitDataBase();
    note(QStringLiteral("resetWebViewUserAgent"));
    resetWebViewUserAgent();
    runService(QStringLiteral("initNotification"), ShellServices::shared().initNotification);
    note(QStringLiteral("initDefaultCity"));
    initDefaultCity();
}

void AppDelegate::resetBadges()
{
    if (ShellServices::shared().resetPushBadge)
        ShellServices::shared().resetPushBadge();
    platform::Application::shared().setApplicationIconBadgeNumber(0);
}

void AppDelegate::initUpload()
{
    configureProgressView();
}

void AppDelegate::initSqlitDataBase()
{
    DataManage &store = DataManage::shareDataManage();
    store.createTableName(DataManage::kReplyCacheTable);
    store.createCollectTableName(DataManage::kCollectTable);
    store.createFavouriteTable();
}

void AppDelegate::resetWebViewUserAgent()
{
    // Appends the app id, the short version and the configured Brimvale version to the platform's
    // default text: a default text D with app id 7, version 3.1 and Brimvale version 2.0 gives "D
    // BrimvaleAPP.7 3.1 (Brimvale iOS 2.0)".
    const QString agent = platform::WebUserAgent::defaultText()
        + QStringLiteral(" BrimvaleAPP.%1 %2 (Brimvale iOS %3)")
              .arg(platform::json::text(Json_Decoder::get_systemAppId()),
                   platform::AppInfo::current().shortVersion(), Json_Decoder::get_systemBrimvaleVersion());
    platform::UserDefaults::standard().registerDefaults({ { QStringLiteral("UserAgent"), agent } });
}

void AppDelegate::initDefaultCity()
{
    const QVariantList cities = platform::UserDefaults::standard().arrayForKey(QStringLiteral("weather_city"));
    // With no saved weather city, locating starts and permission is asked for so a city can be
    // found; with one, only the weather view is set up.
    if (cities.isEmpty()) {
        note(QStringLiteral("startLocating"));
        startLocating();
        note(QStringLiteral("requestLocationPermission"));
        ios8StartLocatingRequest();
    }
    note(QStringLiteral("initWeatherView"));
    initWeatherView();
}

HomeWeatherService *AppDelegate::weatherService()
{
    // Made once by the ShellServices factory; with no factory each call tries again and answers
    // nullptr.
    if (!m_weatherService && ShellServices::shared().makeWeatherService)
        m_weatherService = ShellServices::shared().makeWeatherService(*this);
    return m_weatherService.get();
}

bool AppDelegate::startLocating()
{
    HomeWeatherService *service = weatherService();
    // False when no service is installed or when the service does not start.
    return service && service->startLocating();
}

void AppDelegate::ios8StartLocatingRequest()
{
    if (HomeWeatherService *service = weatherService())
        service->ios8StartLocatingRequest();
}

void AppDelegate::stopLocating()
{
    if (HomeWeatherService *service = weatherService())
        service->stopLocating();
}

void AppDelegate::refreshWeatherView()
{
    if (HomeWeatherService *service = weatherService())
        service->refreshWeatherView();
}

void AppDelegate::postCityForcastRequest(const QString &city)
{
    if (HomeWeatherService *service = weatherService())
        service->postCityForcastRequest(city);
}

void AppDelegate::pareseWeatherData(const QJsonValue &reply)
{
    if (HomeWeatherService *service = weatherService())
        service->pareseWeatherData(reply);
}

void AppDelegate::initWeatherView()
{
    if (HomeWeatherService *service = weatherService())
        service->initWeatherView();
}

QString AppDelegate::startImageName() const
{
    // Reads the window's size, so it needs didFinishLaunching() to have made the window.
    return startImageName(m_window->screenSize());
}

QString AppDelegate::startImageName(const QSizeF &screen)
{
    // The height is truncated to an int: a screen 667.5 high gives "Default-667h.png".
    return QStringLiteral("Default-%1h.png").arg(int(screen.height()));
}

void AppDelegate::prefetchLaunch(const QSizeF &screen)
{
    // Owned until startImage_end_callback() finishes and drops it; a second call replaces the
    // prefetch already running.
    m_launchPrefetch = std::make_unique<LaunchPrefetch>(launchList());
    // The splash's file, found as add_startImage() finds it: the main thread decodes it there.
    m_launchPrefetch->start(UIImageExtend::packagedFileName(startImageName(screen), screen.height()));
}

void AppDelegate::add_startImage()
{
    const QSizeF screen = m_window->screenSize();
    // A missing picture gives a null image and so an empty ui::Image; the splash view is still
    // added at full size, and the later callback still removes it.
    const QImage image = UIImageExtend::imageFromContentWithFileName(startImageName());
    m_startImage = new ui::ImageView(image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio()));
    m_startImage->setBackgroundColor(Qt::transparent);
    m_startImage->setFrame(QRectF(QPointF(0, 0), screen));
    m_window->overlay(QStringLiteral("splash"))->addSubview(m_startImage);

    const QJsonValue splash = Json_Decoder::get_systemConfigure().value(QStringLiteral("splash"));
    const double size = platform::json::doubleValue(platform::json::valueForKeyPath(splash, QStringLiteral("splashCopyRightTextSize")));
    const double width = m_startImage->width();
    const double height = m_startImage->height();
    // The label is size + 4 high, its top at height − 40 − size + 4: with size 12 on a 568-high
    // splash it spans y 520 to 536.
    auto *copyright = new ui::Label(QRectF(0, height - 40 - size + 4, width, size + 4));
    copyright->setText(platform::json::textOrEmpty(platform::json::valueForKeyPath(splash, QStringLiteral("splashCopyRightText"))));
    copyright->setTextColor(
        Json_Decoder::get_colorWithDic(platform::json::valueForKeyPath(splash, QStringLiteral("splashCopyRightTextColor"))).color);
    // Sizes of zero or less fall back to 1 for the font only; the frame above keeps the raw value.
    copyright->setFont(ui::Font::systemFont(size > 0 ? size : 1));
    copyright->setBackgroundColor(Qt::transparent);
    copyright->setTextAlignment(ui::TextAlignment::Center);
    m_startImage->addSubview(copyright);

    // After kSplashSeconds (1.2 s) the splash is dismissed first and auto-login starts after it.
    platform::Scheduler::instance().after(kSplashSeconds, platform::guard(this, [this] {
        startImage_end_callback();
        note(QStringLiteral("autoLogin"));
        MemberSession::shared().autoLogin();
    }));
}

void AppDelegate::startImage_end_callback()
{
    note(QStringLiteral("startImage_end_callback"));
    // The prefetch is finished and dropped first, even when the splash is already gone.
    if (m_launchPrefetch) {
        m_launchPrefetch->finish();
        m_launchPrefetch.reset();
    }
    // Both lambdas capture this QPointer, so each can tell whether the splash still exists when it
    // runs.
    QPointer<ui::ImageView> splash = m_startImage;
    if (!splash)
        return;
    const QJsonValue kind = platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(),
                                                            QStringLiteral("splash.splashFinishAnim"));
    // A value of 0 or any value without a case leaves the splash unchanged while the animation
    // runs; it is still removed at the end.
    const int animation = int(platform::json::integerValue(kind));
    const QSizeF screen = m_window->screenSize();
    ui::animate(
        kSplashFinishSeconds,
        [splash, animation, screen] {
            switch (animation) {
            case 1:
                splash->setAlpha(0);
                break;
            case 2:
                // Slides the full-screen splash one screen width off to the left; case 3 slides it
                // to the right.
                splash->setFrame(QRectF(-screen.width(), 0, screen.width(), screen.height()));
                break;
            case 3:
                splash->setFrame(QRectF(screen.width(), 0, screen.width(), screen.height()));
                break;
            case 4:
                // Grows by half while fading out.
                splash->setTransform(QTransform::fromScale(1.5, 1.5));
                splash->setAlpha(0);
                break;
            default:
                break;
            }
        },
        [splash](bool) {
            // The splash may be gone by completion; deleteLater() defers the deletion until
            // control returns to the event loop.
            if (!splash)
                return;
            splash->removeFromSuperview();
            splash->deleteLater();
        });
}

void AppDelegate::addGuidanceView()
{
    note(QStringLiteral("addGuidanceView"));
    // The version is compared first: on every start but the first of a version the guide
    // pictures need not be decoded at all.
    auto &defaults = platform::UserDefaults::standard();
    const QString bundleVersion = platform::AppInfo::current().buildVersion();
    if (defaults.stringForKey(QStringLiteral("APP_VERSION")) == bundleVersion)
        return;
    // With no packaged pages the version is not stored, so a later launch that has pages still
    // shows the guide.
    if (GuidanceViewController::packagedPageCount() == 0)
        return;
    // Stored before the guide is built, so even when no guide screen can be made below, this
    // version does not try again.
    defaults.setString(QStringLiteral("APP_VERSION"), bundleVersion);

    note(QStringLiteral("showGuidance"));
    defaults.setString(QStringLiteral("pelto_currentbg_url"), QStringLiteral("pelto_defaultbg_key"));
    ui::ViewController *root = ui::rootViewController(m_window.get());
    ui::ViewController *guide = ScreenRegistry::shared().create(QStringLiteral("GuidanceViewController"));
    // Deleting a null guide does nothing; a guide made without a root is deleted instead of being
    // left without an owner.
    if (!guide || !root) {
        delete guide;
        return;
    }
    // Child first, then its view, then the notice, so the guide is the root's child before it
    // learns that it has moved.
    root->addChildViewController(guide);
    root->view()->addSubview(guide->view());
    guide->didMoveToParentViewController(root);
}

void AppDelegate::didBecomeActive()
{
    resetBadges();
}

void AppDelegate::willTerminate()
{
    // The IM token is emptied and synchronized at exit, so the next launch starts without one.
    platform::UserDefaults::standard().setString(QStringLiteral("im_token"), QString(""));
    platform::UserDefaults::standard().synchronize();
}

bool AppDelegate::openURL(const QUrl &url)
{
    // Every incoming URL goes to the dispatcher, and its answer is returned unchanged.
    return IncomingURLDispatcher::shared().openURL(url);
}

bool AppDelegate::popToViewControllerIfContainss(const QList<const QMetaObject *> &classes, bool animated)
{
    // An empty list or no navigation controller answers false without popping.
    if (classes.isEmpty() || !m_bvAppNavigation)
        return false;
    for (ui::ViewController *screen : m_bvAppNavigation->viewControllers()) {
        // An exact class match: a subclass of a listed class does not count, unlike in
        // popToViewControllerIfContains().
        if (classes.contains(screen->metaObject())) {
            m_bvAppNavigation->popToViewController(screen, animated);
            return true;
        }
    }
    return false;
}

bool AppDelegate::popToViewControllerIfContains(const QMetaObject *screenClass, bool animated)
{
    if (!screenClass || !m_bvAppNavigation)
        return false;
    for (ui::ViewController *screen : m_bvAppNavigation->viewControllers()) {
        // inherits() is also true for the class itself, so an exact match counts as well.
        if (screen->metaObject()->inherits(screenClass)) {
            m_bvAppNavigation->popToViewController(screen, animated);
            return true;
        }
    }
    return false;
}

bool AppDelegate::containsViewController(const QMetaObject *screenClass) const
{
    if (!screenClass || !m_bvAppNavigation)
        return false;
    for (ui::ViewController *screen : m_bvAppNavigation->viewControllers()) {
        // The same test as popToViewControllerIfContains(), without popping.
        if (screen->metaObject()->inherits(screenClass))
            return true;
    }
    return false;
}

void AppDelegate::showAlert(const QString &title, const QString &subtitle)
{
    // Falls back to the key window while this delegate has none, and shows nothing when there is
    // neither.
    ui::Window *target = m_window ? m_window.get() : ui::Window::keyWindow();
    if (!target)
        return;
    ui::View *layer = target->overlay(QStringLiteral("hud"));
    auto *hud = new ui::HUD(layer);
    hud->setMode(ui::HUD::Mode::Text);
    // Null texts are handed to the HUD as empty ones.
    hud->setLabelText(title.isNull() ? QString("") : title);
    hud->setDetailsLabelText(subtitle.isNull() ? QString("") : subtitle);
    // The HUD takes itself out of the overlay once it is hidden, so repeated alerts do not pile up
    // there.
    hud->setRemoveFromSuperViewOnHide(true);
    layer->addSubview(hud);
    hud->show(true);
    // Shown with animation, then hidden with animation after kNoticeSeconds (2 s).
    hud->hide(true, kNoticeSeconds);
}
