/*
 * Builds and drives the share panel. configureUI rebuilds the dim backdrop, the hidden sub-panel
 * of platform buttons and the cancel button from the mask, row length and layout mode, then
 * attaches the panel to the window's share overlay. showView and hideView fade the backdrop and
 * slide the sub-panel up or down; a platform tap hides the panel before didShareTouched starts
 * that platform's road. Observers registered in the constructor route WeChat answers, QQ sign-in
 * results and device rotation back to the panel for its whole life. Pages and sheets made by the
 * roads come back through changeView.
 */
#include "share/ShareView.h"

#include "core/Theme.h"
#include "share/SendWeiboViewController.h"
#include "share/ShareButton.h"
#include "share/ShareButtonView.h"
#include "share/WeiboComposeRules.h"
#include "share/sdkCall.h"
#include "shell/Navigator.h"

#include "shell/AppDelegate.h"
#include "shell/IncomingURLDispatcher.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QtMath>

#include <cmath>

namespace {

const QColor kPanelFill { 0xf0, 0xf0, 0xf0 }; // behind the share buttons

// The panel whose WeChat or QQ share waits for that app's answer: only it shows the answer.
QPointer<ShareView> s_awaitingAnswer;

QSizeF screenSize()
{
    return ui::Window::defaultScreenSize();
}

} // namespace

// The list order is the bit order of the share mask: bit 0 is the first title and bit 7 the last.
// These same strings are the keys of the icon table in ShareButtonView.
QStringList ShareView::platformTitles()
{
    return { QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("微信好友"),
             QStringLiteral("微信朋友圈"), QStringLiteral("QQ空间"), QStringLiteral("QQ分享"),
             QStringLiteral("邮件分享"), QStringLiteral("短信分享") };
}

// m_controller and m_parent start as the same controller. Mode 0 pushes onto its top page, and
// mode 1 presents from it.
ShareView::ShareView(QObject *shareDelegate, ui::NavigationController *controller)
    : SharePanel(QRectF(QPointF(0, 0), screenSize())),
      m_shareDelegate(shareDelegate),
      m_controller(controller),
      m_parent(controller)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // WeChat's answer arrives as a URL-dispatcher notification. reloadSelfVale shows it only when
    // this panel is the one waiting.
    m_observers.push_back(center.addObserver(IncomingURLDispatcher::kShowWeiXinNotification,
                                             [this](const platform::Notification &n) { reloadSelfVale(n); }));
    // QQ sign-in results are filtered by sender, so only the shared sdkCall instance's
    // notifications count.
    m_observers.push_back(center.addObserver(sdkCall::kLoginSuccessed, [this](const platform::Notification &n) {
        if (n.sender == &sdkCall::getinstance())
            QQloginSuccessed();
    }));
    m_observers.push_back(center.addObserver(sdkCall::kLoginFailed, [this](const platform::Notification &n) {
        // A refused or failed QQ sign-in ends the waiting share silently.
        if (n.sender == &sdkCall::getinstance())
            m_qqSharePending = false;
    }));
    m_observers.push_back(center.addObserver(platform::Device::OrientationDidChangeNotification,
                                             [this](const platform::Notification &) { deviceOrientationChanged(); }));
    setBackgroundColor(Qt::transparent);
    // The panel starts invisible. configureUI builds and attaches everything, but nothing shows
    // until showView.
    setAlpha(0);
    configureUI();
}

ShareView::~ShareView()
{
    // The observers go first, so no notification reaches a panel that is being destroyed.
    m_observers.clear();
    if (m_sendWeiboView)
        m_sendWeiboView->hideShareView();
    // The HUD lives in the window's "hud" overlay, not under the panel, so it is deleted here. The
    // QPointer is null if the HUD is already gone.
    delete m_shareProgress.data();
}

void ShareView::setShareStatus(int status)
{
    // Only stores the mode; it takes effect at the next configureUI.
    m_shareStatus = status;
}

// True only for a 640×1136-pixel screen (320×568 points at scale 2). It widens the full-screen
// side margin from 40 to 50.
bool ShareView::isTallPhoneScreen() const
{
    const platform::Device &device = platform::Device::current();
    const QSizeF pixels = device.screenSize() * device.scale();
    return qFuzzyCompare(pixels.width(), 640) && qFuzzyCompare(pixels.height(), 1136);
}

// The host is the key window's "share" overlay. It is null when no window is key, and then
// configureUI leaves the panel unattached.
ui::View *ShareView::window() const
{
    ui::Window *window = ui::Window::keyWindow();
    return window ? window->overlay(QStringLiteral("share")) : nullptr;
}

// Only bits 0 to 7 are read; higher bits of the mask are ignored. For example, mask 0b10101 gives
// titles 0, 2 and 4, and an empty mask gives an empty list.
void ShareView::methods(quint32 mask)
{
    m_shareArray.clear();
    const QStringList titles = platformTitles();
    for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1u << bit))
            m_shareArray << titles.at(bit);
    }
}

// Each row takes 60 points of button plus 49 of gap to the next row, with 30 above the first row
// and 22 below the last. For 8 titles at 4 per row there are 2 rows: 120+30+49+22 = 221. That
// becomes 221+46+5+20 = 292 with the bar-style cancel (status 3), or 263 otherwise. With no
// titles, rows is 0 and the base falls to 3.
float ShareView::calculateHeightSize() const
{
    const float rows = std::ceil(float(m_shareArray.size()) / float(shareRow()));
    const float base = rows * 60 + 30 + (rows - 1) * 49 + 22;
    if (m_cancalButtonStatus == 3)
        return base + 46 * float(m_cancelBtnScale) + 5 + 20;
    return base + 22 + 20;
}

void ShareView::configureUI()
{
    // Rotation is measured from orientation 1 again after every rebuild.
    m_lastStatusBarOrientation = 1;
    setAlpha(0);
    QSizeF size = screenSize();
    // Mode 1 swaps the width and height of the default screen size before laying out.
    if (m_shareStatus == 1)
        size.transpose();
    setFrame(QRectF(QPointF(0, 0), size));
    methods(m_shareModel);
    // Every old subview is removed and deleted, so old buttons held elsewhere go stale. If no new
    // cancel button is made, m_cancelButton turns null once the deferred delete runs.
    for (ui::View *child : subviews()) {
        child->removeFromSuperview();
        child->deleteLater();
    }
    m_isShow = false;

    const double margin = isTallPhoneScreen() ? 50 : 40;
    const double W = width();
    const double H = height();

    m_shareBgView = new ui::View(bounds());
    m_shareBgView->setBackgroundColor(Qt::black);
    m_shareBgView->setAlpha(0);
    // A tap on the dim backdrop runs didVodTouched: it hides the panel and also tells the
    // delegate.
    m_shareBgView->addGestureRecognizer(new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &) { didVodTouched(); }));
    addSubview(m_shareBgView);

    m_permissions = { QStringLiteral("get_user_info"), QStringLiteral("add_share"), QStringLiteral("add_topic"),
                      QStringLiteral("add_one_blog"), QStringLiteral("list_album"), QStringLiteral("upload_pic"),
                      QStringLiteral("list_photo"), QStringLiteral("add_album"), QStringLiteral("check_page_fans") };
    // The QZone client is created once and survives rebuilds; only the permission list is reset
    // each time.
    if (!m_tencentOAuth) {
        m_tencentOAuth = WeiboComposeRules::makeQZoneClient(this);
        m_tencentOAuth->setPageDelegate(this);
    }

    const double subHeight = calculateHeightSize();
    // The sub-panel starts 100 points below the bottom edge, fully hidden, and showView slides it
    // up.
    m_shareSubBgView = new ui::View(QRectF(0, H + 100, W, subHeight));
    m_shareSubBgView->setBackgroundColor(kPanelFill);
    addSubview(m_shareSubBgView);

    const int R = shareRow();
    const double M = m_shareStatus == 0 ? 24 : margin;
    // Spreads R buttons across the width between margins of M, and R is at least 2, so the divisor
    // is never zero. For W = 320, R = 4 and M = 24: step = (320-240-48)/3+60 ≈ 70.67. The columns
    // sit at x = 24, 94.67, 165.33 and 236, so the last button ends at 296 = 320-24.
    const double step = (W - R * 60 - 2 * M) / (R - 1) + 60;
    int c = 0;
    int r = 0;
    for (const QString &title : std::as_const(m_shareArray)) {
        auto *buttonView = new ShareButtonView(QRectF(M + c * step, r * 109 + 30, 60, 109), title, m_shareStatus);
        ShareButton *button = buttonView->shareButton();
        // The title is captured by value, so each button starts its own platform's road.
        button->onTouchUpInside = platform::guard(this, [this, title] { shareButtonClick(title); });
        m_shareSubBgView->addSubview(buttonView);
        // The column wraps after R buttons. With R = 4 the fifth title goes to column 0 of row 1,
        // at y = 109+30 = 139.
        if ((c + 1) % R == 0) {
            c = 0;
            ++r;
        } else {
            ++c;
        }
    }

    // Status 0 gives no cancel button. Status 3 gives a full-width bar along the sub-panel's
    // bottom, 46 × scale tall. Any other value gives a 46-point square in the top-left corner.
    if (m_cancalButtonStatus != 0) {
        const QRectF frame = m_cancalButtonStatus == 3
            ? QRectF(0, subHeight - 46 * m_cancelBtnScale, W, 46 * m_cancelBtnScale)
            : QRectF(10, 10, 46, 46);
        m_cancelButton = new ui::Button(frame);
        m_cancelButton->setBackgroundColor(Qt::transparent);
        m_cancelButton->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(theme::barBackground())));
        m_cancelButton->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(Qt::white)),
                                           ui::ControlStateHighlighted);
        m_cancelButton->setTitle(QStringLiteral("取消"));
        m_cancelButton->setTitleColor(theme::tertiaryText());
        m_cancelButton->setFont(ui::Font::systemFont(17));
        m_cancelButton->onTouchUpInside = platform::guard(this, [this] { cancelButtonClick(); });
        m_shareSubBgView->addSubview(m_cancelButton);
    }

    // The panel is added only when a host exists and it is not already there, so repeated rebuilds
    // do not re-add it.
    if (ui::View *host = window(); host && superview() != host)
        host->addSubview(this);
    addNoticeHUD();
}

void ShareView::showView()
{
    // The flag is set before animating, so a hideView completion still in flight sees it and keeps
    // the panel.
    m_isShow = true;
    // The delegate hears of the appearance only if it implements didShareTouchedDelegate and
    // answers yes.
    if (auto *delegate = dynamic_cast<didShareTouchedDelegate *>(m_shareDelegate.data());
        delegate && delegate->answersShareViewDidAppaer())
        delegate->shareViewDidAppaer(nullptr);
    setAlpha(1);
    ui::animate(kAnimationSeconds, [this] {
        // An earlier hide may have removed the panel from the window; it is reattached here.
        if (!superview()) {
            if (ui::View *host = window())
                host->addSubview(this);
        }
        if (m_shareBgView)
            m_shareBgView->setAlpha(0.5);
        if (m_shareSubBgView) {
            // Aligns the sub-panel's bottom with the panel's bottom edge; mode 1 uses the frame's
            // width as that edge. For example, a height of 568 and a sub-panel of 292 put the
            // sub-panel's top at 276.
            const double edge = m_shareStatus == 1 ? frame().width() : height();
            QRectF sub = m_shareSubBgView->frame();
            sub.moveTop(edge - sub.height());
            m_shareSubBgView->setFrame(sub);
        }
    });
}

void ShareView::hideView()
{
    if (m_sendWeiboView)
        m_sendWeiboView->hideShareView();
    m_isShow = false;
    ui::animate(kAnimationSeconds, [this] {
        if (m_shareSubBgView) {
            QRectF sub = m_shareSubBgView->frame();
            // Sends the sub-panel back to 100 points below the bottom edge, where configureUI
            // first placed it.
            sub.moveTop(frame().top() + height() + 100);
            m_shareSubBgView->setFrame(sub);
        }
    });
    // Both animations have the same length; only the backdrop fade's completion removes the panel.
    ui::animate(
        kAnimationSeconds,
        [this] {
            if (m_shareBgView)
                m_shareBgView->setAlpha(0);
        },
        platform::guard(this, [this](bool) {
            // A panel shown again meanwhile stays.
            if (m_isShow)
                return;
            setAlpha(0);
            removeFromSuperview();
        }));
}

void ShareView::cancelButtonClick()
{
    hideView();
}

void ShareView::didVodTouched()
{
    // Unlike the cancel button, a backdrop tap also tells the delegate the panel disappeared,
    // passing the key window.
    hideView();
    if (auto *delegate = dynamic_cast<didShareTouchedDelegate *>(m_shareDelegate.data());
        delegate && delegate->answersShareViewWDidDisAppaer()) {
        m_isShow = false;
        delegate->shareViewWDidDisAppaer(ui::Window::keyWindow());
    }
}

void ShareView::shareButtonClick(const QString &content)
{
    // The panel starts hiding before the road opens its page or sheet.
    hideView();
    didShareTouched(0, content);
}

void ShareView::addNoticeHUD()
{
    // Any earlier HUD is removed and deleted first, so each panel keeps at most one HUD. With no
    // key window none is made, and showNoticeWithTitle tries again later.
    if (m_shareProgress) {
        m_shareProgress->removeFromSuperview();
        m_shareProgress->deleteLater();
    }
    ui::Window *window = ui::Window::keyWindow();
    if (!window)
        return;
    ui::View *host = window->overlay(QStringLiteral("hud"));
    m_shareProgress = new ui::HUD(host);
    m_shareProgress->setMode(ui::HUD::Mode::Text);
    host->addSubview(m_shareProgress);
}

void ShareView::showNoticeWithTitle(const QString &title, const QString &subTitle)
{
    // Nothing shows when both texts are empty. Otherwise the text HUD appears and hides itself
    // after kNoticeSeconds.
    if (title.isEmpty() && subTitle.isEmpty())
        return;
    if (!m_shareProgress)
        addNoticeHUD();
    if (!m_shareProgress)
        return;
    m_shareProgress->setLabelText(title);
    m_shareProgress->setDetailsLabelText(subTitle);
    m_shareProgress->show(true);
    m_shareProgress->hide(true, kNoticeSeconds);
}

void ShareView::reloadSelfVale(const platform::Notification &notification)
{
    const QString value = notification.userInfo.value(QStringLiteral("value")).toString();
    // An answer is shown at most once: the waiting mark is cleared first, so a repeat notification
    // is ignored. An empty value changes nothing.
    if (value.isEmpty() || s_awaitingAnswer != this)
        return;
    s_awaitingAnswer.clear();
    showNoticeWithTitle(value, QString());
}

void ShareView::awaitPlatformAnswer()
{
    // Only one panel waits at a time; marking this one replaces any earlier mark. A destroyed
    // panel's mark clears itself through the QPointer.
    s_awaitingAnswer = this;
}

void ShareView::changeView(QObject *viewOrController)
{
    // qobject_cast picks the path. A compose sheet goes onto the window, any other ViewController
    // goes to shareViewShow in the current mode, and anything else is ignored.
    if (auto *sheet = qobject_cast<SendWeiboViewController *>(viewOrController)) {
        m_sendWeiboView = sheet;
        sheet->setSendWeiboViewTouchedDelegate(this);
        sheet->removeFromSuperview();
        // The sheet is laid out before it is attached, and keyboardshow runs only once it is in
        // the overlay.
        sheet->conFigureUI();
        // The sheet goes where the window's sheets go, so the action sheet it opens shows above it.
        if (ui::Window *window = ui::Window::keyWindow())
            window->overlay(QStringLiteral("sheet"))->addSubview(sheet);
        sheet->keyboardshow();
        return;
    }
    if (auto *controller = qobject_cast<ui::ViewController *>(viewOrController))
        shareViewShow(controller, m_shareStatus);
}

void ShareView::shareViewShow(ui::ViewController *controller, int mode)
{
    if (!controller)
        return;
    // Mode 0 pushes onto m_controller's top page. Mode 1 wraps the page in a navigation controller
    // with its bar hidden and presents it from m_parent. If the needed controller is gone, or the
    // mode is another value, the page is deleted.
    if (mode == 0 && m_controller) {
        Navigator::show(controller, m_controller->topViewController());
    } else if (mode == 1 && m_parent) {
        auto *navigation = new ui::NavigationController(controller);
        navigation->setNavigationBarHidden(true);
        Navigator::show(navigation, m_parent, ScreenRoute::Presentation::Present);
    } else {
        controller->deleteLater();
    }
}

double ShareView::rotationAngle(int from, int to)
{
    // Returns radians for the turn between two orientation codes. From 1 to 4 gives -π/2, from 2
    // to 3 gives -3π/2, from 2 to 4 gives 3π/2, and from 3 to any code gives -π/2.
    switch (from) {
    case 1:
    case 5:
    case 6:
        return to == 4 ? -M_PI_2 : M_PI_2;
    case 2:
        if (to == 3)
            return -3 * M_PI_2;
        return to == 4 ? 3 * M_PI_2 : M_PI_2;
    case 3:
        return -M_PI_2;
    default:
        return M_PI_2;
    }
}

void ShareView::deviceOrientationChanged()
{
    // Acts only in full-screen mode, never on iPad models, and only for orientations 3 or 4 that
    // differ from the last rebuild's.
    if (m_shareStatus == 0)
        return;
    const platform::Device &device = platform::Device::current();
    if (device.modelIdentifier().contains(QLatin1String("iPad")))
        return;
    const int orientation = int(device.orientation());
    if ((orientation != 3 && orientation != 4) || orientation == m_lastStatusBarOrientation)
        return;
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarOrientation(device.orientation());
    // The rotation starts from the orientation of the last rebuild; it is not moved on here.
    const double angle = rotationAngle(m_lastStatusBarOrientation, orientation);
    // The transform is reset and then set, so the rotation replaces any earlier one instead of
    // adding to it. The turn lasts 0.6 seconds.
    ui::animate(2 * 0.3, [this, angle] {
        setTransform(QTransform());
        setTransform(QTransform().rotateRadians(angle));
    });
}
