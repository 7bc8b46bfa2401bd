#pragma once

#include <QtCore/QString>

#include <functional>

class PagedTable;
class QBCommonViewController;

// The paged-list set-up that the member page (SqUserCenterViewController) and the member lists
// (DeatilUserCentetViewController) share.
namespace memberlist {

// Binds `list` to `screen`: replies must carry a code; content counts as shown once `loaded`
// says so; a server's refusal shows its message in an alert; the loading look is the screen's
// loading logo and every other look clears it; the own cards take the bar's colour. At a
// request's end an empty reply is logged (`firstEmptyLog` for the first page, "返回了空数据" for
// the next), a malformed one logged, a failed transfer alerted ("网络连接错误"); a first page
// that could not be had while nothing is shown offers the failure tip.
void bind(PagedTable &list, QBCommonViewController &screen, std::function<bool()> loaded, const QString &firstEmptyLog);

} // namespace memberlist
