#pragma once

class KWCoveredTableView;

// Follows a covered table's scroll at its top: pulled past it, the pull-down view follows the pull
// and the top band comes above the table (into its superview) with the view shown; otherwise the
// band goes back behind the rows (into the background view) and the view hides. Returns whether
// the table is pulled past its top.
bool followTopPull(KWCoveredTableView &table);
