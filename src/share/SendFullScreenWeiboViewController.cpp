/*
 * Builds and runs the full-screen status composer. viewDidLoad lays out a custom top bar, a text
 * area, an optional thumbnail, a hidden location row and a counter, then adds the sending notice.
 * The shared compose behaviour comes from WeiboComposeSheet, which the constructor wires to four
 * callbacks defined here. Keyboard and locating notifications are subscribed in viewWillAppear and
 * dropped in viewWillDisappear and the destructor, so the layout follows the keyboard only while
 * the screen is visible. Posting goes through m_send, whose takeTap check stops a repeated send.
 */
#include "share/SendFullScreenWeiboViewController.h"

#include "core/Theme.h"
#include "share/ShareLocationView.h"
#include "share/SinaWeibo.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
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

// Grey background of the location row.
const QColor kLocationViewColour { 0xCE, 0xCE, 0xCE };

} // namespace

// Built afresh on each call from the running app's display name, so it follows the name the user
// sees; the address is appended directly after " 客户端" with no separator.
QString SendFullScreenWeiboViewController::attribution()
{
    return QStringLiteral("分享自 @") + platform::AppInfo::current().displayName() + QStringLiteral(" 客户端")
        + QStringLiteral("http://127.0.0.1:8765/");
}

// The callbacks reach WeiboComposeSheet in this order: hide the sending notice, show a notice with
// a title and no detail, leave the screen, and redraw the location row.
SendFullScreenWeiboViewController::SendFullScreenWeiboViewController()
    : WeiboComposeSheet(this,
                        { [this] { hideviewNoticeHUD(); }, [this](const QString &title) { showNoticeWithTitle(title, QString()); },
                          [this] { back(); }, [this] { refreshLocationComponent(); } })
{
}

SendFullScreenWeiboViewController::~SendFullScreenWeiboViewController()
{
    // The subscriptions made in viewWillAppear are released first, so none of their handlers runs
    // against a screen being torn down; then the text view gives up the keyboard if it still holds
    // it.
    m_observers.clear();
    if (m_shareTextView && m_shareTextView->isFirstResponder())
        m_shareTextView->resignFirstResponder();
}

void SendFullScreenWeiboViewController::viewDidLoad()
{
    m_send.tencentOAuth();
    ui::View *root = view();
    const double W = root->width();

    buildBar(*root);

    root->setBackgroundColor(theme::lightFill());
    m_isRemoveImage = false;

    // Content starts under the 64-point bar, so buildBar has to run before this.
    const double barBottom = m_headerViewHeight;
    // On a tall screen the area grows with the screen: a 568-high screen gives a 568 - 272 = 296
    // high background and a 296 - 130 = 166 high text area. Otherwise both heights are fixed at
    // 200 and 80.
    if (isTallPhoneScreen()) {
        m_shareBgView = new ui::View(QRectF(0, barBottom, W, screenHeight() - 272));
        m_textImg = new ui::View(QRectF(7, 8, 313, m_shareBgView->height() - 130));
    } else {
        m_shareBgView = new ui::View(QRectF(0, barBottom, W, 200));
        m_textImg = new ui::View(QRectF(7, 7, 313, 80));
    }
    m_shareBgView->setBackgroundColor(Qt::transparent);
    m_textImg->setBackgroundColor(Qt::transparent);
    root->addSubview(m_shareBgView);
    m_shareBgView->addSubview(m_textImg);

    makeTextView(QRectF(QPointF(0, 0), m_textImg->bounds().size()), m_textImg);
    // A thumbnail with a one-point white border is added only when an image is to be shared.
    if (!m_imageShare.isNull()) {
        makeThumbnail(QRectF(15, 10, 65, 50), QSizeF(130, 100), m_shareBgView);
        m_shareImage->setBorderColor(Qt::white);
        m_shareImage->setBorderWidth(1);
    }

    // The row starts hidden, and only refreshLocationComponent shows it once a place is known. Its
    // button sits one point above the row's top.
    m_shareLocationView = new ShareLocationView(QRectF(13, 185, 270, 28));
    m_shareLocationView->setBackgroundColor(kLocationViewColour);
    m_shareLocationView->setHidden(true);
    m_shareLocationView->locationLabel()->setFont(ui::Font::systemFont(14));
    m_shareLocationView->locationLabel()->setTextColor(theme::tertiaryText());
    ui::Button *locationBtn = m_shareLocationView->locationBtn();
    locationBtn->setFrame(QRectF(QPointF(0, -1), locationBtn->frame().size()));
    locationBtn->onTouchUpInside = platform::guard(this, [this] { locationBtnClick(); });
    m_shareBgView->addSubview(m_shareLocationView);

    // The counter sits 6 points below the location row's top. It starts at the text limit until
    // refreshCounter sets the real figure.
    m_counterLabel = new ui::Label(QRectF(270, m_shareLocationView->frame().y() + 6, 30, 15));
    m_counterLabel->setBackgroundColor(Qt::transparent);
    m_counterLabel->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 15));
    m_counterLabel->setTextColor(theme::bodyText());
    m_counterLabel->setTextAlignment(ui::TextAlignment::Center);
    m_counterLabel->setText(QString::number(WeiboComposeRules::kLimit));
    m_shareBgView->addSubview(m_counterLabel);
    refreshCounter();

    m_shareViewNoticeHUD = new ui::HUD(root);
    m_shareViewNoticeHUD->setMargin(30);
    m_shareViewNoticeHUD->setLabelText(QStringLiteral("正在分享"));
    root->addSubview(m_shareViewNoticeHUD);
    addNoticeHUD();
}

void SendFullScreenWeiboViewController::buildBar(ui::View &root)
{
    const double W = root.width();
    // The bar is 64 high with a 44-high content band, which leaves 20 points above for the status
    // area.
    m_headerViewHeight = 64;
    m_headerContentsHeight = 44;
    auto *bar = new ui::NavigationBar(QRectF(0, 0, W, m_headerViewHeight));
    root.addSubview(bar);

    auto *title = new ui::Label();
    title->setFont(ui::Font::systemFont(19));
    title->setTextColor(theme::accentBlue());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(Qt::transparent);
    title->setText(QStringLiteral("分享到 %1").arg(m_platInfo));
    // The title gets the bar width less 112 points for the buttons, and a title that fits gains 4
    // points of slack. With W = 320 the limit is 208: a 150-wide title becomes 154. A 250-wide
    // title is cut to 208 and gains nothing, because 208 > 204.
    const double limit = W - 112;
    double textWidth = std::min(limit, QFontMetricsF(title->font()).horizontalAdvance(title->text()));
    if (textWidth <= limit - 4)
        textWidth += 4;
    title->setFrame(QRectF(0, 0, textWidth, m_headerContentsHeight));
    // The 10-point drop centres the title in the content band: the bar's centre is at 32, and 42 =
    // 20 + 44 / 2.
    title->setCenter(QPointF(bar->frame().center().x(), bar->frame().center().y() + 10));
    title->setShadowColor(Qt::white);
    title->setShadowOffset(QSizeF(0, 1));
    bar->addSubview(title);

    // Both buttons start at y = 64 - 44 = 20, just under the status area.
    m_leftButton = new ui::Button(QRectF(1, m_headerViewHeight - m_headerContentsHeight, 45, m_headerContentsHeight));
    m_leftButton->setImage(packaged(QStringLiteral("navbar-icon-cancel.png")));
    m_leftButton->setImage(packaged(QStringLiteral("navbar-icon-cancel-active.png")), ui::ControlStateHighlighted);
    m_leftButton->onTouchUpInside = platform::guard(this, [this] { didTopLeftButtonTouched(); });
    bar->addSubview(m_leftButton);

    m_rightButton = new ui::Button(QRectF(274, m_headerViewHeight - m_headerContentsHeight, 45, m_headerContentsHeight));
    m_rightButton->setImage(packaged(QStringLiteral("navbar-icon-submit.png")));
    m_rightButton->setImage(packaged(QStringLiteral("navbar-icon-submit-active.png")), ui::ControlStateHighlighted);
    m_rightButton->onTouchUpInside = platform::guard(this, [this] { didTopRightButtonTouched(); });
    bar->addSubview(m_rightButton);

    auto *line = new ui::View(QRectF(0, m_headerViewHeight - 0.5, W, 0.5));
    QColor lineColor = theme::bodyText();
    lineColor.setAlphaF(0.4f);
    line->setBackgroundColor(lineColor);
    bar->addSubview(line);
}

void SendFullScreenWeiboViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Old tokens are dropped before subscribing again, so repeated appearances do not stack
    // duplicate handlers.
    m_observers.clear();
    auto &center = platform::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(ui::Keyboard::WillShowNotification, [this](const platform::Notification &n) {
        const QRectF keyboard = n.userInfo.value(ui::Keyboard::FrameEndKey).toRectF();
        platform::Log::line(QStringLiteral("kbFrame.size.height %1").arg(keyboard.height(), 0, 'f', 6));
        layoutForKeyboard(keyboard.height());
    }));
    m_observers.push_back(center.addObserver(ui::Keyboard::WillHideNotification,
                                             [this](const platform::Notification &) { layoutForKeyboard(216); }));
    m_observers.push_back(center.addObserver(WeiboComposeRules::kLocatingCompleted,
                                             [this](const platform::Notification &) { m_send.locateCompleted(); }));
    m_observers.push_back(center.addObserver(WeiboComposeRules::kLocatingFailed,
                                             [this](const platform::Notification &) { didLocateFailed(); }));
    if (m_shareTextView && !m_shareTextView->isFirstResponder())
        m_shareTextView->becomeFirstResponder();
}

void SendFullScreenWeiboViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Subscriptions end and locating stops as the screen leaves; viewWillAppear sets the
    // subscriptions up again.
    m_observers.clear();
    m_send.locator().stopLocating();
}

void SendFullScreenWeiboViewController::layoutForKeyboard(double keyboardHeight)
{
    if (!m_shareLocationView)
        return;
    // The usable height is the screen less the keyboard, the 20-point status area and 44 points.
    // With a 568-high screen and a 216-high keyboard, usable is 288 and the location row's top is
    // 288 - 10 - 28 = 250. The counter's top is then 257, and a 50-high thumbnail's top is 288 -
    // 10 - 28 - 18 - 50 = 182.
    const double usable = screenHeight() - keyboardHeight - 20 - 44;
    ui::animate(0.35, [this, usable] {
        QRectF row = m_shareLocationView->frame();
        row.moveTop(usable - 10 - 28);
        m_shareLocationView->setFrame(row);
        if (m_shareImage) {
            QRectF thumb = m_shareImage->frame();
            thumb.moveTop(usable - 10 - row.height() - 18 - thumb.height());
            m_shareImage->setFrame(thumb);
        }
        if (m_counterLabel) {
            QRectF counter = m_counterLabel->frame();
            counter.moveTop(row.y() + 7);
            m_counterLabel->setFrame(counter);
        }
    });
}

void SendFullScreenWeiboViewController::didTopLeftButtonTouched()
{
    back();
}

void SendFullScreenWeiboViewController::didTopRightButtonTouched()
{
    sendShareRequest();
}

void SendFullScreenWeiboViewController::back()
{
    // A full-screen presentation is dismissed. Otherwise the screen is popped only while it is the
    // top of its navigation controller, so a call arriving after another screen was pushed does
    // nothing.
    if (m_isFullScreen) {
        dismissViewController(true);
    } else if (m_controller && m_controller->topViewController() == this) {
        m_controller->popViewController(true);
    }
}

void SendFullScreenWeiboViewController::hideviewNoticeHUD()
{
    if (m_shareViewNoticeHUD)
        m_shareViewNoticeHUD->hide(true);
}

void SendFullScreenWeiboViewController::sendShareRequest()
{
    // When takeTap refuses, nothing is posted and no notice is shown.
    if (!m_send.takeTap())
        return;
    if (m_shareViewNoticeHUD) {
        view()->bringSubviewToFront(m_shareViewNoticeHUD);
        m_shareViewNoticeHUD->show(true);
    }
    // The status comes from a callable handed to post. An empty editor or a missing text view
    // yields the attribution sentence.
    const auto status = [this] {
        const QString text = m_shareTextView ? m_shareTextView->text() : QString();
        return text.isEmpty() ? attribution() : text;
    };
    m_send.send(post(status), [this] {
        if (m_shareTextView)
            m_shareTextView->resignFirstResponder();
    });
}

void SendFullScreenWeiboViewController::didLocateFailed()
{
    if (m_shareLocationView)
        m_shareLocationView->setHidden(true);
    m_send.locateFailed();
}

void SendFullScreenWeiboViewController::refreshLocationComponent()
{
    if (!m_shareLocationView || !m_send.refreshLocationRow(*m_shareLocationView))
        return;
    ui::Label *label = m_shareLocationView->locationLabel();
    // This first frame fixes the label's y of 8 and height of 12, which the later frames reuse.
    label->setFrame(QRectF(30, 8, 0, 12));
    // The label is as wide as its text, up to 300. The row is that width plus 40, capped at 250,
    // and at the cap the label is cut to 222. A 100-wide place name gives a 140-wide row. A
    // 240-wide name gives 240 + 28 = 268 > 250, so the row is 250 and the label 222 (28 + 222 =
    // 250).
    const double textWidth = std::min(300.0, QFontMetricsF(label->font()).horizontalAdvance(label->text()));
    label->setFrame(QRectF(28, label->frame().y(), textWidth, label->frame().height()));
    QRectF row = m_shareLocationView->frame();
    row.setWidth(textWidth + 40);
    if (textWidth + 28 > 250) {
        row.setWidth(250);
        label->setFrame(QRectF(label->frame().x(), label->frame().y(), 222, label->frame().height()));
    }
    m_shareLocationView->setFrame(row);
    m_shareLocationView->setHidden(false);
}

void SendFullScreenWeiboViewController::keepEditing()
{
    if (m_shareTextView)
        m_shareTextView->becomeFirstResponder();
}
