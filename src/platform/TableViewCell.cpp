/*
 * TableViewCell.cpp builds a table row: a content view spanning the cell less the accessory, a
 * bottom separator hidden until setSeparatorShown(), and labels and an image view inside the
 * content view, each made on first request. Background and selected-background views belong to the
 * cell; the cell deletes the one it replaces. applySelectionLook() switches between them from the
 * highlighted and selected flags and the selection style. layoutSubviews() places the accessory at
 * the right edge, sizes the content view to its left, then lays out the image and labels according
 * to the cell style; setters that affect layout only call setNeedsLayout().
 */
#include "platform/TableViewCell.h"

#include "platform/ImageView.h"
#include "platform/Label.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace ui {

namespace {

// The chevron's box; the check mark's box is 6 wider (14 by 13).
constexpr qreal kAccessoryWidth = 8;
constexpr qreal kAccessoryHeight = 13;
constexpr qreal kAccessoryGap = 10;
constexpr qreal kSeparatorHeight = 0.5;

const QColor kSelectedBackground(0xD9, 0xD9, 0xD9);
const QColor kAccessoryColor(0xC7, 0xC7, 0xCC);

// The chevron or the check mark of the standard accessory types.
class AccessoryMark : public View {
public:
    // Not interactive, so touches on the mark go to the cell beneath it.
    explicit AccessoryMark(TableViewCellAccessoryType type)
        : View(QRectF(0, 0, kAccessoryWidth + (type == TableViewCellAccessoryType::Checkmark ? 6 : 0),
                      kAccessoryHeight))
        , m_type(type)
    {
        setUserInteractionEnabled(false);
    }
    QString className() const override { return QStringLiteral("AccessoryMark"); }

protected:
    // Both shapes fill the view's rect with a 2-wide round pen: the check mark in blue, the
    // chevron in the grey accessory colour.
    void draw(QPainter *painter, const QRectF &rect) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(m_type == TableViewCellAccessoryType::Checkmark ? QColor(0x00, 0x7A, 0xFF)
                                                                  : kAccessoryColor,
                 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        QPainterPath path;
        if (m_type == TableViewCellAccessoryType::Checkmark) {
            path.moveTo(rect.left() + 1, rect.center().y());
            path.lineTo(rect.left() + rect.width() * 0.4, rect.bottom() - 1.5);
            path.lineTo(rect.right() - 1, rect.top() + 1.5);
        } else {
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

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier)
    : View(QRectF(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    m_contentView = new View(bounds());
    m_contentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(m_contentView);
    // A 0.5-high line along the bottom edge, repositioned in layoutSubviews().
    m_separator = new View(QRectF(0, height() - kSeparatorHeight, width(), kSeparatorHeight));
    m_separator->setUserInteractionEnabled(false);
    m_separator->setHidden(true);
    addSubview(m_separator);
}

TableViewCell::~TableViewCell() = default;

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
    // The Default style has no detail label; every call answers nullptr.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label();
        const bool subtitle = m_style == TableViewCellStyle::Subtitle;
        // Subtitle gets a small black line under the title; Value1 and Value2 get a full-size grey
        // value.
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
        // Placed first in the content view so the labels draw above it.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setBackgroundView(View *view)
{
    // Setting the current view again must return here, or the delete below would destroy the view
    // being set.
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 keeps it behind every other subview of the cell.
        insertSubview(view, 0);
    }
    applySelectionLook();
}

View *TableViewCell::selectedBackgroundView()
{
    // May still answer nullptr when the selection style is None.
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
        // Just under the content view, so the labels stay on top of the grey fill.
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
    Q_UNUSED(animated);
    m_highlighted = highlighted;
    applySelectionLook();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    m_selected = selected;
    applySelectionLook();
}

void TableViewCell::applySelectionLook()
{
    // Calling selectedBackgroundView() can create the default view, and its setter re-enters this
    // method once; by then the view exists, so no second one is made.
    const bool shown =
        (m_highlighted || m_selected) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (shown)
        selectedBackgroundView();
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!shown);
    if (m_backgroundView)
        m_backgroundView->setHidden(shown && m_selectedBackgroundView);
}

void TableViewCell::prepareForReuse()
{
    // Only the highlight and selection are reset; texts, images and accessories keep their values
    // for the data source to overwrite.
    m_highlighted = false;
    m_selected = false;
    applySelectionLook();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    // A change of type always builds a fresh mark; None leaves the cell with no mark.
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
    if (view == m_accessoryView)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    // The cell now owns the view and deletes it when another one replaces it.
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
    // The colour is stored even when hiding, so a later show keeps it.
    m_separator->setHidden(!shown);
    m_separator->setBackgroundColor(color);
}

void TableViewCell::layoutSubviews()
{
    const QRectF b(QPointF(0, 0), size());
    View *accessory = m_accessoryView ? m_accessoryView : m_accessoryMark;
    qreal contentRight = b.right();
    // A custom accessory view replaces the standard mark but does not delete it; the mark is only
    // hidden.
    if (m_accessoryMark && m_accessoryView)
        m_accessoryMark->setHidden(true);
    else if (m_accessoryMark)
        m_accessoryMark->setHidden(false);
    if (accessory) {
        const QSizeF a = accessory->size();
        // On a 320-wide cell with an 8-wide chevron, x = 320 - 10 - 8 - 5 = 297, centred
        // vertically, and the content view ends at 297 - 10 + 5 = 292.
        const qreal x = b.right() - kAccessoryGap - a.width() - (m_accessoryView ? 5 : 5);
        accessory->setFrame(QRectF(x, (b.height() - a.height()) / 2, a.width(), a.height()));
        contentRight = x - kAccessoryGap + 5;
    }
    m_contentView->setFrame(QRectF(0, 0, std::max<qreal>(0, contentRight), b.height()));
    m_separator->setFrame(QRectF(m_separatorInset.left, b.height() - kSeparatorHeight,
                                 std::max<qreal>(0, b.width() - m_separatorInset.horizontal()),
                                 kSeparatorHeight));
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
    if (m_backgroundView)
        m_backgroundView->setFrame(b);

    // The standard styles: image on the left, then the labels.
    const QRectF content(QPointF(0, 0), m_contentView->size());
    qreal x = m_layoutMargin;
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF imageSize = m_imageView->image().size();
        // The image keeps its aspect ratio and is shrunk only to the content height: a 60-by-40
        // image in 44-high content stays 60 by 40, in 30-high content it becomes 45 by 30.
        const qreal side = std::min<qreal>(imageSize.height(), content.height());
        const qreal w = imageSize.height() > 0 ? imageSize.width() * side / imageSize.height() : 0;
        m_imageView->setFrame(QRectF(x, (content.height() - side) / 2, w, side));
        x += w + m_layoutMargin;
    } else if (m_imageView) {
        // An image view without an image gets an empty frame and takes no room before the labels.
        m_imageView->setFrame(QRectF(x, 0, 0, 0));
    }
    const qreal right = content.width() - m_layoutMargin;
    const qreal available = std::max<qreal>(0, right - x);
    // Subtitle stacks both labels' fitted heights and centres the pair vertically; with only a
    // title it falls through to the single-label case below.
    if (m_style == TableViewCellStyle::Subtitle && m_detailTextLabel && m_textLabel) {
        const qreal h1 = m_textLabel->sizeThatFits(QSizeF(available, 0)).height();
        const qreal h2 = m_detailTextLabel->sizeThatFits(QSizeF(available, 0)).height();
        const qreal top = (content.height() - h1 - h2) / 2;
        m_textLabel->setFrame(QRectF(x, top, available, h1));
        m_detailTextLabel->setFrame(QRectF(x, top + h1, available, h2));
        return;
    }
    // Value1 and Value2 are laid out alike: the detail label hugs the right margin at its fitted
    // width, and the title takes what is left less a 6-point gap.
    if (m_detailTextLabel && (m_style == TableViewCellStyle::Value1 || m_style == TableViewCellStyle::Value2)) {
        const QSizeF d = m_detailTextLabel->sizeThatFits(QSizeF(available, content.height()));
        const qreal dw = std::min(d.width(), available);
        m_detailTextLabel->setFrame(QRectF(right - dw, 0, dw, content.height()));
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, std::max<qreal>(0, available - dw - 6), content.height()));
        return;
    }
    if (m_textLabel)
        m_textLabel->setFrame(QRectF(x, 0, available, content.height()));
}

} // namespace ui
