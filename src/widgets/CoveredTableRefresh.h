#pragma once

#include <QtCore/QObject>

#include <functional>

class KWCoveredTableView;
class KWRefreshTableHeaderView;

// The part of a screen's contract with a covered table's two refresh views that is the same on
// every list screen: the screen forwards its table's scroll and drag-end events here, and says
// when a load has finished. The covers move between the table's background (resting) and the
// table's superview (pulled past an edge), so a pulled edge shows the refresh view over the
// cover's colour.
namespace CoveredTableRefresh {

// From scrollViewDidScroll: the refresh view of the pulled edge follows the offset and the
// covers change place. A foot view that was switched off (no more pages) takes no part.
void didScroll(KWCoveredTableView &table);
// From scrollViewDidEndDragging: a release past the threshold starts that edge's load.
void didEndDragging(KWCoveredTableView &table);
// Clears the edge's loading flag and lets its refresh view spring back.
void doneLoading(KWCoveredTableView &table, KWRefreshTableHeaderView *view);
// doneLoading on the next turn of the main run loop (after the table has been reloaded), as
// long as `owner` and the table are still there.
void doneLoadingOnNextTurn(QObject *owner, KWCoveredTableView *table, bool head);
// From refreshTableHeaderDidTriggerRefresh: marks the pulled edge of `table` loading and runs
// `load` with whether it is the head (a refresh) or the foot (the next page). A view that is
// neither edge starts nothing.
void startLoading(KWCoveredTableView *table, KWRefreshTableHeaderView *view, const std::function<void(bool head)> &load);
// From refreshTableHeaderDataSourceIsLoading: whether that edge is loading (true for a view
// that is neither edge, or no table, so nothing starts).
bool isLoading(const KWCoveredTableView *table, const KWRefreshTableHeaderView *view);

} // namespace CoveredTableRefresh
