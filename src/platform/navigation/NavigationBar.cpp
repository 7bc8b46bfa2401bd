/*
 * Draws a navigation bar from a stack of items: the top item supplies the title, left and right
 * views, and an item below it allows a back button. Any change to the stack, an item, the tint or
 * the title attributes calls rebuild. rebuild picks the three views, adds or hides them and lays
 * them out straight away. Text buttons for title items are made once per item and cached, while
 * custom views are used as given. The stack holds guarded pointers, so a deleted item drops out.
 */
#include "platform/navigation/NavigationBar.h"

#include "platform/input/Touch.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

namespace ui {

namespace {

// The gap between the bar's edges and the side buttons, and between the side buttons and the
// title.
constexpr qreal kSideMargin = 8;
constexpr qreal kButtonPadding = 8;

QFont pixelFont(qreal size, bool bold)
{
    QFont font;
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

// Text drawn centred and cut with an ellipsis when too wide: the bar's title.
class BarTitleLabel : public View {
public:
    BarTitleLabel() { setUserInteractionEnabled(false); }
    QString className() const override { return QStringLiteral("NavigationBarTitle"); }
    std::optional<QString> shownText() const override { return m_text; }
    void setContent(const QString &text, const QColor &color, const QFont &font)
    {
        m_text = text;
        m_color = color;
        m_font = font;
        setNeedsDisplay();
    }
    // The width of the whole text before eliding; layoutSubviews adds 4 to it and caps it at the
    // free space.
    qreal naturalWidth() const { return QFontMetricsF(m_font).horizontalAdvance(m_text); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        painter->save();
        painter->setFont(m_font);
        painter->setPen(m_color);
        // Text wider than the label is cut with an ellipsis on the right; narrower text is drawn
        // whole.
        const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, rect.width());
        painter->drawText(rect, Qt::AlignCenter, shown);
        painter->restore();
    }

private:
    QString m_text;
    QColor m_color;
    QFont m_font;
};

// A text button of the bar (title items and the back button): dims while pressed and runs its
// action when the touch ends inside.
class BarTextButton : public View {
public:
    explicit BarTextButton(std::function<void()> action) : m_action(std::move(action)) {}
    QString className() const override { return QStringLiteral("BarButton"); }
    std::optional<QString> shownText() const override { return m_text; }
    bool isControl() const override { return true; }
    void setContent(const QString &text, const QColor &color, bool enabled)
    {
        m_text = text;
        m_color = color;
        m_enabled = enabled;
        setNeedsDisplay();
    }
    QSizeF sizeThatFits(const QSizeF &size) const override
    {
        Q_UNUSED(size);
        // The proposed size is ignored: the result is the text width plus padding on both sides,
        // at the bar's content height.
        return QSizeF(QFontMetricsF(m_font).horizontalAdvance(m_text) + 2 * kButtonPadding,
                      NavigationBar::ContentHeight);
    }
    void touchesBegan(const Touch &touch) override
    {
        Q_UNUSED(touch);
        // A disabled button never shows as pressed, so it can never fire.
        m_pressed = m_enabled;
        setNeedsDisplay();
    }
    void touchesMoved(const Touch &touch) override
    {
        const bool inside = pointInside(touch.locationIn(this));
        if (m_enabled && inside != m_pressed) {
            m_pressed = inside;
            setNeedsDisplay();
        }
    }
    void touchesEnded(const Touch &touch) override
    {
        // Fires only when the touch ends inside while the button still looks pressed; dragging out
        // and releasing does nothing.
        const bool fire = m_pressed && pointInside(touch.locationIn(this));
        m_pressed = false;
        setNeedsDisplay();
        if (fire && m_action)
            m_action();
    }
    void touchesCancelled(const Touch &touch) override
    {
        Q_UNUSED(touch);
        m_pressed = false;
        setNeedsDisplay();
    }

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        painter->save();
        painter->setFont(m_font);
        // Disabled buttons draw in system gray instead of the tint, and pressed ones at 30%
        // opacity.
        QColor color = m_enabled ? m_color : ui::systemColor::gray();
        if (m_pressed)
            color.setAlphaF(0.3);
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, m_text);
        painter->restore();
    }

private:
    std::function<void()> m_action;
    QString m_text;
    QColor m_color;
    QFont m_font { pixelFont(17, false) };
    bool m_enabled { true };
    bool m_pressed { false };
};

} // namespace

NavigationBar::NavigationBar(const QRectF &frame) : View(frame), m_titleFont(pixelFont(17, true))
{
    auto *title = new BarTitleLabel();
    m_titleLabel = title;
    addSubview(title);
    // The back button calls whatever onBack holds at tap time, so onBack can be set after
    // construction.
    auto *back = new BarTextButton([this] {
        if (onBack)
            onBack();
    });
    m_backButton = back;
    addSubview(back);
    // Builds the empty state at once: with no items, both the label and the back button end up
    // hidden.
    rebuild();
}

NavigationBar::~NavigationBar() = default;

QList<NavigationItem *> NavigationBar::items() const
{
    QList<NavigationItem *> result;
    for (const auto &item : m_items) {
        // Items deleted elsewhere leave null QPointers in m_items; they are skipped here, so
        // topItem and backItem see only live items.
        if (item)
            result.append(item.data());
    }
    return result;
}

NavigationItem *NavigationBar::topItem() const
{
    const QList<NavigationItem *> all = items();
    return all.isEmpty() ? nullptr : all.last();
}

NavigationItem *NavigationBar::backItem() const
{
    const QList<NavigationItem *> all = items();
    return all.size() < 2 ? nullptr : all.at(all.size() - 2);
}

void NavigationBar::watch(NavigationItem *item)
{
    // An item with no parent is given the bar as its parent, so it is deleted along with the bar.
    if (!item->parent())
        item->setParent(this);
    // Connected once per item (a lambda cannot be a unique connection).
    disconnect(item, nullptr, this, nullptr);
    connect(item, &NavigationItem::changed, this, [this] { rebuild(); });
    // A destroyed item leaves a null entry, and the rebuild then shows the new top.
    connect(item, &QObject::destroyed, this, [this] { rebuild(); });
}

void NavigationBar::pushNavigationItem(NavigationItem *item, bool animated)
{
    Q_UNUSED(animated);
    if (!item || items().contains(item))
        return;
    watch(item);
    m_items.append(item);
    rebuild();
}

NavigationItem *NavigationBar::popNavigationItem(bool animated)
{
    Q_UNUSED(animated);
    NavigationItem *top = topItem();
    if (!top)
        return nullptr;
    // Removes every entry for that item; the caller gets it back, still parented to the bar if
    // watch set the parent.
    m_items.removeAll(QPointer<NavigationItem>(top));
    disconnect(top, nullptr, this, nullptr);
    rebuild();
    return top;
}

void NavigationBar::setItems(const QList<NavigationItem *> &newItems, bool animated)
{
    Q_UNUSED(animated);
    // Only items leaving the bar are disconnected here; items that stay are reconnected by watch
    // below.
    for (NavigationItem *old : items()) {
        if (!newItems.contains(old))
            disconnect(old, nullptr, this, nullptr);
    }
    m_items.clear();
    for (NavigationItem *item : newItems) {
        if (!item)
            continue;
        watch(item);
        m_items.append(item);
    }
    rebuild();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color;
    // A plain tint clears any pattern, because draw prefers the pattern over the color.
    m_barTintPattern = Image();
    setNeedsDisplay();
}

void NavigationBar::setBarTintPattern(const Image &pattern)
{
    m_barTintPattern = pattern;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(const Image &image)
{
    m_backgroundImage = image;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void NavigationBar::setShadowHidden(bool hidden)
{
    m_shadowHidden = hidden;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const QColor &color, const QFont &font)
{
    m_titleColor = color;
    m_titleFont = font;
    rebuild();
}

View *NavigationBar::viewForItem(BarButtonItem *item)
{
    if (!item)
        return nullptr;
    if (View *custom = item->customView())
        return custom;
    // operator[] creates an empty slot on first use; the slot is also empty once an earlier button
    // has been deleted.
    QPointer<View> &slot = m_buttons[item];
    if (!slot) {
        // The button holds only a guarded pointer, so a tap after the item is gone does nothing.
        QPointer<BarButtonItem> guard(item);
        auto *button = new BarTextButton([guard] {
            if (guard)
                guard->trigger();
        });
        slot = button;
        // When the item dies, its cached button is taken out of the map and deleted later. The
        // button is the connection's context, so if the button dies first the connection goes with
        // it.
        connect(item, &QObject::destroyed, button, [this, item] {
            if (View *v = m_buttons.take(item).data())
                v->deleteLater();
        });
    }
    // The content is reapplied on every call, so a new title, tint or enabled state reaches a
    // cached button.
    static_cast<BarTextButton *>(slot.data())->setContent(item->title(), m_tintColor, item->isEnabled());
    return slot.data();
}

void NavigationBar::rebuild()
{
    NavigationItem *top = topItem();
    View *title = nullptr;
    View *left = nullptr;
    View *right = nullptr;
    if (top) {
        // A custom title view takes precedence over the title text; otherwise the shared label is
        // refilled from the item.
        if (top->titleView()) {
            title = top->titleView();
        } else {
            static_cast<BarTitleLabel *>(m_titleLabel)->setContent(top->title(), m_titleColor, m_titleFont);
            title = m_titleLabel;
        }
        // For the left slot, the item's own left button comes first. Otherwise the back button is
        // used, if an item lies below and the top item does not hide it.
        if (top->leftBarButtonItem())
            left = viewForItem(top->leftBarButtonItem());
        else if (backItem() && !top->hidesBackButton())
            left = m_backButton;
        right = viewForItem(top->rightBarButtonItem());
    }
    // The back button's title is fixed text; only its tint follows setTintColor.
    static_cast<BarTextButton *>(m_backButton)->setContent(QStringLiteral("返回"), m_tintColor, true);

    const QList<View *> shown { title, left, right };
    for (View *old : { m_shownTitle.data(), m_shownLeft.data(), m_shownRight.data() }) {
        // This handles a view that was shown but no longer is. The bar's own label and back button
        // are only hidden for reuse, while other views are taken out of the bar.
        if (old && !shown.contains(old) && old->superview() == this) {
            if (old == m_titleLabel || old == m_backButton)
                old->setHidden(true);
            else
                old->removeFromSuperview();
        }
    }
    for (View *view : shown) {
        if (!view)
            continue;
        if (view->superview() != this)
            addSubview(view);
        view->setHidden(false);
    }
    if (!shown.contains(m_titleLabel))
        m_titleLabel->setHidden(true);
    if (!shown.contains(m_backButton))
        m_backButton->setHidden(true);
    m_shownTitle = title;
    m_shownLeft = left;
    m_shownRight = right;
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    // The content band is the bottom ContentHeight of the bar, or the whole bar if it is shorter;
    // any extra height above the band stays empty.
    const qreal bandHeight = std::min<qreal>(ContentHeight, height());
    const qreal bandTop = height() - bandHeight;
    auto sizeOf = [](View *view) {
        if (dynamic_cast<BarTextButton *>(view))
            return view->sizeThatFits(QSizeF());
        return view->size();
    };
    qreal leftWidth = 0;
    qreal rightWidth = 0;
    if (View *left = m_shownLeft.data()) {
        const QSizeF s = sizeOf(left);
        left->setFrame(QRectF(kSideMargin, bandTop + (bandHeight - s.height()) / 2, s.width(), s.height()));
        leftWidth = kSideMargin + s.width();
    }
    if (View *right = m_shownRight.data()) {
        const QSizeF s = sizeOf(right);
        right->setFrame(QRectF(width() - kSideMargin - s.width(), bandTop + (bandHeight - s.height()) / 2,
                               s.width(), s.height()));
        rightWidth = kSideMargin + s.width();
    }
    if (View *title = m_shownTitle.data()) {
        // The title is centred, so it keeps clear of the wider side on both edges. A 60-wide left
        // button gives side = 8 + 60 + 8 = 76, which leaves 168 of free width on a 320-wide bar.
        const qreal side = std::max(leftWidth, rightWidth) + kSideMargin;
        const qreal available = std::max<qreal>(0, width() - 2 * side);
        if (title == m_titleLabel) {
            const qreal natural = static_cast<BarTitleLabel *>(m_titleLabel)->naturalWidth();
            // The label gets its natural width plus 4, capped at the free width, where it elides.
            const qreal w = std::min(natural + 4, available);
            title->setFrame(QRectF((width() - w) / 2, bandTop, w, bandHeight));
        } else {
            const QSizeF s = title->size();
            title->setFrame(QRectF((width() - s.width()) / 2, bandTop + (bandHeight - s.height()) / 2, s.width(),
                                   s.height()));
        }
    }
}

void NavigationBar::draw(QPainter *painter, const QRectF &rect)
{
    View::draw(painter, rect);
    painter->save();
    // Exactly one fill is drawn, in this order of precedence: the background image, then the tint
    // pattern tiled as a brush, then the tint color.
    if (!m_backgroundImage.isNull()) {
        m_backgroundImage.draw(painter, rect);
    } else if (!m_barTintPattern.isNull()) {
        painter->fillRect(rect, QBrush(m_barTintPattern.image()));
    } else {
        QColor color = m_barTintColor;
        if (m_translucent)
            color.setAlphaF(color.alphaF() * 0.92);
        painter->fillRect(rect, color);
    }
    // A half-pixel dark line along the bottom, drawn unless the shadow is hidden or a background
    // image is set.
    if (!m_shadowHidden && m_backgroundImage.isNull())
        painter->fillRect(QRectF(rect.left(), rect.bottom() - 0.5, rect.width(), 0.5), QColor(0, 0, 0, 77));
    painter->restore();
}

} // namespace ui
