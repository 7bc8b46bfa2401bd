/*
 * Builds a push button from an image view and a title label, each shown value taken from per-state
 * maps: first the entry for the exact ControlState bitmask, then the normal entry, then an empty
 * value. Every setter that affects content, and every state change, runs refresh. refresh pushes
 * the current title, colour and image into the subviews and lays them out at once. layoutSubviews
 * puts the image and then the title side by side inside the bounds less the content insets.
 * sizeThatFits reports that content plus the insets, grown to the background image's size.
 */
#include "platform/controls/Button.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <QtGui/QPainter>

namespace ui {

Button::Button(const QRectF &frame) : Control(frame)
{
    m_imageView = new ImageView();
    m_imageView->setContentMode(ContentMode::Center);
    addSubview(m_imageView);
    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncatingMiddle);
    addSubview(m_titleLabel);
    // Only the normal colour is preset; every other state falls back to it through lookup.
    m_titleColors[ControlStateNormal] = Qt::white;
    // onTouchUpInside is read when the event fires, so it can be assigned or cleared at any time
    // after construction.
    addAction(ControlEvent::TouchUpInside, [this] {
        if (onTouchUpInside)
            onTouchUpInside();
    });
    // Applies the normal-state values at once, so the label has its white colour before any title
    // is set.
    refresh();
}

Button::~Button() = default;

template<typename T>
T Button::lookup(const std::map<int, T> &values, ControlState state)
{
    // The match is on the combined flags: a value set for Highlighted alone does not serve
    // Highlighted|Selected, which falls back to the normal value.
    auto it = values.find(int(state));
    if (it != values.end())
        return it->second;
    it = values.find(int(ControlStateNormal));
    // With no normal entry either, the result is a default value: an empty string, an invalid
    // colour or a null image.
    return it != values.end() ? it->second : T();
}

std::optional<QString> Button::shownText() const
{
    const QString text = currentTitle();
    // An empty title counts as no shown text.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void Button::setTitle(const QString &title, ControlState state)
{
    // Setting for Normal (0) also changes what every state without its own entry shows.
    m_titles[int(state)] = title;
    refresh();
}

QString Button::title(ControlState state) const
{
    const auto it = m_titles.find(int(state));
    // Reads only the exact state's entry, unlike currentTitle, which falls back to normal.
    return it != m_titles.end() ? it->second : QString();
}

void Button::setTitleColor(const QColor &color, ControlState state)
{
    m_titleColors[int(state)] = color;
    refresh();
}

QColor Button::titleColor(ControlState state) const
{
    const auto it = m_titleColors.find(int(state));
    return it != m_titleColors.end() ? it->second : QColor();
}

void Button::setImage(const Image &image, ControlState state)
{
    m_images[int(state)] = image;
    refresh();
}

Image Button::image(ControlState state) const
{
    const auto it = m_images.find(int(state));
    return it != m_images.end() ? it->second : Image();
}

void Button::setBackgroundImage(const Image &image, ControlState state)
{
    m_backgrounds[int(state)] = image;
    refresh();
}

Image Button::backgroundImage(ControlState state) const
{
    const auto it = m_backgrounds.find(int(state));
    return it != m_backgrounds.end() ? it->second : Image();
}

QString Button::currentTitle() const { return lookup(m_titles, state()); }
QColor Button::currentTitleColor() const { return lookup(m_titleColors, state()); }
Image Button::currentImage() const { return lookup(m_images, state()); }
Image Button::currentBackgroundImage() const { return lookup(m_backgrounds, state()); }

QFont Button::font() const { return m_titleLabel->font(); }

void Button::setFont(const QFont &font)
{
    m_titleLabel->setFont(font);
    refresh();
}

void Button::setContentEdgeInsets(const EdgeInsets &insets)
{
    // Content insets change the button's size, so this needs refresh to invalidate the intrinsic
    // size, not just a layout.
    m_contentInsets = insets;
    refresh();
}

void Button::setTitleEdgeInsets(const EdgeInsets &insets)
{
    m_titleInsets = insets;
    // Title and image insets only move a part and do not enter sizeThatFits, so a new layout is
    // enough.
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets &insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::stateChanged()
{
    refresh();
}

void Button::refresh()
{
    m_titleLabel->setText(currentTitle());
    QColor color = currentTitleColor();
    // Dims only when disabled and the exact state has no colour of its own: a normal white at
    // alpha 1 is drawn at alpha 0.5, while a colour set for Disabled is used as set.
    if (!isEnabled() && !m_titleColors.count(int(state())) && color.isValid())
        color.setAlphaF(color.alphaF() * 0.5f); // a disabled title without its own colour is dimmed
    m_titleLabel->setTextColor(color);
    m_imageView->setImage(currentImage());
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
    // The button's own look must be right even when no layout pass runs before a read.
    layoutSubviews();
}

QSizeF Button::contentSize() const
{
    const QSizeF imageSize = currentImage().size();
    // textSize(0) measures the title on one line, with no width limit.
    const QSizeF titleSize = currentTitle().isEmpty() ? QSizeF(0, 0) : m_titleLabel->textSize(0);
    // Side by side: the widths add up, and the height is that of the taller part.
    return QSizeF(imageSize.width() + titleSize.width(), std::max(imageSize.height(), titleSize.height()));
}

void Button::layoutSubviews()
{
    const QRectF content = insetRect(bounds(), m_contentInsets);
    // Example: a 100×50 image in a 40×40 content area is scaled to 40×20.
    QSizeF imageSize = currentImage().size();
    // An image larger than the content area shrinks to fit it, keeping its shape (a downloaded
    // avatar shown in a small value button); a smaller one keeps its size.
    if (!imageSize.isEmpty() && !content.isEmpty()
        && (imageSize.width() > content.width() || imageSize.height() > content.height()))
        imageSize = imageSize.scaled(content.size(), Qt::KeepAspectRatio);
    // The title gets whatever width the image leaves, never less than zero.
    const qreal titleRoom = std::max<qreal>(0, content.width() - imageSize.width());
    QSizeF titleSize = currentTitle().isEmpty() ? QSizeF(0, 0) : m_titleLabel->textSize(0);
    // A title that may wrap takes the height of its lines at the room it has.
    if (titleSize.width() > titleRoom && m_titleLabel->numberOfLines() != 1)
        titleSize = m_titleLabel->sizeThatFits(QSizeF(titleRoom, 0));
    // A single line wider than the room is narrowed to it; the label's line break mode decides how
    // it is cut.
    titleSize.setWidth(std::min(titleSize.width(), titleRoom));
    const qreal total = imageSize.width() + titleSize.width();
    // Centred by default: with content 100 wide and parts totalling 60, the image starts 20 in.
    qreal x = content.x() + (content.width() - total) / 2;
    // Fill is placed the same way as Center.
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
        x = content.x();
        break;
    case ContentHorizontalAlignment::Right:
        x = content.right() - total;
        break;
    case ContentHorizontalAlignment::Center:
    case ContentHorizontalAlignment::Fill:
        break;
    }
    auto verticalPosition = [&](qreal h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
            return content.y();
        case ContentVerticalAlignment::Bottom:
            return content.bottom() - h;
        case ContentVerticalAlignment::Center:
        case ContentVerticalAlignment::Fill:
            break;
        }
        return content.y() + (content.height() - h) / 2;
    };
    // Edge insets move a part: left/top push it right/down, right/bottom push it back.
    auto shift = [&](const EdgeInsets &insets) {
        // A centred part moves by half the difference of the opposing insets (left 10, right 0
        // moves it 5 right); a left- or right-aligned part uses only the inset on its own side.
        qreal dx = (insets.left - insets.right) / 2;
        if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left)
            dx = insets.left;
        else if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right)
            dx = -insets.right;
        return QPointF(dx, (insets.top - insets.bottom) / 2);
    };
    // The title starts just after the image's width, and each part is placed vertically by its own
    // height.
    const QRectF imageRect(QPointF(x, verticalPosition(imageSize.height())) + shift(m_imageInsets), imageSize);
    const QRectF titleRect(QPointF(x + imageSize.width(), verticalPosition(titleSize.height())) + shift(m_titleInsets),
                           titleSize);
    // A part pinned by constraints (MarginFunction) keeps the frame the constraints gave it.
    if (m_imageView->translatesAutoresizingMaskIntoConstraints())
        m_imageView->setFrame(imageRect);
    if (m_titleLabel->translatesAutoresizingMaskIntoConstraints())
        m_titleLabel->setFrame(titleRect);
}

QSizeF Button::sizeThatFits(const QSizeF &size) const
{
    Q_UNUSED(size);
    // The offered size is ignored; contentSize uses the image's own size, unscaled, and the
    // one-line title.
    QSizeF fit = contentSize();
    const QSizeF background = currentBackgroundImage().size();
    fit = QSizeF(fit.width() + m_contentInsets.horizontal(), fit.height() + m_contentInsets.vertical());
    // Each dimension takes the larger value, so the background sets a minimum: content 30×20 with
    // a 44×44 background gives 44×44.
    return fit.expandedTo(background);
}

QSizeF Button::intrinsicContentSize() const
{
    return sizeThatFits(QSizeF());
}

void Button::draw(QPainter *painter, const QRectF &rect)
{
    // Only the background is painted here; the image and title are subviews that draw themselves.
    const Image background = currentBackgroundImage();
    if (!background.isNull())
        background.draw(painter, rect);
}

} // namespace ui
