#pragma once

#include "account/BVSettingItemModel.h"

#include "widgets/BVBaseTableViewCell.h"

#include <QtCore/QPointer>

#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Switch.h"

// The menu-row cell of the user centre and the settings screens: icon, title and, by the row's
// kind, a value, a picture, an arrow, a switch or a red button.
class BVSettingItemCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45.5;
    static constexpr double kButtonRowHeight = 100;
    static constexpr double kDividerHeight = 10;

    explicit BVSettingItemCell(const QString &reuseIdentifier = QStringLiteral("cell"));
    ~BVSettingItemCell() override;

    QString className() const override { return QStringLiteral("BVSettingItemCell"); }

    static QString cellIdWithModel(const BVSettingItem &model);
    static BVSettingItemCell *initCellWithModel(const BVSettingItem &model);
    // 10 for a divider (no model), 100 for a button row, 45.5 otherwise.
    static double cellHeightWithModel(const BVSettingItem &model);
    static QString getId(const QVariant &) { return QStringLiteral("cell"); }
    static double getHeight(const QVariant &) { return kRowHeight; }

    void setData(const QVariant &item) override;
    void setModel(const BVSettingItem &model);
    const BVSettingItem &model() const { return m_model; }

    ui::ImageView *iconView() const { return m_icon.data(); }
    ui::Label *titleLabel() const { return m_title.data(); }
    ui::Label *valueLabel() const { return m_value.data(); }
    ui::ImageView *valueImage() const { return m_valueImage.data(); }
    ui::ImageView *arrowView() const { return m_arrow.data(); }
    ui::Switch *switchView() const { return m_switch.data(); }
    ui::Button *actionButton() const { return m_button.data(); }

private:
    BVSettingItem m_model;
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_value;
    QPointer<ui::ImageView> m_valueImage;
    QPointer<ui::ImageView> m_arrow;
    QPointer<ui::Switch> m_switch;
    QPointer<ui::Button> m_button;
};

Q_DECLARE_METATYPE(BVSettingItem)
