/*
 * Wires a PagedTable's loader and table callbacks to a screen, so the member page and the member
 * lists report loading, empty or malformed replies and failures in the same way. Each callback
 * holds the screen by reference.
 */
#include "community/member/MemberListBinding.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "shell/QBCommonViewController.h"

#include "platform/runtime/Log.h"

namespace memberlist {

void bind(PagedTable &list, QBCommonViewController &screen, std::function<bool()> loaded, const QString &firstEmptyLog)
{
    PagedLoader &loader = list.loader();
    loader.rule = ReplyRule::CodeRequired;
    // `loaded` is copied into both the loader and the end callback, so each one asks for the
    // screen's state at the moment it runs, not at bind time.
    loader.showsContent = loaded;
    loader.onServerError = [&screen](qint64, const QString &msg) { screen.notice().show(msg, QString()); };
    list.presentLook = [&screen](PagedTable::Look look) {
        if (look == PagedTable::Look::Loading)
            screen.loadState().showLoading(screen.view());
        else
            screen.loadState().hideLoading();
    };
    // Applied, Cancelled and any other outcome fall to the default branch and log nothing. Only a
    // first page that ended without Applied or Cancelled can show the failure tip.
    list.onEnded = [&screen, loaded, firstEmptyLog](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        using Outcome = PagedLoader::Outcome;
        const bool first = page == PagedLoader::Page::First;
        switch (outcome) {
        case Outcome::NoReply:
            // The first page's empty-reply text comes from the caller. Later pages always log
            // "返回了空数据".
            platform::Log::line(first ? firstEmptyLog : QStringLiteral("返回了空数据"));
            break;
        case Outcome::NotAPage:
            platform::Log::line(QStringLiteral("返回数据格式错误"));
            break;
        case Outcome::TransportError:
            screen.notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
            break;
        default:
            break;
        }
        // A first page that could not be had, with nothing shown, offers to load again.
        if (first && !loaded() && outcome != Outcome::Applied && outcome != Outcome::Cancelled)
            screen.loadState().showFailed(screen.view());
    };
    // The colour is read once, at bind time. A later change to the bar's colour does not reach the
    // list.
    list.themeColor = screen.topBar().navColor();
}

} // namespace memberlist
