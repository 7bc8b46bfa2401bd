/*
 * Builds a wheel-style row picker, a year/month/day date picker and a dimmed sheet that holds a
 * picker above two buttons. PickerView pulls counts and titles from its callbacks into m_rows,
 * keeps one selected row per component (-1 when a component is empty), and after each change
 * recreates five labels per component, which layoutSubviews places from properties stored on each
 * label. PickerSheet is added to a shared list while shown; visibleSheets and tapButton read that
 * list to find the newest sheet. Dismissal runs the callback first, then fades the sheet out and
 * deletes it.
 */
#include "platform/controls/PickerView.h"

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

#include <QtCore/QPointer>

#include <algorithm>

namespace ui {

namespace {

constexpr qreal kRowHeight = 36;
constexpr qreal kPickerHeight = 216;
constexpr qreal kButtonHeight = 50;

// Shared by all sheets: show() appends, while dismissal and the destructor remove; QPointer lets
// visibleSheets skip any entry whose sheet is gone.
QList<QPointer<PickerSheet>> &pickerSheets()
{
    static QList<QPointer<PickerSheet>> list;
    return list;
}

Label *wheelLabel(View *parent)
{
    auto *label = new Label();
    label->setFont(Font::systemFont(17));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}

} // namespace

PickerView::PickerView(const QRectF &frame) : View(frame)
{
    // A frame with no height gets the standard 216-point picker height, keeping its origin and
    // width.
    if (frame.height() <= 0)
        setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), kPickerHeight)));
    m_indicator = new View();
    m_indicator->setBackgroundColor(QColor(0, 0, 0, 20));
    m_indicator->setHidden(true);
    m_indicator->setUserInteractionEnabled(false);
    addSubview(m_indicator);
}

PickerView::~PickerView() = default;

void PickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsSelectionIndicator = shows;
    m_indicator->setHidden(!shows);
}

void PickerView::reloadAllComponents()
{
    const int count = numberOfComponents ? std::max(0, numberOfComponents()) : 0;
    m_rows = QList<QStringList>(count);
    // Existing selections survive a reload; new components start at row 0, and reloadComponent
    // then clamps each one to its rows.
    m_selected.resize(count, 0);
    for (int component = 0; component < count; ++component)
        reloadComponent(component);
}

void PickerView::reloadComponent(int component)
{
    // Out-of-range components are ignored, which includes every component before the first
    // reloadAllComponents.
    if (component < 0 || component >= m_rows.size())
        return;
    QStringList titles;
    const int rows = numberOfRowsInComponent ? std::max(0, numberOfRowsInComponent(component)) : 0;
    for (int row = 0; row < rows; ++row)
        titles.append(titleForRow ? titleForRow(row, component) : QString());
    m_rows[component] = titles;
    int &selected = m_selected[component];
    // A kept selection is clamped to the new row count, e.g. row 7 with 5 rows becomes 4; an empty
    // component gets -1.
    selected = titles.isEmpty() ? -1 : std::clamp(selected, 0, int(titles.size()) - 1);
    rebuildLabels();
}

void PickerView::selectRow(int row, int component, bool animated)
{
    Q_UNUSED(animated);
    // A selection made before any reload loads the data first so it is not dropped as out of
    // range.
    if (m_rows.isEmpty())
        reloadAllComponents();
    if (component < 0 || component >= m_rows.size())
        return;
    const int rows = int(m_rows.at(component).size());
    // The animated flag has no effect; the row is clamped, so row -3 selects 0.
    m_selected[component] = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    rebuildLabels();
}

void PickerView::turn(int component, int row)
{
    selectRow(row, component, true);
    // didSelectRow receives the clamped row that was actually selected, not the requested one.
    if (didSelectRow && component >= 0 && component < m_rows.size())
        didSelectRow(m_selected.at(component), component);
}

void PickerView::rebuildLabels()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    // Each wheel shows its selected row in the middle and two rows either side.
    for (int component = 0; component < m_rows.size(); ++component) {
        for (int offset = -2; offset <= 2; ++offset) {
            Label *label = wheelLabel(this);
            // Near the ends the row falls outside the list and QList::value gives an empty string,
            // so with row 0 selected the two slots above are blank.
            const int row = m_selected.at(component) + offset;
            label->setText(m_selected.at(component) < 0 ? QString() : m_rows.at(component).value(row));
            label->setTextColor(offset == 0 ? QColor(Qt::black) : QColor(0xa0, 0xa0, 0xa0));
            // Component and offset ride on each label as dynamic properties, so layoutSubviews can
            // place labels without a separate table.
            label->setProperty("bvComponent", component);
            label->setProperty("bvOffset", offset);
            m_labels.append(label);
        }
    }
    setNeedsLayout();
    // Layout runs at once so the new labels have frames before the next paint.
    layoutSubviews();
}

void PickerView::layoutSubviews()
{
    const int count = int(m_rows.size());
    const qreal columnWidth = count > 0 ? width() / count : width();
    // With a height of 216 the middle row starts at 90, so offset -2 sits at 18 and offset +2 at
    // 162.
    const qreal middle = (height() - kRowHeight) / 2;
    m_indicator->setFrame(QRectF(0, middle, width(), kRowHeight));
    for (Label *label : std::as_const(m_labels)) {
        const int component = label->property("bvComponent").toInt();
        const int offset = label->property("bvOffset").toInt();
        label->setFrame(QRectF(component * columnWidth, middle + offset * kRowHeight, columnWidth, kRowHeight));
    }
}

DatePicker::DatePicker(const QRectF &frame)
    : View(frame), m_date(platform::Scheduler::instance().currentDateTime().date())
{
    if (frame.height() <= 0)
        setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), kPickerHeight)));
    // The three labels show year, month and day in that order; setDate fills them.
    for (int i = 0; i < 3; ++i)
        m_labels.append(wheelLabel(this));
    setDate(m_date);
}

void DatePicker::setDate(const QDate &date, bool animated)
{
    Q_UNUSED(animated);
    // An invalid date is ignored and the previous date stays shown.
    if (!date.isValid())
        return;
    m_date = date;
    m_labels.at(0)->setText(QStringLiteral("%1年").arg(date.year()));
    m_labels.at(1)->setText(QStringLiteral("%1月").arg(date.month()));
    m_labels.at(2)->setText(QStringLiteral("%1日").arg(date.day()));
}

void DatePicker::turn(const QDate &date)
{
    setDate(date, true);
    if (dateChanged && date.isValid())
        dateChanged(m_date);
}

void DatePicker::layoutSubviews()
{
    const qreal columnWidth = width() / 3;
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setFrame(QRectF(i * columnWidth, (height() - kRowHeight) / 2, columnWidth, kRowHeight));
}

PickerSheet::PickerSheet(View *picker, Callback callback) : m_callback(std::move(callback)), m_picker(picker)
{
    setBackgroundColor(ui::systemColor::dimming());
    m_panel = new View();
    m_panel->setBackgroundColor(ui::systemColor::sheetBackground());
    addSubview(m_panel);
    if (m_picker) {
        m_picker->setBackgroundColor(Qt::white);
        m_panel->addSubview(m_picker);
    }
    const QStringList titles { QStringLiteral("确认"), QStringLiteral("取消") };
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new Button();
        button->setTitle(titles.at(i));
        button->setTitleColor(ui::systemColor::blue());
        button->setFont(Font::systemFont(17));
        button->setBackgroundColor(Qt::white);
        button->setBackgroundImage(Image::fromColor(ui::systemColor::highlightedFill()), ControlStateHighlighted);
        // Each button captures its own index, 0 for the first title and 1 for the second, which
        // the callback receives.
        button->onTouchUpInside = platform::guard(this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        m_panel->addSubview(button);
        m_buttons.append(button);
    }
}

PickerSheet::~PickerSheet()
{
    pickerSheets().removeAll(this);
}

QString PickerSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->title() : QString();
}

bool PickerSheet::show()
{
    Window *window = Window::keyWindow();
    if (!window) {
        platform::Log::line(QStringLiteral("Picker sheet not shown: no window"));
        return false;
    }
    View *layer = window->overlay(QStringLiteral("sheet"));
    setFrame(layer->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    layer->addSubview(this);
    // Layout runs before the panel frame is read so its resting place is known; the panel then
    // jumps down by its own height and slides back up over 0.25 s.
    layoutSubviews();
    m_visible = true;
    pickerSheets().append(this);
    const QRectF shown = m_panel->frame();
    performWithoutAnimation([&] { m_panel->setFrame(shown.translated(0, shown.height())); });
    animate(0.25, [this, shown] { m_panel->setFrame(shown); });
    return true;
}

void PickerSheet::layoutSubviews()
{
    const qreal w = width();
    qreal y = 0;
    if (m_picker) {
        m_picker->setFrame(QRectF(0, 0, w, kPickerHeight));
        // Leaves a half-point seam between picker and first button; with a picker the panel is
        // 216.5 + 50 + 6 + 50 = 322.5 points tall.
        y = kPickerHeight + 0.5;
    }
    m_buttons.at(0)->setFrame(QRectF(0, y, w, kButtonHeight));
    y += kButtonHeight + 6;
    m_buttons.at(1)->setFrame(QRectF(0, y, w, kButtonHeight));
    y += kButtonHeight;
    // While the panel is sliding, layout leaves its frame alone so a resize does not cut the
    // animation short.
    if (!AnimationEngine::instance().isAnimating(m_panel))
        m_panel->setFrame(QRectF(0, height() - y, w, y));
}

void PickerSheet::touchesEnded(const Touch &touch)
{
    // A touch ending outside the panel counts as cancel.
    if (m_visible && !m_panel->frame().contains(touch.locationIn(this)))
        dismissWithClickedButtonIndex(kCancelIndex, true);
}

void PickerSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    // A second dismissal, e.g. a tap during the fade, does nothing.
    if (!m_visible)
        return;
    m_visible = false;
    pickerSheets().removeAll(this);
    // finish checks the QPointer so it does nothing if the sheet was already deleted, for example
    // by the callback.
    QPointer<PickerSheet> self(this);
    auto finish = [self] {
        if (self) {
            self->removeFromSuperview();
            delete self.data();
        }
    };
    if (m_callback) {
        // The callback is copied before the call so it stays alive even if the call clears
        // m_callback or deletes the sheet.
        Callback done = m_callback;
        done(index);
    }
    // Animated dismissal fades to transparent and then removes and deletes the sheet; otherwise
    // deletion is posted so it happens after this call returns.
    if (animated && self)
        animate(0.25, [self] { if (self) self->setAlpha(0); }, [finish](bool) { finish(); });
    else
        platform::Scheduler::instance().post(finish);
}

QList<PickerSheet *> PickerSheet::visibleSheets()
{
    QList<PickerSheet *> list;
    for (const QPointer<PickerSheet> &sheet : pickerSheets()) {
        if (sheet && sheet->m_visible)
            list.append(sheet.data());
    }
    return list;
}

bool PickerSheet::tapButton(const QString &title)
{
    const QList<PickerSheet *> list = visibleSheets();
    if (list.isEmpty())
        return false;
    // The last visible sheet is the most recently shown; the first button whose title matches is
    // tapped, otherwise false.
    PickerSheet *sheet = list.last();
    for (Button *button : std::as_const(sheet->m_buttons)) {
        if (button->title() == title) {
            test::tap(button);
            return true;
        }
    }
    return false;
}

} // namespace ui
