#pragma once

#include "platform/tables/IndexPath.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

namespace ui {

class View;

// Row heights of a table from off-screen template cells: one template per reuse identifier,
// made by its factory on first use and configured for each row; the height is the smallest
// the template's content view fits at the row width (pulled down at the fitting-size level,
// so no optional constraint of the cell is broken) plus the extra height (the separator).
// Heights are cached per index path until invalidated (a reload drops them all).
class TemplateCellHeightCache {
public:
    using Factory = std::function<View *()>;
    using Configure = std::function<void(View *cell)>;
    using FittingView = std::function<View *(View *cell)>;

    TemplateCellHeightCache();
    ~TemplateCellHeightCache();
    TemplateCellHeightCache(const TemplateCellHeightCache &) = delete;
    TemplateCellHeightCache &operator=(const TemplateCellHeightCache &) = delete;

    // The cache owns the templates the factory makes.
    void registerFactory(const QString &reuseIdentifier, Factory factory);
    // The view fitted in a template: by default a table cell's content view, else the view
    // the factory made.
    void setFittingView(FittingView fittingView) { m_fittingView = std::move(fittingView); }
    // Added to every fitted height; 1 by default (the separator line).
    void setExtraHeight(double extra) { m_extraHeight = extra; }
    double extraHeight() const { return m_extraHeight; }

    // nullptr for an identifier without a factory.
    View *templateCell(const QString &reuseIdentifier);

    // The cached height, or the template configured for the row and fitted at `width`.
    double heightForRow(const QString &reuseIdentifier, const IndexPath &indexPath, double width,
                        const Configure &configure);
    // Always fitted, never cached.
    double fittedHeight(const QString &reuseIdentifier, double width, const Configure &configure);

    bool hasCachedHeight(const IndexPath &indexPath) const { return m_heights.contains(indexPath); }
    void invalidateIndexPath(const IndexPath &indexPath) { m_heights.remove(indexPath); }
    void invalidateSection(int section);
    // On reload: every height goes.
    void invalidateAll() { m_heights.clear(); }

private:
    View *fittingViewOf(View *cell) const;

    std::map<QString, Factory> m_factories;
    std::map<QString, std::unique_ptr<View>> m_templates;
    QHash<IndexPath, double> m_heights;
    FittingView m_fittingView;
    double m_extraHeight { 1.0 };
};

} // namespace ui
