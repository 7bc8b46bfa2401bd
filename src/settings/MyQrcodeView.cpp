/*
 * Runs the one shared QR code popup. Its dim layer and card are not its own subviews: they are
 * added to the key window's "sheet" overlay, either at construction or on the first show. A tap
 * recognizer on the dim layer calls Actiondo. show brings both layers to the front and drops the
 * card from above the screen to 30 below centre, then settles it at centre. Actiondo removes the
 * tap, lifts the card, then drops it off the bottom while fading. It parks the card above the
 * screen and attaches the tap again, so a tap during the exit is ignored.
 */
#include "settings/MyQrcodeView.h"

#include "core/Theme.h"
#include "shell/AppDelegate.h"
#include "shell/QBCommonViewController.h"

#include "core/config/Json_Decoder.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <mutex>

namespace {

const QColor kCodePanel { 0xff, 0xff, 0xff }; // behind the code

// Returned by reference so callers can both read and reset the single popup slot.
MyQrcodeView *&popup()
{
    static MyQrcodeView *view = nullptr;
    return view;
}

// Serializes shareLoadingView and resetForTesting around the popup slot.
std::mutex &popupLock()
{
    static std::mutex lock;
    return lock;
}

QSizeF screenSize()
{
    return platform::Device::current().screenSize();
}

// Prefers the application delegate's window and falls back to the platform's key window.
ui::Window *keyWindow()
{
    AppDelegate *app = AppDelegate::shared();
    return app && app->window() ? app->window() : ui::Window::keyWindow();
}

} // namespace

MyQrcodeView *MyQrcodeView::shareLoadingView()
{
    std::lock_guard lock(popupLock());
    // A popup whose window has gone is made again in the window there is now.
    if (popup() && (!popup()->bgView() || !popup()->erweimaView())) {
        delete popup();
        popup() = nullptr;
    }
    if (!popup()) {
        const QSizeF size = screenSize();
        // The popup covers the whole screen.
        popup() = new MyQrcodeView(QRectF(0, 0, size.width(), size.height()));
    }
    return popup();
}

void MyQrcodeView::resetForTesting()
{
    std::lock_guard lock(popupLock());
    delete popup();
    popup() = nullptr;
}

MyQrcodeView::MyQrcodeView(const QRectF &frame) : ui::View(frame)
{
    const double W = frame.width();
    const double H = frame.height();
    m_bgView = new ui::View(QRectF(0, 0, W, H));
    m_bgView->setBackgroundColor(Qt::black);
    // The dim layer starts fully transparent; show fades it to 0.5.
    m_bgView->setAlpha(0);

    // Centred horizontally and parked at -405, which is above the screen because the card is only
    // 312 tall.
    m_erweimaView = new ui::View(QRectF(W / 2 - kCardWidth / 2, kParkedY, kCardWidth, kCardHeight));
    m_erweimaView->setBackgroundColor(kCodePanel);
    m_erweimaView->setCornerRadius(5);
    m_erweimaView->setAlpha(1);

    m_title = new ui::Label(QRectF(15, 15, 242, 25));
    m_title->setText(QStringLiteral("分享%1").arg(platform::json::textOrEmpty(Json_Decoder::get_systemAppName())));
    m_title->setTextColor(theme::bodyText());
    m_title->setFont(ui::Font::boldSystemFont(15));
    m_erweimaView->addSubview(m_title);
    auto *line = new ui::View(QRectF(0, 50, kCardWidth, 1));
    line->setBackgroundColor(theme::border());
    m_erweimaView->addSubview(line);
    auto *scan = new ui::Label(QRectF(15, 61, 100, 15));
    scan->setText(QStringLiteral("扫描二维码下载"));
    scan->setFont(ui::Font::boldSystemFont(12));
    scan->setTextColor(theme::bodyText());
    m_erweimaView->addSubview(scan);
    // x 40.5 is (272 - 191) / 2, which centres the 191-point code in the card.
    m_qrcode = new ui::ImageView(QRectF(40.5, 86, 191, 191));
    m_qrcode->setImage(TopBar::packagedImage(QStringLiteral("bv_recommend_qrcode")));
    m_qrcode->setAlpha(1);
    m_erweimaView->addSubview(m_qrcode);

    // Without a window the two layers stay unparented until show adds them.
    if (ui::Window *window = keyWindow()) {
        ui::View *layer = window->overlay(QStringLiteral("sheet"));
        layer->addSubview(m_bgView);
        layer->addSubview(m_erweimaView);
    }
    m_tapGesture = new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &) { Actiondo(); });
    attachTap();
}

MyQrcodeView::~MyQrcodeView()
{
    // An attached recognizer belongs to the dim layer and goes with it.
    if (!m_tapAttached)
        delete m_tapGesture;
    // QPointer data() is null for a view already deleted, and deleting null does nothing.
    delete m_bgView.data();
    delete m_erweimaView.data();
}

void MyQrcodeView::attachTap()
{
    // The flag stops the recognizer from being added twice and records whether the dim layer now
    // holds it.
    if (m_bgView && !m_tapAttached) {
        m_bgView->addGestureRecognizer(m_tapGesture);
        m_tapAttached = true;
    }
}

void MyQrcodeView::detachTap()
{
    if (!m_tapAttached || !m_bgView)
        return;
    m_bgView->removeGestureRecognizer(m_tapGesture);
    m_tapAttached = false;
}

void MyQrcodeView::show()
{
    if (!m_bgView || !m_erweimaView)
        return;
    // Made before there was a window: laid into the window now.
    if (!m_bgView->superview()) {
        if (ui::Window *window = keyWindow()) {
            ui::View *layer = window->overlay(QStringLiteral("sheet"));
            layer->addSubview(m_bgView);
            layer->addSubview(m_erweimaView);
        }
    }
    // Back on top of the window's popups.
    if (ui::View *layer = m_bgView->superview()) {
        layer->bringSubviewToFront(m_bgView);
        layer->bringSubviewToFront(m_erweimaView);
    }
    // Reattaches in case show comes while the recognizer is detached.
    attachTap();
    const double H = screenSize().height();
    QRectF card = m_erweimaView->frame();
    // The card starts just above the top edge, whatever position the last exit left it in.
    card.moveTop(-kCardHeight);
    m_erweimaView->setFrame(card);
    // Guarded copies make the animation blocks do nothing if a layer is deleted while they run.
    QPointer<ui::View> dim = m_bgView;
    QPointer<ui::View> box = m_erweimaView;
    ui::animate(
        kShowSeconds,
        [dim, box, H] {
            if (!dim || !box)
                return;
            dim->setAlpha(0.5);
            box->setAlpha(1);
            QRectF frame = box->frame();
            // Example: for H 812 the card overshoots to 280, then the settle step moves it to 250,
            // which is (812-312)/2.
            frame.moveTop((H - kCardHeight) / 2 + 30);
            box->setFrame(frame);
        },
        [box, H](bool) {
            ui::animate(kSettleSeconds, [box, H] {
                if (!box)
                    return;
                QRectF frame = box->frame();
                frame.moveTop((H - kCardHeight) / 2);
                box->setFrame(frame);
            });
        });
}

void MyQrcodeView::Actiondo()
{
    if (!m_bgView || !m_erweimaView)
        return;
    // Detached first, so canDismiss is false and further taps do nothing until the exit ends.
    detachTap();
    const double H = screenSize().height();
    QPointer<ui::View> dim = m_bgView;
    QPointer<ui::View> box = m_erweimaView;
    QPointer<MyQrcodeView> self = this;
    ui::animate(
        kSettleSeconds,
        [box, H] {
            if (!box)
                return;
            QRectF frame = box->frame();
            // First it rises 20 above centre; the next step drops it to y = H, just below the
            // screen.
            frame.moveTop((H - kCardHeight) / 2 - 20);
            box->setFrame(frame);
        },
        [dim, box, self, H](bool) {
            ui::animate(
                kShowSeconds,
                [dim, box, H] {
                    if (!dim || !box)
                        return;
                    dim->setAlpha(0);
                    box->setAlpha(0);
                    QRectF frame = box->frame();
                    frame.moveTop(H);
                    box->setFrame(frame);
                },
                [box, self](bool) {
                    if (box) {
                        QRectF frame = box->frame();
                        // Parked above the screen for the next show. The tap is reattached only if
                        // the popup still exists.
                        frame.moveTop(-kCardHeight);
                        box->setFrame(frame);
                    }
                    if (self)
                        self->attachTap();
                });
        });
}
