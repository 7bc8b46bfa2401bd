#pragma once

#include "lists/ListStyle.h"
#include "platform/layout/LayoutConstraint.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <optional>
#include <vector>

namespace ui {
class ImageView;
class Label;
}
class BVExtensionCell;
class BVExtensionPriceView;

// The row holding a cell; told when the cell has emptied itself and when it is about to fill.
class BVExtensionCellDelegate : public platform::WeakAnchor {
public:
    virtual ~BVExtensionCellDelegate() = default;
    virtual void extensionCellDidClearConstraintsConstant(BVExtensionCell *cell) = 0;
    virtual void extensionCellDidFillConstraintsConstant(BVExtensionCell *cell) = 0;
};

// One fact of a list item in an extension row: text (with an optional packaged icon), a date,
// a price, or nothing, by the cell dictionary's "type".
class BVExtensionCell : public ui::View {
    Q_OBJECT
public:
    enum class Kind { Text, Price, Date, Empty };

    explicit BVExtensionCell(int numberOfLines = 1);
    QString className() const override { return QStringLiteral("BVExtensionCell"); }

    BVExtensionCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(BVExtensionCellDelegate *delegate) { m_delegate = delegate; }
    int numberOfLines() const { return m_numberOfLines; }
    double marginLeft() const { return m_marginLeft; }
    double marginRight() const { return m_marginRight; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    Kind kind() const { return m_kind; }
    ui::ImageView *imgvIcon() const { return m_icon; }
    ui::Label *lblText() const { return m_label; }
    BVExtensionPriceView *viewPrice() const { return m_price; }
    const std::optional<QJsonObject> &dictConfigure() const { return m_dictConfigure; }

    // First call only.
    void configureUI(const QJsonObject &cellDictionary);
    // Empties the cell, then fills it when `values` is a dictionary.
    void loadData(const QJsonValue &values);
    void configureConstraintsAtOnce();
    void layoutSubviews() override;

private:
    void empty();
    void fillText(const QJsonObject &values);
    void applyWrapWidth();

    platform::WeakSlot<BVExtensionCellDelegate> m_delegate;
    int m_numberOfLines;
    double m_marginLeft { 0 };
    double m_marginRight { 0 };
    double m_maxWidth { 0 };
    double m_iconHeight { 0 };
    double m_iconTextSpace { 0 };
    Kind m_kind { Kind::Text };
    ui::ImageView *m_icon;
    ui::Label *m_label;
    BVExtensionPriceView *m_price { nullptr };
    std::optional<QJsonObject> m_dictConfigure;
    ExtensionFieldStyle m_field;
    bool m_didSetupConstraints { false };
    ui::LayoutConstraintPtr m_iconGap;
    ui::LayoutConstraintPtr m_iconWidth;
};
