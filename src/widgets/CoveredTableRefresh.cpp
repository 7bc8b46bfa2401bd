/*
 * Handles both edges of a covered table's pull-to-refresh. Scroll events move each cover between
 * the table's background and its superview and drive the refresh views. Drag-end starts a load
 * through a refresh view, and startLoading sets the edge's reloading flag that isLoading reports.
 * doneLoading, either directly or one turn later, clears that flag and lets the view spring back,
 * so every startLoading needs a matching doneLoading.
 */
#include "widgets/CoveredTableRefresh.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>

namespace CoveredTableRefresh {

void didScroll(KWCoveredTableView &table)
{
    ui::View *container = table.superview();
    ui::View *background = table.backgroundView();
    KWRefreshTableHeaderView *head = table.viewTopRefresh();
    KWRefreshTableHeaderView *foot = table.viewBottomRefresh();
    ui::View *topCover = table.viewTopCover();
    ui::View *bottomCover = table.viewBottomCover();
    const double y = table.contentOffset().y();

    // Over a pager a cover stands at its table's page; inside the table at the left edge.
    auto moveToContainer = [&table, container](ui::View *cover) {
        QRectF r = cover->frame();
        r.moveLeft(table.frame().x());
        cover->setFrame(r);
        container->insertSubviewAbove(cover, &table);
    };
    // Inside the background the cover's x goes back to 0.
    auto moveToBackground = [background](ui::View *cover) {
        QRectF r = cover->frame();
        r.moveLeft(0);
        cover->setFrame(r);
        background->addSubview(cover);
    };

    if (y < 0) {
        if (head)
            head->refreshScrollViewDidScroll(&table);
        if (topCover && container && topCover->superview() != container) {
            moveToContainer(topCover);
            if (head)
                head->setHidden(false);
        }
    } else {
        // The foot view follows the scroll only while showBottom is on.
        if (foot && table.showBottom())
            foot->refreshScrollViewDidScroll(&table);
        if (topCover && background && topCover->superview() != background) {
            moveToBackground(topCover);
            if (head)
                head->setHidden(true);
        }
    }
    if (!bottomCover)
        return;
    // The bottom cover rests until the offset reaches the last screen. With content 1000 tall and
    // a frame 600 tall, offsets below 400 keep it in the background, and 400 and above bring it in
    // front.
    if (y < table.contentSize().height() - table.frame().height()) {
        if (background && bottomCover->superview() != background) {
            moveToBackground(bottomCover);
            if (foot)
                foot->setHidden(true);
        }
    } else if (container && bottomCover->superview() != container) {
        moveToContainer(bottomCover);
        if (foot)
            foot->setHidden(false);
    }
}

void didEndDragging(KWCoveredTableView &table)
{
    if (table.contentOffset().y() < 0) {
        if (table.viewTopRefresh())
            table.viewTopRefresh()->refreshScrollViewDidEndDragging(&table);
    } else if (table.viewBottomRefresh() && table.showBottom()) {
        table.viewBottomRefresh()->refreshScrollViewDidEndDragging(&table);
    }
}

void doneLoading(KWCoveredTableView &table, KWRefreshTableHeaderView *view)
{
    if (!view)
        return;
    // A view that is neither of the table's refresh views is left alone and does not spring back.
    if (view == table.viewTopRefresh())
        table.setTopReloading(false);
    else if (view == table.viewBottomRefresh())
        table.setBottomReloading(false);
    else
        return;
    view->refreshScrollViewDataSourceDidFinishedLoading(&table);
}

void doneLoadingOnNextTurn(QObject *owner, KWCoveredTableView *table, bool head)
{
    if (!table)
        return;
    // Both pointers are checked when the task runs, so a table or view deleted in the meantime is
    // skipped.
    QPointer<KWCoveredTableView> guard(table);
    QPointer<KWRefreshTableHeaderView> view(head ? table->viewTopRefresh() : table->viewBottomRefresh());
    // The task is posted wrapped with owner, which the header says keeps it from running once
    // owner is gone.
    platform::Scheduler::instance().post(platform::guard(owner, [guard, view] {
        if (guard && view)
            doneLoading(*guard, view);
    }));
}

void startLoading(KWCoveredTableView *table, KWRefreshTableHeaderView *view, const std::function<void(bool head)> &load)
{
    if (!table)
        return;
    // The view is matched against the table's own head and foot views; it decides which flag is
    // set and which argument load receives.
    if (view == table->viewTopRefresh()) {
        table->setTopReloading(true);
        load(true);
    } else if (view == table->viewBottomRefresh()) {
        table->setBottomReloading(true);
        load(false);
    }
}

bool isLoading(const KWCoveredTableView *table, const KWRefreshTableHeaderView *view)
{
    // No table or an unknown view counts as loading, so the refresh view starts nothing.
    if (!table)
        return true;
    if (view == table->viewTopRefresh())
        return table->topReloading();
    if (view == table->viewBottomRefresh())
        return table->bottomReloading();
    return true;
}

} // namespace CoveredTableRefresh
