#pragma once

#include "widgets/BVBaseTableViewCell.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <array>

namespace ui {
class Button;
class Label;
} // namespace ui

class BVConversionMemberItemCell;

// What a grid row reports to the details screen: a member's tile, the add tile, the remove
// tile, or a member's delete badge was tapped (with that tile's entry).
class BVConversionDetailDelegate : public platform::WeakAnchor {
public:
    virtual ~BVConversionDetailDelegate() = default;
    virtual void avatarClick(BVConversionMemberItemCell *cell, const QJsonObject &entry) = 0;
    virtual void btnAdd(BVConversionMemberItemCell *cell, const QJsonObject &entry) = 0;
    virtual void btnRemove(BVConversionMemberItemCell *cell, const QJsonObject &entry) = 0;
    virtual void removeClick(BVConversionMemberItemCell *cell, const QJsonObject &entry) = 0;
};

// One row of the member grid: up to four tiles (portrait and name), the add tile ("key_add")
// and the remove tile ("key_remove"); in removal mode the add and remove tiles hide and every
// member but the signed-in one carries a delete badge.
class BVConversionMemberItemCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr int kTiles = 4;
    static inline const QString kAddKey = QStringLiteral("key_add");
    static inline const QString kRemoveKey = QStringLiteral("key_remove");

    BVConversionMemberItemCell();
    QString className() const override { return QStringLiteral("BVConversionMemberItemCell"); }
    static QString getId(const QVariant &) { return QStringLiteral("member"); }
    // The tile side s = (screen width - 100) / 4; a row is s + 40 high.
    static double tileSide();
    static double getHeight(const QVariant &) { return tileSide() + 40; }
    // The member id of a grid entry (or the add or remove key).
    static QString userIdOf(const QJsonValue &entry);

    void setData(const QJsonArray &models, bool isEditing);
    void setDetegate(BVConversionDetailDelegate *delegate) { m_delegate = delegate; }
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }
    const QJsonArray &models() const { return m_models; }

    ui::View *tile(int index) const { return m_tiles.at(size_t(index)).container.data(); }
    ui::Button *avatarButton(int index) const { return m_tiles.at(size_t(index)).avatar.data(); }
    ui::Label *nameLabel(int index) const { return m_tiles.at(size_t(index)).name.data(); }
    ui::Button *deleteBadge(int index) const { return m_tiles.at(size_t(index)).badge.data(); }

    // A tile's portrait or its badge was tapped.
    void conversionDetailCell(int index);
    void conversionDetailRemove(int index);

private:
    struct Tile {
        QPointer<ui::View> container;
        QPointer<ui::Button> avatar;
        QPointer<ui::Label> name;
        QPointer<ui::Button> badge;
    };
    std::array<Tile, kTiles> m_tiles;
    QJsonArray m_models;
    platform::WeakSlot<BVConversionDetailDelegate> m_delegate;
    int m_row { 0 };
};
