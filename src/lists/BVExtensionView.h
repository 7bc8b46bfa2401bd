#pragma once

#include "platform/views/View.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <optional>

class BVExtensionRow;

// The extension rows of a list item: "up" rows from the top, "down" rows from the bottom,
// arranged by "showType" (1 split, 2 top rows only, else one column).
class BVExtensionView : public ui::View {
    Q_OBJECT
public:
    static constexpr int kUpRowTag = 6400;
    static constexpr int kDownRowTag = 6500;

    BVExtensionView();
    QString className() const override { return QStringLiteral("BVExtensionView"); }

    unsigned showType() const { return m_showType; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    const QList<BVExtensionRow *> &upRows() const { return m_up; }
    const QList<BVExtensionRow *> &downRows() const { return m_down; }
    const std::optional<QJsonObject> &dictConfigure() const { return m_dictConfigure; }

    // First call only; an empty layout gives no rows.
    void configureUI(const QJsonObject &layout);
    void loadData(const QJsonValue &values);
    // First call only: hands each row its width and arranges the rows.
    void configureConstraintsAtOnce();
    void updateConstraints() override;

private:
    unsigned m_showType { 0 };
    double m_maxWidth { 0 };
    QList<BVExtensionRow *> m_up;
    QList<BVExtensionRow *> m_down;
    std::optional<QJsonObject> m_dictConfigure;
    bool m_didSetupConstraints { false };
};
