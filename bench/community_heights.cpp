// Row heights of the community feed: the sample server's first four feed pages (40 posts) laid
// out by the post cell's height operation, against measuring the same texts (each post's text
// and its comment previews) with ui::TextBlock alone, in the same run. The height operation
// should stay close to the bare measuring (goals.tsv): one that built views would not.
#include "community/common/CommunityCellKit.h"
#include "community/common/PostText.h"
#include "community/feed/SeekHelpTableViewCell.h"
#include "community/feed/helpData.h"

#include "CommunityStore.h"
#include "ServerRequest.h"

#include "platform/device/Device.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Shared by the feed cell's height operation and the bare measuring, so the two sides lay out at
// one screen width.
constexpr double kScreenWidth = 375;
constexpr int kPages = 4;

const QList<helpData> &posts()
{
    // Built once on the first call; every later round measures the same posts.
    static const QList<helpData> list = [] {
        server::CommunityStore store;
        server::ServerRequest request;
        // The store is queried directly in this process; the request only gives seedIfNeeded a
        // base URL and the data directory.
        request.baseUrl = QStringLiteral("http://127.0.0.1:8765");
        request.dataDir = QStringLiteral(BV_SERVER_DATA_DIR);
        store.seedIfNeeded(request);
        QList<helpData> made;
        for (int page = 0; page < kPages; ++page) {
            // Each page starts at page * PageSize: with a PageSize of 10, page 2 starts at offset
            // 20. The feed is read in last-reply order with both optional arguments left empty.
            const QJsonObject data = store.feedPage(server::CommunityStore::Order::LastReply, std::nullopt,
                                                    page * server::CommunityStore::PageSize, std::nullopt);
            // Each entry of the page's "content" array becomes one helpData; an entry that is not
            // an object becomes an empty QJsonObject.
            for (const QJsonValue &value : data.value(QStringLiteral("content")).toArray()) {
                helpData post;
                post.modelWithDictionary(value.toObject());
                made << post;
            }
        }
        return made;
    }();
    return list;
}

double rowHeights()
{
    double total = 0;
    // Summing into a returned total gives DoNotOptimize a value that depends on every height.
    for (const helpData &post : posts())
        total += SeekHelpTableViewCell::heightForCellWithModel(post, kScreenWidth);
    return total;
}

// The same texts in the same styles, each laid out once by ui::TextBlock.
double bareHeights()
{
    using namespace community::cells;
    // Static, so the styles are made once and not on each round. body is the post text at system
    // size 18; preview is the comment preview text.
    static const ui::TextBlock::Style body = textStyle(ui::Font::systemFont(18), 0, 4);
    static const ui::TextBlock::Style preview = textStyle(ui::Font::fontWithName(QStringLiteral("Helvetica"), 12));
    double total = 0;
    for (const helpData &post : posts()) {
        // Post text is measured 20 narrower than the screen, 355 wide.
        total += ui::TextBlock(PostText::feedText(post.sqUserPostBrief), body, kScreenWidth - 20).size().height();
        // Only the first three object entries are measured: shown is 0, 1 and 2 for them, and the
        // fourth object entry breaks the loop. Entries that are not objects are skipped without
        // being counted.
        int shown = 0;
        for (const QJsonValue &entry : post.sqTextCommentArray) {
            if (!entry.isObject())
                continue;
            if (shown++ == 3)
                break;
            const QJsonObject comment = entry.toObject();
            // namedText joins the member name and the content, and its runs are copied into a
            // fresh style, so the shared preview style itself is never changed.
            const NamedText text = namedText(platform::json::textOrEmpty(comment.value(QStringLiteral("memberName"))),
                                             platform::json::textOrEmpty(comment.value(QStringLiteral("content"))));
            ui::TextBlock::Style style = preview;
            style.runs = text.runs;
            // Previews are measured 66 narrower than the screen, 309 wide.
            total += ui::TextBlock(text.text, style, kScreenWidth - 66).size().height();
        }
    }
    return total;
}

void BM_FeedRowHeights(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rowHeights());
    // Counting one item per post makes the reported rate a per-post figure.
    state.SetItemsProcessed(state.iterations() * posts().size());
}
// Microseconds here, since 40 rows take far less than a millisecond.
BENCHMARK(BM_FeedRowHeights)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareTextBlockHeights(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareHeights());
    state.SetItemsProcessed(state.iterations() * posts().size());
}
BENCHMARK(BM_BareTextBlockHeights)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The best of a few rounds of each, side by side.
void printRatio()
{
    // Twenty rounds each, since a single round is short and the best of more rounds is steadier.
    const double rows = benchsetup::bestOf(20, rowHeights);
    const double bare = benchsetup::bestOf(20, bareHeights);
    benchfigures::report("community_heights.rows", rows, bare);
    // posts().size() is cast to long long to match %lld.
    std::printf("feed row heights %.3f ms, bare TextBlock %.3f ms for %lld posts: %.2fx\n", rows,
                bare, static_cast<long long>(posts().size()), bare > 0 ? rows / bare : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    platform::Device::current().setScreenSize(QSizeF(kScreenWidth, 667));
    // A differing post count is only reported; the benchmarks still run on whatever posts were
    // loaded.
    if (posts().size() != kPages * server::CommunityStore::PageSize)
        std::fprintf(stderr, "expected %d fixture posts, got %lld\n", kPages * int(server::CommunityStore::PageSize),
                     static_cast<long long>(posts().size()));
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    printRatio();
    return 0;
}
