#pragma once

#include "platform/tables/TableViewCell.h"

#include <QtCore/QVariant>

// The base of cells that describe their own reuse identifier and row height for an item.
class BVBaseTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit BVBaseTableViewCell(const QString &reuseIdentifier = QStringLiteral("cell"))
        : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
    {
    }
    QString className() const override { return QStringLiteral("BVBaseTableViewCell"); }

    // Derived cells hide these with their own.
    static QString getId(const QVariant &item) { Q_UNUSED(item); return QStringLiteral("cell"); }
    static double getHeight(const QVariant &item) { Q_UNUSED(item); return 0; }
    virtual void setData(const QVariant &item) { Q_UNUSED(item); }
};
