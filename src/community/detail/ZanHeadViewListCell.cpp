/*
 * Lays out and fills the post detail's likes row. ZanStripLayout turns the like list and a width
 * into avatar frames, picture addresses and a row height. Filling and height both use it, so the
 * height given to the table matches the avatars drawn. Filling discards the previous avatar
 * buttons, titles the like button with the like count, and builds one tagged button per like with
 * a placeholder image before asking for its picture. Taps on the like button and on the avatars go
 * to the delegate when one is set.
 */
#include "community/detail/ZanHeadViewListCell.h"

#include "community/detail/zanModel.h"
#include "core/MarginFunction.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"

#include <algorithm>

using namespace community::cells;

namespace {

constexpr double kAvatarSide = 20;
constexpr double kAvatarPitch = 25;

} // namespace

int ZanStripLayout::perRow(double width)
{
    // The width less 90 (the 40, 45 and 5 margins), counted in 25-point steps. A width of 375
    // gives (375 - 90) / 25 = 11 avatars a row.
    return std::max(1, int((width - 40 - 45 - 5) / kAvatarPitch));
}

ZanStripLayout ZanStripLayout::forLikes(const QList<zanModel> &likes, double width, bool withAddresses)
{
    ZanStripLayout layout;
    // With no likes, the layout keeps the default height of 40 and holds no frames.
    if (likes.isEmpty())
        return layout;
    const int n = perRow(width);
    for (int i = 0; i < likes.size(); ++i) {
        const int row = i / n;
        const int column = i - row * n;
        // Avatars start at x 60, beside the like button, with 25 between origins. At width 375,
        // index 12 is row 1, column 1, at (85, 35).
        const QRectF frame(60 + kAvatarPitch * column, 10 + kAvatarPitch * row, kAvatarSide, kAvatarSide);
        layout.avatars.append(frame);
        if (withAddresses)
            layout.addresses.append(pictureAddress(likes.at(i).mdlMemberAvatar, frame.size()));
    }
    // Each extra row adds 25. 23 likes at 11 a row make three rows, so the height is 40 + 25 × 2 =
    // 90.
    layout.height = 40 + kAvatarPitch * ((likes.size() - 1) / n);
    return layout;
}

ZanHeadViewListCell::ZanHeadViewListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_lineImage = new ui::ImageView(QRectF(0, 0, screenWidth(), 0.5));
    m_lineImage->setBackgroundColor(colour::kDetailRule);
    contentView()->addSubview(m_lineImage);

    m_zan = new ui::Button(QRectF(10, 9, 45, 22));
    styleGreyButton(m_zan, colour::likeButtonFill(), colour::kButtonPressed);
    m_zan->setImage(packaged(QStringLiteral("sqPraise.png")));
    m_zan->setImage(packaged(QStringLiteral("sqPraiseSel.png")), ui::ControlStateSelected);
    pinIconAndCount(m_zan);
    m_zan->setTitle(QStringLiteral("0"));
    m_zan->setTag(kZanTag);
    m_zan->addAction(ui::ControlEvent::TouchUpInside, [this] { ZanHeadViewListCellBtnClick(m_zan); });
    contentView()->addSubview(m_zan);
}

void ZanHeadViewListCell::loadZanHeadViewDataWithArray(const QList<zanModel> &likes)
{
    loadZanHeadViewDataWithArray(likes, screenWidth());
}

void ZanHeadViewListCell::loadZanHeadViewDataWithArray(const QList<zanModel> &likes, double width)
{
    // A reused cell is filled again with another list, so each old avatar is forgotten by the
    // picture loader, taken off the view and deleted later.
    for (ui::Button *avatar : std::as_const(m_avatars)) {
        m_pictures.forget(avatar);
        avatar->removeFromSuperview();
        avatar->deleteLater();
    }
    m_avatars.clear();
    m_lineImage->setFrame(QRectF(0, 0, width, 0.5));
    m_zan->setFrame(QRectF(10, 9, 45, 22));
    // The title is the list's size here, though the screen may set it afterwards.
    m_zan->setTitle(QString::number(likes.size()));

    const ZanStripLayout layout = ZanStripLayout::forLikes(likes, width);
    const ui::Image placeholder = packaged(QStringLiteral("sqHead.png"));
    for (int i = 0; i < layout.avatars.size(); ++i) {
        auto *avatar = new ui::Button(layout.avatars.at(i));
        avatar->setClipsToBounds(true);
        avatar->setCornerRadius(10);
        // The tag less kAvatarTagBase is the like's index, which the delegate reads back to find
        // the liker.
        avatar->setTag(kAvatarTagBase + i);
        MarginFunction::marginViewInSupView(avatar->imageView(), avatar, 0, 0, 0, 0);
        avatar->setImage(placeholder);
        avatar->addAction(ui::ControlEvent::TouchUpInside, [this, avatar] { UserImageViewClickGotoUserCenter(avatar); });
        contentView()->addSubview(avatar);
        m_avatars.append(avatar);
        m_pictures.request(avatar, layout.addresses.at(i),
                           [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    }
}

double ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(const QList<zanModel> &likes)
{
    return cellHeightForDetailZanCellWithArray(likes, screenWidth());
}

double ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(const QList<zanModel> &likes, double width)
{
    // Addresses are skipped because only the height is needed.
    return ZanStripLayout::forLikes(likes, width, false).height;
}

void ZanHeadViewListCell::ZanHeadViewListCellBtnClick(ui::Button *button)
{
    // Without a delegate, a tap does nothing.
    if (m_delegate)
        m_delegate->ZanHeadViewListCellBtnClick(button);
}

void ZanHeadViewListCell::UserImageViewClickGotoUserCenter(ui::Button *button)
{
    if (m_delegate)
        m_delegate->UserImageViewClickGotoUserCenter(button);
}
