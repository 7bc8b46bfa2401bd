/*
 * A single "more actions" sheet shared by the app. shareLoadingView creates it once, and
 * buildLayers puts a dimming background and a panel of five buttons into the key window's "sheet"
 * overlay. showView sets each button from the page's info and drops the panel in. A tap on the
 * background or a button hides it; a button also tells the delegate its index after a delay.
 * m_tapAttached records who owns the tap recognizer: the background while attached, this object
 * otherwise.
 */
#include "content/ShowView.h"

#include "content/ContextModel.h"

#include "core/Theme.h"
#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>

namespace {

const QColor kPanel { 0xff, 0xff, 0xff };
const QColor kCaptionText { 0x55, 0x55, 0x55 };
const QColor kSwitchedOffFill { 0x99, 0x99, 0x99 }; // the buttons that cannot be used here

struct ButtonSpec {
    const char *caption;
    const char *icon;
};

// The order fixes each button's index, which reaches the delegate: 0 comment, 1 favourite, 2
// share, 3 and 4 up and down.
constexpr ButtonSpec kButtons[] = {
    { "评论", "bv_detail_comment" }, { "收藏", "bv_detail_collect" }, { "分享", "bv_detail_share" },
    { "顶", "bv_detail_up" },        { "踩", "bv_detail_down" },
};

std::unique_ptr<ShowView> &instance()
{
    static std::unique_ptr<ShowView> view;
    return view;
}

// A missing key gives 0; the value is read as trimmed text, so " 1 " gives 1 while a bool true
// reads as "true" and gives 0.
int integer(const QVariantMap &info, const char *key)
{
    const QVariant value = info.value(QLatin1String(key));
    if (!value.isValid())
        return 0;
    return value.toString().trimmed().toInt();
}

// The hex colour's own alpha is replaced by `alpha`.
QColor colourOf(const QString &text, qreal alpha)
{
    QColor colour = UIColorExtend::hexChangeFloat(text);
    colour.setAlphaF(alpha);
    return colour;
}

ui::Image plain(const QColor &colour)
{
    return ui::Image(UIImageExtend::createImageWithColor(colour));
}

} // namespace

ShowView *ShowView::shareLoadingView()
{
    static QMutex lock;
    // The lock covers first creation; the sheet is sized to the device screen, and the post
    // routine, added once, deletes it when the application object goes.
    QMutexLocker locker(&lock);
    std::unique_ptr<ShowView> &view = instance();
    if (!view) {
        const QSizeF screen = platform::Device::current().screenSize();
        view.reset(new ShowView(QRectF(QPointF(0, 0), screen)));
        // Gone with the application rather than after it.
        static bool cleanupAdded = false;
        if (!cleanupAdded) {
            cleanupAdded = true;
            qAddPostRoutine([] { instance().reset(); });
        }
    }
    return view.get();
}

void ShowView::resetForTesting()
{
    std::unique_ptr<ShowView> &view = instance();
    if (!view)
        return;
    // A detached recognizer belongs to this object and is deleted; the layers live in the window's
    // overlay, not under this view, so they are removed separately.
    if (!view->m_tapAttached)
        delete view->m_tapGesture;
    view->m_tapGesture = nullptr;
    if (view->m_bgView)
        view->m_bgView->deleteLater();
    if (view->m_reallView)
        view->m_reallView->deleteLater();
    view.reset();
}

ShowView::ShowView(const QRectF &frame) : ui::View(frame)
{
    m_tapAttached = true; // nothing to drop yet
    buildLayers();
}

QSizeF ShowView::screenSize() const
{
    // The key window's size is preferred, and the device screen is used when there is none.
    if (ui::Window *window = ui::Window::keyWindow())
        return window->screenSize();
    return platform::Device::current().screenSize();
}

void ShowView::buildLayers()
{
    // An attached recognizer goes with its layer; a detached one is ours.
    if (!m_tapAttached)
        delete m_tapGesture;
    m_tapGesture = nullptr;
    m_tapAttached = false;
    ui::Window *window = ui::Window::keyWindow();
    // With no key window there are no layers and no recognizer, and showView then returns without
    // showing.
    if (!window)
        return;
    const QSizeF screen = window->screenSize();
    ui::View *host = window->overlay(QStringLiteral("sheet"));

    auto *bg = new ui::View(QRectF(QPointF(0, 0), screen));
    bg->setBackgroundColor(Qt::black);
    bg->setAlpha(0);
    bg->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tapGesture = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { Actiondo(); });
    bg->addGestureRecognizer(m_tapGesture);
    m_tapAttached = true;
    host->addSubview(bg);
    m_bgView = bg;

    // The panel starts transparent above the screen, at the screen centre minus 125.5 across.
    auto *panel = new ui::View(QRectF(screen.width() / 2 - 125.5, -kPanelSize, kPanelSize, kPanelSize));
    panel->setBackgroundColor(kPanel);
    panel->setCornerRadius(5);
    panel->setAlpha(0);
    host->addSubview(panel);
    m_reallView = panel;

    auto *title = new ui::Label(QRectF(15, 10, 100, 20));
    title->setText(QStringLiteral("更多操作"));
    title->setFont(ui::Font::boldSystemFont(20));
    title->setTextColor(theme::bodyText());
    title->setBackgroundColor(Qt::transparent);
    panel->addSubview(title);

    auto *separator = new ui::View(QRectF(0, 42, kPanelSize, 1));
    separator->setBackgroundColor(theme::border());
    panel->addSubview(separator);

    for (int i = 0; i < 5; ++i) {
        // Three buttons per row, 70 apart, with rows 92 apart: i = 4 is column 1, row 1, at (103,
        // 156), and its caption sits 53 below the button's top.
        const QRectF frame(33 + (i % 3) * 70, 64 + (i / 3) * 92, 45, 45);
        auto *button = new ui::Button(frame);
        button->setImage(TopBar::packagedImage(QLatin1String(kButtons[i].icon)));
        // button() looks a button up by this tag, its index + 1.
        button->setTag(i + 1);
        button->setObjectName(QLatin1String(kButtons[i].icon));
        button->onTouchUpInside = [this, button] { btnClick(button); };
        panel->addSubview(button);

        auto *caption = new ui::Label(QRectF(frame.x(), frame.y() + 45 + 8, frame.width(), 20));
        caption->setTextAlignment(ui::TextAlignment::Center);
        caption->setFont(ui::Font::boldSystemFont(14));
        caption->setTextColor(kCaptionText);
        caption->setBackgroundColor(Qt::transparent);
        caption->setText(QString::fromUtf8(kButtons[i].caption));
        caption->setTag(i + 1);
        panel->addSubview(caption);
    }
}

ui::Button *ShowView::button(int index) const
{
    return m_reallView ? qobject_cast<ui::Button *>(m_reallView->viewWithTag(index + 1)) : nullptr;
}

void ShowView::showView(const QVariantMap &info)
{
    // The layers went with their window: make them again in the current one.
    if (!m_bgView || !m_reallView || m_bgView->window() != ui::Window::keyWindow()) {
        if (m_bgView)
            m_bgView->deleteLater();
        if (m_reallView)
            m_reallView->deleteLater();
        buildLayers();
    }
    if (!m_reallView)
        return;
    const QString colour = info.value(QStringLiteral("BtnColor")).toString();
    const ui::Image normal = plain(colourOf(colour, 1.0));
    const ui::Image highlighted = plain(colourOf(colour, 0.8));
    const ui::Image grey = plain(kSwitchedOffFill);
    // Each button gets the page colour, at 0.8 alpha when pressed, which also clears the grey of
    // an earlier show.
    for (int i = 0; i < 5; ++i) {
        ui::Button *b = button(i);
        b->setBackgroundImage(normal);
        b->setBackgroundImage(highlighted, ui::ControlStateHighlighted);
    }

    ui::Button *comment = button(0);
    // Comment is usable only for a non-zero "IsCommect"; otherwise it turns grey and ignores taps.
    if (integer(info, "IsCommect") != 0) {
        comment->setUserInteractionEnabled(true);
    } else {
        comment->setUserInteractionEnabled(false);
        comment->setBackgroundImage(grey);
    }

    ui::Button *favourite = button(1);
    const ui::Image collect = TopBar::packagedImage(QStringLiteral("bv_detail_collect"));
    // The object name follows the icon, so a "HasCollect" of 1 both shows and names the collected
    // state.
    favourite->setImage(integer(info, "HasCollect") == 1
                            ? TopBar::packagedImage(QStringLiteral("bv_detail_collected"))
                            : collect);
    favourite->setObjectName(integer(info, "HasCollect") == 1 ? QStringLiteral("bv_detail_collected")
                                                              : QStringLiteral("bv_detail_collect"));
    // Unless "canCollect" is 1, the plain icon replaces a collected one and the button goes grey
    // and off.
    if (integer(info, "canCollect") == 1) {
        favourite->setUserInteractionEnabled(true);
    } else {
        favourite->setImage(collect);
        favourite->setObjectName(QStringLiteral("bv_detail_collect"));
        favourite->setUserInteractionEnabled(false);
        favourite->setBackgroundImage(grey);
    }

    // Up and down are always off here; share is always on.
    for (int i : { 3, 4 }) {
        button(i)->setUserInteractionEnabled(false);
        button(i)->setBackgroundImage(grey);
    }
    button(2)->setUserInteractionEnabled(true);
    showViewWithAnimator();
}

void ShowView::showViewWithAnimator()
{
    if (!m_bgView || !m_reallView)
        return;
    // After a hide that has not finished, the recognizer is still detached, so it is attached
    // again before showing.
    if (!m_tapAttached) {
        m_bgView->addGestureRecognizer(m_tapGesture);
        m_tapAttached = true;
    }
    m_shown = true;
    const QSizeF screen = screenSize();
    QPointer<ui::View> bg = m_bgView;
    QPointer<ui::View> panel = m_reallView;
    panel->setFrame(QRectF(panelX(), -kPanelSize, kPanelSize, kPanelSize));
    const double x = panelX();
    // The panel drops to 30 below the vertical centre while the background dims to 0.5, then
    // settles at the centre.
    ui::animate(
        kDropDuration,
        [bg, panel, x, screen] {
            if (bg)
                bg->setAlpha(0.5);
            if (panel) {
                panel->setAlpha(1);
                panel->setFrame(QRectF(x, (screen.height() - kPanelSize) / 2 + 30, kPanelSize, kPanelSize));
            }
        },
        [panel, x, screen](bool) {
            ui::animate(kSettleDuration, [panel, x, screen] {
                if (panel)
                    panel->setFrame(QRectF(x, (screen.height() - kPanelSize) / 2, kPanelSize, kPanelSize));
            });
        });
}

void ShowView::hiddenViewWithAnimator()
{
    if (!m_bgView || !m_reallView)
        return;
    // The recognizer comes off first, so taps during the hide start no second hide.
    if (m_tapAttached) {
        m_bgView->removeGestureRecognizer(m_tapGesture);
        m_tapAttached = false;
    }
    m_shown = false;
    const QSizeF screen = screenSize();
    const double x = panelX();
    QPointer<ui::View> bg = m_bgView;
    QPointer<ui::View> panel = m_reallView;
    QPointer<ShowView> self = this;
    // The panel rises 20 above centre, then falls off the bottom as both fade. At the end it is
    // parked above the screen, and the recognizer goes back only onto the same background and only
    // if nothing attached it meanwhile.
    ui::animate(
        kSettleDuration,
        [panel, x, screen] {
            if (panel)
                panel->setFrame(QRectF(x, (screen.height() - kPanelSize) / 2 - 20, kPanelSize, kPanelSize));
        },
        [bg, panel, x, screen, self](bool) {
            ui::animate(
                kDropDuration,
                [bg, panel, x, screen] {
                    if (bg)
                        bg->setAlpha(0);
                    if (panel) {
                        panel->setAlpha(0);
                        panel->setFrame(QRectF(x, screen.height(), kPanelSize, kPanelSize));
                    }
                },
                [bg, panel, x, self](bool) {
                    if (panel)
                        panel->setFrame(QRectF(x, -312, kPanelSize, kPanelSize));
                    if (self && bg && bg == self->m_bgView && !self->m_tapAttached) {
                        bg->addGestureRecognizer(self->m_tapGesture);
                        self->m_tapAttached = true;
                    }
                });
        });
}

void ShowView::btnClick(ui::Button *sender)
{
    if (!sender)
        return;
    // The tag holds index + 1, so the delegate gets 0 to 4.
    const int index = sender->tag() - 1;
    hiddenViewWithAnimator();
    // The screen that opened the sheet may close within the half second: a gone delegate hears nothing.
    platform::WeakSlot<ShowViewDelegate> target = m_delegate;
    platform::Scheduler::instance().after(kCallDelay, [target, index] {
        if (ShowViewDelegate *delegate = target.get())
            delegate->showViewBtnClick(index);
    });
}

void ShowView::Actiondo()
{
    // A background tap hides the sheet without telling the delegate.
    hiddenViewWithAnimator();
}
