// Frames of two list screens while they scroll, in one run against the in-process sample
// server: the news list (module 1 of the sample package: columns, carousel, component rows,
// pictures, badges and extension rows) and the community feed (module 3: the first four pages,
// 40 posts with their pictures, avatars and comment previews). Each frame moves the table's
// offset, lays the screen out and paints the whole window offscreen at 2x; the screens take
// turns frame by frame (ScrollFrames.h), so a slower spell of the machine falls on both. Prints
// the median, 90th percentile and worst frame of each and the feed's ratios to the news list
// (goals in goals.tsv).
//
// The feed's cells take their pictures from the application's downloader, so the application
// is launched first (as the program starts); both screens are measured in windows of their own.
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "SampleSetUp.h"
#include "ScrollFrames.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include "community/common/CommunityRegistration.h"
#include "community/feed/HelpEachViewController2.h"
#include "core/config/ConfigurationFiles.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedLoader.h"
#include "widgets/PagedTable.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListUI1.h"
#include "lists/ListsRegistration.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"

#include "platform/device/Device.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace benchscroll;

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);

    benchsetup::SampleWorld world;
    if (!world.start())
        return 1;
    registerShellScreens();
    registerListsScreens();
    registerListCells();
    registerCommunityScreens();

    // The application as the program launches it: the hub whose picture downloader the feed's
    // cells use.
    auto delegate = benchsetup::launchApplication();

    // The news list: the first column's first two pages.
    auto newsWindow = std::make_unique<ui::Window>(QSizeF(375, 667));
    auto *news = new ListUI1;
    news->setIdString(QStringLiteral("1"));
    ui::setRootViewController(newsWindow.get(), new KWNavigationController(news));
    news->view();
    auto newsRows = [news] {
        KWCoveredTableView *table = news->currentTableView();
        return table ? news->numberOfRows(*table, int(news->componentArray().size())) : 0;
    };
    if (!spinUntil([&] { return news->isColumnMode() && newsRows() >= 20 && !news->currentTableView()->topReloading(); })) {
        std::fprintf(stderr, "the list did not load: %d tables, column mode %d, %d rows\n",
                     int(news->tableViewArray().size()), int(news->isColumnMode()), newsRows());
        return 1;
    }
    news->refreshMoreData();
    spinUntil([&] { return newsRows() >= 40 && !news->currentTableView()->bottomReloading(); });

    // The community feed: its first page, then three more (40 posts), in the last-reply order.
    auto feedWindow = std::make_unique<ui::Window>(QSizeF(375, 667));
    std::unique_ptr<ui::ViewController> made = ScreenRegistry::shared().create(
        ScreenRoute(QStringLiteral("HelpEachViewController2")).withModule(QStringLiteral("3")));
    auto *feed = qobject_cast<HelpEachViewController2 *>(made.get());
    if (!feed) {
        std::fprintf(stderr, "the community feed is not registered\n");
        return 1;
    }
    made.release();
    auto *feedNavigation = new KWNavigationController(feed);
    // As in the program, the feed's own top bar is the only one.
    feedNavigation->setNavigationBarHidden(true);
    ui::setRootViewController(feedWindow.get(), feedNavigation);
    feed->view();
    PagedLoader &feedLoader = feed->feed(HelpEachViewController2::Order::LastReply).loader();
    auto feedIdle = [&] { return !feedLoader.isLoadingFirstPage() && !feedLoader.isLoadingNextPage(); };
    auto feedRows = [feed] { return int(feed->newReplyArray().size()); };
    if (!spinUntil([&] { return feedRows() >= 10 && feedIdle(); })) {
        std::fprintf(stderr, "the feed did not load: %d posts\n", feedRows());
        return 1;
    }
    for (int page = 1; page < 4; ++page) {
        const int before = feedRows();
        feed->loadMoreLocalData();
        spinUntil([&] { return feedRows() > before && feedIdle(); });
    }
    if (feedRows() != 40)
        std::fprintf(stderr, "the feed holds %d posts, not 40\n", feedRows());
    const std::vector<Figures> figures = scrollFramesInTurn(
        { { newsWindow.get(), news->currentTableView() }, { feedWindow.get(), feed->hgTableView() } });
    const Figures &newsFigures = figures.at(0);
    const Figures &feedFigures = figures.at(1);
    print("news list screen", newsRows(), newsFigures);
    print("community feed screen", feedRows(), feedFigures);

    const double medianRatio = newsFigures.median > 0 ? feedFigures.median / newsFigures.median : 0;
    const double p90Ratio = newsFigures.p90 > 0 ? feedFigures.p90 / newsFigures.p90 : 0;
    benchfigures::report("list_scroll.median", newsFigures.median);
    benchfigures::report("list_scroll.p90", newsFigures.p90);
    benchfigures::report("list_scroll.worst", newsFigures.worst);
    benchfigures::report("list_scroll.feed_median", feedFigures.median, newsFigures.median);
    benchfigures::report("list_scroll.feed_p90", feedFigures.p90, newsFigures.p90);
    std::printf("feed / news list: median %.2fx, p90 %.2fx\n", medianRatio, p90Ratio);

    ui::setRootViewController(feedWindow.get(), nullptr);
    feedWindow.reset();
    ui::setRootViewController(newsWindow.get(), nullptr);
    newsWindow.reset();
    platform::Application::shared().setDelegate(nullptr);
    delegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.server.stop();
    return 0;
}
