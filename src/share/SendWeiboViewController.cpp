/*
 * Shows the compact share sheet as a view laid over the window. conFigureUI builds a dim backdrop
 * and a panel parked below the screen. The keyboard's will-show notice then slides the panel up
 * onto the keyboard and shrinks the window's root view behind it. Closing runs the reverse
 * animation and then removes the view. Compose logic comes from WeiboComposeSheet through four
 * callbacks, and each post joins the editor text with the shared address.
 */
#include "share/SendWeiboViewController.h"

#include "core/Theme.h"
#include "share/ShareLocationView.h"
#include "share/SinaWeibo.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/Animation.h"

#include <QtGui/QColor>
#include <QtGui/QFontMetricsF>

namespace {

// Background of the sliding panel.
const QColor kShowViewColour { 0xF2, 0xF2, 0xF2 };

// May return null when there is no key window, so every caller checks.
ui::View *windowRootView()
{
    ui::Window *window = ui::Window::keyWindow();
    return window ? window->rootView() : nullptr;
}

} // namespace

SendWeiboViewController::SendWeiboViewController(const QRectF &frame)
    : ui::View(frame)
    , WeiboComposeSheet(this,
                        { [this] { hideviewNoticeHUD(); }, [this](const QString &title) { showNoticeWithTitle(title, QString()); },
                          [this] { didCloseButtonClick(); }, [this] { refreshLocationComponent(); } })
{
    // Keyboard notices drive the panel's entrance, so they are subscribed from construction.
    // Locating notices go straight to m_send.
    observeKeyboard();
    auto &center = platform::NotificationCenter::defaultCenter();
    m_locationObservers.push_back(center.addObserver(WeiboComposeRules::kLocatingCompleted,
                                                     [this](const platform::Notification &) { m_send.locateCompleted(); }));
    m_locationObservers.push_back(center.addObserver(WeiboComposeRules::kLocatingFailed,
                                                     [this](const platform::Notification &) { m_send.locateFailed(); }));
}

SendWeiboViewController::~SendWeiboViewController()
{
    m_keyboardObservers.clear();
    m_locationObservers.clear();
    if (m_shareTextView && m_shareTextView->isFirstResponder())
        m_shareTextView->resignFirstResponder();
    // keyboardWillShow leaves the window's root view scaled to 95% by 94%, so the scale is undone
    // here.
    if (ui::View *root = windowRootView())
        root->setTransform(QTransform());
}

void SendWeiboViewController::observeKeyboard()
{
    m_keyboardObservers.clear();
    auto &center = platform::NotificationCenter::defaultCenter();
    m_keyboardObservers.push_back(center.addObserver(ui::Keyboard::WillShowNotification,
                                                     [this](const platform::Notification &n) { keyboardWillShow(n); }));
    m_keyboardObservers.push_back(center.addObserver(ui::Keyboard::WillHideNotification, [](const platform::Notification &) {}));
}

void SendWeiboViewController::conFigureUI()
{
    // Old children are removed and deleted, so conFigureUI can run again without stacking a second
    // panel.
    for (ui::View *child : subviews()) {
        child->removeFromSuperview();
        child->deleteLater();
    }
    const double W = width();
    const double H = height();
    // The sheet and the backdrop start invisible. A tap on the backdrop closes the sheet.
    setAlpha(0);
    m_bgView = new ui::View(bounds());
    m_bgView->setBackgroundColor(Qt::black);
    m_bgView->setAlpha(0);
    m_bgView->addGestureRecognizer(new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &) { didCloseButtonClick(); }));
    addSubview(m_bgView);

    // The panel starts a full panel height below the bottom edge, out of sight, until
    // keyboardWillShow moves it.
    m_showView = new ui::View(QRectF(0, H + kPanelHeight, W, kPanelHeight));
    m_showView->setBackgroundColor(kShowViewColour);
    addSubview(m_showView);

    buildPanelHead(W);

    m_send.tencentOAuth();

    m_isRemoveImage = false;
    m_textImg = new ui::View(QRectF(15, 45, W - 30, 80));
    m_textImg->setBorderColor(theme::border());
    m_textImg->setBorderWidth(1);
    m_textImg->setBackgroundColor(theme::lightFill());
    m_showView->addSubview(m_textImg);

    const QRectF box = m_textImg->bounds();
    // The text view leaves 86 points on the right for the thumbnail. With W = 320 the box is 290
    // wide, so the text is 204 wide and a 65-wide thumbnail sits at x = 218. Without an image the
    // text takes the whole box.
    makeTextView(QRectF(0, 0, box.width() - 86, box.height()), m_textImg);
    if (!m_imageShare.isNull()) {
        makeThumbnail(QRectF(box.width() - 72, 7, 65, 65), QSizeF(130, 130), m_textImg);
    } else {
        m_shareTextView->setFrame(QRectF(0, 0, box.width(), box.height()));
    }

    // The location row is 40 points narrower than the text area, which leaves room for the counter
    // at W - 40.
    m_shareLocationView = new ShareLocationView(QRectF(0, m_textImg->frame().bottom(), box.width() - 40, 30));
    ui::Button *locationBtn = m_shareLocationView->locationBtn();
    locationBtn->setBackgroundColor(Qt::transparent);
    locationBtn->setFrame(QRectF(5, 0, 30, 30));
    locationBtn->setImageEdgeInsets(ui::EdgeInsets { 0, 10, 0, 0 });
    locationBtn->onTouchUpInside = platform::guard(this, [this] { locationBtnClick(); });
    m_showView->addSubview(m_shareLocationView);

    m_counterLabel = new ui::Label(QRectF(W - 40, m_textImg->frame().bottom() + 7, 40, 15));
    m_counterLabel->setBackgroundColor(Qt::transparent);
    m_counterLabel->setFont(ui::Font::systemFont(15));
    m_counterLabel->setTextColor(theme::bodyText());
    m_counterLabel->setTextAlignment(ui::TextAlignment::Left);
    m_counterLabel->setText(QString::number(WeiboComposeRules::kLimit));
    m_showView->addSubview(m_counterLabel);
    refreshCounter();

    m_viewNoticeHUD = new ui::HUD(this);
    m_viewNoticeHUD->setMargin(30);
    // On shorter screens the notice does not fill the sheet; it takes a 160-high band at y = 100.
    if (!isTallPhoneScreen()) {
        m_viewNoticeHUD->setFillsSuperview(false);
        m_viewNoticeHUD->setFrame(QRectF(0, 100, W, 160));
    }
    m_viewNoticeHUD->setLabelText(QStringLiteral("正在分享"));
    addSubview(m_viewNoticeHUD);

    addNoticeHUD();
    // Asking for the keyboard last fires the will-show notice that brings the panel in.
    keyboardshow();
}

void SendWeiboViewController::buildPanelHead(double W)
{
    m_closeButton = new ui::Button(QRectF(0, 0, 44, 44));
    m_closeButton->setBackgroundImage(packaged(QStringLiteral("bv_nav_cancel_nor.png")));
    m_closeButton->setImage(packaged(QStringLiteral("bv_nav_cancel_pre.png")), ui::ControlStateHighlighted);
    m_closeButton->onTouchUpInside = platform::guard(this, [this] { didCloseButtonClick(); });
    m_showView->addSubview(m_closeButton);

    m_titleLabel = new ui::Label(QRectF(0, 13, W, 18));
    m_titleLabel->setFont(ui::Font::systemFont(18));
    m_titleLabel->setTextColor(theme::bodyText());
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_showView->addSubview(m_titleLabel);

    m_sureButton = new ui::Button(QRectF(W - 44, 0, 44, 44));
    m_sureButton->setBackgroundImage(packaged(QStringLiteral("bv_nav_submit_nor.png")));
    m_sureButton->setImage(packaged(QStringLiteral("bv_nav_submit_pre@.png")), ui::ControlStateHighlighted);
    m_sureButton->onTouchUpInside = platform::guard(this, [this] { sendShareRequest(); });
    m_showView->addSubview(m_sureButton);
}

void SendWeiboViewController::keyboardshow()
{
    if (m_shareTextView && !m_shareTextView->isFirstResponder())
        m_shareTextView->becomeFirstResponder();
}

bool SendWeiboViewController::pointInside(const QPointF &point) const
{
    // Points inside the panel's frame count as inside even when the base test rejects them.
    return ui::View::pointInside(point) || (m_showView && m_showView->frame().contains(point));
}

void SendWeiboViewController::keyboardWillShow(const platform::Notification &notification)
{
    if (!m_showView)
        return;
    setHidden(false);
    // The panel's bottom meets the keyboard's top at y = screenHeight - keyboardHeight -
    // kPanelHeight. With a 568-high screen and a 216-high keyboard, the panel ends at 352. The
    // title is set each time the keyboard shows.
    const double keyboardHeight = notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height();
    m_titleLabel->setText(QStringLiteral("分享到 %1").arg(m_platInfo));
    const double W = width();
    ui::animate(0.35, [this, keyboardHeight, W] {
        if (m_bgView)
            m_bgView->setAlpha(0.5);
        setAlpha(1);
        if (ui::View *root = windowRootView())
            root->setTransform(QTransform::fromScale(0.95, 0.94));
        m_showView->setFrame(QRectF(0, screenHeight() - keyboardHeight - kPanelHeight, W, kPanelHeight));
    });
}

void SendWeiboViewController::hiddenKeyborad()
{
    if (m_shareTextView && m_shareTextView->isFirstResponder())
        m_shareTextView->resignFirstResponder();
    // With the keyboard observers gone, a keyboard opened later cannot bring the sheet back until
    // observeKeyboard runs again.
    m_keyboardObservers.clear();
}

void SendWeiboViewController::didCloseButtonClick()
{
    hideShareView();
}

void SendWeiboViewController::hideShareView()
{
    hiddenKeyborad();
    m_send.locator().stopLocating();
    // Without a superview there is nothing to animate, but locating has already been stopped
    // either way.
    if (!superview())
        return;
    const double W = width();
    ui::animate(
        0.35,
        [this, W] {
            if (ui::View *root = windowRootView())
                root->setTransform(QTransform());
            if (m_bgView)
                m_bgView->setAlpha(0);
            if (m_showView)
                m_showView->setFrame(QRectF(0, screenHeight() + kPanelHeight, W, kPanelHeight));
        },
        platform::guard(this, [this](bool) {
            // After the slide-out ends, the view is made invisible and taken off its superview.
            setAlpha(0);
            removeFromSuperview();
        }));
}

void SendWeiboViewController::hideviewNoticeHUD()
{
    if (m_viewNoticeHUD)
        m_viewNoticeHUD->hide(true);
}

void SendWeiboViewController::sendShareRequest()
{
    // When takeTap refuses, nothing is posted and the notice is left as it is.
    if (!m_send.takeTap())
        return;
    if (m_viewNoticeHUD) {
        // The notice label is reset to its sending text before it is shown.
        m_viewNoticeHUD->setLabelText(QStringLiteral("正在分享"));
        bringSubviewToFront(m_viewNoticeHUD);
        m_viewNoticeHUD->show(true);
    }
    // The status is the editor text, a space, then m_shareUrl, so "hi" becomes "hi " followed by
    // the address. An empty editor still gives the leading space.
    m_send.send(post([this] { return QStringLiteral("%1 %2").arg(m_shareTextView ? m_shareTextView->text() : QString(), m_shareUrl); }));
}

// Location

void SendWeiboViewController::refreshLocationComponent()
{
    if (!m_shareLocationView || !m_send.refreshLocationRow(*m_shareLocationView))
        return;
    ui::Button *button = m_shareLocationView->locationBtn();
    ui::Label *label = m_shareLocationView->locationLabel();
    label->setFrame(QRectF(40, 4, 52, 21));
    const double textWidth = std::min(300.0, QFontMetricsF(label->font()).horizontalAdvance(label->text()));
    // The label starts 2 points right of the button (x = 5 + 30 + 2 = 37) and is as wide as its
    // text, up to 300.
    label->setFrame(QRectF(button->frame().right() + 2, 4, textWidth, 21));
}

void SendWeiboViewController::didRemoveImage()
{
    // Once the picture is gone, the text view widens to the whole box and takes the 86 points the
    // thumbnail held.
    if (m_shareTextView && m_textImg)
        m_shareTextView->setFrame(QRectF(QPointF(0, 0), m_textImg->bounds().size()));
}
