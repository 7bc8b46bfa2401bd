/*
 * A value type naming a table row by section and row. It is ordered section first, can serve as a
 * QHash key, and prints the same way to QDebug and to standard streams.
 */
#pragma once

#include <QtCore/QDebug>
#include <QtCore/QHashFunctions>

#include <compare>
#include <ostream>

namespace ui {

// A row of a table: its section and its row inside that section.
struct IndexPath {
    int section { 0 };
    int row { 0 };

    constexpr IndexPath() = default;
    constexpr IndexPath(int sectionIndex, int rowIndex) : section(sectionIndex), row(rowIndex) {}

    // The defaulted comparison compares section before row, so (0, 9) sorts before (1, 0).
    constexpr auto operator<=>(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    // Both fields are mixed with the seed, so equal paths hash alike, as QHash requires.
    return qHashMulti(seed, path.section, path.row);
}

inline QDebug operator<<(QDebug debug, const IndexPath &path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << path.section << ", " << path.row << ')';
    return debug;
}

inline std::ostream &operator<<(std::ostream &out, const IndexPath &path)
{
    return out << "IndexPath(" << path.section << ", " << path.row << ')';
}

} // namespace ui
