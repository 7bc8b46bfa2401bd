#pragma once

#include "lists/BVExtensionCell.h"
#include "platform/views/View.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <optional>

// One extension row: a left group of cells from the row's left edge rightwards and a right
// group from its right edge leftwards. A row whose "lineNum" is not 1 wraps: its only left cell
// spans the row and may take "lineNum" lines (0 or negative: as many as needed).
class BVExtensionRow : public ui::View, public BVExtensionCellDelegate {
    Q_OBJECT
public:
    static constexpr int kLeftCellTag = 6600;
    static constexpr int kRightCellTag = 6700;

    BVExtensionRow();
    QString className() const override { return QStringLiteral("BVExtensionRow"); }

    double marginTop() const { return m_marginTop; }
    double marginLeft() const { return m_marginLeft; }
    double marginBottom() const { return m_marginBottom; }
    double marginRight() const { return m_marginRight; }
    double paddingTop() const { return m_paddingTop; }
    double paddingBottom() const { return m_paddingBottom; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    int numberOfLines() const { return m_numberOfLines; }
    bool isSingleLine() const { return m_numberOfLines == 1; }
    const QList<BVExtensionCell *> &leftCells() const { return m_left; }
    const QList<BVExtensionCell *> &rightCells() const { return m_right; }
    const std::optional<QJsonObject> &dictConfigure() const { return m_dictConfigure; }

    // First call only.
    void configureUI(const QJsonObject &rowDictionary);
    // Declared for adjusting the row's spacing; they change nothing.
    void clearPaddingValues() {}
    void fillPaddingValues() {}
    void loadData(const QJsonValue &values);
    void configureConstraintsAtOnce();
    void updateConstraints() override;

    void extensionCellDidClearConstraintsConstant(BVExtensionCell *cell) override;
    void extensionCellDidFillConstraintsConstant(BVExtensionCell *cell) override;

private:
    BVExtensionCell *makeCell(const QJsonObject &dictionary, int lines, int tag);

    double m_marginTop { 0 };
    double m_marginLeft { 0 };
    double m_marginBottom { 0 };
    double m_marginRight { 0 };
    double m_paddingTop { 0 };
    double m_paddingBottom { 0 };
    double m_maxWidth { 0 };
    int m_numberOfLines { 0 };
    QList<BVExtensionCell *> m_left;
    QList<BVExtensionCell *> m_right;
    std::optional<QJsonObject> m_dictConfigure;
    bool m_didSetupConstraints { false };
};
