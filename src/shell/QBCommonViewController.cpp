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
#include "core/config/UIColorExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/ActivityIndicator.h"
#include "platform/Button.h"
#include "platform/Guard.h"
#include "platform/HUD.h"
#include "platform/ImageView.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"


using namespace chromejson;

namespace {

KWNavigationController *rootNavigation()
{
    AppDelegate *app = AppDelegate::shared();
    return app ? app->bvAppNavigation() : nullptr;
}

ui::Window *appWindow()
{
    AppDelegate *app = AppDelegate::shared();
    return app ? app->window() : ui::Window::keyWindow();
}

} // namespace

QBCommonViewController::QBCommonViewController() = default;

QBCommonViewController::~QBCommonViewController()
{
    releaseShareView();
}

// The screen owns its last share panel: a hidden panel still observes the share results and
// receives the callbacks of a road it started, until the screen makes its next panel or goes.
void QBCommonViewController::releaseShareView()
{
    delete m_shareView.data();
    m_shareView.clear();
}

ui::Image QBCommonViewController::packagedImage(const QString &name)
{
    return TopBar::packagedImage(name);
}

bool QBCommonViewController::isRootScreen() const
{
    const ui::NavigationController *navigation = rootNavigation();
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
    m_headerTitleMaxWidth = view()->width() - 110;
    m_loginObserver = platform::NotificationCenter::defaultCenter().addObserver(
        MemberSession::kHasLoginNotification, [this](const platform::Notification &) { userDidLogin(); });
}

void QBCommonViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    auto &center = platform::NotificationCenter::defaultCenter();
    m_keyboardShowObserver = center.addObserver(ui::Keyboard::WillShowNotification,
                                                [this](const platform::Notification &n) { keyboardWillShow(n); });
    m_keyboardHideObserver = center.addObserver(ui::Keyboard::WillHideNotification,
                                                [this](const platform::Notification &n) { keyboardWillHide(n); });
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
    if (m_shareView)
        m_shareView->hideView();
    m_keyboardShowObserver.reset();
    m_keyboardHideObserver.reset();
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
    if (KWNavigationController *navigation = rootNavigation())
        navigation->setNavigationBarHidden(true);
    configureTopNavView();
}

void QBCommonViewController::configureTopNavView()
{
    buildTopView(TopBar::Kind::NavigationBar);
    buildButtons(Placement::InTopView);
    configureTitleLabel();
    showButtonsByDepth();
}

void QBCommonViewController::configureTopViewWithOutNavContents()
{
    buildTopView(TopBar::Kind::NavigationBar);
    buildButtons(Placement::InScreenView);
    configureTitleLabel();
    showButtonsByDepth();
}

void QBCommonViewController::configureTopViewWithDefaultView()
{
    buildTopView(TopBar::Kind::PlainView);
    m_headerViewHeight = 64;
    buildButtons(Placement::InTopView);
    configureTitleLabel();
}

void QBCommonViewController::configureTopContents()
{
    buildButtons(Placement::InTopView);
}

void QBCommonViewController::configureTopContentsInView()
{
    buildButtons(Placement::InScreenView);
}

void QBCommonViewController::buildTopView(TopBar::Kind kind)
{
    m_headerContentsHeight = 44;
    if (topView())
        return;
    m_headerViewHeight = 64;
    m_topBar.setHost(view());
    ui::View *notice = (m_viewNoticeHUD && m_viewNoticeHUD->superview() == view()) ? m_viewNoticeHUD.data() : nullptr;
    m_topBar.build(kind, m_headerViewHeight, notice);
}

void QBCommonViewController::buildButtons(Placement placement)
{
    ui::View *top = topView();
    if (!top)
        return;
    ui::View *container = placement == Placement::InTopView ? top : view();
    const double y = top->height() - m_headerContentsHeight;
    m_topBar.addButton(TopBar::Side::Left, container, QRectF(0, y, 54, m_headerContentsHeight),
                       [this](ui::Button *button) { didTopLeftButtonTouched(button); });
    m_topBar.addButton(TopBar::Side::Right, container, QRectF(view()->width() - 50, y, 44, m_headerContentsHeight),
                       [this](ui::Button *button) { didTopRightButtonTouched(button); });
}

ui::Label *QBCommonViewController::configureTitleLabel()
{
    return m_topBar.titleLabel(m_headerContentsHeight);
}

ui::Label *QBCommonViewController::configureTitleLabelInView()
{
    m_topBar.setHost(view());
    if (ui::View *slot = m_topBar.titleSlotInHost())
        return qobject_cast<ui::Label *>(slot);
    return m_topBar.addTitleLabel(view(), m_headerContentsHeight, m_headerViewHeight);
}

ui::Button *QBCommonViewController::leftButton() const
{
    return m_topBar.button(TopBar::Side::Left);
}

ui::Button *QBCommonViewController::rightButton() const
{
    return m_topBar.button(TopBar::Side::Right);
}

void QBCommonViewController::showButtonsByDepth()
{
    const bool root = isRootScreen();
    if (ui::Button *left = leftButton())
        left->setHidden(root);
    if (ui::Button *right = rightButton())
        right->setHidden(!root);
}

// Title

void QBCommonViewController::setHeaderTitle(const QString &title)
{
    m_topBar.setTitle(title, m_headerTitleMaxWidth, m_headerContentsHeight);
}

void QBCommonViewController::setHeaderTitle(const ui::Image &image)
{
    m_topBar.setTitle(image, m_headerContentsHeight);
}

void QBCommonViewController::setHeaderTitle(ui::Button *button)
{
    if (!button || qobject_cast<ui::Button *>(m_topBar.titleSlot()))
        return;
    m_topBar.setTitleView(button, m_headerContentsHeight);
}

void QBCommonViewController::setHeaderTitle(ui::View *view)
{
    if (!view)
        return;
    if (auto *button = qobject_cast<ui::Button *>(view)) {
        setHeaderTitle(button);
        return;
    }
    ui::View *slot = m_topBar.titleSlot();
    if (slot && !qobject_cast<ui::Label *>(slot))
        return;
    m_topBar.setTitleView(view, m_headerContentsHeight);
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
    ui::Label *label = m_topBar.subtitleLabel();
    if (!label)
        return;
    label->setText(subtitle);
    const double width = ui::Label::measure(subtitle, label->font(), 100, 1).width();
    QRectF frame = label->frame();
    frame.setX(view()->width() - width - 20);
    frame.setWidth(width);
    label->setFrame(frame);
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
    m_topBar.setBackground(colorDic, isBlur);
}

void QBCommonViewController::setHeaderViewBgColor(const QString &hex, double alpha, bool isBlur)
{
    m_topBar.setBackground(hex, alpha, isBlur);
}

void QBCommonViewController::setNavBarBackgroundColorWithId(const QString &moduleId)
{
    applyChromeColours(ModuleChrome::forModule(moduleId));
}

void QBCommonViewController::applyChromeColours(const ModuleChrome &chrome)
{
    if (chrome.hasOwnBarBackground())
        setHeaderViewBgColor(chrome.barBackground, chrome.barBlur);
    else
        paintThemeBar(chrome);
    m_navColor = chrome.navColor;
    m_navColorString = chrome.navColorString;
}

void QBCommonViewController::paintThemeBar(const ModuleChrome &chrome)
{
    const QJsonObject &bg = chrome.themeBarBackground;
    const bool themeBar = !(textOf(bg, QStringLiteral("color")).isEmpty() && textOf(bg, QStringLiteral("drawable")).isEmpty());
    setHeaderViewBgColor(themeBar ? bg : chrome.themeMainColor, chrome.barBlur);
}

void QBCommonViewController::applyThemeColour(bool paint)
{
    const ModuleChrome theme = ModuleChrome::forModule(QString());
    if (paint)
        paintThemeBar(theme);
    m_navColor = theme.navColor;
    m_navColorString = theme.navColorString;
}

void QBCommonViewController::setDefaultNavColorAndString()
{
    applyThemeColour(true);
}

void QBCommonViewController::setDefaultNavColorAndStringNotSetNavColor()
{
    applyThemeColour(false);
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
    KWNavigationController *navigation = rootNavigation();
    if (isRootScreen()) {
        switch (leftKind()) {
        case LeftButtonKind::Weather:
            if (navigation) {
                if (ui::ViewController *weather = Navigator::navigateToWeatherControlle())
                    navigation->pushViewController(weather, true);
            }
            return;
        case LeftButtonKind::Menu:
            platform::NotificationCenter::defaultCenter().post(QStringLiteral("showLeftDraw"));
            return;
        default:
            break;
        }
    }
    if (navigation)
        navigation->popViewController(true);
}

void QBCommonViewController::didTopRightButtonTouched(ui::Button *sender)
{
    Q_UNUSED(sender);
    if (isRootScreen() && leftKind() == LeftButtonKind::Menu) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("showRightDraw"));
        return;
    }
    KWNavigationController *navigation = rootNavigation();
    if (!navigation)
        return;
    const QString screen = rightKind() == RightButtonKind::UserCenter ? QStringLiteral("BVUserCenterViewController")
                                            : QStringLiteral("SettingViewController");
    if (ui::ViewController *controller = ScreenRegistry::shared().create(screen))
        navigation->pushViewController(controller, true);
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
        m_newMessageDot->setBackgroundColor(UIColorExtend::hexChangeFloat(QStringLiteral("fa0000")));
        m_newMessageDot->setCornerRadius(4);
        right->addSubview(m_newMessageDot);
    }
}

// Notices

void QBCommonViewController::addNoticeHUD()
{
    if (m_viewNoticeHUD)
        return;
    ui::NavigationController *navigation = navigationController();
    ui::View *sizing = (navigation && navigation->isViewLoaded()) ? navigation->view() : view();
    m_viewNoticeHUD = new ui::HUD(sizing);
    m_viewNoticeHUD->setMode(ui::HUD::Mode::Text);
    view()->addSubview(m_viewNoticeHUD);
}

void QBCommonViewController::showNoticeWithTitle(const QString &title, const QString &subTitle)
{
    if (title.isEmpty() && subTitle.isEmpty())
        return;
    if (!m_viewNoticeHUD)
        addNoticeHUD();
    m_viewNoticeHUD->setLabelText(title);
    m_viewNoticeHUD->setDetailsLabelText(subTitle);
    m_viewNoticeHUD->show(true);
    view()->bringSubviewToFront(m_viewNoticeHUD);
    m_viewNoticeHUD->hide(true, kNoticeSeconds);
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
    if (!host)
        return;
    m_viewLoadingHUD = new ui::HUD(host);
    m_viewLoadingHUD->setMargin(30);
    host->addSubview(m_viewLoadingHUD);
}

void QBCommonViewController::showLoadingHUD()
{
    m_loadingInterval = platform::Scheduler::instance().now();
    if (m_viewLoadingHUD)
        m_viewLoadingHUD->show(true);
}

void QBCommonViewController::hideLoadingHUD()
{
    if (!m_viewLoadingHUD)
        return;
    const double elapsed = platform::Scheduler::instance().now() - m_loadingInterval;
    if (elapsed < 0.5)
        m_viewLoadingHUD->hide(true, 0.5 - elapsed);
    else
        m_viewLoadingHUD->hide(true);
}

// Share and comments

void QBCommonViewController::showShareViewWithShareInfo(const QString &title, const QString &brief,
                                                        const QString &url, const QVariant &image)
{
    releaseShareView();
    auto &services = ShellServices::shared();
    if (!services.makeSharePanel)
        return;
    SharePanel *panel = services.makeSharePanel(this, rootNavigation());
    if (!panel)
        return;
    m_shareView = panel;
    panel->setShareStatus(0);

    quint8 mask = SharePanel::Mail | SharePanel::Sms;
    const BVSharekey keys = BVSharekey::current();
    if (keys.hasSinaWeibo())
        mask |= SharePanel::SinaWeibo;
    if (keys.hasWeChat() && services.isWXAppInstalled && services.isWXAppInstalled())
        mask |= SharePanel::WeChatFriend | SharePanel::WeChatMoments;
    if (keys.hasQQ() && services.isQQInstalled && services.isQQInstalled())
        mask |= SharePanel::QZone | SharePanel::QQ;
    panel->setShareModel(mask);
    panel->setShareRow(4);
    panel->configureUI();

    panel->setShareTitle(title);
    panel->setShareBrief(brief);
    if (!url.isEmpty())
        panel->setShareUrl(url);
    if (image.typeId() == QMetaType::QString) {
        AppDelegate *app = AppDelegate::shared();
        if (app && app->imageDownloader()) {
            QPointer<SharePanel> target(panel);
            app->imageDownloader()->downloadImage(image.toString(), [target](const QImage &picture, HttpError *, bool) {
                if (target && !picture.isNull())
                    target->setShareImage(picture);
            });
        }
    } else if (image.typeId() == QMetaType::QImage) {
        panel->setShareImage(image.value<QImage>());
    }
    if (!panel->isShow())
        panel->showView();
}

void QBCommonViewController::pushCommentViewControllerWithId(const QString &contentId, const QString &idString)
{
    KWNavigationController *navigation = rootNavigation();
    ui::ViewController *controller = ScreenRegistry::shared().create(QStringLiteral("KWCommentOnViewController"));
    if (!controller)
        return;
    if (auto *list = dynamic_cast<CommentListScreen *>(controller))
        list->set_idStr(contentId);
    if (auto *screen = qobject_cast<QBCommonViewController *>(controller))
        screen->setIdString(idString);
    if (navigation)
        navigation->pushViewController(controller, true);
    else
        controller->deleteLater();
}

void QBCommonViewController::pushCommentViewControllerWithId(const QString &contentId)
{
    pushCommentViewControllerWithId(contentId, QString());
}

void QBCommonViewController::openCommentSheet(const std::function<void(CommentSheet *)> &configure)
{
    m_kwCommentOnView.clear();
    const auto &make = ShellServices::shared().makeCommentSheet;
    CommentSheet *sheet = make ? make() : nullptr;
    if (!sheet)
        return;
    m_kwCommentOnView = sheet;
    sheet->setCommentDelegate(this);
    configure(sheet);
    if (ui::Window *window = appWindow())
        window->overlay(QStringLiteral("sheet"))->addSubview(sheet);
    sheet->keyboardshow();
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                                                   const QString &commentTitle)
{
    openCommentSheet([&](CommentSheet *sheet) {
        sheet->set_cIdStr(contentId);
        if (!commentHostUrl.isNull())
            sheet->set_commentHostUrl(commentHostUrl);
        if (!commentTitle.isNull())
            sheet->set_commentViewTitle(commentTitle);
    });
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                                                   const QString &commentTitle, const QString &type)
{
    openCommentSheet([&](CommentSheet *sheet) {
        sheet->set_cIdStr(contentId);
        sheet->set_commentType(type);
        if (!commentHostUrl.isNull())
            sheet->set_commentHostUrl(commentHostUrl);
        if (!commentTitle.isNull())
            sheet->set_commentViewTitle(commentTitle);
    });
}

void QBCommonViewController::showCommentViewWithId(const QString &contentId, const QString &replyCommentId,
                                                   const QString &commentHostUrl, const QString &commentTitle,
                                                   const QString &type, const QString &commentType)
{
    openCommentSheet([&](CommentSheet *sheet) {
        sheet->set_cIdStr(contentId);
        sheet->set_commentType(type);
        sheet->set_sqCommentType(commentType);
        sheet->set_replyCommentId(replyCommentId);
        if (!commentHostUrl.isNull())
            sheet->set_commentHostUrl(commentHostUrl);
        if (!commentTitle.isNull())
            sheet->set_commentViewTitle(commentTitle);
    });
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
    if (m_kwCommentOnView)
        m_kwCommentOnView->ckeyboardWillShow(notification);
}

void QBCommonViewController::keyboardWillHide(const platform::Notification &notification)
{
    if (m_kwCommentOnView)
        m_kwCommentOnView->cshowkeyboardWillHide(notification);
}
