/*
 * Builds the shared 60-high member row and refills it per member. The constructor lays out fixed
 * geometry from the screen width: avatar, name label, a hidden "互粉" label and a separator.
 * Subclasses call showMember from their own setData, then load the member's picture themselves.
 * showsMutual decides whether "互粉" shows, reading only the member's friendship entry.
 */
#include "account/BVMemberRowCell.h"

#include "core/Theme.h"
#include "shell/QBCommonViewController.h"

#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

namespace {

const QColor kRelationText { 0xb2, 0xb2, 0xb2 };

} // namespace

// getId ignores its argument, so every row of this kind shares one reuse id.
BVMemberRowCell::BVMemberRowCell() : BVBaseTableViewCell(getId({}))
{
    const double width = platform::Device::current().screenSize().width();
    const double side = getAvatarSize();
    // The avatar sits at 10,10 in the 60-high row, so a 40 side leaves 10 above and below. Half
    // the side as corner radius makes it a circle.
    m_ivAvatar = new ui::ImageView(QRectF(10, 10, side, side));
    m_ivAvatar->setCornerRadius(side / 2);
    m_ivAvatar->setClipsToBounds(true);
    m_ivAvatar->setImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    contentView()->addSubview(m_ivAvatar);
    // Only the x is fixed here; showMember measures and centres the name for each member.
    m_laNickName = new ui::Label(QRectF(60, 0, 0, 0));
    m_laNickName->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_laNickName);
    m_laRelation = new ui::Label;
    m_laRelation->setText(QStringLiteral("互粉"));
    m_laRelation->setTextColor(kRelationText);
    m_laRelation->setFont(ui::Font::systemFont(14));
    m_laRelation->setBackgroundColor(Qt::transparent);
    // Measured once because the text never changes. The label is right-aligned 10 from the screen
    // edge and centred in the 60 height, so a 20-high label sits at y 20.
    const QSizeF relation = m_laRelation->sizeThatFits(QSizeF(width, 60));
    m_laRelation->setFrame(QRectF(width - 10 - relation.width(), (60 - relation.height()) / 2, relation.width(), relation.height()));
    m_laRelation->setHidden(true);
    contentView()->addSubview(m_laRelation);
    // A one-point rule on the row's last point, y 59.
    auto *line = new ui::View(QRectF(0, 59, width, 1));
    line->setBackgroundColor(theme::separator());
    contentView()->addSubview(line);
}

bool BVMemberRowCell::showsMutual(const QJsonObject &member)
{
    using platform::json::wholeNumberFlag;
    // With no friendship key the label stays hidden.
    if (!member.contains(QStringLiteral("friendship")))
        return false;
    const QJsonValue friendship = member.value(QStringLiteral("friendship"));
    // A friendship key that is present but null counts as mutual.
    if (friendship.isNull())
        return true;
    const QJsonObject relation = friendship.toObject();
    // Otherwise both isFollowed and isFans must read true through wholeNumberFlag.
    return wholeNumberFlag(relation.value(QStringLiteral("isFollowed"))) && wholeNumberFlag(relation.value(QStringLiteral("isFans")));
}

void BVMemberRowCell::showMember(const QJsonObject &member, const QString &nameKey)
{
    m_laNickName->setText(platform::json::textOrEmpty(member.value(nameKey)));
    // The name may use the screen width minus 120 and is centred in the 60 height; a 20-high name
    // gets y 20.
    const QSizeF name = m_laNickName->sizeThatFits(QSizeF(platform::Device::current().screenSize().width() - 120, 60));
    m_laNickName->setFrame(QRectF(60, (60 - name.height()) / 2, name.width(), name.height()));
    m_laRelation->setHidden(!showsMutual(member));
    // Resets the avatar so a reused row never keeps the previous member's picture while the
    // subclass's download is pending.
    m_ivAvatar->setImage(TopBar::packagedImage(QStringLiteral("sqHead")));
}
