/*
 * Lays out and fills the post detail's first row. DetailHeaderLayout places the author's avatar,
 * name, time and place. DetailBodyLayout cuts the post text at its picture markers and stacks each
 * piece's label above the picture at the same position, using a single-precision cursor. The cell
 * builds its header views once; each fill removes the previous body views and adds new labels and
 * picture buttons from the layout. The row height comes from the same layout run without the
 * header, so the fill and the table's height agree when both get the same width.
 */
#include "community/detail/DetailViewTabelViewCell.h"

#include "community/common/ImageModel.h"
#include "community/common/PostText.h"
#include "community/detail/helpDetailData.h"
#include "core/MarginFunction.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <algorithm>

using namespace community::cells;

namespace {

// Caps the name label so the place label, which starts 15 after the name's right edge, keeps some
// room before the time.
constexpr double kNameMaxWidth = 160;
// Top of the body's first text, below the avatar that ends at 15 + 35 = 50.
constexpr double kBodyTop = 63;

// Built once on first use and shared by measuring and by makeBodyLabel, so a measured height
// matches the label that draws it.
const ui::TextBlock::Style &bodyStyle()
{
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(18), 0, 4);
    return s_style;
}

} // namespace

// Worked example at W = 375 with a 200-wide name and a 60-wide time: the name label starts at 10 +
// 35 + 8 = 53 and is clipped to 160, ending at 213. The time label starts at 375 - 10 - 60 = 305.
// The place label starts at 228 and is 375 - 20 - 60 - 228 = 67 wide.
DetailHeaderLayout DetailHeaderLayout::forPost(const helpDetailData &post, double W, double top)
{
    DetailHeaderLayout layout;
    layout.avatar = QRectF(10, top + 15, 35, 35);
    layout.avatarAddress = pictureAddress(post.mdlMemberAvatar, layout.avatar.size());
    layout.name = post.mdlMemberName;
    const QSizeF name = lineSize(layout.name, ui::Font::systemFont(15));
    layout.nameLabel = QRectF(layout.avatar.right() + 8, top + 25, std::min(name.width(), kNameMaxWidth), name.height());
    layout.time = post.mdlCreatTime;
    const QSizeF time = lineSize(layout.time, ui::Font::systemFont(10));
    layout.timeLabel = QRectF(W - 10 - time.width(), top + 28, time.width(), time.height());
    layout.location = post.mdlLocation;
    const double x = layout.nameLabel.right() + 15;
    // The place gets what is left between x and the time's width plus 20 from the right edge. It
    // is clamped to 0 when a long name reaches that point, and its height is always 10.
    layout.locationLabel = QRectF(x, top + 30, std::max(0.0, (W - 20 - time.width()) - x), 10);
    return layout;
}

// Measured at width - 20, the width left by the 10-point margin on each side that every body label
// uses.
double DetailBodyLayout::textHeight(const QString &text, double width)
{
    return measure(text, bodyStyle(), width - 20).height();
}

float DetailBodyLayout::pictureHeight(const ImageModel &picture, double width)
{
    // The negated comparisons also send NaN values to the fallback, not only zero or negative
    // ones. Example at width 375: an 800 x 600 picture gives 0.75 * 355 = 266.25, and the fallback
    // gives 0.625 * 355 = 221.875.
    float pictureWidth = float(platform::json::doubleValue(picture.mdlWidth));
    float pictureHeight = float(platform::json::doubleValue(picture.mdlHeight));
    if (!(pictureWidth > 0) || !(pictureHeight > 0)) {
        pictureWidth = 400;
        pictureHeight = 250;
    }
    const float ratio = pictureHeight / pictureWidth;
    return float(ratio * (width - 20));
}

DetailBodyLayout DetailBodyLayout::forPost(const helpDetailData &post, double W, bool withHeader)
{
    DetailBodyLayout layout;
    if (withHeader)
        layout.header = DetailHeaderLayout::forPost(post, W);

    const QStringList pieces = PostText::segments(post.mdlContent);
    // A text without markers is a single piece. It gets one label and no picture, even when the
    // post has pictures, and the height is 63 + text height + 15.
    if (pieces.size() == 1) {
        const QRectF label(10, kBodyTop, W - 20, textHeight(post.mdlContent, W));
        layout.segments.append({ post.mdlContent, label, std::nullopt });
        layout.height = label.bottom() + 15;
        return layout;
    }

    // The cursor is kept in single precision, so rows land where they always have.
    float cursor = float(kBodyTop);
    // Holds the bottom of the last frame placed, whether that is a label or a picture. It becomes
    // both the next cursor and the base of the row height.
    double bottom = cursor;
    for (int i = 0; i < pieces.size(); ++i) {
        Segment segment;
        segment.text = pieces.at(i);
        // Each piece's label starts 2.5 below the cursor.
        segment.label = QRectF(10, cursor + 2.5, W - 20, textHeight(segment.text, W));
        bottom = segment.label.bottom();
        // Pictures are paired with pieces by position, so piece i shows picture i. Pictures beyond
        // the number of pieces are not laid out.
        if (i < post.mdlContentImageArray.size()) {
            const ImageModel &picture = post.mdlContentImageArray.at(i);
            Picture shown;
            shown.index = i;
            // A picture starts 2 below its label and spans the same width as the label.
            shown.frame = QRectF(10, segment.label.bottom() + 2, W - 20, pictureHeight(picture, W));
            shown.address = pictureAddress(picture, shown.frame.size());
            bottom = shown.frame.bottom();
            segment.picture = shown;
        }
        // A piece without a picture (more markers than pictures) moves the cursor past its text,
        // so the pieces after it do not lie one over the other.
        cursor = float(bottom);
        layout.segments.append(segment);
    }
    // Example at W = 375 with pieces 22 and 44 high and one 800 x 600 picture. The first label
    // covers 65.5 to 87.5 and the picture 89.5 to 355.75. The second label covers 358.25 to
    // 402.25, which gives a height of 417.25.
    layout.height = bottom + 15;
    return layout;
}

namespace community::cells {

// The frames here are starting points only: name and place at y 25 and y 28, and the time 20 from
// the right edge of the given width.
DetailHeaderViews makeDetailHeaderLabels(ui::View *parent, double width)
{
    DetailHeaderViews views;
    views.name = addLabel(parent, 15, colour::kNameText, QRectF(53, 25, 10, 10));
    views.location = addLabel(parent, 10, colour::kMinorText, QRectF(views.name->frame().right() + 15, 28, 10, 10));
    views.time = addLabel(parent, 10, colour::kMinorText, QRectF(width - 20, 28, 10, 10));
    return views;
}

void fillDetailHeader(const DetailHeaderLayout &layout, const DetailHeaderViews &views)
{
    fillAuthorLine(layout, views);
}

// The label is returned without a superview. The caller adds it to a view and keeps track of it.
ui::Label *makeBodyLabel(const QString &text, const QRectF &frame)
{
    auto *label = new ui::Label(frame);
    applyStyle(label, bodyStyle());
    label->setTextColor(colour::kBodyText);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(Qt::transparent);
    label->setText(text);
    return label;
}

} // namespace community::cells

// Header views are created once here and reused by every fill. Body views are created per fill and
// removed by clearBody.
DetailViewTabelViewCell::DetailViewTabelViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_userImageView = new ui::ImageView(QRectF(10, 15, 35, 35));
    m_userImageView->setCornerRadius(17);
    m_userImageView->setClipsToBounds(true);
    contentView()->addSubview(m_userImageView);
    // The header labels are made at the screen width, even when a fill is later given another
    // width.
    const DetailHeaderViews header = makeDetailHeaderLabels(contentView(), screenWidth());
    m_userNameLabel = header.name;
    m_userLocationLabel = header.location;
    m_userTimeLabel = header.time;
}

DetailViewTabelViewCell::~DetailViewTabelViewCell() = default;

// Labels and buttons are joined into one list so a single loop releases each view from m_pictures
// before detaching it and scheduling its deletion.
void DetailViewTabelViewCell::clearBody()
{
    const QList<ui::View *> body = QList<ui::View *>(m_bodyLabels.begin(), m_bodyLabels.end())
        + QList<ui::View *>(m_pictureButtons.begin(), m_pictureButtons.end());
    for (ui::View *view : body) {
        m_pictures.forget(view);
        view->removeFromSuperview();
        view->deleteLater();
    }
    m_bodyLabels.clear();
    m_pictureButtons.clear();
}

void DetailViewTabelViewCell::loadDataForDetailViewCellWithModel(const helpDetailData &post)
{
    loadDataForDetailViewCellWithModel(post, screenWidth());
}

void DetailViewTabelViewCell::loadDataForDetailViewCellWithModel(const helpDetailData &post, double width)
{
    // Clearing first keeps a reused cell from stacking one post's body views on top of another's.
    clearBody();
    const DetailBodyLayout layout = DetailBodyLayout::forPost(post, width);

    ui::ImageView *avatar = m_userImageView;
    // The packaged head image shows until the avatar request's callback replaces it.
    avatar->setImage(packaged(QStringLiteral("sqHead.png")));
    m_pictures.request(avatar, layout.header.avatarAddress,
                       [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    fillDetailHeader(layout.header, { m_userNameLabel, m_userTimeLabel, m_userLocationLabel });

    // Loaded once per fill and set on every picture button until its own download arrives.
    const ui::Image placeholder = packaged(kPicturePlaceholder);
    for (const DetailBodyLayout::Segment &segment : layout.segments) {
        ui::Label *label = makeBodyLabel(segment.text, segment.label);
        contentView()->addSubview(label);
        m_bodyLabels.append(label);
        if (!segment.picture)
            continue;
        auto *button = new ui::Button(segment.picture->frame);
        // The tag is the picture's index in mdlContentImageArray, which showFullScreenImage reads
        // back for the delegate.
        button->setTag(segment.picture->index);
        button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        button->imageView()->setClipsToBounds(true);
        // Pins the button's image view edge to edge with zero margins, so aspect-fill crops to the
        // whole button.
        MarginFunction::marginViewInSupView(button->imageView(), button, 0, 0, 0, 0);
        button->setImage(placeholder);
        contentView()->addSubview(button);
        m_pictureButtons.append(button);
        m_pictures.request(button, segment.picture->address, [this, button](const QImage &image, bool fromCache) {
            // Only a loaded picture opens the viewer.
            button->removeActions(ui::ControlEvent::TouchUpInside);
            button->addAction(ui::ControlEvent::TouchUpInside, [this, button] { showFullScreenImage(button); });
            const QSizeF size = button->size();
            // The image is rescaled to twice the button's size and marked with scale 2, so it
            // fills the button's points at double pixel density.
            button->setImage(ui::Image(UIImageExtend::rescaleImageToSize(image, size * 2), 2));
            // A picture from the cache shows at once; one from the network fades in over 0.5
            // seconds.
            if (!fromCache) {
                button->setAlpha(0);
                ui::animate(0.5, [button] { button->setAlpha(1); });
            }
        });
    }
}

double DetailViewTabelViewCell::cellHeightForDetailCellWithModel(const helpDetailData &post)
{
    return cellHeightForDetailCellWithModel(post, screenWidth());
}

// The header is skipped because the body's height does not depend on it.
double DetailViewTabelViewCell::cellHeightForDetailCellWithModel(const helpDetailData &post, double width)
{
    return DetailBodyLayout::forPost(post, width, false).height;
}

// Does nothing for a null button or when no delegate is set.
void DetailViewTabelViewCell::showFullScreenImage(ui::Button *button)
{
    if (button && m_delegate)
        m_delegate->showFullImage(button->tag());
}
