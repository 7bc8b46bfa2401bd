/*
 * Precomputes the vertical layout of a table. The constructor lays out the table header, each
 * section's header, rows and footer, and the table footer from top to bottom once, storing each
 * section's top and bottom and a running list of row tops. Queries then read these arrays;
 * sections or rows out of range give 0. The range queries use binary search over the sorted
 * positions.
 */
#include "platform/tables/TableGeometry.h"

#include <algorithm>

namespace ui {

// Negative heights count as 0, so every position list is non-decreasing, which the binary searches
// rely on.
TableGeometry::TableGeometry(double tableHeaderHeight, const std::vector<Section> &sections,
                             double tableFooterHeight)
    : m_tableHeaderHeight(std::max(0.0, tableHeaderHeight))
    , m_tableFooterHeight(std::max(0.0, tableFooterHeight))
{
    double y = m_tableHeaderHeight;
    m_sections.reserve(sections.size());
    for (const Section &section : sections) {
        SectionPlacement placement;
        placement.top = y;
        placement.headerHeight = std::max(0.0, section.headerHeight);
        y += placement.headerHeight;
        placement.rowTops.reserve(section.rowHeights.size() + 1);
        for (double height : section.rowHeights) {
            placement.rowTops.push_back(y);
            y += std::max(0.0, height);
        }
        // rowTops ends with one extra entry where the section footer starts, so n rows have n + 1
        // tops; for example, a header of 20 at y 0 with rows of 44 and 30 gives tops 20, 64, 94.
        placement.rowTops.push_back(y);
        placement.footerHeight = std::max(0.0, section.footerHeight);
        y += placement.footerHeight;
        placement.bottom = y;
        m_sections.push_back(std::move(placement));
    }
    m_tableFooterTop = y;
    // For example, a table header of 10, one section of 100 and a table footer of 30 give a footer
    // top of 110 and a content height of 140.
    m_contentHeight = y + m_tableFooterHeight;
}

int TableGeometry::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The trailing end entry is not a row.
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

bool TableGeometry::isValid(const IndexPath &path) const
{
    // An invalid section has 0 rows, so every row in it fails.
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

double TableGeometry::rowTop(const IndexPath &path) const
{
    if (!isValid(path))
        return 0;
    return m_sections[size_t(path.section)].rowTops[size_t(path.row)];
}

double TableGeometry::rowHeight(const IndexPath &path) const
{
    if (!isValid(path))
        return 0;
    const auto &tops = m_sections[size_t(path.section)].rowTops;
    // The difference of neighbouring tops; the end entry makes this work for the last row too.
    return tops[size_t(path.row) + 1] - tops[size_t(path.row)];
}

double TableGeometry::sectionTop(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[size_t(section)].top;
}

double TableGeometry::sectionBottom(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[size_t(section)].bottom;
}

double TableGeometry::headerHeight(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[size_t(section)].headerHeight;
}

double TableGeometry::footerTop(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The end entry of rowTops, where the section footer begins.
    return m_sections[size_t(section)].rowTops.back();
}

double TableGeometry::footerHeight(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[size_t(section)].footerHeight;
}

QList<int> TableGeometry::sectionsBetween(double top, double bottom) const
{
    QList<int> result;
    // Finds the first section whose bottom lies below top; sections follow one another, so their
    // bottoms are sorted.
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                  [](double y, const SectionPlacement &s) { return y < s.bottom; });
    // Stops at the first section that starts at or below bottom.
    for (auto it = first; it != m_sections.end() && it->top < bottom; ++it) {
        if (it->bottom > top || it->bottom == it->top)
            result.append(int(it - m_sections.begin()));
    }
    return result;
}

QList<IndexPath> TableGeometry::rowsBetween(double top, double bottom) const
{
    QList<IndexPath> result;
    // An empty or reversed range has no rows.
    if (bottom <= top)
        return result;
    for (int section : sectionsBetween(top, bottom)) {
        const auto &tops = m_sections[size_t(section)].rowTops;
        const int rows = int(tops.size()) - 1;
        // First row whose end lies below `top`.
        auto it = std::upper_bound(tops.begin() + 1, tops.end(), top);
        // Starts at the row containing top and continues while row tops are above bottom; for
        // example, tops 20, 64, 94 with top 70 find 94 at index 2, which gives row 1.
        for (int row = int(it - tops.begin()) - 1; row < rows && tops[size_t(row)] < bottom; ++row) {
            if (row >= 0)
                result.append(IndexPath(section, row));
        }
    }
    return result;
}

std::optional<IndexPath> TableGeometry::rowAt(double y) const
{
    // A tiny range at y reuses the range query.
    const QList<IndexPath> rows = rowsBetween(y, y + 1e-9);
    for (const IndexPath &path : rows) {
        // A row covers [top, top + height), so a y on a boundary belongs to the row below, and
        // zero-height rows never match.
        if (y >= rowTop(path) && y < rowTop(path) + rowHeight(path))
            return path;
    }
    // Returned for a y in a header or footer, above the first row, or past the content.
    return std::nullopt;
}

} // namespace ui
