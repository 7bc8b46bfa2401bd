// Frames of a member's own community page while it scrolls: the parallax header and three
// timeline pages of days (posts with and without pictures, comments in bubbles, likes) from the
// in-process sample server, against a bare table of two-label cells with as many rows, in the
// same run. Each frame moves the table's offset, lays the screen out and paints the whole window
// offscreen at 2x. Prints the median, 90th percentile and worst frame of each and their ratio.
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "SampleSetUp.h"
#include "ScrollFrames.h"
#include "TwoLabelTable.h"
#include "SampleServer.h"
#include "ServerState.h"

#include "community/common/CommunityRegistration.h"
#include "community/member/SqUserCenterViewController.h"
#include "core/session/MemberSession.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Label.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace benchscroll;

namespace {

// Days per timeline page. The loading waits below expect 10, 20 and then 30 days.
constexpr int kDaysPerPage = 10;

// A timeline page of ten days, each with two posts (one with a picture), two comments of five
// and two likes of three.
QJsonObject timelinePage(int page, const QString &base)
{
    QJsonArray days;
    for (int d = 0; d < kDaysPerPage; ++d) {
        // Stays within 1 to 28. For example, page 0, day 0 gives 28, and page 2, day 9 gives 28 -
        // 29 % 28 = 27.
        const int dayOfMonth = 28 - (page * kDaysPerPage + d) % 28;
        // The host comes from the sample server's base URL, so the pictures are fetched from that
        // server. The first post shows this picture twice.
        const QJsonObject picture { { "host", base + "/images/" }, { "dir", "generated/" }, { "filepath", "" },
                                    { "filename", "photo-640x480-1.png" } };
        const QJsonArray posts { QJsonObject { { "id", 601 }, { "content", QStringLiteral("周末去西湖边走走，人不多，风景很好。") },
                                               { "contentImage", QJsonArray { picture, picture } } },
                                 QJsonObject { { "id", 602 },
                                               { "content", QStringLiteral("谁知道附近哪里有修自行车的？链条掉了好几次，想找个靠谱的师傅看看，顺便换个刹车片。").repeated(2) },
                                               { "contentImage", QJsonArray() } } };
        const QJsonArray comments { QJsonObject { { "cid", 603 }, { "content", QStringLiteral("同意，早上去人最少。") } },
                                    QJsonObject { { "cid", 604 }, { "content", QStringLiteral("文三路那家不错，师傅很耐心，价格也公道。") } } };
        const QJsonArray likes { QJsonObject { { "cid", 605 }, { "seekhelpContent", QStringLiteral("今天的晚霞真好看") } },
                                 QJsonObject { { "cid", 606 }, { "seekhelpContent", QStringLiteral("求推荐周边亲子游") } } };
        // Each day carries posts, comments and likes, each with a "more" count (2, 5 and 3).
        days.append(QJsonObject {
            { "formatTime", QJsonObject { { "year", "2026" }, { "month", "11" }, { "day", QString::number(dayOfMonth) } } },
            { "data", QJsonObject { { "seekhelp", QJsonObject { { "data", posts }, { "more", 2 } } },
                                    { "comment", QJsonObject { { "data", comments }, { "more", 5 } } },
                                    { "joint", QJsonObject { { "data", likes }, { "more", 3 } } } } } });
    }
    // A page's header fields together with its days.
    return { { "count", 30 }, { "relatemeNum", 2 }, { "signature", QStringLiteral("每天读一点新闻") },
             { "friendNum", QJsonObject { { "followedNum", 3 }, { "fansNum", 12 } } }, { "content", days } };
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);

    benchsetup::SampleWorld world;
    if (!world.start())
        return 1;
    server::SampleServer &server = world.server;
    registerCommunityScreens();

    // The member's three pages, as the server answers them.
    QJsonObject pages;
    // Keyed "0", "30" and "60", one step of 30 per page. The extra "90" entry is an empty page
    // with a count of 0.
    for (int page = 0; page < 3; ++page)
        pages.insert(QString::number(page * 30), timelinePage(page, server.baseUrl()));
    pages.insert(QStringLiteral("90"), QJsonObject { { "count", 0 }, { "content", QJsonArray() } });
    // Stored for member "1001", the same id that is written to the defaults below.
    server.state().setArea(QStringLiteral("timelines"), QJsonObject { { "1001", pages } });
    // The defaults and the logged-in session are set before the page is created, so they are in
    // place when it loads.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(QStringLiteral("memberId"), QStringLiteral("1001"));
    defaults.setString(QStringLiteral("userTokenKey"), QStringLiteral("tok-1001-6f1c9a7e2b4d"));
    defaults.setString(QStringLiteral("name"), QStringLiteral("林乔"));
    MemberSession::shared().setHasLogined(true);

    auto window = std::make_unique<ui::Window>(QSizeF(375, 667));
    // An empty root under a navigation controller with its bar hidden; the member page is pushed
    // on top of it.
    auto *root = new ui::ViewController;
    auto *navigation = new KWNavigationController(root);
    navigation->setNavigationBarHidden(true);
    ui::setRootViewController(window.get(), navigation);
    MemberPageScreen parameters;
    parameters.setUserId(QStringLiteral("1001")).setDetailClassString(QStringLiteral("HelpEachDetaileViewController"));
    std::unique_ptr<ui::ViewController> made =
        ScreenRegistry::shared().create(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withParameters(parameters));
    // Released before the push, so the unique_ptr does not delete the page when main returns.
    auto *page = qobject_cast<SqUserCenterViewController *>(made.release());
    navigation->pushViewController(page, false);
    // Sums the table's rows over every entry of ucDataArray, one section per entry.
    const auto rows = [page] {
        int count = 0;
        for (int s = 0; s < page->ucDataArray().size(); ++s)
            count += page->numberOfRows(*page->tableView(), s);
        return count;
    };
    // Waits for the first page's 10 days and for the first-page load to finish; otherwise main
    // exits with 1.
    if (!spinUntil([&] { return page->ucDataArray().size() == kDaysPerPage && !page->list().loader().isLoadingFirstPage(); })) {
        std::fprintf(stderr, "the member page did not load\n");
        return 1;
    }
    // Loads pages two and three, waiting each time for 20 and then 30 days and for the next-page
    // load to finish.
    for (int next = 1; next < 3; ++next) {
        page->list().loadNext();
        if (!spinUntil([&] { return page->ucDataArray().size() == (next + 1) * kDaysPerPage && !page->list().loader().isLoadingNextPage(); })) {
            std::fprintf(stderr, "timeline page %d did not load\n", next + 1);
            return 1;
        }
    }
    // Reloaded before counting, so the row count covers all loaded days.
    page->tableView()->reloadTableView();
    const int timelineRows = rows();

    // The bare table, with as many rows, in a window of its own.
    ui::Window bareWindow(QSizeF(375, 667));
    auto *bareScreen = new ui::ViewController;
    ui::setRootViewController(&bareWindow, bareScreen);
    auto *bare = new ui::TableView(QRectF(0, 0, 375, 667));
    // Gives the bare table the same number of rows as the timeline; it serves as both data source
    // and delegate.
    benchtable::TwoLabelRows bareRows(timelineRows);
    bare->setDataSource(&bareRows);
    bare->setDelegate(&bareRows);
    bareScreen->view()->addSubview(bare);
    bare->reloadData();
    // The two screens alternate frame by frame, and the figures come back in the order they were
    // given.
    const std::vector<Figures> figures = scrollFramesInTurn({ { window.get(), page->tableView() }, { &bareWindow, bare } });
    const Figures &member = figures.at(0);
    const Figures &plain = figures.at(1);

    std::printf("member page: %d timeline rows in %d days\n", timelineRows, int(page->ucDataArray().size()));
    print("own member page", timelineRows, member);
    print("bare table (as many rows)", timelineRows, plain);
    benchfigures::report("member_page.frame", member.median, plain.median);
    // The 1e-9 floor keeps a zero bare median from dividing by zero.
    std::printf("median ratio: %.2f\n", member.median / std::max(1e-9, plain.median));

    // Cleared so that the table keeps no pointer to bareRows, which is destroyed at return before
    // bareWindow.
    bare->setDelegate(nullptr);
    bare->setDataSource(nullptr);
    ui::setRootViewController(&bareWindow, nullptr);
    ui::setRootViewController(window.get(), nullptr);
    window.reset();
    // Objects scheduled for deferred deletion during teardown are destroyed now, before the server
    // stops.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.stop();
    return 0;
}
