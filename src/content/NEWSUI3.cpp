/*
 * Builds a full-screen article page with floating controls. viewDidLoad paints the page and adds
 * the text view. configDetailTextViewUI then lays a round back button and a pill of three buttons
 * over it, and only after that is the content requested. The pill buttons are found again by their
 * tag through pillButton, and both buttonClick's switch and favouriteButton depend on that lookup.
 * The status bar stays hidden while the page is on screen.
 */
#include "content/NEWSUI3.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"

#include "shell/AppDelegate.h"

#include "platform/controls/Button.h"
#include "platform/views/CornerMask.h"

namespace {

const QColor kButtonFill = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.4);
const QColor kButtonPressed = theme::withAlpha(QColor(0x99, 0x99, 0x99), 0.1);
const QColor kOutline = theme::withAlpha(QColor(0xff, 0xff, 0xff), 0.2); // the round buttons' and the bar's borders

// Every floating button gets the same solid fill: translucent black normally and faint grey when
// highlighted.
void giveBackgrounds(ui::Button *button)
{
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kButtonFill)));
    button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kButtonPressed)),
                               ui::ControlStateHighlighted);
}

} // namespace

NEWSUI3::NEWSUI3() = default;

NEWSUI3::~NEWSUI3() = default;

void NEWSUI3::viewDidLoad()
{
    // No top bar and no bottom bar: the page is on screen at once, under the floating buttons.
    DetailCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    topBar().paint(ModuleChrome::forModule(moduleId()));
    view()->addSubview(makeTextView(0, 0));
    configDetailTextViewUI();
    requestNewsContent();
}

void NEWSUI3::configDetailTextViewUI()
{
    ui::View *root = view();
    // A 30 x 30 button with corner radius 15 and clipping, so it draws as a circle.
    auto *back = new ui::Button(QRectF(10, 27, 30, 30));
    giveBackgrounds(back);
    back->setImage(TopBar::packagedImage(QStringLiteral("bv_detail_back.png")));
    back->setImage(TopBar::packagedImage(QStringLiteral("bv_detail_back.png")), ui::ControlStateHighlighted);
    back->setClipsToBounds(true);
    back->setCornerRadius(15);
    back->setBorderWidth(1);
    back->setBorderColor(kOutline);
    back->onTouchUpInside = [this, back] { didTopLeftButtonTouched(back); };
    root->addSubview(back);
    m_backButton = back;

    // Index i gets tag i + 1, so the order of this list must match kCommentTag, kFavouriteTag and
    // kShareTag.
    static const char *const icons[] = { "bv_detail_comment.png", "bv_detail_collect.png", "bv_detail_share.png" };
    const double w = root->width();
    for (int i = 0; i < 3; ++i) {
        // Buttons are packed against the right edge with a 10 point margin. For a width of 375, i
        // = 0, 1, 2 give x = 245, 285, 325, so the pill spans 245 to 365.
        auto *button = new ui::Button(QRectF(w - (3 - i) * 40 - 10, 27, 40, 30));
        giveBackgrounds(button);
        button->setImage(TopBar::packagedImage(QLatin1String(icons[i])));
        button->setImage(TopBar::packagedImage(QLatin1String(icons[i])), ui::ControlStateHighlighted);
        button->setClipsToBounds(true);
        button->setBorderWidth(0.25);
        button->setBorderColor(kOutline);
        button->setTag(i + 1);
        button->setAutoresizingMask(ui::FlexibleLeftMargin);
        button->onTouchUpInside = [this, button] { buttonClick(button); };
        // The favourite button takes touches only when Json_Decoder::isSystemHasCollect is true,
        // and it shows the collected icon when selected.
        if (i == 1) {
            button->setUserInteractionEnabled(Json_Decoder::isSystemHasCollect());
            button->setImage(TopBar::packagedImage(QStringLiteral("bv_detail_collected.png")), ui::ControlStateSelected);
        }
        root->addSubview(button);
    }
    ui::setMaskedCorners(pillButton(kShareTag), ui::RectCornerTopRight | ui::RectCornerBottomRight, 10);
    ui::setMaskedCorners(pillButton(kCommentTag), ui::RectCornerTopLeft | ui::RectCornerBottomLeft, 10);

    // A non-interactive view with the pill's frame (starting at the comment button's x, 120 wide)
    // and rounded corners. It draws one border round all three buttons while touches pass through
    // to them.
    auto *outline = new ui::View(QRectF(pillButton(kCommentTag)->frame().x(), 27, 3 * 40, 30));
    outline->setBackgroundColor(Qt::transparent);
    outline->setClipsToBounds(true);
    outline->setBorderColor(kOutline);
    outline->setBorderWidth(0.75);
    outline->setUserInteractionEnabled(false);
    outline->setAutoresizingMask(ui::FlexibleLeftMargin);
    ui::setMaskedCorners(outline, ui::RectCornerAllCorners, 10);
    if (textView())
        root->insertSubviewAbove(outline, textView());
    else
        root->addSubview(outline);
    m_outline = outline;
}

ui::Button *NEWSUI3::pillButton(int tag) const
{
    // Returns null until the view is loaded. After that only the root view's direct children are
    // scanned, and a view with the tag that is not a button is skipped.
    if (!isViewLoaded())
        return nullptr;
    for (ui::View *child : const_cast<NEWSUI3 *>(this)->view()->subviews()) {
        if (child->tag() == tag)
            if (auto *button = qobject_cast<ui::Button *>(child))
                return button;
    }
    return nullptr;
}

void NEWSUI3::viewDidAppear(bool animated)
{
    NEWSUI1::viewDidAppear(animated);
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(true);
}

void NEWSUI3::viewWillDisappear(bool animated)
{
    // Shown again before the base disappearance work, the reverse of viewDidAppear, which hides it
    // after the base has run.
    if (AppDelegate *app = AppDelegate::shared())
        app->setStatusBarHidden(false);
    NEWSUI1::viewWillDisappear(animated);
}

void NEWSUI3::buttonClick(ui::Button *sender)
{
    if (!sender)
        return;
    switch (sender->tag()) {
    case kCommentTag:
        commentClick();
        break;
    case kFavouriteTag:
        collectClick(sender);
        break;
    case kShareTag:
        shareClick();
        break;
    default:
        break;
    }
}
