#pragma once

#include "widgets/BVSettingItemModel.h"

#include "widgets/BVBaseTableViewCell.h"

#include <QtCore/QPointer>

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Switch.h"

namespace ui {
class TableView;
} // namespace ui

// The menu-row cell of the account, settings and chat screens: icon, title, sub-label and tip
// dot, and, by the row's kind, a value text, a value picture, an arrow or a switch. A button row
// (kind 10004) is drawn by BVSettingItemButtonCell.
class BVSettingItemCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45.5;
    static constexpr double kButtonRowHeight = 100;
    static constexpr double kDividerHeight = 10;
    static constexpr double kValuePicSize = 30;

    explicit BVSettingItemCell(const QString &reuseIdentifier = QStringLiteral("cell"));
    ~BVSettingItemCell() override;

    QString className() const override { return QStringLiteral("BVSettingItemCell"); }

    // "button" for a button row, else "cell".
    static QString cellIdWithModel(const BVSettingItem &model);
    // A new BVSettingItemButtonCell for a button row, else a new BVSettingItemCell.
    static BVBaseTableViewCell *initCellWithModel(const BVSettingItem &model);
    // 10 for a divider (no model), 100 for a button row, 45.5 otherwise.
    static double cellHeightWithModel(const BVSettingItem &model);
    static QString getId(const QVariant &) { return QStringLiteral("cell"); }
    static double getHeight(const QVariant &) { return kRowHeight; }

    // A divider row: a plain cell of the screen's width, `height` high, in `color`, reused under
    // "groupdivider".
    static ui::TableViewCell *dividerCell(ui::TableView *table, double height, const QColor &color);
    // The cell of a menu's row: the divider (dividerCell) for a missing row, else a reused or new
    // BVSettingItemCell (under "cell") showing `model`.
    static ui::TableViewCell *rowCell(ui::TableView &table, const BVSettingItem &model, double dividerHeight,
                                      const QColor &dividerColor);
    // What a tap on a row performs: the owner's action of the row's selector name, else the
    // selector's own callable. False for a divider and for a name the table lacks (the owner
    // then only deselects the row).
    static bool perform(const BVSettingItem &model, const BVSettingActions &actions, const ui::IndexPath &indexPath);

    void setData(const QVariant &item) override;
    void setModel(const BVSettingItem &model);
    const BVSettingItem &model() const { return m_model; }

    ui::ImageView *iconView() const { return m_icon.data(); }
    ui::Label *titleLabel() const { return m_title.data(); }
    ui::Label *subLabelView() const { return m_subLabel.data(); }
    ui::View *tipView() const { return m_tip.data(); }
    // The value: its title is the value text, its image the value picture.
    ui::Button *valueButton() const { return m_value.data(); }
    ui::Label *valueLabel() const;
    ui::ImageView *valueImage() const;
    ui::ImageView *arrowView() const { return m_arrow.data(); }
    ui::Switch *switchView() const { return m_switch.data(); }
    ui::Button *actionButton() const { return m_value.data(); }
    ui::View *bottomLine() const { return m_line.data(); }

private:
    BVSettingItem m_model;
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_subLabel;
    QPointer<ui::View> m_tip;
    QPointer<ui::Button> m_value;
    QPointer<ui::ImageView> m_arrow;
    QPointer<ui::Switch> m_switch;
    QPointer<ui::View> m_line;
};

// The full-width button row: a label 40 high with rounded corners on an "eeeeee" cell.
class BVSettingItemButtonCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    explicit BVSettingItemButtonCell(const QString &reuseIdentifier = QStringLiteral("button"));
    QString className() const override { return QStringLiteral("BVSettingItemButtonCell"); }

    static QString getId(const QVariant &) { return QStringLiteral("button"); }
    static double getHeight(const QVariant &) { return BVSettingItemCell::kButtonRowHeight; }

    void setData(const QVariant &item) override;
    ui::Label *button() const { return m_button.data(); }

private:
    QPointer<ui::Label> m_button;
};

Q_DECLARE_METATYPE(BVSettingItem)
