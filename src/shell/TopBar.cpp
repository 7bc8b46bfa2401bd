/*
 * Builds and updates a screen's top bar inside a host view. The parts are the bar itself (a plain
 * view or a navigation bar), a left and a right button, a title slot holding a label, image,
 * button or the screen's own view, an optional subtitle, and the background from module chrome.
 * Each part is held through a QPointer and looked up again through view(), button(), titleSlot()
 * or subtitleLabel(). These answer only while the part is still in the host or bar, so a removed
 * part reads as absent. configure() builds the bar once, adds the buttons and a title label, then
 * shows the buttons by stack depth.
 */
#include "shell/TopBar.h"

#include "shell/ModuleChrome.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

namespace {

const QString kBackNormal = QStringLiteral("bv_nav_back_nor.png");
const QString kBackHighlighted = QStringLiteral("bv_nav_back_pre.png");
const QString kMenuNormal = QStringLiteral("bv_nav_menu_nor.png");
const QString kMenuHighlighted = QStringLiteral("bv_nav_menu_pre.png");
const QString kUserNormal = QStringLiteral("bv_nav_user_nor.png");
const QString kUserHighlighted = QStringLiteral("bv_nav_user_pre.png");
const QString kSettingNormal = QStringLiteral("bv_nav_setting_nor.png");
const QString kSettingHighlighted = QStringLiteral("bv_nav_setting_pre.png");
const QColor kNewMessageDot { 0xfa, 0x00, 0x00 };

} // namespace

// A file that does not load gives an empty Image, which callers test with isNull().
ui::Image TopBar::packagedImage(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

// Rescaled to a kButtonImageSide square, keeping the source's scale. An empty image is returned
// unchanged.
ui::Image TopBar::buttonImage(const QString &name)
{
    const ui::Image image = packagedImage(name);
    if (image.isNull())
        return image;
    return ui::Image(UIImageExtend::rescaleImageToSize(image.image(), QSizeF(kButtonImageSide, kButtonImageSide)),
                     image.scale());
}

// A null button is ignored, so callers may pass button(side) without checking it.
void TopBar::setButtonImages(ui::Button *button, const ui::Image &normal, const ui::Image &highlighted)
{
    if (!button)
        return;
    button->setImage(normal);
    button->setImage(highlighted, ui::ControlStateHighlighted);
}

// Json_Decoder decides, from the background and the view's size, whether it becomes layer contents
// or a colour or pattern.
void TopBar::paintBackground(ui::View *view, const ConfiguredBackground &background)
{
    const BackgroundLook look = Json_Decoder::backgroundLook(background, view->size());
    if (look.kind == BackgroundLook::Kind::Contents) {
        view->setLayerContents(look.contents);
        return;
    }
    if (look.colour.isPattern())
        view->setBackgroundPattern(ui::Image(look.colour.pattern, look.colour.pattern.devicePixelRatio()));
    else
        view->setBackgroundColor(look.colour.color);
}

// True for the host itself or any view inside it. False when either the view or the host is null.
bool TopBar::inHost(const ui::View *view) const
{
    return view && m_host && (view == m_host.data() || view->isDescendantOfView(m_host));
}

// The bar

bool TopBar::build(Kind kind, double height, ui::View *below)
{
    // One bar per TopBar. With no host, or with a bar already in the host, nothing is built and
    // false is returned.
    if (!m_host || view())
        return false;
    const QRectF frame(0, 0, m_host->width(), height);
    ui::View *bar = nullptr;
    if (kind == Kind::PlainView) {
        bar = new ui::View(frame);
    } else {
        // The navigation bar gets one empty item pushed without animation, and its shadow is
        // hidden.
        auto *navigationBar = new ui::NavigationBar(frame);
        auto *item = new ui::NavigationItem(QString());
        item->setParent(navigationBar);
        navigationBar->pushNavigationItem(item, false);
        navigationBar->setShadowHidden(true);
        bar = navigationBar;
    }
    // An empty mask, so the bar keeps its frame when the host resizes.
    bar->setAutoresizingMask({});
    bar->setTag(kBarTag);
    // Inserted below `below` only when that view is a direct child of the host. Otherwise the bar
    // goes on top.
    if (below && below->superview() == m_host)
        m_host->insertSubviewBelow(bar, below);
    else
        m_host->addSubview(bar);
    m_bar = bar;
    return true;
}

ui::View *TopBar::view() const
{
    // A bar that was removed from the host, or whose host is gone, counts as none.
    return (m_bar && m_host && m_bar->superview() == m_host) ? m_bar.data() : nullptr;
}

ui::NavigationBar *TopBar::navigationBar() const
{
    // Null when the bar is a plain view.
    return qobject_cast<ui::NavigationBar *>(view());
}

void TopBar::configure(Kind kind, ButtonPlace place, ui::View *below, std::optional<bool> root)
{
    // The content band is always 44. The height of 64 is set only when the bar is built here, so
    // an existing bar keeps the earlier m_height.
    m_contentsHeight = 44;
    if (!view()) {
        m_height = 64;
        build(kind, m_height, below);
    }
    addButtons(place);
    titleLabel(m_contentsHeight);
    // Without `root`, the buttons keep whatever hidden state they had.
    if (root)
        showButtonsByDepth(*root);
}

// Buttons

void TopBar::addButtons(ButtonPlace place)
{
    ui::View *bar = view();
    if (!bar || !m_host)
        return;
    // InBar puts the buttons inside the bar. Otherwise they go on the host at the same y.
    ui::View *container = place == ButtonPlace::InBar ? bar : m_host.data();
    // The buttons sit in the bottom content band. With a bar of 64 and a band of 44, y is 20.
    const double y = bar->height() - m_contentsHeight;
    addButton(Side::Left, container, QRectF(0, y, 54, m_contentsHeight), m_taps.left);
    // The left button is 54 wide at x 0. The right one is 44 wide, ending 6 points inside the
    // host's right edge.
    addButton(Side::Right, container, QRectF(m_host->width() - 50, y, 44, m_contentsHeight), m_taps.right);
}

void TopBar::showButtonsByDepth(bool root)
{
    // A root screen shows only the right button, a deeper screen only the left.
    if (ui::Button *left = button(Side::Left))
        left->setHidden(root);
    if (ui::Button *right = button(Side::Right))
        right->setHidden(!root);
}

void TopBar::addButton(Side side, ui::View *container, const QRectF &frame, std::function<void(ui::Button *)> onTap)
{
    QPointer<ui::Button> &slot = side == Side::Left ? m_left : m_right;
    // A slot whose button is the container, or lies inside it, is kept and nothing is added. A
    // slot pointing elsewhere is overwritten with the new button, and the old one stays where it
    // was.
    if (!container || (slot && (slot == container || slot->isDescendantOfView(container))))
        return;
    auto *button = new ui::Button(frame);
    button->setTag(side == Side::Left ? kLeftButtonTag : kRightButtonTag);
    if (side == Side::Left) {
        const ui::Image back = buttonImage(kBackNormal);
        // The left button starts with the normal back image for both states.
        setButtonImages(button, back, back);
        button->setImageEdgeInsets(ui::EdgeInsets { 11, 16, 11, 16 });
    } else {
        setButtonImages(button, buttonImage(kUserNormal), buttonImage(kUserHighlighted));
        button->setImageEdgeInsets(ui::EdgeInsets { 11, 11, 11, 11 });
    }
    const ui::AutoresizingMask outerMargin = side == Side::Left ? ui::FlexibleRightMargin : ui::FlexibleLeftMargin;
    button->setAutoresizingMask(outerMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    // A null handler makes the tap do nothing. Otherwise the handler gets the tapped button.
    button->onTouchUpInside = [button, onTap = std::move(onTap)] {
        if (onTap)
            onTap(button);
    };
    container->addSubview(button);
    slot = button;
}

ui::Button *TopBar::button(Side side) const
{
    ui::Button *button = side == Side::Left ? m_left.data() : m_right.data();
    // Answers the button only while it is still in the host.
    return inHost(button) ? button : nullptr;
}

void TopBar::resetButton(Side side, const ui::Image &normal, const ui::Image &highlighted)
{
    setButtonImagesShown(side, normal, highlighted, true);
}

void TopBar::resetButtonFilled(Side side, const ui::Image &normal, const ui::Image &highlighted)
{
    setButtonImagesShown(side, normal, highlighted, false);
}

// keepInsets false clears the image insets so the picture fills the button. Either way the button
// is shown.
void TopBar::setButtonImagesShown(Side side, const ui::Image &normal, const ui::Image &highlighted, bool keepInsets)
{
    ui::Button *target = button(side);
    if (!target)
        return;
    if (!keepInsets)
        target->setImageEdgeInsets(ui::EdgeInsets {});
    setButtonImages(target, normal, highlighted);
    target->setHidden(false);
}

// Both buttons are shown first. A non-root screen then always gets the back images on the left and
// a hidden right button, whatever kinds were asked.
void TopBar::showButtonKinds(LeftButtonKind leftKind, RightButtonKind rightKind, bool root)
{
    ui::Button *left = button(Side::Left);
    ui::Button *right = button(Side::Right);
    if (left)
        left->setHidden(false);
    if (right)
        right->setHidden(false);
    if (!root) {
        resetButton(Side::Left, buttonImage(kBackNormal), buttonImage(kBackHighlighted));
        if (right)
            right->setHidden(true);
        return;
    }
    switch (leftKind) {
    case LeftButtonKind::None:
        if (left)
            left->setHidden(true);
        break;
    case LeftButtonKind::Weather:
        // Weather clears the left images but leaves the button shown. Other keeps whatever the
        // button had.
        setButtonImages(left, ui::Image(), ui::Image());
        break;
    case LeftButtonKind::Menu:
        resetButton(Side::Left, buttonImage(kMenuNormal), buttonImage(kMenuHighlighted));
        break;
    case LeftButtonKind::Back:
        resetButton(Side::Left, buttonImage(kBackNormal), buttonImage(kBackHighlighted));
        break;
    case LeftButtonKind::Other:
        break;
    }
    switch (rightKind) {
    case RightButtonKind::None:
        if (right)
            right->setHidden(true);
        break;
    case RightButtonKind::UserCenter:
        resetButton(Side::Right, buttonImage(kUserNormal), buttonImage(kUserHighlighted));
        break;
    case RightButtonKind::Settings:
        resetButton(Side::Right, buttonImage(kSettingNormal), buttonImage(kSettingHighlighted));
        break;
    case RightButtonKind::Other:
        break;
    }
}

void TopBar::showUserImages()
{
    setButtonImages(button(Side::Right), buttonImage(kUserNormal), buttonImage(kUserHighlighted));
}

void TopBar::showAvatar(const QImage &avatar)
{
    showAvatar(button(Side::Right), avatar);
}

void TopBar::showAvatar(ui::Button *button, const QImage &avatar)
{
    if (!button)
        return;
    const ui::Image picture(avatar, avatar.devicePixelRatio());
    setButtonImages(button, picture, picture);
    if (auto *imageView = button->imageView()) {
        imageView->setClipsToBounds(true);
        // A radius of half the image view's width makes a square picture round.
        imageView->setCornerRadius(imageView->width() / 2);
    }
}

void TopBar::showNewMessageDot()
{
    ui::Button *right = button(Side::Right);
    // At most one dot, and none without a right button.
    if (!right || m_newMessageDot)
        return;
    // An 8x8 red dot, 15 points in from the button's right edge and 10 down. Radius 4 makes it a
    // circle.
    m_newMessageDot = new ui::View(QRectF(right->width() - 15, 10, 8, 8));
    m_newMessageDot->setBackgroundColor(kNewMessageDot);
    m_newMessageDot->setCornerRadius(4);
    right->addSubview(m_newMessageDot);
}

// Title

void TopBar::setTitle(const Title &title)
{
    // Dispatches on the variant's alternative to the text or image overload.
    if (const auto *text = std::get_if<QString>(&title))
        setTitle(*text);
    else if (const auto *image = std::get_if<ui::Image>(&title))
        setTitle(*image);
}

TopBar::Title TopBar::titleOf(const ModuleChrome::Title &title)
{
    // An image name wins over the text. A name whose file is missing yields an empty image, not
    // the text.
    if (!title.imageName.isEmpty())
        return packagedImage(title.imageName);
    return title.text;
}

TopBar::Title TopBar::moduleTitle(const QString &moduleId)
{
    return titleOf(ModuleChrome::forModule(moduleId).title);
}

ui::View *TopBar::titleSlot() const
{
    ui::View *bar = view();
    // The slot counts only while it is inside the current bar.
    return (bar && m_titleSlot && m_titleSlot->isDescendantOfView(bar)) ? m_titleSlot.data() : nullptr;
}

ui::Label *TopBar::titleText() const
{
    return qobject_cast<ui::Label *>(titleSlot());
}

ui::Label *TopBar::titleLabelInHost()
{
    // A slot in the host is reused, cast to a label, which gives null when it holds another kind.
    // With no slot, a new label is added directly on the host.
    if (ui::View *slot = titleSlotInHost())
        return qobject_cast<ui::Label *>(slot);
    return m_host ? addTitleLabel(m_host, m_contentsHeight, m_height) : nullptr;
}

void TopBar::setTitleButton(ui::Button *button)
{
    // A button already in the slot is never replaced.
    if (!button || qobject_cast<ui::Button *>(titleSlot()))
        return;
    setTitleView(button, m_contentsHeight);
}

void TopBar::setTitleOwnView(ui::View *titleView)
{
    if (!titleView)
        return;
    // Buttons take the button path, so an existing button title is kept.
    if (auto *button = qobject_cast<ui::Button *>(titleView)) {
        setTitleButton(button);
        return;
    }
    // The screen's own view replaces only an empty slot or a label. An image or another view
    // stays.
    ui::View *slot = titleSlot();
    if (slot && !qobject_cast<ui::Label *>(slot))
        return;
    setTitleView(titleView, m_contentsHeight);
}

ui::View *TopBar::titleSlotInHost() const
{
    return inHost(m_titleSlot) ? m_titleSlot.data() : nullptr;
}

void TopBar::clearTitleSlot()
{
    // Taken out of the bar at once, with deletion deferred to the event loop.
    if (ui::View *slot = titleSlot()) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    // The pointer is cleared even when the slot was outside the bar and so was not removed.
    m_titleSlot.clear();
}

ui::Label *TopBar::addTitleLabel(ui::View *container, double contentsHeight, double barHeight)
{
    ui::View *bar = view();
    // Without a bar, the size comes from the host's width and the given bar height.
    const double barWidth = bar ? bar->width() : (m_host ? m_host->width() : 0);
    const double height = bar ? bar->height() : barHeight;
    // Starts 50 wide, centred, in the content band, and setTitle widens it. A 320-wide, 64-high
    // bar with a 44 band gives (135, 20, 50, 44).
    auto *label = new ui::Label(QRectF((barWidth - 50) / 2, height - contentsHeight, 50, contentsHeight));
    label->setTag(kTitleTag);
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(Qt::white);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleWidth | ui::FlexibleRightMargin
                               | ui::FlexibleHeight);
    container->addSubview(label);
    m_titleSlot = label;
    return label;
}

ui::Label *TopBar::titleLabel(double contentsHeight)
{
    ui::View *bar = view();
    if (!bar)
        return nullptr;
    // An existing slot that is not a label gives null rather than a new label.
    if (ui::View *slot = titleSlot())
        return qobject_cast<ui::Label *>(slot);
    return addTitleLabel(bar, contentsHeight, bar->height());
}

void TopBar::setTitle(const QString &title, double maxWidth, double contentsHeight)
{
    ui::View *slot = titleSlot();
    // With no slot yet, the text is dropped. configure() adds the label that makes this work.
    if (!slot)
        return;
    auto *label = qobject_cast<ui::Label *>(slot);
    if (!label) {
        // A slot of another kind is replaced by a fresh label.
        clearTitleSlot();
        label = titleLabel(contentsHeight);
    }
    label->setText(title);
    // Measured on one unbounded line, so a long title is cut to the widest rather than to its
    // last whole character.
    const QSizeF measured = ui::Label::measure(title, label->font(), 100000, 1);
    // The width is capped at maxWidth, plus 4 points of padding when that still fits. A measured
    // 100 with maxWidth 200 gives 104, while 198 stays 198.
    double width = qMin(measured.width(), maxWidth);
    if (width <= maxWidth - 4)
        width += 4;
    QRectF frame = label->frame();
    // Centred on the bar's width, keeping the label's y and height.
    frame.setX((view()->width() - width) / 2);
    frame.setWidth(width);
    label->setFrame(frame);
}

void TopBar::setTitle(const ui::Image &image, double contentsHeight)
{
    ui::View *bar = view();
    if (!bar)
        return;
    // An image slot is reused. Any other slot is replaced by a 132x34 image view centred in the
    // band: on a 320x64 bar with a 44 band it sits at (94, 25).
    if (auto *imageView = qobject_cast<ui::ImageView *>(titleSlot())) {
        imageView->setImage(image);
        return;
    }
    clearTitleSlot();
    auto *imageView = new ui::ImageView(image);
    imageView->setFrame(QRectF((bar->width() - 132) / 2, (contentsHeight - 34) / 2 + bar->height() - contentsHeight,
                               132, 34));
    imageView->setBackgroundColor(Qt::transparent);
    imageView->setTag(kTitleTag);
    bar->addSubview(imageView);
    m_titleSlot = imageView;
}

void TopBar::setTitleView(ui::View *titleView, double contentsHeight)
{
    ui::View *bar = view();
    if (!bar || !titleView)
        return;
    clearTitleSlot();
    titleView->setTag(kTitleTag);
    // The anchor is a view of the screen's that the title stays under.
    ui::View *anchor = m_titleAnchor.data();
    // Placed below the anchor only when the anchor is a direct child of the bar. Otherwise it goes
    // on top.
    if (anchor && anchor->superview() == bar)
        bar->insertSubviewBelow(titleView, anchor);
    else
        bar->addSubview(titleView);
    m_titleSlot = titleView;
    const double width = titleView->bounds().width();
    // Keeps its own width, centred. Its y depends only on contentsHeight: 20 for a band of 44.
    titleView->setFrame(QRectF((bar->width() - width) / 2, contentsHeight / 2 - 2, width, contentsHeight));
}

ui::Label *TopBar::subtitleLabel() const
{
    ui::View *bar = view();
    // Null when the label is not in the bar or is not a Label.
    return (bar && m_subtitle && m_subtitle->isDescendantOfView(bar)) ? qobject_cast<ui::Label *>(m_subtitle.data()) : nullptr;
}

void TopBar::setSubtitleLabel(ui::Label *label)
{
    m_subtitle = label;
}

void TopBar::setSubtitle(const QString &subtitle)
{
    // The text is kept even when no label is there yet.
    m_subtitleText = subtitle;
    ui::Label *label = subtitleLabel();
    if (!label || !m_host)
        return;
    label->setTag(kSubtitleTag);
    label->setText(subtitle);
    // Measured within 100 points on one line, then right-aligned 20 points from the host's right
    // edge.
    const double width = ui::Label::measure(subtitle, label->font(), 100, 1).width();
    QRectF frame = label->frame();
    frame.setX(m_host->width() - width - 20);
    frame.setWidth(width);
    label->setFrame(frame);
}

// Background

void TopBar::setBackground(const ConfiguredBackground &background, bool isBlur)
{
    ui::View *bar = view();
    if (!bar)
        return;
    ui::NavigationBar *navigationBar = qobject_cast<ui::NavigationBar *>(bar);
    // A drawable name selects image or pattern painting. Otherwise plain colours are used.
    if (!background.drawable.isEmpty()) {
        if (!navigationBar) {
            paintBackground(bar, background);
            return;
        }
        // A repeating drawable becomes a tint pattern or colour. Any other drawable is scaled and
        // cropped to the bar's size. A file that does not load leaves the bar's background as it
        // was.
        if (background.repeat) {
            const ColorPattern colour = Json_Decoder::colorPattern(background);
            if (colour.isPattern())
                navigationBar->setBarTintPattern(ui::Image(colour.pattern, colour.pattern.devicePixelRatio()));
            else
                navigationBar->setBarTintColor(colour.color);
        } else {
            const QImage image = UIImageExtend::imageFromContentWithFileName(background.drawable);
            if (!image.isNull()) {
                const QImage cropped = UIImageExtend::imageByScalingAndCroppingForSize(image, navigationBar->size());
                navigationBar->setBackgroundImage(ui::Image(cropped, cropped.devicePixelRatio()));
            }
        }
    } else {
        // A plain-view bar takes `colour` and returns. A navigation bar takes `opaqueColour`.
        if (!navigationBar) {
            bar->setBackgroundColor(background.colour);
            return;
        }
        navigationBar->setBarTintColor(background.opaqueColour);
    }
    // Only navigation bars get here, since plain views returned above. With blur the bar is
    // translucent and its alpha is left unchanged. Without blur it is opaque and takes the
    // configured alpha.
    if (isBlur) {
        navigationBar->setTranslucent(true);
    } else {
        navigationBar->setTranslucent(false);
        navigationBar->setAlpha(background.alpha);
    }
}

void TopBar::setBackground(const QColor &colour, bool isBlur)
{
    ui::View *bar = view();
    if (!bar)
        return;
    if (auto *navigationBar = qobject_cast<ui::NavigationBar *>(bar)) {
        navigationBar->setTranslucent(isBlur);
        // With blur, the colour goes through theme::withAlpha with 1.0. Without blur it is used as
        // given.
        navigationBar->setBarTintColor(isBlur ? theme::withAlpha(colour, 1.0) : colour);
        return;
    }
    // A plain-view bar takes the colour as its background, whatever isBlur says.
    bar->setBackgroundColor(colour);
}

void TopBar::takeColours(const ModuleChrome &chrome)
{
    // Both colour fields are copied before any painting, so they follow the last chrome passed in.
    m_navColor = chrome.navColor;
    m_navColorString = chrome.navColorString;
}

void TopBar::paint(const ModuleChrome &chrome)
{
    takeColours(chrome);
    // A module's own bar background wins. Otherwise the theme colours are used.
    if (chrome.hasOwnBarBackground())
        setBackground(chrome.barBackground, chrome.barBlur);
    else
        paintTheme(chrome);
}

void TopBar::paintTheme(const ModuleChrome &chrome)
{
    takeColours(chrome);
    // The theme's bar background when it is not empty, otherwise its main colour.
    setBackground(chrome.themeBarBackground.isEmpty() ? chrome.themeMainColor : chrome.themeBarBackground, chrome.barBlur);
}
