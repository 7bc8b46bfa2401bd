/*
 * Builds the header's view tree. A scroll view holds the picture view, which carries the avatar,
 * the labels and the about-me button; the blurred copy sits above the picture in the same scroll
 * view. The owner passes each table offset to layoutHeaderViewForScrollViewOffset, which shifts or
 * stretches the scroll view and sets the blurred copy's opacity. The blurred copy is a snapshot of
 * the whole header, taken at construction and on each setHeaderImage. Button presses go through
 * headerViewButtonDidClick, which finds the button by tag and hands it to the delegate.
 */
#include "community/common/ParallaxHeaderView.h"

#include "core/MarginFunction.h"
#include "core/Theme.h"
#include "core/config/UIImageExtend.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/images/ImageEffects.h"
#include "platform/images/ViewSnapshot.h"
#include "platform/text/Font.h"
#include "platform/views/ScrollView.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTextShadow = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.3);
const QColor kRelationFill = theme::withAlpha(QColor(0x36, 0xc6, 0xb0), 0.8);
const QColor kAboutMeFill = theme::withAlpha(QColor(0xff, 0xff, 0xff), 0.3);
const QColor kAboutMePressed = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.05);
const QColor kBlurTint = QColor::fromRgbF(0.6, 0.6, 0.6, 0.2);

// Blur radius handed to applyBlur together with the grey tint above.
constexpr qreal kBlurRadius = 5;
// Side of the square avatar. The avatar is centred on the screen width, and the relation strip
// sits inside it.
constexpr qreal kAvatarSide = 60;

ui::Image colourImage(const QColor &colour)
{
    return ui::Image(UIImageExtend::createImageWithColor(colour));
}

// The about-me button: its right-hand corners are rounded, its left ones square against the
// header's left edge.
class AboutMeButton : public ui::Button {
public:
    using ui::Button::Button;

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        // The radius is capped at 15 and at half the shorter side so both arcs fit. For the 75 x
        // 30 button, min(75, 30) / 2 = 15, so the radius is 15 and the right edge becomes a full
        // semicircle, because the straight part between the arcs is zero long.
        const qreal radius = std::min<qreal>(15, std::min(rect.width(), rect.height()) / 2);
        QPainterPath path;
        path.moveTo(rect.topLeft());
        path.lineTo(rect.right() - radius, rect.top());
        // A start of 90 and a sweep of -90 run clockwise from the top of the corner circle to its
        // right side; the bottom arc continues from 0 to -90.
        path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
        path.lineTo(rect.right(), rect.bottom() - radius);
        path.arcTo(QRectF(rect.right() - 2 * radius, rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
        path.lineTo(rect.bottomLeft());
        path.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Intersecting the clip makes the button's normal drawing, background image included, show
        // only inside the shape. save and restore keep the clip from reaching later drawing.
        painter->setClipPath(path, Qt::IntersectClip);
        ui::Button::draw(painter, rect);
        painter->restore();
    }
};

} // namespace

ParallaxHeaderView::ParallaxHeaderView(const QSizeF &size) : ui::View(QRectF(QPointF(0, 0), size))
{
    // The views must exist before the refresh, which snapshots the header and writes into
    // m_bluredImageView.
    initialSetupForDefaultHeader();
    refreshBlurViewForNewImage();
}

ParallaxHeaderView *ParallaxHeaderView::parallaxHeaderViewWithCGSize(const QSizeF &size)
{
    return new ParallaxHeaderView(size);
}

ParallaxHeaderView *ParallaxHeaderView::parallaxHeaderViewWithImage(const ui::Image &image, const QSizeF &size)
{
    // setHeaderImage takes a new snapshot with the picture in place, after the constructor took
    // one without it.
    auto *header = new ParallaxHeaderView(size);
    header->setHeaderImage(image);
    return header;
}

ui::Label *ParallaxHeaderView::addLabel(const QRectF &frame, qreal fontSize, ui::TextAlignment alignment, bool shadow)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(Qt::white);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Qt::transparent);
    if (shadow) {
        label->setShadowColor(kTextShadow);
        label->setShadowOffset(QSizeF(1, 1));
    }
    // Labels are added to the picture view, so they move and stretch with it.
    m_imageView->addSubview(label);
    return label;
}

void ParallaxHeaderView::initialSetupForDefaultHeader()
{
    const qreal height = bounds().height();
    // Views are placed by the device's screen width, not by the header's own width.
    const qreal screenWidth = platform::Device::current().screenSize().width();
    const ui::AutoresizingMask everyDirection = ui::FlexibleLeftMargin | ui::FlexibleWidth | ui::FlexibleRightMargin
        | ui::FlexibleTopMargin | ui::FlexibleHeight | ui::FlexibleBottomMargin;

    m_imageScrollView = new ui::ScrollView(bounds());
    addSubview(m_imageScrollView);

    m_imageView = new ui::ImageView(m_imageScrollView->bounds());
    // Flexible in every direction, so the picture follows the scroll view's frame when it is
    // stretched by a pull.
    m_imageView->setAutoresizingMask(everyDirection);
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imageView->setUserInteractionEnabled(true);
    m_imageScrollView->addSubview(m_imageView);

    // The avatar's x is (screenWidth - 60) / 2; for example, a 375-wide screen gives 157.5. Its
    // top is at y 104.
    m_sqView = new ui::ImageView(QRectF((screenWidth - kAvatarSide) / 2, 104, kAvatarSide, kAvatarSide));
    m_imageView->addSubview(m_sqView);

    // The relation strip covers the bottom 15 points of the 60-point avatar, from y 45 down.
    m_laRelation = new ui::Label(QRectF(0, 45, kAvatarSide, 15));
    m_laRelation->setBackgroundColor(kRelationFill);
    m_laRelation->setFont(ui::Font::systemFont(10));
    m_laRelation->setTextColor(Qt::white);
    m_laRelation->setTextAlignment(ui::TextAlignment::Center);
    m_sqView->addSubview(m_laRelation);

    // The name starts 70 points right of the avatar's left edge, which is 10 points past its right
    // edge, and is as wide as the screen.
    m_sqNameLabel = addLabel(QRectF((screenWidth - kAvatarSide) / 2 + 70, 174, screenWidth, 23), 20,
                             ui::TextAlignment::Left, true);
    const qreal nameRight = m_sqNameLabel->frame().right();
    // The member label and the text label both start 10 points after the name label's right edge
    // as framed here.
    m_sqMemberLabel = addLabel(QRectF(nameRight + 10, 174, 60, 17), 12, ui::TextAlignment::Left, true);
    m_sqMemberLabel->setHidden(true);

    // A 1-point white bar placed 5 points after the member label, hidden like that label.
    m_label = new ui::Label(QRectF(m_sqMemberLabel->frame().right() + 5, 173.5, 1, 18));
    m_label->setBackgroundColor(Qt::white);
    m_label->setHidden(true);
    m_imageView->addSubview(m_label);

    m_sqTextLabel = addLabel(QRectF(nameRight + 10, 174, 60, 21), 15, ui::TextAlignment::Left, true);
    m_laSignature = addLabel(QRectF(40, 207, screenWidth - 80, 50), 16, ui::TextAlignment::Center, true);
    m_laFriends = addLabel(QRectF(0, 267, screenWidth, 25), 14, ui::TextAlignment::Center, true);

    // Sits 35 points above the header's bottom, flush with the left edge, where its corners are
    // square.
    m_aboutMeBtn = new AboutMeButton(QRectF(0, height - 35, 75, 30));
    m_aboutMeBtn->setTag(AboutMeTag);
    m_aboutMeBtn->setTitle(QStringLiteral("与我相关"));
    m_aboutMeBtn->setTitleColor(Qt::white);
    m_aboutMeBtn->setFont(ui::Font::systemFont(12));
    m_aboutMeBtn->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    MarginFunction::marginViewInSupView(m_aboutMeBtn->titleLabel(), m_aboutMeBtn, 9, 4, 9, 23);
    // Both backgrounds are flat colour images: translucent white normally and a faint black while
    // highlighted.
    m_aboutMeBtn->setBackgroundImage(colourImage(kAboutMeFill));
    m_aboutMeBtn->setBackgroundImage(colourImage(kAboutMePressed),
                                     ui::ControlStateHighlighted);
    // The press goes through the header's own handler, which looks the button up again by its tag.
    m_aboutMeBtn->addAction(ui::ControlEvent::TouchUpInside, [this] { headerViewButtonDidClick(m_aboutMeBtn); });
    m_imageView->addSubview(m_aboutMeBtn);

    m_aboutMeCount = new ui::Label(QRectF(52, 2, 15, 15));
    m_aboutMeCount->setBackgroundColor(Qt::red);
    m_aboutMeCount->setFont(ui::Font::systemFont(9));
    m_aboutMeCount->setTextColor(Qt::white);
    m_aboutMeCount->setTextAlignment(ui::TextAlignment::Center);
    // A corner radius of 7 on a 15-point square, with clipping on, gives a nearly round badge.
    m_aboutMeCount->setCornerRadius(7);
    m_aboutMeCount->setClipsToBounds(true);
    m_aboutMeBtn->addSubview(m_aboutMeCount);

    // Shares the picture's frame and resize mask so it follows any stretching. It starts at alpha
    // 0 and is added last, so it draws above the picture.
    m_bluredImageView = new ui::ImageView(m_imageView->frame());
    m_bluredImageView->setAutoresizingMask(m_imageView->autoresizingMask());
    m_bluredImageView->setAlpha(0);
    m_imageScrollView->addSubview(m_bluredImageView);
}

void ParallaxHeaderView::setHeaderImage(const ui::Image &image)
{
    m_headerImage = image;
    m_imageView->setImage(image);
    refreshBlurViewForNewImage();
}

void ParallaxHeaderView::layoutHeaderViewForScrollViewOffset(const QPointF &offset)
{
    const qreal y = offset.y();
    // A positive y means the table has scrolled up. A y of 0 takes the other branch, which resets
    // the frame to the header's bounds.
    if (y > 0) {
        QRectF area = m_imageScrollView->frame();
        // The scroll view moves down by half the offset: an offset of 100 puts its top at 50, so
        // the picture moves at half the table's speed.
        area.moveTop(std::max<qreal>(0, y * 0.5));
        m_imageScrollView->setFrame(area);
        // Alpha is 2y / height, capped at 1. With a height of 300, y 75 gives 0.5, and the copy is
        // fully opaque from y 150 on.
        m_bluredImageView->setAlpha(std::min<qreal>(1, 1 / bounds().height() * y * 2));
        // Clipping hides the part of the shifted scroll view that falls below the header.
        setClipsToBounds(true);
    } else {
        const qreal pulled = std::abs(y);
        // When pulled down, the scroll view starts `pulled` points above the header and is that
        // much taller. For example, y -40 on a 300-high header gives top -40 and height 340.
        // Clipping is off so the stretched part shows above the header.
        m_imageScrollView->setFrame(QRectF(0, -pulled, bounds().width(), bounds().height() + pulled));
        setClipsToBounds(false);
    }
}

ui::Image ParallaxHeaderView::screenShotOfView(ui::View *view) const
{
    return ui::snapshotView(*view);
}

void ParallaxHeaderView::refreshBlurViewForNewImage()
{
    // The snapshot is of the whole header, so the labels and the button appear in the blurred copy
    // too.
    const ui::Image rendering = screenShotOfView(this);
    m_bluredImageView->setImage(ui::applyBlur(rendering, kBlurRadius, kBlurTint, 1.0));
}

void ParallaxHeaderView::headerViewButtonDidClick(ui::Button *button)
{
    if (!button)
        return;
    const int tag = button->tag();
    ui::Button *pressed = nullptr;
    if (tag == AboutMeTag) {
        // The about-me button is found by tag within the picture view's subtree, and that view is
        // what the delegate receives.
        pressed = qobject_cast<ui::Button *>(m_imageView->viewWithTag(AboutMeTag));
    } else if (tag == LastReplyOrderTag || tag == NewestOrderTag) {
        auto *lastReply = qobject_cast<ui::Button *>(m_imageView->viewWithTag(LastReplyOrderTag));
        auto *newest = qobject_cast<ui::Button *>(m_imageView->viewWithTag(NewestOrderTag));
        pressed = tag == LastReplyOrderTag ? lastReply : newest;
        ui::Button *other = tag == LastReplyOrderTag ? newest : lastReply;
        if (pressed)
            pressed->setSelected(true);
        if (other)
            other->setSelected(false);
    }
    // Other tags, or a tag whose view is not found, reach no delegate.
    if (!pressed)
        return;
    // delegate() is null once the delegate is destroyed, so the press then goes nowhere.
    if (ParallaxHeaderViewDelegate *target = delegate())
        target->headerViewButtonDidClick(pressed);
}
