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

const QColor kNewMessageDot { 0xfa, 0x00, 0x00 };

} // namespace


using namespace chromejson;

QBCommonViewController::QBCommonViewController() = default;

// The share entry deletes the screen's last panel as the screen goes.
QBCommonViewController::~QBCommonViewController() = default;

void QBCommonViewController::releaseShareView()
{
    m_share.release();
}

ui::Image QBCommonViewController::packagedImage(const QString &name)
{
    return TopBar::packagedImage(name);
}

bool QBCommonViewController::isRootScreen() const
{
    const ui::NavigationController *navigation = Navigator::appNavigation();
    if (!navigation)
        navigation = navigationController();
    return !navigation || navigation->viewControllers().size() == 1;
}

LeftButtonKind QBCommonViewController::leftKind() const
{
    const auto module = Json_Decoder::get_moduleWithId(m_idString);
    return module ? leftButtonKindOf(module->navLeftComponent()) : LeftButtonKind::None;
}

RightButtonKind QBCommonViewController::rightKind() const
{
    const auto module = Json_Decoder::get_moduleWithId(m_idString);
    return module ? rightButtonKindOf(module->navRightComponent()) : RightButtonKind::None;
}

// Life cycle

void QBCommonViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (ui::NavigationController *navigation = navigationController())
        navigation->setInteractivePopEnabled(false);
    addNoticeHUD();
    m_topBar.setTitleMaxWidth(view()->width() - 110);
    m_loginObserver = platform::NotificationCenter::defaultCenter().addObserver(
        MemberSession::kHasLoginNotification, [this](const platform::Notification &) { userDidLogin(); });
}

void QBCommonViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    m_comments.startFollowingKeyboard();
    if (!isRootScreen() || isWeatherListScreen())
        return;
    if (leftKind() == LeftButtonKind::Weather) {
        AppDelegate *app = AppDelegate::shared();
        ui::View *weather = app ? app->returnWeatherView() : nullptr;
        if (weather && leftButton())
            leftButton()->addSubview(weather);
    }
    if (rightKind() == RightButtonKind::UserCenter)
        refreshAvatar();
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

ui::View *QBCommonViewController::topView() const
{
    return m_topBar.view();
}

void QBCommonViewController::applyChrome(const ModuleChrome &chrome)
{
    configureTopView();
    setHeaderTitle(titleOf(chrome.title));
    applyChromeButtons(chrome);
    applyChromeColours(chrome);
    TopBar::paintBackground(view(), chrome.viewBackground);
}

void QBCommonViewController::configureTopView()
{
    if (KWNavigationController *navigation = Navigator::appNavigation())
        navigation->setNavigationBarHidden(true);
    configureTopNavView();
}

void QBCommonViewController::configureTopNavView()
{
    m_topBar.configure(TopBar::Kind::NavigationBar, TopBar::ButtonPlace::InBar, topBarTaps(), noticeBelowBar(), isRootScreen());
}

void QBCommonViewController::configureTopViewWithOutNavContents()
{
    m_topBar.configure(TopBar::Kind::NavigationBar, TopBar::ButtonPlace::InHost, topBarTaps(), noticeBelowBar(), isRootScreen());
}

void QBCommonViewController::configureTopViewWithDefaultView()
{
    m_topBar.configure(TopBar::Kind::PlainView, TopBar::ButtonPlace::InBar, topBarTaps(), noticeBelowBar(), std::nullopt);
}

void QBCommonViewController::configureTopContents()
{
    m_topBar.addButtons(TopBar::ButtonPlace::InBar, topBarTaps());
}

void QBCommonViewController::configureTopContentsInView()
{
    m_topBar.addButtons(TopBar::ButtonPlace::InHost, topBarTaps());
}

TopBar::Taps QBCommonViewController::topBarTaps()
{
    m_topBar.setHost(view());
    return { [this](ui::Button *button) { didTopLeftButtonTouched(button); },
             [this](ui::Button *button) { didTopRightButtonTouched(button); } };
}

// The bar goes below the notice, so a notice covers it.
ui::View *QBCommonViewController::noticeBelowBar()
{
    ui::HUD *hud = m_notice.hud();
    return (hud && hud->superview() == view()) ? hud : nullptr;
}

ui::Label *QBCommonViewController::configureTitleLabel()
{
    return m_topBar.titleLabel(m_topBar.contentsHeight());
}

ui::Label *QBCommonViewController::configureTitleLabelInView()
{
    m_topBar.setHost(view());
    return m_topBar.titleLabelInHost();
}

ui::Button *QBCommonViewController::leftButton() const
{
    return m_topBar.button(TopBar::Side::Left);
}

ui::Button *QBCommonViewController::rightButton() const
{
    return m_topBar.button(TopBar::Side::Right);
}

// Title

void QBCommonViewController::setHeaderTitle(const QString &title)
{
    m_topBar.setTitle(title);
}

void QBCommonViewController::setHeaderTitle(const ui::Image &image)
{
    m_topBar.setTitle(image, m_topBar.contentsHeight());
}

void QBCommonViewController::setHeaderTitle(ui::Button *button)
{
    m_topBar.setTitleButton(button);
}

void QBCommonViewController::setHeaderTitle(ui::View *view)
{
    m_topBar.setTitleOwnView(view);
}

void QBCommonViewController::setHeaderTitle(const NavBarTitle &title)
{
    if (const auto *text = std::get_if<QString>(&title))
        setHeaderTitle(*text);
    else if (const auto *image = std::get_if<ui::Image>(&title))
        setHeaderTitle(*image);
}

void QBCommonViewController::setHeaderSubtitle(const QString &subtitle)
{
    m_headerSubtitle = subtitle;
    m_topBar.setSubtitle(subtitle);
}

QBCommonViewController::NavBarTitle QBCommonViewController::titleOf(const ModuleChrome::Title &title)
{
    if (!title.imageName.isEmpty())
        return packagedImage(title.imageName);
    return title.text;
}

QBCommonViewController::NavBarTitle QBCommonViewController::getNavBarTitle(const QString &moduleId) const
{
    return titleOf(ModuleChrome::forModule(moduleId).title);
}

// Colours

void QBCommonViewController::setHeaderViewBgColor(const QJsonObject &colorDic, bool isBlur)
{
    m_topBar.setBackground(ConfiguredBackground::fromDictionary(colorDic), isBlur);
}

void QBCommonViewController::setHeaderViewBgColor(const QColor &colour, bool isBlur)
{
    m_topBar.setBackground(colour, isBlur);
}

void QBCommonViewController::setNavBarBackgroundColorWithId(const QString &moduleId)
{
    applyChromeColours(ModuleChrome::forModule(moduleId));
}

void QBCommonViewController::applyChromeColours(const ModuleChrome &chrome)
{
    m_topBar.paint(chrome);
    takeNavColour(chrome);
}

void QBCommonViewController::takeNavColour(const ModuleChrome &chrome)
{
    m_navColor = chrome.navColor;
    m_navColorString = chrome.navColorString;
}

void QBCommonViewController::setDefaultNavColorAndString()
{
    const ModuleChrome theme = ModuleChrome::forModule(QString());
    m_topBar.paintTheme(theme);
    takeNavColour(theme);
}

void QBCommonViewController::setDefaultNavColorAndStringNotSetNavColor()
{
    takeNavColour(ModuleChrome::forModule(QString()));
}

void QBCommonViewController::setViewBackgroundColorWithId(const QString &moduleId)
{
    TopBar::paintBackground(view(), ModuleChrome::forModule(moduleId).viewBackground);
}

// Buttons

void QBCommonViewController::setNavButtonComponentWithId(const QString &moduleId)
{
    if (moduleId.isNull())
        return;
    applyChromeButtons(ModuleChrome::forModule(moduleId));
}

void QBCommonViewController::applyChromeButtons(const ModuleChrome &chrome)
{
    if (!chrome.moduleId.isNull())
        m_topBar.showButtonKinds(chrome.left, chrome.right, isRootScreen());
}

void QBCommonViewController::resetTopLeftButton(const ui::Image &normal, const ui::Image &highlighted)
{
    m_topBar.resetButton(TopBar::Side::Left, normal, highlighted, true);
}

void QBCommonViewController::resetTopRightButton(const ui::Image &normal, const ui::Image &highlighted)
{
    m_topBar.resetButton(TopBar::Side::Right, normal, highlighted, true);
}

void QBCommonViewController::resetTopLeftButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted)
{
    m_topBar.resetButton(TopBar::Side::Left, normal, highlighted, false);
}

void QBCommonViewController::resetTopRightButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted)
{
    m_topBar.resetButton(TopBar::Side::Right, normal, highlighted, false);
}

void QBCommonViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    Q_UNUSED(sender);
    if (isRootScreen()) {
        switch (leftKind()) {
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
    if (isRootScreen() && leftKind() == LeftButtonKind::Menu) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("showRightDraw"));
        return;
    }
    const QString screen = rightKind() == RightButtonKind::UserCenter ? QStringLiteral("BVUserCenterViewController")
                                                                       : QStringLiteral("SettingViewController");
    Navigator::open(ScreenRoute(screen), this);
}

void QBCommonViewController::refreshAvatar()
{
    ui::Button *right = rightButton();
    if (!right)
        return;
    ui::View *imageView = right->imageView();
    if (imageView) {
        imageView->setClipsToBounds(false);
        imageView->setCornerRadius(0);
    }
    AppDelegate *app = AppDelegate::shared();
    if (!MemberSession::shared().hasLogined() || !app || !app->imageDownloader()) {
        m_topBar.showUserImages();
        return;
    }
    const QString url = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    app->imageDownloader()->downloadImage(url, platform::guard(this, [this](const QImage &image, HttpError *, bool) {
        if (image.isNull())
            m_topBar.showUserImages();
        else
            m_topBar.showAvatar(image);
    }));
}

void QBCommonViewController::userDidLogin()
{
    if (!isViewLoaded() || !isRootScreen() || rightKind() != RightButtonKind::UserCenter || isWeatherListScreen())
        return;
    refreshAvatar();
    if (!MemberSession::shared().hasLogined())
        return;
    const QVariant count = platform::UserDefaults::standard().value(QStringLiteral("newMessage"));
    ui::Button *right = rightButton();
    if (!right || !count.isValid() || count.isNull() || count.toLongLong() <= 0)
        return;
    // One dot per screen, however often the notification comes.
    if (!m_newMessageDot) {
        m_newMessageDot = new ui::View(QRectF(right->width() - 15, 10, 8, 8));
        m_newMessageDot->setBackgroundColor(kNewMessageDot);
        m_newMessageDot->setCornerRadius(4);
        right->addSubview(m_newMessageDot);
    }
}

// Notices

void QBCommonViewController::addNoticeHUD()
{
    ui::NavigationController *navigation = navigationController();
    m_notice.attach(view(), (navigation && navigation->isViewLoaded()) ? navigation->view() : view());
}

void QBCommonViewController::showNoticeWithTitle(const QString &title, const QString &subTitle)
{
    ui::NavigationController *navigation = navigationController();
    m_notice.show(title, subTitle, view(), (navigation && navigation->isViewLoaded()) ? navigation->view() : view());
}

void QBCommonViewController::showAlert(const QVariant &title, const QString &message)
{
    showNoticeWithTitle(title.isNull() ? QString() : title.toString(), message);
}

void QBCommonViewController::showNetworkErrorAlert()
{
    showAlert(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
}

// Loading logo and tips

bool QBCommonViewController::makeLoadingLogo()
{
    if (m_imgvLogo)
        return false;
    const LoadStateView::LoadingLogo made = LoadStateView::makeLoadingLogo();
    m_imgvLogo = made.logo;
    m_activity = made.activity;
    return true;
}

void QBCommonViewController::addLoadingLogo_OnView(ui::View *host)
{
    if (!host)
        return;
    removeAllTipView();
    makeLoadingLogo();
    m_imgvLogo->setCenter(QPointF(host->width() / 2, host->height() / 2));
    m_activity->startAnimating();
    if (!m_imgvLogo->superview())
        host->addSubview(m_imgvLogo);
}

void QBCommonViewController::addLoadingLogoOnBelowerView(ui::View *sibling)
{
    removeAllTipView();
    if (makeLoadingLogo())
        m_imgvLogo->setCenter(QPointF(view()->width() / 2, view()->height() / 2));
    m_activity->startAnimating();
    if (!m_imgvLogo->superview()) {
        if (sibling && sibling->superview() == view())
            view()->insertSubviewBelow(m_imgvLogo, sibling);
        else
            view()->addSubview(m_imgvLogo);
    }
}

void QBCommonViewController::removeLoadingLogoView()
{
    if (m_imgvLogo)
        m_imgvLogo->removeFromSuperview();
}

void QBCommonViewController::stopActivityAnimating()
{
    if (m_activity)
        m_activity->stopAnimating();
}

// The failure and offline tips stand below the top bar, the empty one over everything.
void QBCommonViewController::showTip(QPointer<LoadStateView> &tip, LoadStateView::Look look, ui::View *host)
{
    if (!host)
        return;
    removeAllTipView();
    if (!tip) {
        tip = new LoadStateView(look, m_navColor);
        tip->setAction(LoadStateView::actionTitleOf(look), [this] { reloadLocalViewData(); });
    }
    tip->placeOn(host, look == LoadStateView::Look::Empty ? nullptr : topView());
}

void QBCommonViewController::addNoDataOnView(ui::View *host)
{
    showTip(m_nodataView, LoadStateView::Look::Empty, host);
}

void QBCommonViewController::addFailLogoOnView(ui::View *host)
{
    showTip(m_failLoadDataView, LoadStateView::Look::Failed, host);
}

void QBCommonViewController::addNoNetOnView(ui::View *host)
{
    showTip(m_noNetView, LoadStateView::Look::Offline, host);
}

void QBCommonViewController::removeNoDataLogoView()
{
    if (m_nodataView)
        m_nodataView->removeFromSuperview();
}

void QBCommonViewController::removeFailLogoView()
{
    if (m_failLoadDataView)
        m_failLoadDataView->removeFromSuperview();
}

void QBCommonViewController::removeAllTipView()
{
    removeFailLogoView();
    removeNoDataLogoView();
    removeLoadingLogoView();
    if (m_noNetView)
        m_noNetView->removeFromSuperview();
}

void QBCommonViewController::addHUDViewWithView(ui::View *host)
{
    m_loading.attach(host);
}

void QBCommonViewController::showLoadingHUD()
{
    m_loading.show();
}

void QBCommonViewController::hideLoadingHUD()
{
    m_loading.hide();
}

// Share and comments

void QBCommonViewController::showShareViewWithShareInfo(const QString &title, const QString &brief,
                                                        const QString &url, const QVariant &image)
{
    m_share.show(title, brief, url, image);
}

void QBCommonViewController::pushCommentViewControllerWithId(const QString &contentId, const QString &idString)
{
    CommentEntry::pushList(contentId, idString, this);
}

void QBCommonViewController::pushCommentViewControllerWithId(const QString &contentId)
{
    pushCommentViewControllerWithId(contentId, QString());
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                                                   const QString &commentTitle)
{
    m_comments.open({ contentId, commentHostUrl, commentTitle, std::nullopt, std::nullopt, std::nullopt });
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                                                   const QString &commentTitle, const QString &type)
{
    m_comments.open({ contentId, commentHostUrl, commentTitle, type, std::nullopt, std::nullopt });
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &replyCommentId,
                                                   const QString &commentHostUrl, const QString &commentTitle,
                                                   const QString &type, const QString &commentType)
{
    m_comments.open({ contentId, commentHostUrl, commentTitle, type, commentType, replyCommentId });
}

void QBCommonViewController::commentOnViewShowMessage(const QVariant &title, const QString &message)
{
    showAlert(title, message);
}

void QBCommonViewController::commentOnViewInitData()
{
    commentSuccessFounction();
}

void QBCommonViewController::keyboardWillShow(const platform::Notification &notification)
{
    m_comments.keyboardWillShow(notification);
}

void QBCommonViewController::keyboardWillHide(const platform::Notification &notification)
{
    m_comments.keyboardWillHide(notification);
}
