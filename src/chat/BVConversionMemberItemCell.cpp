/*
 * Builds one row of the member grid and routes taps on it. The constructor lays out four fixed
 * tiles once. setData resets every tile and then fills as many as the entries allow, so a reused
 * row never keeps an earlier portrait, name, badge or tag. Each tile's container tag records what
 * it holds: -3 empty, -1 add, -2 remove, or the member's index in m_models. The tap handlers read
 * that tag and the entry at the same index, then pass them to the weakly held delegate.
 */
#include "chat/BVConversionMemberItemCell.h"

#include "chat/RCDRCIMDataSource.h"
#include "core/image/BVImageLoader.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <algorithm>

namespace {

const QColor kMemberNameColour { 0x5A, 0x5A, 0x5A };

} // namespace

QString BVConversionMemberItemCell::userIdOf(const QJsonValue &entry)
{
    return platform::json::textOrEmpty(entry.toObject().value(QStringLiteral("userId")));
}

double BVConversionMemberItemCell::tileSide()
{
    // Four tiles and five 20-point gaps fill the width. For example, a 375-wide screen gives s =
    // (375 - 100) / 4 = 68.75.
    return (platform::Device::current().screenSize().width() - 100) / 4;
}

BVConversionMemberItemCell::BVConversionMemberItemCell() : BVBaseTableViewCell(getId({}))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    const double s = tileSide();
    for (int i = 0; i < kTiles; ++i) {
        Tile &tile = m_tiles.at(size_t(i));
        // Tile i starts after i tiles and i + 1 gaps, so tile 3 on that screen starts at 3 × 68.75
        // + 80 = 286.25. The container is 10 wider than the portrait so the 20-wide badge at s -
        // 10 fits, and s + 20 tall to hold the name under it.
        tile.container = new ui::View(QRectF(s * i + 20 * (i + 1), 20, s + 10, s + 20));
        contentView()->addSubview(tile.container);
        tile.avatar = new ui::Button(QRectF(0, 0, s, s));
        tile.avatar->setCornerRadius(s / 2);
        tile.avatar->setClipsToBounds(true);
        // Only the tile index is captured. The entry is looked up at tap time, so it follows the
        // latest setData.
        tile.avatar->onTouchUpInside = [this, i] { conversionDetailCell(i); };
        tile.container->addSubview(tile.avatar);
        tile.name = new ui::Label(QRectF(0, s + 4, s, 16));
        tile.name->setTextAlignment(ui::TextAlignment::Center);
        tile.name->setFont(ui::Font::systemFont(12));
        tile.name->setTextColor(kMemberNameColour);
        tile.container->addSubview(tile.name);
        tile.badge = new ui::Button(QRectF(s - 10, 0, 20, 20));
        tile.badge->setCornerRadius(10);
        tile.badge->setClipsToBounds(true);
        tile.badge->setBackgroundImage(TopBar::packagedImage(QStringLiteral("bv_chat_group_member_delete")),
                                       ui::ControlStateNormal);
        tile.badge->setHidden(true);
        tile.badge->onTouchUpInside = [this, i] { conversionDetailRemove(i); };
        tile.container->addSubview(tile.badge);
    }
}

void BVConversionMemberItemCell::setData(const QJsonArray &models, bool isEditing)
{
    m_models = models;
    const QString me = platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    for (Tile &tile : m_tiles) {
        // Drops a portrait still on its way for the entry this tile showed before.
        BVImageLoader::loadImageViewKeepingPlaceholder(tile.avatar, QString(), QString());
        tile.avatar->setBackgroundImage(ui::Image(), ui::ControlStateNormal);
        tile.avatar->setBackgroundImage(ui::Image(), ui::ControlStateHighlighted);
        tile.name->setText(QString());
        tile.badge->setHidden(true);
        // -3 marks an empty tile, which both tap handlers ignore. Unhiding undoes an add or remove
        // tile hidden by an earlier editing pass.
        tile.container->setTag(-3);
        tile.container->setHidden(false);
    }
    // Only the first kTiles entries are shown. Fewer entries leave the remaining tiles empty.
    for (int k = 0; k < std::min<int>(kTiles, int(models.size())); ++k) {
        Tile &tile = m_tiles.at(size_t(k));
        const QString userId = userIdOf(models.at(k));
        if (userId == kAddKey || userId == kRemoveKey) {
            const bool add = userId == kAddKey;
            tile.container->setTag(add ? -1 : -2);
            // While removing, the add and remove tiles hide, so only members can be tapped.
            tile.container->setHidden(isEditing);
            tile.avatar->setBackgroundImage(
                TopBar::packagedImage(add ? QStringLiteral("bv_chat_menu_add") : QStringLiteral("bv_chat_menu_remove")),
                ui::ControlStateNormal);
            continue;
        }
        tile.container->setTag(k);
        // The signed-in member never gets a delete badge, even while editing.
        tile.badge->setHidden(!isEditing || userId == me);
        // Guarded pointers let a late answer find out that the cell or its views are gone.
        QPointer<BVConversionMemberItemCell> self(this);
        QPointer<ui::Button> avatar(tile.avatar);
        QPointer<ui::Label> name(tile.name);
        // An answer lands only while the tile still shows the member it asked for.
        RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(
            userId, [self, avatar, name, k, userId](const platform::im::RCUserInfo &user) {
                if (!self || !avatar || !name || userIdOf(self->m_models.at(k)) != userId)
                    return;
                BVImageLoader::loadImageViewKeepingPlaceholder(avatar, user.portraitUri, QStringLiteral("Images/bv_chat_avatar_2x"));
                name->setText(user.name);
            });
    }
}

void BVConversionMemberItemCell::conversionDetailCell(int index)
{
    BVConversionDetailDelegate *delegate = m_delegate.get();
    ui::View *container = tile(index);
    // A tap on an empty tile past the last entry stops here.
    if (!delegate || !container || index >= m_models.size())
        return;
    const QJsonObject entry = m_models.at(index).toObject();
    switch (container->tag()) {
    case -1:
        delegate->btnAdd(this, entry);
        return;
    case -2:
        delegate->btnRemove(this, entry);
        return;
    default:
        // An empty tile (-3) reaches this branch and is ignored.
        if (container->tag() >= 0)
            delegate->avatarClick(this, entry);
        return;
    }
}

void BVConversionMemberItemCell::conversionDetailRemove(int index)
{
    BVConversionDetailDelegate *delegate = m_delegate.get();
    ui::View *container = tile(index);
    // Only member tiles (tag 0 or more) report a removal.
    if (delegate && container && container->tag() >= 0 && index < m_models.size())
        delegate->removeClick(this, m_models.at(index).toObject());
}
