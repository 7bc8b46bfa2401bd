#pragma once

#include "platform/tables/IndexPath.h"

#include <QtCore/QList>

#include <optional>
#include <vector>

namespace ui {

// Vertical positions of everything a table shows, in content coordinates: the table header,
// then per section its header, its rows and its footer, then the table footer. Built once per
// reload from the heights the delegate answers; lookups are binary searches so a table of
// thousands of rows lays out a frame in microseconds.
class TableGeometry {
public:
    struct Section {
        double headerHeight { 0 };
        std::vector<double> rowHeights;
        double footerHeight { 0 };
    };

    TableGeometry() = default;
    TableGeometry(double tableHeaderHeight, const std::vector<Section> &sections,
                  double tableFooterHeight);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    bool isValid(const IndexPath &path) const;

    double contentHeight() const { return m_contentHeight; }
    double tableHeaderHeight() const { return m_tableHeaderHeight; }
    double tableFooterTop() const { return m_tableFooterTop; }
    double tableFooterHeight() const { return m_tableFooterHeight; }

    // Top and height of a row, a section header or footer, or a whole section.
    double rowTop(const IndexPath &path) const;
    double rowHeight(const IndexPath &path) const;
    double sectionTop(int section) const;
    double sectionBottom(int section) const;
    double headerTop(int section) const { return sectionTop(section); }
    double headerHeight(int section) const;
    double footerTop(int section) const;
    double footerHeight(int section) const;

    // Rows whose extent meets [top, bottom), in order.
    QList<IndexPath> rowsBetween(double top, double bottom) const;
    // Sections whose extent meets [top, bottom), in order.
    QList<int> sectionsBetween(double top, double bottom) const;
    std::optional<IndexPath> rowAt(double y) const;

private:
    struct SectionPlacement {
        double top { 0 };
        double headerHeight { 0 };
        std::vector<double> rowTops; // one more entry than rows: the end of the last row
        double footerHeight { 0 };
        double bottom { 0 };
    };

    std::vector<SectionPlacement> m_sections;
    double m_tableHeaderHeight { 0 };
    double m_tableFooterTop { 0 };
    double m_tableFooterHeight { 0 };
    double m_contentHeight { 0 };
};

} // namespace ui
