/*
 * Implements the base screen, wiring the top bar, notice, comment and share parts and the login
 * notification into the view life cycle. The bar's button kinds come from the module found by
 * m_idString, looked up again on every use. isRootScreen decides whether the weather widget, the
 * drawers and the avatar apply; elsewhere the left button only pops.
 */
#include "shell/QBCommonViewController.h"

#include "shell/AppDelegate.h"
#include "shell/CommentListScreen.h"
#include "shell/CommentSheet.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/SharePanel.h"
#include "shell/ShellServices.h"

#include "core/config/BVAppConfig.h"
#include "core/config/Json_Decoder.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Keyboard.h"
#include "platform/views/View.h"

namespace {

LeftButtonKind leftKindOf(const QString &moduleId)
{
    // A null id or one naming no module gives None, so the screen's left button just pops.
    const auto module = Json_Decoder::get_moduleWithId(moduleId);
    return module ? leftButtonKindOf(module->navLeftComponent()) : LeftButtonKind::None;
}

RightButtonKind rightKindOf(const QString &moduleId)
{
    const auto module = Json_Decoder::get_moduleWithId(moduleId);
    return module ? rightButtonKindOf(module->navRightComponent()) : RightButtonKind::None;
}

// The member's picture on the right button, or the member images while there is none.
void refreshAvatar(QBCommonViewController *screen)
{
    ui::Button *right = screen->topBar().rightButton();
    // Without a right button there is no avatar to show.
    if (!right)
        return;
    ui::View *imageView = right->imageView();
    if (imageView) {
        imageView->setClipsToBounds(false);
        imageView->setCornerRadius(0);
    }
    AppDelegate *app = AppDelegate::shared();
    // Logged out, no application or no downloader: the member images are shown instead of a
    // download.
    if (!MemberSession::shared().hasLogined() || !app || !app->imageDownloader()) {
        screen->topBar().showUserImages();
        return;
    }
    const QString url = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    app->imageDownloader()->downloadImage(url, platform::guard(screen, [screen](const QImage &image, HttpError *, bool) {
        // A null image falls back to the member images, as for a logged-out member.
        if (image.isNull())
            screen->topBar().showUserImages();
        else
            screen->topBar().showAvatar(image);
    }));
}

} // namespace

QBCommonViewController::QBCommonViewController()
{
    // The taps are set before any bar is built, so every bar configureTopBar builds later calls
    // the two virtual handlers.
    m_topBar.setTaps({ [this](ui::Button *button) { didTopLeftButtonTouched(button); },
                       [this](ui::Button *button) { didTopRightButtonTouched(button); } });
}

// The share entry deletes the screen's last panel as the screen goes.
QBCommonViewController::~QBCommonViewController() = default;

bool QBCommonViewController::isRootScreen() const
{
    // The app's root navigation is preferred over the screen's own; with neither the screen counts
    // as root, and a root navigation holding 3 screens makes it non-root.
    const ui::NavigationController *navigation = Navigator::appNavigation();
    if (!navigation)
        navigation = navigationController();
    return !navigation || navigation->viewControllers().size() == 1;
}

// Life cycle

void QBCommonViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // Swipe-back stays off from load until viewDidAppear turns it on again.
    if (ui::NavigationController *navigation = navigationController())
        navigation->setInteractivePopEnabled(false);
    m_topBar.setHost(view());
    m_notice.attach();
    // The title leaves 110 for the buttons: a width of 320 allows 210.
    m_topBar.setTitleMaxWidth(view()->width() - 110);
    // The token is kept in m_loginObserver; each login notification calls the virtual
    // userDidLogin.
    m_loginObserver = platform::NotificationCenter::defaultCenter().addObserver(
        MemberSession::kHasLoginNotification, [this](const platform::Notification &) { userDidLogin(); });
}

void QBCommonViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Paired with stopFollowingKeyboard in viewWillDisappear.
    m_comments.startFollowingKeyboard();
    if (!isRootScreen() || isWeatherListScreen())
        return;
    if (leftKindOf(m_idString) == LeftButtonKind::Weather) {
        AppDelegate *app = AppDelegate::shared();
        ui::View *weather = app ? app->returnWeatherView() : nullptr;
        // The weather widget is added to the left button on each appearance, when both exist.
        if (weather && m_topBar.leftButton())
            m_topBar.leftButton()->addSubview(weather);
    }
    if (rightKindOf(m_idString) == RightButtonKind::UserCenter)
        refreshAvatar(this);
}

void QBCommonViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    if (ui::NavigationController *navigation = navigationController())
        navigation->setInteractivePopEnabled(true);
}

void QBCommonViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_share.hide();
    m_comments.stopFollowingKeyboard();
}

// Top bar

void QBCommonViewController::applyChrome(const ModuleChrome &chrome)
{
    // The standard bar is built first, so title, buttons and colours go onto that bar.
    configureTopBar();
    m_topBar.setTitle(TopBar::titleOf(chrome.title));
    applyChromeButtons(chrome);
    m_topBar.paint(chrome);
    TopBar::paintBackground(view(), chrome.viewBackground);
}

void QBCommonViewController::configureTopBar(TopBar::Kind kind, TopBar::ButtonPlace place)
{
    const bool navigationBar = kind == TopBar::Kind::NavigationBar;
    // Only a navigation bar with its buttons in it hides the root navigation's bar; other
    // combinations leave it.
    if (navigationBar && place == TopBar::ButtonPlace::InBar) {
        if (KWNavigationController *navigation = Navigator::appNavigation())
            navigation->setNavigationBarHidden(true);
    }
    m_topBar.setHost(view());
    // The bar goes below the notice, so a notice covers it.
    ui::HUD *hud = m_notice.hud();
    // The notice counts only when its HUD is already a subview of this view.
    ui::View *below = (hud && hud->superview() == view()) ? hud : nullptr;
    // The root flag is passed only for a navigation bar; other kinds get nullopt.
    m_topBar.configure(kind, place, below, navigationBar ? std::optional<bool>(isRootScreen()) : std::nullopt);
}

void QBCommonViewController::applyChromeButtons(const ModuleChrome &chrome)
{
    // Only a null id skips the buttons; an empty one still shows them.
    if (!chrome.moduleId.isNull())
        m_topBar.showButtonKinds(chrome.left, chrome.right, isRootScreen());
}

void QBCommonViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    Q_UNUSED(sender);
    // Weather and menu act only at the root; every other case, non-root screens included, pops.
    if (isRootScreen()) {
        switch (leftKindOf(m_idString)) {
        case LeftButtonKind::Weather:
            Navigator::show(Navigator::navigateToWeatherControlle(), this);
            return;
        case LeftButtonKind::Menu:
            platform::NotificationCenter::defaultCenter().post(QStringLiteral("showLeftDraw"));
            return;
        default:
            break;
        }
    }
    Navigator::pop(this);
}

void QBCommonViewController::didTopRightButtonTouched(ui::Button *sender)
{
    Q_UNUSED(sender);
    // With a menu on the left, the root's right button opens the right drawer whatever its own
    // kind.
    if (isRootScreen() && leftKindOf(m_idString) == LeftButtonKind::Menu) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("showRightDraw"));
        return;
    }
    // A UserCenter kind opens the user center; any other kind opens settings.
    const QString screen = rightKindOf(m_idString) == RightButtonKind::UserCenter
        ? QStringLiteral("BVUserCenterViewController")
        : QStringLiteral("SettingViewController");
    Navigator::open(ScreenRoute(screen), this);
}

void QBCommonViewController::userDidLogin()
{
    // The loaded check keeps a login notification that arrives before load from touching the bar.
    if (!isViewLoaded() || !isRootScreen() || rightKindOf(m_idString) != RightButtonKind::UserCenter
        || isWeatherListScreen())
        return;
    refreshAvatar(this);
    // refreshAvatar already handled the logged-out case; the dot is for a logged-in member only.
    if (!MemberSession::shared().hasLogined())
        return;
    const QVariant count = platform::UserDefaults::standard().value(QStringLiteral("newMessage"));
    // A missing, null or non-positive "newMessage" leaves the bar as it is; 3 shows the dot.
    if (!count.isValid() || count.isNull() || count.toLongLong() <= 0)
        return;
    m_topBar.showNewMessageDot();
}

// Comments

void QBCommonViewController::commentOnViewShowMessage(const QVariant &title, const QString &message)
{
    // A null title becomes a null QString rather than the variant's text form.
    m_notice.show(title.isNull() ? QString() : title.toString(), message);
}

void QBCommonViewController::commentOnViewInitData()
{
    // The comment sheet's init-data callback lands in the subclass hook.
    commentSuccessFounction();
}
