/*
 * Builds a sheet of buttons that slides up from the bottom of the key window over a dimmed
 * full-window view. The constructor fixes the button order and makes one button per title. show()
 * adds the sheet to the "sheet" overlay, lays it out, records it in the file-wide list and slides
 * the panel up. A button tap or a tap outside the panel goes to dismissWithClickedButtonIndex,
 * which unregisters the sheet, tells the callback and delegate, then slides the panel down and
 * deletes the sheet. The static helpers use the list to find visible sheets and tap buttons on the
 * newest one.
 */
#include "platform/overlays/ActionSheet.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/input/TestInput.h"
#include "platform/input/Touch.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/SystemColors.h"

namespace ui {

namespace {

// Sheets between show() and dismissal or destruction, in the order they were shown. The QPointer
// entries turn null if a sheet is deleted, so readers check each entry before use.
QList<QPointer<ActionSheet>> &sheets()
{
    static QList<QPointer<ActionSheet>> list;
    return list;
}

constexpr qreal RowHeight = 50;

} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                         Callback callbackFunction)
    : callback(std::move(callbackFunction)), m_title(title)
{
    // Titles are stored destructive first, others next, cancel last. For example "Delete", ["A",
    // "B"], "Cancel" gives [Delete, A, B, Cancel] with destructive 0 and cancel 3; with no
    // destructive title, destructive stays -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttonTitles.append(destructiveButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles.append(cancelButtonTitle);
    }
    setBackgroundColor(ui::systemColor::dimming());
    m_panel = new View();
    m_panel->setBackgroundColor(ui::systemColor::sheetBackground());
    addSubview(m_panel);
    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::systemFont(13));
    m_titleLabel->setTextColor(QColor(0x8f, 0x8e, 0x94));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(title);
    m_titleLabel->setBackgroundColor(Qt::white);
    m_panel->addSubview(m_titleLabel);
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new Button();
        button->setTitle(m_buttonTitles.at(i));
        button->setTitleColor(i == m_destructiveIndex ? ui::systemColor::red() : QColor(0x33, 0x33, 0x33));
        button->setFont(Font::systemFont(17));
        button->setBackgroundColor(Qt::white);
        button->setBackgroundImage(Image::fromColor(ui::systemColor::highlightedFill()), ControlStateHighlighted);
        // Each button captures its own position i, so a tap dismisses with the same index that the
        // callback and delegate receive.
        button->onTouchUpInside = platform::guard(this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        m_panel->addSubview(button);
        m_buttons.append(button);
    }
}

ActionSheet::~ActionSheet()
{
    // Also covers a sheet deleted without being dismissed, which would otherwise stay in the list.
    sheets().removeAll(this);
}

bool ActionSheet::show()
{
    Window *window = Window::keyWindow();
    if (!window) {
        platform::Log::line(QStringLiteral("Action sheet not shown: no window"));
        return false;
    }
    View *layer = window->overlay(QStringLiteral("sheet"));
    setFrame(layer->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    layer->addSubview(this);
    // Lays out now so the panel's frame is already the final resting place at the bottom, which is
    // then read as `shown`.
    layoutSubviews();
    m_visible = true;
    sheets().append(this);
    const QRectF shown = m_panel->frame();
    // Moves the panel below the screen by its own height without animation, then animates it back
    // over 0.25 s, so it slides up.
    performWithoutAnimation([&] { m_panel->setFrame(shown.translated(0, shown.height())); });
    animate(0.25, [this, shown] { m_panel->setFrame(shown); });
    return true;
}

void ActionSheet::layoutSubviews()
{
    const qreal w = width();
    qreal y = 0;
    if (!m_title.isEmpty()) {
        const qreal textHeight = m_titleLabel->sizeThatFits(QSizeF(w - 32, 0)).height();
        m_titleLabel->setFrame(QRectF(0, 0, w, textHeight + 28));
        y = textHeight + 28 + 0.5;
    }
    m_titleLabel->setHidden(m_title.isEmpty());
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        m_buttons.at(i)->setFrame(QRectF(0, y, w, RowHeight));
        y += RowHeight + 0.5;
    }
    if (m_cancelIndex >= 0) {
        y += 5.5;
        m_buttons.at(m_cancelIndex)->setFrame(QRectF(0, y, w, RowHeight));
        y += RowHeight;
    }
    // During show()'s slide this frame is skipped, so a layout pass mid-animation does not snap
    // the panel into place.
    if (!AnimationEngine::instance().isAnimating(m_panel))
        m_panel->setFrame(QRectF(0, height() - y, w, y));
}

// With no cancel button, m_cancelIndex is -1, so -1 is what the callback receives.
void ActionSheet::touchesEnded(const Touch &touch)
{
    // A tap on the dimmed area outside the panel.
    if (m_visible && !m_panel->frame().contains(touch.locationIn(this)))
        dismissWithClickedButtonIndex(m_cancelIndex, true);
}

// Clearing m_visible first makes a repeated call, including one from the callback or delegate,
// return at once. `self` shows whether the callback or delegate deleted the sheet; if so, nothing
// more touches it.
void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_visible)
        return;
    m_visible = false;
    sheets().removeAll(this);
    QPointer<ActionSheet> self(this);
    auto finish = [self] {
        if (self) {
            self->removeFromSuperview();
            delete self.data();
        }
    };
    // The callback runs before the delegate.
    if (callback)
        callback(index);
    if (self && m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(*this, index);
    if (!self)
        return;
    if (animated) {
        const QRectF hidden = m_panel->frame().translated(0, m_panel->height());
        animate(0.25, [self, hidden] {
            if (self) {
                self->m_panel->setFrame(hidden);
                self->setAlpha(0);
            }
        }, [finish](bool) { finish(); });
    } else {
        // Without animation, removal and deletion are posted to the scheduler instead of done
        // inline.
        platform::Scheduler::instance().post(finish);
    }
}

// Oldest first, skipping deleted entries and sheets already being dismissed.
QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> list;
    for (const QPointer<ActionSheet> &sheet : sheets()) {
        if (sheet && sheet->m_visible)
            list.append(sheet.data());
    }
    return list;
}

// Acts only on the newest visible sheet, and goes through test::tap on the button instead of
// calling dismiss directly.
bool ActionSheet::tapButton(int index)
{
    const QList<ActionSheet *> list = visibleSheets();
    if (list.isEmpty() || !list.last()->buttonAtIndex(index))
        return false;
    test::tap(list.last()->buttonAtIndex(index));
    return true;
}

bool ActionSheet::tapButton(const QString &title)
{
    const QList<ActionSheet *> list = visibleSheets();
    if (list.isEmpty())
        return false;
    // indexOf gives the first match, so with duplicate titles the earliest button is tapped; -1
    // when the title is absent.
    const int index = int(list.last()->m_buttonTitles.indexOf(title));
    return index >= 0 && tapButton(index);
}

} // namespace ui
