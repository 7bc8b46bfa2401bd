/*
 * Handles the top edge of a covered table. While the offset is above 0, the top cover moves in
 * front of the table in its superview and the pull-down view is shown; at rest, the cover goes
 * back into the background view and the view hides.
 */
#include "widgets/CoveredTablePull.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

bool followTopPull(KWCoveredTableView &table)
{
    ui::View *container = table.superview();
    ui::View *background = table.backgroundView();
    KWRefreshTableHeaderView *head = table.viewTopRefresh();
    ui::View *topCover = table.viewTopCover();
    if (table.contentOffset().y() < 0) {
        if (head)
            head->refreshScrollViewDidScroll(&table);
        // The cover is moved only when it is not already in place, so repeated scroll events do no
        // extra work.
        if (topCover && container && topCover->superview() != container) {
            container->insertSubviewAbove(topCover, &table);
            if (head)
                head->setHidden(false);
        }
        return true;
    }
    if (topCover && background && topCover->superview() != background) {
        background->addSubview(topCover);
        if (head)
            head->setHidden(true);
    }
    return false;
}
