/*
 * Maps cell class names to factories in one shared registry. registerListCells fills it with ten
 * cell classes, and create builds a new cell for a known name or returns nullptr.
 */
#include "lists/ListCellRegistry.h"

#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI2BasedCell.h"
#include "lists/ListUI7CompCell.h"

ListCellRegistry &ListCellRegistry::shared()
{
    // A function-local static, made on first use.
    static ListCellRegistry registry;
    return registry;
}

void ListCellRegistry::registerCell(const QString &className, Factory factory)
{
    m_factories[className] = std::move(factory);
}

bool ListCellRegistry::contains(const QString &className) const
{
    return m_factories.contains(className);
}

QStringList ListCellRegistry::classNames() const
{
    QStringList names;
    // std::map keeps its keys sorted, so the names come out in name order.
    for (const auto &[name, factory] : m_factories)
        names.append(name);
    return names;
}

ui::TableViewCell *ListCellRegistry::create(const QString &className, const QString &reuseIdentifier) const
{
    const auto found = m_factories.find(className);
    return found == m_factories.end() ? nullptr : found->second(reuseIdentifier);
}

void ListCellRegistry::resetForTesting()
{
    m_factories.clear();
}

namespace {
template<typename Cell>
void add(const QString &name)
{
    // Each factory passes the reuse identifier to the cell's constructor; the caller owns the new
    // cell.
    ListCellRegistry::shared().registerCell(name, [](const QString &identifier) { return new Cell(identifier); });
}
} // namespace

void registerListCells()
{
    // Running this again registers the same ten names and replaces each factory with an equal one.
    add<ListUI1Cell>(QStringLiteral("ListUI1Cell"));
    add<ListUI1Cell_component>(QStringLiteral("ListUI1Cell_component"));
    add<ListUI2Cell_component>(QStringLiteral("ListUI2Cell_component"));
    add<ListUI7CompCell1>(QStringLiteral("ListUI7CompCell1"));
    add<ListUI7CompCell2>(QStringLiteral("ListUI7CompCell2"));
    add<ListUI7CompCell3>(QStringLiteral("ListUI7CompCell3"));
    add<ListUI7CompCell4>(QStringLiteral("ListUI7CompCell4"));
    add<ListUI7CompCell5>(QStringLiteral("ListUI7CompCell5"));
    add<ListUI7CompCell6>(QStringLiteral("ListUI7CompCell6"));
    add<ListUI7CompCell7>(QStringLiteral("ListUI7CompCell7"));
}
