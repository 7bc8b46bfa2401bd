#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>

namespace ui {
class TableViewCell;
}

// The closed list of list cells that can be created by class name (the cell factory builds
// names from the style files). registerListCells() fills it; a name without a factory creates
// nothing and the caller decides what to do instead.
class ListCellRegistry {
public:
    // Makes a cell with the given reuse identifier.
    using Factory = std::function<ui::TableViewCell *(const QString &reuseIdentifier)>;

    static ListCellRegistry &shared();
    // A second registration of one name replaces the first.
    void registerCell(const QString &className, Factory factory);
    bool contains(const QString &className) const;
    QStringList classNames() const;
    // A new cell (owned by the caller), or nullptr when the name has no factory.
    ui::TableViewCell *create(const QString &className, const QString &reuseIdentifier) const;
    void resetForTesting();

private:
    ListCellRegistry() = default;
    std::map<QString, Factory> m_factories;
};

// Registers every list cell class of this library (idempotent).
void registerListCells();
