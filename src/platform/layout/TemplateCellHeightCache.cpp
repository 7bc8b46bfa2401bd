/*
 * Computes table row heights by fitting off-screen template cells. templateCell builds one
 * template per reuse identifier through its registered factory and keeps it; fittedHeight gives
 * that template the row width, lets the caller configure it and asks the fitting view for its
 * smallest layout height; heightForRow memoises that result per index path until an invalidation
 * drops it.
 */
#include "platform/layout/TemplateCellHeightCache.h"

#include "platform/layout/LayoutPriority.h"
#include "platform/runtime/Log.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/View.h"

namespace ui {

TemplateCellHeightCache::TemplateCellHeightCache() = default;

TemplateCellHeightCache::~TemplateCellHeightCache() = default;

void TemplateCellHeightCache::registerFactory(const QString &reuseIdentifier, Factory factory)
{
    m_factories[reuseIdentifier] = std::move(factory);
    // Re-registering destroys the template the old factory made, so the next templateCell call
    // builds a fresh one from the new factory.
    m_templates.erase(reuseIdentifier);
}

View *TemplateCellHeightCache::templateCell(const QString &reuseIdentifier)
{
    auto it = m_templates.find(reuseIdentifier);
    if (it != m_templates.end())
        return it->second.get();
    auto factory = m_factories.find(reuseIdentifier);
    // A registered but empty std::function counts as no factory: it is logged and yields nullptr.
    if (factory == m_factories.end() || !factory->second) {
        platform::Log::line(QStringLiteral("No template cell for the reuse identifier %1").arg(reuseIdentifier));
        return nullptr;
    }
    View *cell = factory->second();
    // A factory that returns nullptr is neither logged nor stored, so the factory is asked again
    // on the next call.
    if (!cell)
        return nullptr;
    // The map takes ownership, and the same instance then serves every row, so configure has to
    // set everything a row may change.
    m_templates[reuseIdentifier].reset(cell);
    return cell;
}

View *TemplateCellHeightCache::fittingViewOf(View *cell) const
{
    if (m_fittingView) {
        // A custom fitting view that answers nullptr falls back to the default choice below.
        if (View *view = m_fittingView(cell))
            return view;
    }
    if (auto *tableCell = qobject_cast<TableViewCell *>(cell))
        return tableCell->contentView();
    return cell;
}

double TemplateCellHeightCache::fittedHeight(const QString &reuseIdentifier, double width, const Configure &configure)
{
    View *cell = templateCell(reuseIdentifier);
    if (!cell)
        return 0;
    // The template has the row's width, as a cell of the table would.
    const QRectF frame = cell->frame();
    // Only the width changes; the origin and current height are kept, and setFrame is skipped when
    // the width already matches.
    if (frame.width() != width)
        cell->setFrame(QRectF(frame.topLeft(), QSizeF(width, frame.height())));
    if (configure)
        configure(cell);
    View *fitted = fittingViewOf(cell);
    // Width is held at required priority while a target height of 0 pulls the height down at the
    // fitting-size level; with the default extra height of 1, content that fits at 43 gives 44.
    const QSizeF size = fitted->systemLayoutSizeFittingSize(QSizeF(width, 0), LayoutPriority::Required,
                                                            LayoutPriority::FittingSizeLevel);
    return size.height() + m_extraHeight;
}

double TemplateCellHeightCache::heightForRow(const QString &reuseIdentifier, const IndexPath &indexPath, double width,
                                             const Configure &configure)
{
    auto it = m_heights.constFind(indexPath);
    if (it != m_heights.constEnd())
        return it.value();
    // The width is not part of the key, so a height cached at one width is returned at any other;
    // a 0 from a missing template is cached too.
    const double height = fittedHeight(reuseIdentifier, width, configure);
    m_heights.insert(indexPath, height);
    return height;
}

void TemplateCellHeightCache::invalidateSection(int section)
{
    // erase returns the next element, which keeps the iteration valid while entries of the section
    // are removed.
    for (auto it = m_heights.begin(); it != m_heights.end();) {
        if (it.key().section == section)
            it = m_heights.erase(it);
        else
            ++it;
    }
}

} // namespace ui
