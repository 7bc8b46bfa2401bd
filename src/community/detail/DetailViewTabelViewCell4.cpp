/*
 * Lays out and fills the strip variant of the post body. DetailStripLayout puts a square paged
 * picture strip on top when the text has markers, places the header below it and stacks the text
 * pieces with no pictures between them. The cell makes the strip, a tappable avatar button and the
 * header labels once. Each fill deletes only the previous text labels, resizes the strip, hands it
 * the pictures and builds new labels. Taps on strip pages and on the avatar go to the same
 * delegate type the main body cell uses.
 */
#include "community/detail/DetailViewTabelViewCell4.h"

#include "community/common/PostText.h"
#include "community/detail/helpDetailData.h"
#include "core/MarginFunction.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"

using namespace community::cells;

// With a single piece, stripHeight stays 0 and the header sits at the top. With markers, the strip
// is W x W and the text starts at W + 63, which is 438 for W = 375.
DetailStripLayout DetailStripLayout::forPost(const helpDetailData &post, double W, bool withHeader)
{
    DetailStripLayout layout;
    const QStringList pieces = PostText::segments(post.mdlContent);
    if (pieces.size() == 1) {
        const QRectF label(10, 63, W - 20, DetailBodyLayout::textHeight(post.mdlContent, W));
        layout.labels.append({ post.mdlContent, label });
        layout.height = label.bottom() + 25;
    } else {
        layout.stripHeight = W;
        float cursor = float(W + 63);
        for (const QString &piece : pieces) {
            const QRectF label(10, cursor + 2.5, W - 20, DetailBodyLayout::textHeight(piece, W));
            layout.labels.append({ piece, label });
            // The cursor advances by the label's height only. After the first label's 2.5 gap,
            // each label therefore starts exactly at the previous label's bottom.
            cursor = float(cursor + label.height());
        }
        // 25 below the last label ends the row.
        layout.height = layout.labels.last().second.bottom() + 25;
    }
    // The header is built after stripHeight is known, so its avatar and labels are pushed down
    // below the strip.
    if (withHeader)
        layout.header = DetailHeaderLayout::forPost(post, W, layout.stripHeight);
    return layout;
}

DetailViewTabelViewCell4::DetailViewTabelViewCell4(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The strip is screen-wide and 0 high until the first fill gives it the layout's height.
    m_slide = new HelpEachDetailSlideView(QRectF(0, 0, screenWidth(), 0));
    m_slide->setDelegate(this);
    contentView()->addSubview(m_slide);
    m_userImageView = new ui::Button(QRectF(10, 15, 35, 35));
    m_userImageView->setCornerRadius(17);
    m_userImageView->setClipsToBounds(true);
    MarginFunction::marginViewInSupView(m_userImageView->imageView(), m_userImageView, 0, 0, 0, 0);
    // An avatar tap reports the avatar button itself to the delegate through goUserCenter.
    m_userImageView->addAction(ui::ControlEvent::TouchUpInside, [this] { goUserCenter(m_userImageView); });
    contentView()->addSubview(m_userImageView);
    m_header = makeDetailHeaderLabels(contentView(), screenWidth());
}

void DetailViewTabelViewCell4::loadDataForDetailViewCellWithModel(const helpDetailData &post)
{
    // Only the body labels are deleted; the strip, avatar and header labels stay for the next
    // fill.
    for (ui::Label *label : std::as_const(m_bodyLabels)) {
        label->removeFromSuperview();
        label->deleteLater();
    }
    m_bodyLabels.clear();
    const double W = screenWidth();
    const DetailStripLayout layout = DetailStripLayout::forPost(post, W);

    m_slide->setFrame(QRectF(0, 0, W, layout.stripHeight));
    // The strip gets the post's pictures only when the layout made room for it. Otherwise it gets
    // an empty list, which makes setImages clear its pages and set an empty frame.
    m_slide->setImages(layout.stripHeight > 0 ? post.mdlContentImageArray : QList<ImageModel>());

    ui::Button *avatar = m_userImageView;
    // Moves the avatar to the layout's frame, which lies below the strip when there is one.
    avatar->setFrame(layout.header.avatar);
    avatar->setImage(packaged(QStringLiteral("sqHead.png")));
    m_pictures.request(avatar, layout.header.avatarAddress,
                       [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    fillDetailHeader(layout.header, m_header);

    for (const auto &[text, frame] : layout.labels) {
        ui::Label *label = makeBodyLabel(text, frame);
        contentView()->addSubview(label);
        m_bodyLabels.append(label);
    }
}

// Computed at the screen width without the header, since the height does not depend on it.
double DetailViewTabelViewCell4::cellHeightForDetailCellWithModel(const helpDetailData &post)
{
    return DetailStripLayout::forPost(post, screenWidth(), false).height;
}

void DetailViewTabelViewCell4::showFullImage(int index)
{
    if (m_delegate)
        m_delegate->showFullImage(index);
}

void DetailViewTabelViewCell4::goUserCenter(ui::Button *button)
{
    if (m_delegate)
        m_delegate->UserImageViewClickGotoUserCenter(button);
}
