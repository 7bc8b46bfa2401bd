#pragma once

#include "platform/layout/LayoutConstraint.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <optional>
#include <vector>

namespace ui {
class Label;
}

// A price made of up to three parts from one value "current,former,discount": the current
// price, the former price struck through and a discount badge.
class BVExtensionPriceView : public ui::View {
    Q_OBJECT
public:
    explicit BVExtensionPriceView(unsigned style = 1);
    QString className() const override { return QStringLiteral("BVExtensionPriceView"); }

    unsigned style() const { return m_style; }
    // In order: current price, former price, discount badge.
    const QList<ui::Label *> &priceLabelArray() const { return m_labels; }
    // The four horizontal gaps, left to right.
    const std::vector<ui::LayoutConstraintPtr> &variableConstraints() const { return m_gaps; }

    // First call only.
    void configureUI(const QJsonObject &cellDictionary);
    // An absent (or non-dictionary) value empties the view.
    void loadData(const QJsonValue &values);
    void configureConstraintsAtOnce();

private:
    unsigned m_style;
    QList<ui::Label *> m_labels;
    std::optional<QJsonObject> m_dictConfigure;
    // The item's extension value shown; empty until configured.
    QString m_key;
    bool m_didSetupConstraints { false };
    std::vector<ui::LayoutConstraintPtr> m_gaps;
};
