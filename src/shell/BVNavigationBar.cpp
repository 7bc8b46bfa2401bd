/*
 * Builds a 64-point navigation bar whose lower 44 points hold a content view for side menus and a
 * centred title. Menus are either built here as buttons or passed in, then handed to placeMenu,
 * which replaces the first other content subview with the same tag and chains each menu's
 * constraints to its neighbour in the left or right list. Taps reach the delegate through
 * onMenuClick. Background setters accept a colour, an image or a BVColor. On a translucent bar the
 * colour goes to setBarTintColor, which creates a colour layer once, derives its opacity and
 * channels with minOpacityForValue and convertValue, and lets layoutSubviews stretch it over the
 * status strip.
 */
#include "shell/BVNavigationBar.h"

#include "core/config/BVColor.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/text/Font.h"
#include "platform/views/Layer.h"

#include <algorithm>

// The bar spans the screen width and is 64 points tall. The content view starts below the 20-point
// status strip and takes the remaining 44, so every menu and title is laid out in that band.
BVNavigationBar::BVNavigationBar()
    : ui::NavigationBar(QRectF(0, 0, platform::Device::current().screenSize().width(), 64))
{
    m_contentView = new ui::View(QRectF(0, kStatusHeight, width(), 44));
    addSubview(m_contentView);
}

BVNavigationBar::~BVNavigationBar() = default;

ui::Button *BVNavigationBar::imageMenu(const ui::Image &image, const ui::Image &highlightImage, int tag)
{
    auto *button = new ui::Button(QRectF(0, 0, kMenuSide, kMenuSide));
    button->setBackgroundImage(image, ui::ControlStateNormal);
    // Image menus keep the fixed 25-point square. A null highlight image falls back to the normal
    // one, so the pressed state still shows a picture.
    button->setBackgroundImage(highlightImage.isNull() ? image : highlightImage, ui::ControlStateHighlighted);
    button->setTag(tag);
    button->onTouchUpInside = [this, button] { onMenuClick(button); };
    return button;
}

ui::Button *BVNavigationBar::titleMenu(const QString &title, int tag, Side side)
{
    auto *button = new ui::Button(QRectF(0, 0, kMenuSide, kMenuSide));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateHighlighted);
    button->setBackgroundColor(Qt::transparent);
    button->setTitleColor(Qt::white, ui::ControlStateNormal);
    // Only left title menus resize to their text; right ones keep the 25-point square. This
    // matters because constrainMenu pins each menu to whatever frame size it has when it is
    // placed.
    if (side == Side::Left)
        button->sizeToFit();
    button->setTag(tag);
    button->onTouchUpInside = [this, button] { onMenuClick(button); };
    return button;
}

ui::Button *BVNavigationBar::addLeftMenu(const ui::Image &image, const ui::Image &highlightImage, int tag)
{
    // Each build-and-add overload creates the button, hands it to the view overload that does the
    // placing, and returns the button so callers can adjust it further.
    ui::Button *button = imageMenu(image, highlightImage, tag);
    addLeftMenu(button);
    return button;
}

ui::Button *BVNavigationBar::addLeftMenu(const QString &title, int tag)
{
    ui::Button *button = titleMenu(title, tag, Side::Left);
    addLeftMenu(button);
    return button;
}

ui::View *BVNavigationBar::addLeftMenu(ui::View *menu)
{
    return placeMenu(menu, Side::Left);
}

ui::Button *BVNavigationBar::addRightMenu(const QString &title, int tag)
{
    ui::Button *button = titleMenu(title, tag, Side::Right);
    addRightMenu(button);
    return button;
}

ui::Button *BVNavigationBar::addRightMenu(const ui::Image &image, const ui::Image &highlightImage, int tag)
{
    ui::Button *button = imageMenu(image, highlightImage, tag);
    addRightMenu(button);
    return button;
}

ui::View *BVNavigationBar::addRightMenu(ui::View *menu)
{
    return placeMenu(menu, Side::Right);
}

ui::View *BVNavigationBar::placeMenu(ui::View *menu, Side side)
{
    // A null menu is returned at once, and neither list is touched.
    if (!menu)
        return menu;
    QList<ui::View *> &menus = side == Side::Left ? m_leftMenus : m_rightMenus;
    qsizetype replacedIndex = -1;
    // The search runs over every subview of the content view, not just this side's list, and stops
    // at the first other view with the same tag.
    for (ui::View *existing : m_contentView->subviews()) {
        if (existing != menu && existing->tag() == menu->tag()) {
            // The new menu takes the old one's place in the row, so the row keeps its order.
            replacedIndex = menus.indexOf(existing);
            // indexOf gives -1 when the matched view is not in this side's list. The new menu is
            // then appended like a fresh one.
            if (replacedIndex >= 0)
                menus[replacedIndex] = menu;
            existing->removeFromSuperview();
            // The old view is detached at once, but the event loop destroys it later.
            existing->deleteLater();
            break;
        }
    }
    m_contentView->addSubview(menu);
    if (replacedIndex < 0) {
        // A new menu chains after the side's last menu, or to the content edge if the side is
        // empty. On the left, a first 25-point menu sits at x 15 and a second at 15 + 25 + 15 =
        // 55.
        constrainMenu(menu, menus.isEmpty() ? nullptr : menus.last(), side);
        menus << menu;
        return menu;
    }
    // A replacement takes over its predecessor's anchor. The menu that followed the old view is
    // re-anchored to the new one, because its previous neighbour is about to be deleted.
    constrainMenu(menu, replacedIndex > 0 ? menus.at(replacedIndex - 1) : nullptr, side);
    if (replacedIndex + 1 < menus.size())
        constrainMenu(menus.at(replacedIndex + 1), menu, side);
    return menu;
}

void BVNavigationBar::constrainMenu(ui::View *menu, ui::View *neighbour, Side side)
{
    // The size is read from the frame now, so a menu must already have its final size when it is
    // placed. Later frame changes are not tracked.
    const QSizeF size = menu->frame().size();
    ui::View *content = m_contentView;
    ui::remakeConstraints(menu, [&](ui::ConstraintMaker &make) {
        // Left menus sit 15 points to the right of their anchor. Right menus use the negative
        // offset, so they step leftward from the right edge.
        if (side == Side::Left)
            make.left().equalTo(neighbour ? neighbour->rightAnchor() : content->leftAnchor()).offset(kMenuSpacing);
        else
            make.right().equalTo(neighbour ? neighbour->leftAnchor() : content->rightAnchor()).offset(-kMenuSpacing);
        make.centerY().equalTo(content);
        make.size().equalTo(size);
    });
}

ui::View *BVNavigationBar::titleSlot() const
{
    // The QPointer turns null once the title view is destroyed. A title that other code has moved
    // out of the content view also counts as absent.
    return (m_titleSlot && m_titleSlot->superview() == m_contentView) ? m_titleSlot.data() : nullptr;
}

ui::Label *BVNavigationBar::setTitle(const QString &title)
{
    ui::View *slot = titleSlot();
    // A label already in the slot is reused. Any other title view, such as a picture, is removed
    // first, so only one title exists at a time.
    if (auto *label = dynamic_cast<ui::Label *>(slot)) {
        label->setText(title);
        return label;
    }
    if (slot) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    auto *label = new ui::Label;
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(Qt::white);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTag(kTitleTag);
    m_contentView->addSubview(label);
    m_titleSlot = label;
    ui::View *content = m_contentView;
    // The width is the screen width less 150, which leaves 75 points clear on each side of the
    // centred label. On a 375-point screen the label is 225 wide.
    const double titleWidth = platform::Device::current().screenSize().width() - 150;
    ui::makeConstraints(label, [&](ui::ConstraintMaker &make) {
        make.center().equalTo(content);
        make.width().equalTo(titleWidth);
    });
    label->setText(title);
    return label;
}

ui::ImageView *BVNavigationBar::setTitleImage(const ui::Image &image)
{
    ui::View *slot = titleSlot();
    // This mirrors setTitle: an existing image view is reused, and a label in the slot is
    // replaced.
    if (auto *imageView = dynamic_cast<ui::ImageView *>(slot)) {
        imageView->setImage(image);
        return imageView;
    }
    if (slot) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    auto *imageView = new ui::ImageView;
    imageView->setTag(kTitleTag);
    m_contentView->addSubview(imageView);
    m_titleSlot = imageView;
    ui::View *content = m_contentView;
    ui::makeConstraints(imageView, [&](ui::ConstraintMaker &make) {
        make.center().equalTo(content);
        // The picture is sized from the content height: with the 44-point band it is 167.2 wide
        // and 39.6 tall.
        make.width().equalTo(content->heightAnchor()).multipliedBy(3.8);
        make.height().equalTo(content->heightAnchor()).multipliedBy(0.9);
    });
    imageView->setImage(image);
    return imageView;
}

void BVNavigationBar::setBackground(const QColor &color, bool repeat)
{
    Q_UNUSED(repeat);
    // The repeat flag has no effect on colours. A translucent bar routes the colour through this
    // class's setBarTintColor, which also builds the colour layer; an opaque bar gets setTintColor
    // instead.
    if (isTranslucent())
        setBarTintColor(color);
    else
        setTintColor(color);
}

void BVNavigationBar::setBackground(const ui::Image &image, bool repeat)
{
    // A null image leaves the current background unchanged, including a null image that comes from
    // a failed load.
    if (image.isNull())
        return;
    // A repeating image is passed on as it is. Otherwise it is rescaled to the bar's frame size,
    // keeping its scale factor.
    if (repeat) {
        setBackgroundImage(image);
        return;
    }
    setBackgroundImage(ui::Image(UIImageExtend::rescaleImageToSize(image.image(), frame().size()), image.scale()));
}

void BVNavigationBar::setBackground(const BVColor &color)
{
    // With no flag given, the bar is made translucent.
    setBackground(color, true);
}

void BVNavigationBar::setBackground(const BVColor &color, bool isTranslucent)
{
    // Translucency is set first, because the colour overload chooses between bar tint and tint by
    // checking isTranslucent().
    setTranslucent(isTranslucent);
    const QString drawable = color.drawable().trimmed();
    // A non-blank drawable name takes priority over the colour. If that file fails to load, the
    // null image is ignored, so neither a picture nor the colour is applied.
    if (!drawable.isEmpty()) {
        const QImage image = UIImageExtend::imageFromContentWithFileName(drawable);
        setBackground(image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio()), color.isRepeat());
        return;
    }
    setBackground(color.getUIColor(), false);
}

void BVNavigationBar::onMenuClick(ui::View *menu)
{
    if (m_bvDelegate)
        m_bvDelegate->didNavbarMenuClick(menu);
}

double BVNavigationBar::minOpacityForValue(double value)
{
    // Solves convertValue(value, opacity) = 0 for opacity, giving the layer opacity at which this
    // channel maps to exactly 0. For 0.2 it gives 0.32 / 0.52 ≈ 0.615; for 0 it gives 1.
    return (0.4 - 0.4 * value) / (0.6 * value + 0.4);
}

double BVNavigationBar::convertValue(double value, double opacity)
{
    // Gives a channel value for the colour layer at a given opacity. At opacity 0.4 it reduces to
    // 1.6·value − 0.6, so any channel under 0.375 would go negative. A value of 1 maps to 1 at
    // every opacity.
    return 0.6 * value + 0.4 * value / opacity - 0.4 / opacity + 0.4;
}

void BVNavigationBar::setBarTintColor(const QColor &color)
{
    QColor barColour = color;
    // The bar's own tint is the colour at alpha 0.66; the colour layer supplies the rest.
    barColour.setAlphaF(0.66f);
    ui::NavigationBar::setBarTintColor(barColour);
    // The layer is created on the first call and reused after that.
    if (!m_colorLayer) {
        m_colorLayer = new ui::Layer;
        m_colorLayer->setLayerOpacity(kLayerOpacity);
        addSublayer(m_colorLayer);
    }
    const double r = color.redF();
    const double g = color.greenF();
    const double b = color.blueF();
    // Only the darkest channel decides the opacity. If it would map below 0 at 0.4, the opacity is
    // raised until it maps to exactly 0. For (0.2, 0.5, 0.8) the opacity becomes ≈ 0.615, and the
    // layer channels become 0, 0.375 and 0.75.
    const double smallest = std::min({ r, g, b });
    double opacity = kLayerOpacity;
    if (convertValue(smallest, kLayerOpacity) < 0)
        opacity = minOpacityForValue(smallest);
    m_colorLayer->setLayerOpacity(opacity);
    // Clamping keeps every channel within 0..1. Alpha is copied unchanged from the input colour.
    auto convert = [opacity](double v) { return std::clamp(convertValue(v, opacity), 0.0, 1.0); };
    m_colorLayer->setBackgroundColor(QColor::fromRgbF(float(convert(r)), float(convert(g)), float(convert(b)), color.alphaF()));
    // Layout is requested so that layoutSubviews frames the new layer and re-inserts it.
    setNeedsLayout();
}

void BVNavigationBar::displayColorLayer(bool display)
{
    // Does nothing until the first setBarTintColor call has created the layer.
    if (m_colorLayer)
        m_colorLayer->setHidden(!display);
}

void BVNavigationBar::layoutSubviews()
{
    ui::NavigationBar::layoutSubviews();
    if (!m_colorLayer)
        return;
    // The layer reaches 20 points above the bar's top to cover the status strip. It is re-inserted
    // at sublayer index 1 on every layout, which restores its place in the stack.
    m_colorLayer->setFrame(QRectF(0, -kStatusHeight, width(), height() + kStatusHeight));
    insertSublayer(m_colorLayer, 1);
}
