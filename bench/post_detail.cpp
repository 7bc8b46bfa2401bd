// The post detail while it scrolls, in one run against the in-process sample server: fixture
// post 603 with 100 more comments (some with replies), every comment paged in, against the bare
// two-label table of bench_table_scroll with as many rows in a window of the same size, the two
// taking turns frame by frame (ScrollFrames.h: 600 frames each at 2x), the detail's median frame
// compared with the bare table's. Then the comment row heights of the same comments against
// laying out their texts (the comment and its first three replies) with ui::TextBlock alone (a
// height operation that built views would be far slower). Goals in goals.tsv.
//
// The cells take their pictures from the application's downloader, so the application is
// launched first, as the program starts.
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "SampleSetUp.h"
#include "ScrollFrames.h"
#include "TwoLabelTable.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include "CommunityStore.h"
#include "ServerRequest.h"
#include "ServerState.h"

#include "community/common/CommunityCellKit.h"
#include "community/common/CommunityRegistration.h"
#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "core/config/ConfigurationFiles.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedLoader.h"
#include "widgets/PagedTable.h"

#include "platform/device/Device.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/tables/TableView.h"
#include "platform/text/Font.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <limits>
#include <memory>

using namespace benchscroll;

namespace {

constexpr double kScreenWidth = 375;
constexpr qint64 kPost = 603;
constexpr int kMoreComments = 100;

const QStringList &sampleTexts()
{
    static const QStringList texts {
        QStringLiteral("同意，周末一起去看看。"),
        QStringLiteral("小区门口新开了一家面包店，刚出炉的吐司很香，推荐大家去尝尝。"),
        QStringLiteral("提醒大家最近天气转凉，早晚温差大，注意给老人和孩子添衣服。"),
        QStringLiteral("请问附近有没有靠谱的家电维修师傅？家里的洗衣机突然不转了，打了几个电话都说要下周才能上门。"),
        QStringLiteral("Thanks for sharing! The library's new opening hours are great for those of us who work late."),
        QStringLiteral("社区图书室下周开始延长开放时间，晚上也可以去看书了。儿童区也新添了一批绘本，带孩子去的家长可以留意一下，借阅规则和以前一样，每人每次最多五本。"),
        QStringLiteral("好"),
    };
    return texts;
}

// 100 more comments on the post, by the fixture members in turn; every fourth has replies.
bool addComments(server::SampleServer &server)
{
    server::ServerRequest request;
    request.baseUrl = server.baseUrl();
    request.dataDir = server.dataDir();
    server::CommunityStore &store = server.state().community();
    store.seedIfNeeded(request);
    const QStringList &texts = sampleTexts();
    for (int i = 0; i < kMoreComments; ++i) {
        server::CommunityStore::Member author;
        author.id = 1001 + i % 22;
        QString text = texts.at(i % texts.size());
        for (int repeat = 0; repeat < i % 3; ++repeat)
            text += text.left(14);
        const server::CommunityStore::Outcome made = store.addComment(author, kPost, std::nullopt, text, QString());
        if (made.code != 0)
            return false;
        if (i % 4 != 0)
            continue;
        const qint64 commentId = made.data.toObject().value(QStringLiteral("id")).toInteger();
        for (int k = 0; k <= i % 5; ++k) {
            server::CommunityStore::Member replier;
            replier.id = 1004 + (i + k) % 19;
            if (store.addComment(replier, kPost, commentId, texts.at((i + k + 1) % texts.size()), QString()).code != 0)
                return false;
        }
    }
    return true;
}

double commentRowHeights(const QList<commentModel> &comments)
{
    double total = 0;
    for (const commentModel &comment : comments)
        total += DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(comment, kScreenWidth);
    return total;
}

// The same texts in the same styles (the comment, its first three replies), each laid out once
// by ui::TextBlock.
double bareTextHeights(const QList<commentModel> &comments)
{
    using namespace community::cells;
    static const ui::TextBlock::Style commentStyle = textStyle(ui::Font::systemFont(16), 0, 4);
    static const ui::TextBlock::Style replyStyle = textStyle(ui::Font::systemFont(14), 0, 4);
    const double width = kScreenWidth - 84;
    double total = 0;
    for (const commentModel &comment : comments) {
        total += ui::TextBlock(comment.mdlContent, commentStyle, width).size().height();
        for (int k = 0; k < std::min<int>(3, int(comment.mdlReplyDataArray.size())); ++k) {
            const replyCommentModel &reply = comment.mdlReplyDataArray.at(k);
            const NamedText text = namedText(reply.rcMemberName, reply.rcContent);
            ui::TextBlock::Style style = replyStyle;
            style.runs = text.runs;
            total += ui::TextBlock(text.text, style, width).size().height();
        }
    }
    return total;
}

// The best of a few rounds.
double bestMs(const std::function<double()> &run)
{
    return benchsetup::bestOf(20, run);
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);

    benchsetup::SampleWorld world;
    if (!world.start(QSizeF(kScreenWidth, 667)))
        return 1;
    if (!addComments(world.server)) {
        std::fprintf(stderr, "the sample server took no comments on post %lld\n", static_cast<long long>(kPost));
        return 1;
    }
    registerShellScreens();
    registerCommunityScreens();

    auto delegate = benchsetup::launchApplication();

    // The detail, opened by route as the feed opens it, with every comment paged in.
    auto detailWindow = std::make_unique<ui::Window>(QSizeF(kScreenWidth, 667));
    std::unique_ptr<ui::ViewController> made = ScreenRegistry::shared().create(
        ScreenRoute(HelpEachDetaileViewController::kScreenName)
            .withModule(QStringLiteral("3"))
            .withItem(QString::number(kPost))
            .withParameters(PostDetailScreen {}));
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(made.get());
    if (!detail) {
        std::fprintf(stderr, "the post detail is not registered\n");
        return 1;
    }
    made.release();
    auto *navigation = new KWNavigationController(detail);
    // As in the program, the screen's own top bar is the only one.
    navigation->setNavigationBarHidden(true);
    ui::setRootViewController(detailWindow.get(), navigation);
    detail->view();
    PagedLoader &loader = detail->list().loader();
    auto idle = [&] { return !loader.isLoadingFirstPage() && !loader.isLoadingNextPage(); };
    auto comments = [detail] { return int(detail->comments().size()); };
    if (!spinUntil([&] { return detail->showsPost() && idle(); })) {
        std::fprintf(stderr, "the post did not load\n");
        return 1;
    }
    while (loader.hasMore()) {
        const int before = comments();
        if (!loader.loadNext())
            break;
        spinUntil([&] { return idle(); });
        if (comments() == before)
            break;
    }
    if (comments() < kMoreComments) {
        std::fprintf(stderr, "only %d comments were paged in\n", comments());
        return 1;
    }
    KWCoveredTableView *table = detail->detailTableView();
    int rows = 0;
    for (int section = 0; section < table->numberOfSections(); ++section)
        rows += table->numberOfRows(section);
    std::printf("post %lld with %d comments (%d more than the fixtures)\n", static_cast<long long>(kPost), comments(),
                kMoreComments);

    // The bare two-label table with as many rows, in a window of the same size.
    auto bareWindow = std::make_unique<ui::Window>(QSizeF(kScreenWidth, 667));
    auto *bareScreen = new ui::ViewController;
    ui::setRootViewController(bareWindow.get(), bareScreen);
    auto *bareTable = new ui::TableView(bareScreen->view()->bounds());
    benchtable::TwoLabelRows bareRows(rows);
    bareTable->setDataSource(&bareRows);
    bareTable->setDelegate(&bareRows);
    bareScreen->view()->addSubview(bareTable);
    bareTable->reloadData();
    const std::vector<Figures> figures = scrollFramesInTurn({ { detailWindow.get(), table }, { bareWindow.get(), bareTable } });
    const Figures &detailFigures = figures.at(0);
    const Figures &bareFigures = figures.at(1);
    print("post detail screen", rows, detailFigures);
    print("bare two-label table", rows, bareFigures);
    benchfigures::report("post_detail.frame", detailFigures.median, bareFigures.median);
    std::printf("post detail / bare table: median %.2fx, p90 %.2fx\n",
                bareFigures.median > 0 ? detailFigures.median / bareFigures.median : 0.0,
                bareFigures.p90 > 0 ? detailFigures.p90 / bareFigures.p90 : 0.0);

    const QList<commentModel> held = detail->comments();
    const double rowsMs = bestMs([&] { return commentRowHeights(held); });
    const double bareMs = bestMs([&] { return bareTextHeights(held); });
    benchfigures::report("post_detail.comment_heights", rowsMs, bareMs);
    std::printf("comment row heights %.3f ms, bare TextBlock %.3f ms for %lld comments: %.2fx\n",
                rowsMs, bareMs, static_cast<long long>(held.size()), bareMs > 0 ? rowsMs / bareMs : 0.0);

    bareTable->setDelegate(nullptr);
    bareTable->setDataSource(nullptr);
    ui::setRootViewController(bareWindow.get(), nullptr);
    bareWindow.reset();
    ui::setRootViewController(detailWindow.get(), nullptr);
    detailWindow.reset();
    platform::Application::shared().setDelegate(nullptr);
    delegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world.server.stop();
    return 0;
}
