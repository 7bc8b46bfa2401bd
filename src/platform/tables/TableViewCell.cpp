/*
 * A table row view: a content view holding lazily made text, detail and image views, plus a bottom
 * separator, background and selected-background views, an accessory mark or custom accessory view,
 * and the editing parts (left editing control, right reorder control, delete button). Each state
 * setter stores its flag and either relayouts or calls applySelectionLook(), which decides between
 * the background and selected-background views. layoutSubviews() first has layoutRowParts() place
 * the accessory and editing parts and return the content frame, then lays out separator and
 * backgrounds, then layoutStandardContent() places image and labels inside the content view by
 * style. Editing and delete-confirmation changes can run that same layout inside animate() over
 * kEditingDuration.
 */
#include "platform/tables/TableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/Animation.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace ui {

namespace {

constexpr qreal kAccessoryWidth = 8;
constexpr qreal kAccessoryHeight = 13;
constexpr qreal kAccessoryGap = 10;
// The separator is this thick and always sits on the cell's bottom edge.
constexpr qreal kSeparatorHeight = 0.5;

const QColor kSelectedBackground(0xD9, 0xD9, 0xD9);
const QColor kAccessoryColor(0xC7, 0xC7, 0xCC);

// The chevron or the check mark of the standard accessory types.
class AccessoryMark : public View {
public:
    // The checkmark is 6 wider than the chevron: 14 x 13 against 8 x 13.
    explicit AccessoryMark(TableViewCellAccessoryType type)
        : View(QRectF(0, 0, kAccessoryWidth + (type == TableViewCellAccessoryType::Checkmark ? 6 : 0),
                      kAccessoryHeight))
        , m_type(type)
    {
        // The mark takes no touches of its own.
        setUserInteractionEnabled(false);
    }
    QString className() const override { return QStringLiteral("AccessoryMark"); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(m_type == TableViewCellAccessoryType::Checkmark ? ui::systemColor::blue()
                                                                  : kAccessoryColor,
                 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        QPainterPath path;
        if (m_type == TableViewCellAccessoryType::Checkmark) {
            // Checkmark: from the left middle down to 40% across near the bottom, then up to the
            // top right; the 1 and 1.5 insets keep the round caps inside the rect.
            path.moveTo(rect.left() + 1, rect.center().y());
            path.lineTo(rect.left() + rect.width() * 0.4, rect.bottom() - 1.5);
            path.lineTo(rect.right() - 1, rect.top() + 1.5);
        } else {
            // Chevron: top left to right middle to bottom left, inset 1.5 on each side.
            path.moveTo(rect.left() + 1.5, rect.top() + 1.5);
            path.lineTo(rect.right() - 1.5, rect.center().y());
            path.lineTo(rect.left() + 1.5, rect.bottom() - 1.5);
        }
        painter->drawPath(path);
        painter->restore();
    }

private:
    TableViewCellAccessoryType m_type;
};

constexpr qreal kControlDiameter = 22;
constexpr qreal kEditingDuration = 0.3;

// The round control left of an editing row: a red minus (turned upright while the delete
// button shows), a green plus, or a check circle, filled and ticked when the row is picked.
class EditingControl : public View {
public:
    // Starts EditingIndent wide and 44 high; setEditingState() and layoutRowParts() give it the
    // cell's height.
    explicit EditingControl(TableViewCell *cell) : View(QRectF(0, 0, TableViewCell::EditingIndent, 44)), m_cell(cell)
    {
    }
    QString className() const override { return QStringLiteral("TableViewCellEditingControl"); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        Q_UNUSED(rect);
        // m_cell is a QPointer, so once the cell is gone nothing is drawn.
        if (!m_cell)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A 22 wide circle 15 from the left, centred vertically: in a 44 high row its top is at
        // 11.
        const QRectF circle(15, (height() - kControlDiameter) / 2, kControlDiameter, kControlDiameter);
        const QPointF c = circle.center();
        // Arm 0.27 * 22 = 5.94, so each stroke of the minus or plus is about 11.9 long.
        const qreal arm = kControlDiameter * 0.27;
        QPen mark(Qt::white, 2.5);
        mark.setCapStyle(Qt::RoundCap);
        switch (m_cell->editingStyle()) {
        case TableViewCellEditingStyle::Delete:
            painter->setPen(Qt::NoPen);
            painter->setBrush(ui::systemColor::red());
            painter->drawEllipse(circle);
            painter->setPen(mark);
            // While the delete button shows, the minus is drawn vertical.
            if (m_cell->isShowingDeleteConfirmation())
                painter->drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
            else
                painter->drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
            break;
        case TableViewCellEditingStyle::Insert:
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x4C, 0xD9, 0x64));
            painter->drawEllipse(circle);
            painter->setPen(mark);
            painter->drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
            painter->drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
            break;
        case TableViewCellEditingStyle::MultipleSelection:
            if (m_cell->isSelected()) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(ui::systemColor::blue());
                painter->drawEllipse(circle);
                mark.setWidth(2);
                painter->setPen(mark);
                painter->drawPolyline(QPolygonF({ c + QPointF(-arm, 0), c + QPointF(-arm / 3, arm * 0.7),
                                                  c + QPointF(arm, -arm * 0.6) }));
            } else {
                // An unpicked row shows only a 1 wide outline, inset by half the pen width so the
                // stroke stays inside the circle.
                painter->setPen(QPen(QColor(0xC7, 0xC7, 0xCC), 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            }
            break;
        case TableViewCellEditingStyle::None:
            break;
        }
        painter->restore();
    }

private:
    QPointer<TableViewCell> m_cell;
};

// Three grey lines at the right of a movable row; dragging it moves the row.
class ReorderControl : public View {
public:
    ReorderControl() : View(QRectF(0, 0, TableViewCell::ReorderControlWidth, 44)) {}
    QString className() const override { return QStringLiteral("TableViewCellReorderControl"); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        Q_UNUSED(rect);
        painter->save();
        painter->setPen(QPen(QColor(0xC7, 0xC7, 0xCC), 1.5));
        const qreal left = 10;
        // Three lines from x 10 to 12 short of the right edge, 4 apart around the middle.
        const qreal right = width() - 12;
        const qreal middle = height() / 2;
        for (const qreal dy : { -4.0, 0.0, 4.0 })
            painter->drawLine(QPointF(left, middle + dy), QPointF(right, middle + dy));
        painter->restore();
    }
};

} // namespace

// A new cell is 320 x 44 and white; its content view fills it and resizes with it, and the
// separator stays hidden until setSeparatorShown().
TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier)
    : View(QRectF(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    m_contentView = new View(bounds());
    m_contentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(m_contentView);
    m_separator = new View(QRectF(0, height() - kSeparatorHeight, width(), kSeparatorHeight));
    m_separator->setUserInteractionEnabled(false);
    m_separator->setHidden(true);
    addSubview(m_separator);
}

TableViewCell::~TableViewCell() = default;

// Made on first use; setNeedsLayout() so the next layout gives the new label a frame.
Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label();
        m_textLabel->setFont(QFont(QString(), 17));
        m_textLabel->setTextColor(Qt::black);
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    // The Default style has no detail label: every call answers nullptr.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label();
        const bool subtitle = m_style == TableViewCellStyle::Subtitle;
        // Subtitle puts a 12 point label under the text; Value1 and Value2 use 17 points in
        // another colour.
        m_detailTextLabel->setFont(QFont(QString(), subtitle ? 12 : 17));
        m_detailTextLabel->setTextColor(subtitle ? Qt::black : QColor(0x8E, 0x8E, 0x93));
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView();
        // Index 0 keeps the image below the labels in the content view.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setBackgroundView(View *view)
{
    // Setting the same view again is a no-op, so it is not deleted; any other value deletes the
    // previous view, which the cell owns.
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 puts it behind every other part, the selected background included.
        insertSubview(view, 0);
    }
    applySelectionLook();
}

View *TableViewCell::selectedBackgroundView()
{
    // With selection style None no default is made and this may answer nullptr.
    if (!m_selectedBackgroundView && m_selectionStyle != TableViewCellSelectionStyle::None) {
        auto *view = new View();
        view->setBackgroundColor(kSelectedBackground);
        setSelectedBackgroundView(view);
    }
    return m_selectedBackgroundView;
}

void TableViewCell::setSelectedBackgroundView(View *view)
{
    if (view == m_selectedBackgroundView)
        return;
    delete m_selectedBackgroundView;
    m_selectedBackgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view->setUserInteractionEnabled(false);
        // Between the background view and the content view, so the labels draw over the selection
        // colour.
        insertSubviewBelow(view, m_contentView);
    }
    applySelectionLook();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    applySelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    // `animated` is ignored: the highlight shows at once.
    Q_UNUSED(animated);
    m_highlighted = highlighted;
    applySelectionLook();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    m_selected = selected;
    applySelectionLook();
    // The check circle of a multiple-selection row draws from isSelected(), so it must repaint.
    if (m_editingControl)
        m_editingControl->setNeedsDisplay();
}

void TableViewCell::applySelectionLook()
{
    // A picked row of a multiple-selection table shows its check circle, not a grey row.
    const bool picking = m_editing && m_editingStyle == TableViewCellEditingStyle::MultipleSelection;
    // Highlight always shows (unless style None); selection shows only when not picking. A
    // selected row in an editing multiple-selection table gives picking true, shown false: only
    // its circle fills.
    const bool shown = (m_highlighted || (m_selected && !picking))
        && m_selectionStyle != TableViewCellSelectionStyle::None;
    // Calling the getter makes the default selected background when none exists.
    if (shown)
        selectedBackgroundView();
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!shown);
    // The plain background hides only while a selected background exists and is shown.
    if (m_backgroundView)
        m_backgroundView->setHidden(shown && m_selectedBackgroundView);
}

void TableViewCell::prepareForReuse()
{
    // Only highlight and selection are reset; labels, image, accessory and editing state stay as
    // the last row left them.
    m_highlighted = false;
    m_selected = false;
    applySelectionLook();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    // An unchanged type keeps the existing mark instead of rebuilding it.
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    // The cell owns the mark, so the old one is deleted before a new one is made.
    delete m_accessoryMark;
    m_accessoryMark = nullptr;
    if (type != TableViewCellAccessoryType::None) {
        m_accessoryMark = new AccessoryMark(type);
        addSubview(m_accessoryMark);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(View *view)
{
    // Same ownership rule as setBackgroundView: the same view is kept, a different one deletes the
    // previous.
    if (view == m_accessoryView)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets &insets)
{
    m_separatorInset = insets;
    setNeedsLayout();
}

void TableViewCell::setLayoutMargin(qreal margin)
{
    m_layoutMargin = margin;
    setNeedsLayout();
}

void TableViewCell::setSeparatorShown(bool shown, const QColor &color)
{
    m_separator->setHidden(!shown);
    m_separator->setBackgroundColor(color);
}

void TableViewCell::setEditingState(bool editing, TableViewCellEditingStyle style, bool reorder, bool indent,
                                    bool animated)
{
    // Leaving editing forces style None and no reorder control, so layout moves both controls out
    // of view.
    if (!editing) {
        style = TableViewCellEditingStyle::None;
        reorder = false;
    }
    // Nothing changed: return before any layout or animation.
    if (editing == m_editing && style == m_editingStyle && reorder == m_showsReorderControl
        && indent == m_indentWhileEditing)
        return;
    m_editing = editing;
    m_editingStyle = style;
    m_showsReorderControl = reorder;
    m_indentWhileEditing = indent;
    // Made once, transparent and parked just left of the cell, so its first layout slides and
    // fades it in; afterwards it stays and is only moved and faded.
    if (style != TableViewCellEditingStyle::None && !m_editingControl) {
        m_editingControl = new EditingControl(this);
        m_editingControl->setAlpha(0);
        m_editingControl->setFrame(QRectF(-EditingIndent, 0, EditingIndent, height()));
        addSubview(m_editingControl);
    }
    if (reorder && !m_reorderControl) {
        m_reorderControl = new ReorderControl();
        m_reorderControl->setAlpha(0);
        // Parked just past the right edge, transparent, for the same slide-in.
        m_reorderControl->setFrame(QRectF(width(), 0, ReorderControlWidth, height()));
        addSubview(m_reorderControl);
    }
    if (m_editingControl)
        m_editingControl->setNeedsDisplay();
    applySelectionLook();
    // The layout runs inside animate() for kEditingDuration (0.3 s) when animated.
    if (animated)
        animate(kEditingDuration, [this] { layoutEditingParts(); });
    else
        layoutEditingParts();
}

void TableViewCell::setDeleteConfirmation(bool shown, const QString &title, bool animated)
{
    // Return only when the shown state, the button's title (if shown) and a zero swipe offset all
    // already match; a leftover swipe offset always forces a layout so a half-swiped row snaps
    // fully open or shut.
    if (shown == m_showingDeleteConfirmation && (!shown || (m_deleteButton && m_deleteButton->title() == title))
        && m_swipeOffset == 0)
        return;
    m_showingDeleteConfirmation = shown;
    // The confirmation state replaces the finger-driven width.
    m_swipeOffset = 0;
    if (shown)
        ensureDeleteButton(title);
    if (m_editingControl)
        m_editingControl->setNeedsDisplay();
    if (animated)
        animate(kEditingDuration, [this] { layoutEditingParts(); });
    else
        layoutEditingParts();
}

void TableViewCell::ensureDeleteButton(const QString &title)
{
    if (!m_deleteButton) {
        // Made once, zero wide at the right edge and hidden; afterwards layoutRowParts() sizes it
        // and hides it when its width is 0.
        m_deleteButton = new Button(QRectF(width(), 0, 0, height()));
        m_deleteButton->setBackgroundColor(ui::systemColor::red());
        m_deleteButton->setTitleColor(Qt::white);
        m_deleteButton->setFont(QFont(QString(), 17));
        // Clipping keeps the title inside the narrow widths it has during a swipe.
        m_deleteButton->setClipsToBounds(true);
        m_deleteButton->setHidden(true);
        insertSubviewBelow(m_deleteButton, m_contentView);
    }
    m_deleteButton->setTitle(title);
}

void TableViewCell::setSwipeOffset(qreal offset)
{
    // Only leftward swipes count: a positive offset becomes 0, and -40 reveals a 40 wide button
    // (up to its wanted width).
    m_swipeOffset = std::min<qreal>(0, offset);
    layoutEditingParts();
}

void TableViewCell::layoutEditingParts()
{
    // A full relayout, so callers can wrap it in animate().
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const QRectF b(QPointF(0, 0), size());
    m_contentView->setFrame(layoutRowParts(b));
    // E.g. width 320 with a left inset of 15 and right of 0: the separator starts at 15 and is 305
    // wide; the width never goes below 0.
    m_separator->setFrame(QRectF(m_separatorInset.left, b.height() - kSeparatorHeight,
                                 std::max<qreal>(0, b.width() - m_separatorInset.horizontal()),
                                 kSeparatorHeight));
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    layoutStandardContent();
}

QRectF TableViewCell::layoutRowParts(const QRectF &b)
{
    // A custom accessory view takes precedence over the standard mark.
    View *accessory = m_accessoryView ? m_accessoryView : m_accessoryMark;
    qreal contentLeft = 0;
    qreal contentRight = b.right();
    // The accessory makes room for the editing parts.
    const bool accessoryShown = !m_editing;
    // With both set the mark is always hidden.
    if (m_accessoryMark && m_accessoryView)
        m_accessoryMark->setHidden(true);
    else if (m_accessoryMark)
        m_accessoryMark->setHidden(!accessoryShown);
    if (m_accessoryView)
        m_accessoryView->setHidden(!accessoryShown);
    if (accessory && accessoryShown) {
        const QSizeF a = accessory->size();
        // E.g. an 8 wide chevron in a 320 wide cell: x = 320 - 10 - 8 - 5 = 297, and content ends
        // at 297 - 10 + 5 = 292.
        const qreal x = b.right() - kAccessoryGap - a.width() - 5;
        accessory->setFrame(QRectF(x, (b.height() - a.height()) / 2, a.width(), a.height()));
        contentRight = x - kAccessoryGap + 5;
    }
    const bool withControl = m_editing && m_editingStyle != TableViewCellEditingStyle::None;
    if (m_editingControl) {
        // With a style the control sits at 0 and is opaque; otherwise it is parked at
        // -EditingIndent and transparent.
        m_editingControl->setFrame(QRectF(withControl ? 0 : -EditingIndent, 0, EditingIndent, b.height()));
        m_editingControl->setAlpha(withControl ? 1 : 0);
    }
    // Content starts at EditingIndent when the control shows, or when editing with indent on even
    // though style is None.
    if (withControl || (m_editing && m_indentWhileEditing))
        contentLeft = EditingIndent;
    qreal deleteWidth = 0;
    if (m_deleteButton) {
        // At least 74, else the title's fitting width plus 30 (a 50 wide title wants 80); a swipe
        // of -30 shows 30 of it, a swipe of -200 is capped at 80.
        const qreal wanted = std::max<qreal>(74, m_deleteButton->sizeThatFits(b.size()).width() + 30);
        deleteWidth = m_showingDeleteConfirmation ? wanted : std::min(wanted, -m_swipeOffset);
        m_deleteButton->setFrame(QRectF(b.right() - deleteWidth, 0, deleteWidth, b.height()));
        m_deleteButton->setHidden(deleteWidth <= 0);
    }
    // The reorder control gives way while the delete button shows.
    const bool reorderShown = m_showsReorderControl && !m_showingDeleteConfirmation;
    if (m_reorderControl) {
        m_reorderControl->setFrame(
            QRectF(reorderShown ? b.right() - ReorderControlWidth : b.right(), 0, ReorderControlWidth, b.height()));
        m_reorderControl->setAlpha(reorderShown ? 1 : 0);
        m_reorderControl->setHidden(!reorderShown);
        if (reorderShown)
            contentRight = std::min(contentRight, b.right() - ReorderControlWidth);
    }
    // While editing the content narrows to leave room for the delete button; outside editing it
    // keeps its width and shifts left by the button's width.
    qreal shift = 0;
    if (m_editing)
        contentRight = std::min(contentRight, b.right() - deleteWidth);
    else
        shift = -deleteWidth; // a swiped row slides its content aside
    // E.g. not editing, no accessory, swiped 30: content at x -30, 320 wide.
    return QRectF(contentLeft + shift, 0, std::max<qreal>(0, contentRight - contentLeft), b.height());
}

// The standard styles: image on the left, then the labels.
void TableViewCell::layoutStandardContent()
{
    // Content-view coordinates, origin 0.
    const QRectF content(QPointF(0, 0), m_contentView->size());
    qreal x = m_layoutMargin;
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF imageSize = m_imageView->image().size();
        // Image height is capped at the content height, width scaled to keep the aspect: 88 x 60
        // in a 44 high row gives 44 high, about 64.5 wide; a zero-height image gets width 0.
        const qreal side = std::min<qreal>(imageSize.height(), content.height());
        const qreal w = imageSize.height() > 0 ? imageSize.width() * side / imageSize.height() : 0;
        m_imageView->setFrame(QRectF(x, (content.height() - side) / 2, w, side));
        x += w + m_layoutMargin;
    } else if (m_imageView) {
        // An image view without an image collapses to zero size at the margin.
        m_imageView->setFrame(QRectF(x, 0, 0, 0));
    }
    const qreal right = content.width() - m_layoutMargin;
    const qreal available = std::max<qreal>(0, right - x);
    // Subtitle needs both labels; with only one it falls through to the cases below.
    if (m_style == TableViewCellStyle::Subtitle && m_detailTextLabel && m_textLabel) {
        const qreal h1 = m_textLabel->sizeThatFits(QSizeF(available, 0)).height();
        const qreal h2 = m_detailTextLabel->sizeThatFits(QSizeF(available, 0)).height();
        // Both labels stacked and centred together vertically, each with the full available width.
        const qreal top = (content.height() - h1 - h2) / 2;
        m_textLabel->setFrame(QRectF(x, top, available, h1));
        m_detailTextLabel->setFrame(QRectF(x, top + h1, available, h2));
        return;
    }
    if (m_detailTextLabel && (m_style == TableViewCellStyle::Value1 || m_style == TableViewCellStyle::Value2)) {
        // Value1 and Value2 are laid out alike: detail right-aligned at its fitting width, capped
        // to the available width.
        const QSizeF d = m_detailTextLabel->sizeThatFits(QSizeF(available, content.height()));
        const qreal dw = std::min(d.width(), available);
        m_detailTextLabel->setFrame(QRectF(right - dw, 0, dw, content.height()));
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, std::max<qreal>(0, available - dw - 6), content.height()));
        return;
    }
    // Default style, or a style missing its detail label: the text label fills the available width
    // and full height.
    if (m_textLabel)
        m_textLabel->setFrame(QRectF(x, 0, available, content.height()));
}

} // namespace ui
