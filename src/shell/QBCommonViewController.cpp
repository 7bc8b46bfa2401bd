#include "shell/QBCommonViewController.h"

#include "shell/AppDelegate.h"
#include "shell/CommentListScreen.h"
#include "shell/CommentSheet.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/SharePanel.h"
#include "shell/ShellServices.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/ActivityIndicator.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Guard.h"
#include "platform/HUD.h"
#include "platform/ImageView.h"
#include "platform/Json.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QtCore/QJsonValue>

using namespace chromejson;

namespace {

const QString kBackNormal = QStringLiteral("bv_nav_back_nor.png");
const QString kBackHighlighted = QStringLiteral("bv_nav_back_pre.png");
const QString kMenuNormal = QStringLiteral("bv_nav_menu_nor.png");
const QString kMenuHighlighted = QStringLiteral("bv_nav_menu_pre.png");
const QString kUserNormal = QStringLiteral("bv_nav_user_nor.png");
const QString kUserHighlighted = QStringLiteral("bv_nav_user_pre.png");
const QString kSettingNormal = QStringLiteral("bv_nav_setting_nor.png");
const QString kSettingHighlighted = QStringLiteral("bv_nav_setting_pre.png");

constexpr double kButtonImageSide = 44;

// The button images are redrawn at 44 x 44 points before use.
ui::Image buttonImage(const QString &name)
{
    const ui::Image image = QBCommonViewController::packagedImage(name);
    if (image.isNull())
        return image;
    return ui::Image(UIImageExtend::rescaleImageToSize(image.image(), QSizeF(kButtonImageSide, kButtonImageSide)),
                     image.scale());
}

void setButtonImages(ui::Button *button, const ui::Image &normal, const ui::Image &highlighted)
{
    button->setImage(normal);
    button->setImage(highlighted, ui::ControlStateHighlighted);
}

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

void applyBackground(ui::View *view, const QJsonValue &colorDic)
{
    const BackgroundLook look = Json_Decoder::backgroundWithDic(colorDic, view->size());
    if (look.kind == BackgroundLook::Kind::Contents) {
        view->setLayerContents(look.contents);
        return;
    }
    if (look.colour.isPattern())
        view->setBackgroundPattern(ui::Image(look.colour.pattern, look.colour.pattern.devicePixelRatio()));
    else
        view->setBackgroundColor(look.colour.color);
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
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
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

// Top view

ui::View *QBCommonViewController::topView() const
{
    if (!isViewLoaded())
        return nullptr;
    for (ui::View *child : const_cast<QBCommonViewController *>(this)->view()->subviews()) {
        if (child->tag() == kTopViewTag)
            return child;
    }
    return nullptr;
}

void QBCommonViewController::applyChrome(const ModuleChrome &chrome)
{
    configureTopView();
    setHeaderTitle(titleOf(chrome.title));
    applyChromeButtons(chrome);
    applyChromeColours(chrome);
    applyBackground(view(), chrome.viewBackground);
}

void QBCommonViewController::configureTopView()
{
    if (KWNavigationController *navigation = rootNavigation())
        navigation->setNavigationBarHidden(true);
    configureTopNavView();
}

void QBCommonViewController::configureTopNavView()
{
    buildTopView(TopViewKind::NavigationBar);
    buildButtons(Placement::InTopView);
    configureTitleLabel();
    showButtonsByDepth();
}

void QBCommonViewController::configureTopViewWithOutNavContents()
{
    buildTopView(TopViewKind::NavigationBarOutsideButtons);
    buildButtons(Placement::InScreenView);
    configureTitleLabel();
    showButtonsByDepth();
}

void QBCommonViewController::configureTopViewWithDefaultView()
{
    buildTopView(TopViewKind::PlainView);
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

void QBCommonViewController::buildTopView(TopViewKind kind)
{
    m_headerContentsHeight = 44;
    if (topView())
        return;
    m_headerViewHeight = 64;
    const QRectF frame(0, 0, view()->width(), m_headerViewHeight);
    ui::View *top = nullptr;
    if (kind == TopViewKind::PlainView) {
        top = new ui::View(frame);
    } else {
        auto *bar = new ui::NavigationBar(frame);
        auto *item = new ui::NavigationItem(QString());
        item->setParent(bar);
        bar->pushNavigationItem(item, false);
        bar->setShadowHidden(true);
        top = bar;
    }
    top->setAutoresizingMask({});
    top->setTag(kTopViewTag);
    if (m_viewNoticeHUD && m_viewNoticeHUD->superview() == view())
        view()->insertSubviewBelow(top, m_viewNoticeHUD);
    else
        view()->addSubview(top);
}

void QBCommonViewController::buildButtons(Placement placement)
{
    ui::View *top = topView();
    if (!top)
        return;
    ui::View *container = placement == Placement::InTopView ? top : view();
    const double y = top->height() - m_headerContentsHeight;
    const ui::Image back = buttonImage(kBackNormal);
    addTopButton(container, Side::Left, QRectF(0, y, 54, m_headerContentsHeight), back, back,
                 ui::EdgeInsets { 11, 16, 11, 16 });
    addTopButton(container, Side::Right, QRectF(view()->width() - 50, y, 44, m_headerContentsHeight),
                 buttonImage(kUserNormal), buttonImage(kUserHighlighted), ui::EdgeInsets { 11, 11, 11, 11 });
}

void QBCommonViewController::addTopButton(ui::View *container, Side side, const QRectF &frame, const ui::Image &normal,
                                          const ui::Image &highlighted, const ui::EdgeInsets &insets)
{
    const int tag = side == Side::Left ? kLeftButtonTag : kRightButtonTag;
    if (container->viewWithTag(tag))
        return;
    auto *button = new ui::Button(frame);
    button->setTag(tag);
    setButtonImages(button, normal, highlighted);
    button->setImageEdgeInsets(insets);
    const ui::AutoresizingMask outerMargin = side == Side::Left ? ui::FlexibleRightMargin : ui::FlexibleLeftMargin;
    button->setAutoresizingMask(outerMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    if (side == Side::Left)
        button->onTouchUpInside = [this, button] { didTopLeftButtonTouched(button); };
    else
        button->onTouchUpInside = [this, button] { didTopRightButtonTouched(button); };
    container->addSubview(button);
}

ui::Label *QBCommonViewController::buildTitleLabel(ui::View *container)
{
    ui::View *top = topView();
    const double topWidth = top ? top->width() : view()->width();
    const double topHeight = top ? top->height() : m_headerViewHeight;
    auto *label = new ui::Label(QRectF((topWidth - 50) / 2, topHeight - m_headerContentsHeight, 50,
                                       m_headerContentsHeight));
    label->setTag(kTitleTag);
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(Qt::white);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleWidth | ui::FlexibleRightMargin
                               | ui::FlexibleHeight);
    container->addSubview(label);
    return label;
}

ui::Label *QBCommonViewController::configureTitleLabel()
{
    ui::View *top = topView();
    if (!top)
        return nullptr;
    if (ui::View *slot = top->viewWithTag(kTitleTag))
        return qobject_cast<ui::Label *>(slot);
    return buildTitleLabel(top);
}

ui::Label *QBCommonViewController::configureTitleLabelInView()
{
    if (ui::View *slot = view()->viewWithTag(kTitleTag))
        return qobject_cast<ui::Label *>(slot);
    return buildTitleLabel(view());
}

ui::Button *QBCommonViewController::topButton(Side side) const
{
    const int tag = side == Side::Left ? kLeftButtonTag : kRightButtonTag;
    ui::View *top = topView();
    ui::View *found = top ? top->viewWithTag(tag) : nullptr;
    if (!found && isViewLoaded())
        found = const_cast<QBCommonViewController *>(this)->view()->viewWithTag(tag);
    return qobject_cast<ui::Button *>(found);
}

ui::Button *QBCommonViewController::leftButton() const
{
    return topButton(Side::Left);
}

ui::Button *QBCommonViewController::rightButton() const
{
    return topButton(Side::Right);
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

ui::View *QBCommonViewController::titleSlot() const
{
    ui::View *top = topView();
    return top ? top->viewWithTag(kTitleTag) : nullptr;
}

void QBCommonViewController::setHeaderTitle(const QString &title)
{
    ui::View *slot = titleSlot();
    if (!slot)
        return;
    auto *label = qobject_cast<ui::Label *>(slot);
    if (!label) {
        slot->removeFromSuperview();
        slot->deleteLater();
        label = configureTitleLabel();
    }
    label->setText(title);
    // Measured on one unbounded line, so a long title is cut to the widest rather than to its
    // last whole character.
    const QSizeF measured = ui::Label::measure(title, label->font(), 100000, 1);
    double width = qMin(measured.width(), m_headerTitleMaxWidth);
    if (width <= m_headerTitleMaxWidth - 4)
        width += 4;
    QRectF frame = label->frame();
    frame.setX((topView()->width() - width) / 2);
    frame.setWidth(width);
    label->setFrame(frame);
}

void QBCommonViewController::setHeaderTitle(const ui::Image &image)
{
    ui::View *top = topView();
    if (!top)
        return;
    ui::View *slot = top->viewWithTag(kTitleTag);
    if (auto *imageView = qobject_cast<ui::ImageView *>(slot)) {
        imageView->setImage(image);
        return;
    }
    if (slot) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    auto *imageView = new ui::ImageView(image);
    imageView->setFrame(QRectF((top->width() - 132) / 2,
                               (m_headerContentsHeight - 34) / 2 + top->height() - m_headerContentsHeight, 132, 34));
    imageView->setBackgroundColor(Qt::transparent);
    imageView->setTag(kTitleTag);
    top->addSubview(imageView);
}

void QBCommonViewController::setHeaderTitle(ui::Button *button)
{
    if (!button)
        return;
    if (qobject_cast<ui::Button *>(titleSlot()))
        return;
    placeTitleView(button);
}

void QBCommonViewController::setHeaderTitle(ui::View *view)
{
    if (!view)
        return;
    if (auto *button = qobject_cast<ui::Button *>(view)) {
        setHeaderTitle(button);
        return;
    }
    ui::View *slot = titleSlot();
    if (slot && !qobject_cast<ui::Label *>(slot))
        return;
    placeTitleView(view);
}

void QBCommonViewController::placeTitleView(ui::View *titleView)
{
    ui::View *top = topView();
    if (!top)
        return;
    if (ui::View *slot = top->viewWithTag(kTitleTag)) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    titleView->setTag(kTitleTag);
    ui::View *anchor = top->viewWithTag(kTitleAnchorTag);
    if (anchor && anchor->superview() == top)
        top->insertSubviewBelow(titleView, anchor);
    else
        top->addSubview(titleView);
    const double width = titleView->bounds().width();
    titleView->setFrame(QRectF((top->width() - width) / 2, m_headerContentsHeight / 2 - 2, width,
                               m_headerContentsHeight));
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
    ui::View *top = topView();
    auto *label = top ? qobject_cast<ui::Label *>(top->viewWithTag(kSubtitleTag)) : nullptr;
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
    ui::View *top = topView();
    if (!top)
        return;
    auto *bar = qobject_cast<ui::NavigationBar *>(top);
    const double alpha = alphaOf(colorDic);
    const QJsonValue drawable = colorDic.value(QStringLiteral("drawable"));
    if (presentNotEmpty(drawable)) {
        if (!bar) {
            applyBackground(top, colorDic);
            return;
        }
        if (platform::json::boolValue(colorDic.value(QStringLiteral("isRepeat")))) {
            const ColorPattern colour = Json_Decoder::get_colorWithDic(colorDic);
            if (colour.isPattern())
                bar->setBarTintPattern(ui::Image(colour.pattern, colour.pattern.devicePixelRatio()));
            else
                bar->setBarTintColor(colour.color);
        } else {
            const QImage image = UIImageExtend::imageFromContentWithFileName(platform::json::textOrEmpty(drawable));
            if (!image.isNull()) {
                const QImage cropped = UIImageExtend::imageByScalingAndCroppingForSize(image, bar->size());
                bar->setBackgroundImage(ui::Image(cropped, cropped.devicePixelRatio()));
            }
        }
    } else {
        const QString hex = textOf(colorDic, QStringLiteral("color"));
        if (!bar) {
            top->setBackgroundColor(UIColorExtend::hexChangeFloat(hex, alpha));
            return;
        }
        bar->setBarTintColor(UIColorExtend::hexChangeFloat(hex));
    }
    if (isBlur) {
        bar->setTranslucent(true);
    } else {
        bar->setTranslucent(false);
        bar->setAlpha(alpha);
    }
}

void QBCommonViewController::setHeaderViewBgColor(const QString &hex, double alpha, bool isBlur)
{
    ui::View *top = topView();
    if (!top)
        return;
    if (auto *bar = qobject_cast<ui::NavigationBar *>(top)) {
        bar->setTranslucent(isBlur);
        bar->setBarTintColor(isBlur ? UIColorExtend::hexChangeFloat(hex) : UIColorExtend::hexChangeFloat(hex, alpha));
        return;
    }
    top->setBackgroundColor(UIColorExtend::hexChangeFloat(hex, alpha));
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
    applyBackground(view(), ModuleChrome::forModule(moduleId).viewBackground);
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
    if (chrome.moduleId.isNull())
        return;
    ui::Button *left = leftButton();
    ui::Button *right = rightButton();
    if (left)
        left->setHidden(false);
    if (right)
        right->setHidden(false);
    if (!isRootScreen()) {
        resetTopLeftButton(buttonImage(kBackNormal), buttonImage(kBackHighlighted));
        if (right)
            right->setHidden(true);
        return;
    }
    switch (chrome.left) {
    case LeftButtonKind::None:
        if (left)
            left->setHidden(true);
        break;
    case LeftButtonKind::Weather:
        if (left)
            setButtonImages(left, ui::Image(), ui::Image());
        break;
    case LeftButtonKind::Menu:
        resetTopLeftButton(buttonImage(kMenuNormal), buttonImage(kMenuHighlighted));
        break;
    case LeftButtonKind::Back:
        resetTopLeftButton(buttonImage(kBackNormal), buttonImage(kBackHighlighted));
        break;
    case LeftButtonKind::Other:
        break;
    }
    switch (chrome.right) {
    case RightButtonKind::None:
        if (right)
            right->setHidden(true);
        break;
    case RightButtonKind::UserCenter:
        resetTopRightButton(buttonImage(kUserNormal), buttonImage(kUserHighlighted));
        break;
    case RightButtonKind::Settings:
        resetTopRightButton(buttonImage(kSettingNormal), buttonImage(kSettingHighlighted));
        break;
    case RightButtonKind::Other:
        break;
    }
}

void QBCommonViewController::resetTopButton(Side side, const ui::Image &normal, const ui::Image &highlighted,
                                            Insets insets)
{
    ui::Button *button = topButton(side);
    if (!button)
        return;
    if (insets == Insets::None)
        button->setImageEdgeInsets(ui::EdgeInsets {});
    setButtonImages(button, normal, highlighted);
    button->setHidden(false);
}

void QBCommonViewController::resetTopLeftButton(const ui::Image &normal, const ui::Image &highlighted)
{
    resetTopButton(Side::Left, normal, highlighted, Insets::Kept);
}

void QBCommonViewController::resetTopRightButton(const ui::Image &normal, const ui::Image &highlighted)
{
    resetTopButton(Side::Right, normal, highlighted, Insets::Kept);
}

void QBCommonViewController::resetTopLeftButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted)
{
    resetTopButton(Side::Left, normal, highlighted, Insets::None);
}

void QBCommonViewController::resetTopRightButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted)
{
    resetTopButton(Side::Right, normal, highlighted, Insets::None);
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

void QBCommonViewController::setUserImages()
{
    if (ui::Button *right = rightButton())
        setButtonImages(right, buttonImage(kUserNormal), buttonImage(kUserHighlighted));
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
        setUserImages();
        return;
    }
    const QString url = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    app->imageDownloader()->downloadImage(url, platform::guard(this, [this](const QImage &image, HttpError *, bool) {
        ui::Button *button = rightButton();
        if (!button)
            return;
        if (image.isNull()) {
            setUserImages();
            return;
        }
        const ui::Image avatar(image, image.devicePixelRatio());
        button->setImage(avatar);
        button->setImage(avatar, ui::ControlStateHighlighted);
        if (auto *imageView = button->imageView()) {
            imageView->setClipsToBounds(true);
            imageView->setCornerRadius(imageView->width() / 2);
        }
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

void QBCommonViewController::addLoadingLogo_OnView(ui::View *host)
{
    if (!host)
        return;
    removeAllTipView();
    if (!m_imgvLogo) {
        const ui::Image logo = packagedImage(QStringLiteral("quorbel_loading.png"));
        m_imgvLogo = new ui::ImageView(QRectF(QPointF(0, 0), logo.size()));
        m_imgvLogo->setImage(logo);
        m_imgvLogo->setContentMode(ui::ContentMode::ScaleAspectFit);
        m_imgvLogo->setBackgroundColor(Qt::transparent);
    }
    if (!m_activity) {
        m_activity = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        m_activity->setFrame(QRectF(0, 0, 40, 40));
        m_activity->setHidesWhenStopped(true);
        m_activity->setCenter(QPointF(m_imgvLogo->width() / 2, m_imgvLogo->height() / 2));
        m_imgvLogo->addSubview(m_activity);
    }
    m_imgvLogo->setCenter(QPointF(host->width() / 2, host->height() / 2));
    m_activity->startAnimating();
    if (!m_imgvLogo->superview())
        host->addSubview(m_imgvLogo);
}

void QBCommonViewController::addLoadingLogoOnBelowerView(ui::View *sibling)
{
    removeAllTipView();
    if (!m_imgvLogo) {
        const ui::Image logo = packagedImage(QStringLiteral("quorbel_loading.png"));
        m_imgvLogo = new ui::ImageView(QRectF(QPointF(0, 0), logo.size()));
        m_imgvLogo->setImage(logo);
        m_imgvLogo->setContentMode(ui::ContentMode::ScaleAspectFit);
        m_imgvLogo->setBackgroundColor(Qt::transparent);
        m_imgvLogo->setCenter(QPointF(view()->width() / 2, view()->height() / 2));
    }
    if (!m_activity) {
        m_activity = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        m_activity->setFrame(QRectF(0, 0, 40, 40));
        m_activity->setHidesWhenStopped(true);
        m_activity->setCenter(QPointF(m_imgvLogo->width() / 2, m_imgvLogo->height() / 2));
        m_imgvLogo->addSubview(m_activity);
    }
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

ui::View *QBCommonViewController::makeTipView(const QString &picture, const QString &message,
                                              const QString &buttonTitle)
{
    auto *tip = new ui::View(QRectF(0, 0, 160, 190));
    tip->setBackgroundColor(Qt::transparent);
    tip->setUserInteractionEnabled(true);
    auto *image = new ui::ImageView(QRectF(0, 0, 160, 115));
    image->setImage(packagedImage(picture));
    tip->addSubview(image);
    auto *label = new ui::Label(QRectF(0, 125, 160, 16));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(UIColorExtend::hexChangeFloat(QStringLiteral("cccccc")));
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(message);
    tip->addSubview(label);
    auto *button = new ui::Button(QRectF(13, 166, 134, 30));
    button->setTitle(buttonTitle);
    button->setFont(ui::Font::systemFont(15));
    button->setTitleColor(Qt::white);
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(m_navColor)));
    button->setClipsToBounds(true);
    button->setCornerRadius(15);
    button->onTouchUpInside = [this] { reloadLocalViewData(); };
    tip->addSubview(button);
    return tip;
}

void QBCommonViewController::placeTip(ui::View *tip, ui::View *host, bool belowTopView)
{
    tip->setCenter(QPointF(host->width() / 2, host->height() / 2));
    if (!belowTopView) {
        if (!tip->superview())
            host->addSubview(tip);
        return;
    }
    ui::View *top = topView();
    if (top && top->superview() == host)
        host->insertSubviewBelow(tip, top);
    else
        host->addSubview(tip);
}

void QBCommonViewController::showTip(QPointer<ui::View> &tip, ui::View *host, const QString &picture,
                                     const QString &message, const QString &buttonTitle, bool belowTopView)
{
    if (!host)
        return;
    removeAllTipView();
    if (!tip)
        tip = makeTipView(picture, message, buttonTitle);
    placeTip(tip, host, belowTopView);
}

void QBCommonViewController::addNoDataOnView(ui::View *host)
{
    showTip(m_nodataView, host, QStringLiteral("bv_loading_empty.png"), QStringLiteral("暂时没内容,稍后重试!"),
            QStringLiteral("刷新看看"), false);
}

void QBCommonViewController::addFailLogoOnView(ui::View *host)
{
    showTip(m_failLoadDataView, host, QStringLiteral("bv_loading_fail.png"), QStringLiteral("网络不给力,稍后重试!"),
            QStringLiteral("点击重试"), true);
}

void QBCommonViewController::addNoNetOnView(ui::View *host)
{
    showTip(m_noNetView, host, QStringLiteral("bv_loading_fail.png"), QStringLiteral("未连接到网络,稍后重试!"),
            QStringLiteral("点击重试"), true);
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
    const QJsonObject keys = Json_Decoder::get_systemShareDic();
    if (presentNotEmpty(keys.value(QStringLiteral("sinaWeiboAppKey")))
        && !textOf(keys, QStringLiteral("sinaWeiboAppSecret")).isEmpty())
        mask |= SharePanel::SinaWeibo;
    if (presentNotEmpty(keys.value(QStringLiteral("wxAppId"))) && services.isWXAppInstalled
        && services.isWXAppInstalled())
        mask |= SharePanel::WeChatFriend | SharePanel::WeChatMoments;
    if (presentNotEmpty(keys.value(QStringLiteral("qAppId"))) && services.isQQInstalled && services.isQQInstalled())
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
