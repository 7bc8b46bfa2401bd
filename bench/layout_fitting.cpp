// The fitting height of a list cell laid out with constraints: eleven views (panel, picture,
// multi-line title, two extension rows with three labels, divider) and 36 constraints plus the
// labels' intrinsic sizes, fitted at 320 points wide with the height pulled down at the
// fitting-size level. Medians of the first solve (a new cell and engine) and of later solves.
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <QtWidgets/QApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace ui;

// Three titles of different lengths. The new-title benchmark cycles through them, and the
// constructor starts with the first.
const QString kTitles[] = {
    QStringLiteral("市政府召开常务会议，研究部署城市更新和老旧小区改造等重点工作"),
    QStringLiteral("今日天气晴转多云"),
    QStringLiteral("社区里的邻居们一起帮忙，把楼下的花园重新整理了一遍，还种上了新的月季和绣球，孩子们放学后都在这里玩"),
};

Label *label(View *parent, double size)
{
    // Autoresizing-mask translation is turned off so that only the explicit constraints place the
    // label. It is added to parent and not deleted here.
    auto *result = new Label();
    result->setFont(Font::systemFont(size));
    result->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(result);
    return result;
}

View *plain(View *parent)
{
    auto *result = new View();
    result->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(result);
    return result;
}

struct Cell {
    Cell()
    {
        // The same 10-point padding on every side. Trailing and bottom edges use it as a negative
        // offset.
        const double pT = 10, pL = 10, pB = 10, pR = 10;
        View *panel = plain(&content);
        auto *picture = new ImageView();
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        panel->addSubview(picture);
        title = label(panel, 16);
        title->setNumberOfLines(2);
        title->setLineBreakMode(LineBreakMode::WordWrapping);
        // At 1000 vertically, the title neither stretches nor squeezes when the fit pulls the
        // height down; it keeps its wrapped height of up to two lines.
        title->setContentHuggingPriority(1000, LayoutAxis::Vertical);
        title->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
        View *extension = plain(panel);
        View *row1 = plain(extension);
        View *row2 = plain(extension);
        Label *author = label(row1, 11);
        Label *time = label(row1, 11);
        Label *count = label(row2, 11);
        View *separator = plain(&content);
        author->setText(QStringLiteral("本报记者"));
        time->setText(QStringLiteral("2026-12-14 08:00"));
        count->setText(QStringLiteral("阅读 1024"));

        makeConstraints(panel, [&](ConstraintMaker &m) {
            m.left().right().top().equalTo(&content);
        });
        // The separator joins the panel's bottom to the content's bottom, so the fitted height is
        // the panel's height plus 0.5.
        makeConstraints(separator, [&](ConstraintMaker &m) {
            m.left().equalTo(&content).offset(15);
            m.right().equalTo(&content);
            m.height().equalTo(0.5);
            m.top().equalTo(panel->bottomAnchor());
            m.bottom().equalTo(&content);
        });
        makeConstraints(picture, [&](ConstraintMaker &m) {
            m.left().equalTo(panel).offset(pL);
            m.width().equalTo(100);
            m.top().equalTo(panel).offset(pT);
            m.height().equalTo(75);
            // At priority 750 this asks the panel to be at least 10 + 75 + 10 = 95 points tall,
            // below the title and extension constraints that are required.
            m.bottom().lessThanOrEqualTo(panel).offset(-pB).priority(750);
        });
        makeConstraints(title, [&](ConstraintMaker &m) {
            m.left().equalTo(picture->rightAnchor()).offset(8);
            m.right().equalTo(panel).offset(-pR);
            m.top().equalTo(panel).offset(pT);
        });
        makeConstraints(extension, [&](ConstraintMaker &m) {
            m.left().right().equalTo(title);
            // Only priority 250, so this 4-point gap gives way when the picture's 750 constraint
            // needs a taller panel. The required bottom then stretches the gap instead.
            m.top().equalTo(title->bottomAnchor()).offset(4).priority(250);
            m.bottom().equalTo(panel).offset(-pB);
        });
        makeConstraints(row1, [&](ConstraintMaker &m) {
            m.left().right().top().equalTo(extension);
        });
        makeConstraints(row2, [&](ConstraintMaker &m) {
            m.left().right().bottom().equalTo(extension);
            m.top().equalTo(row1->bottomAnchor()).offset(4);
        });
        makeConstraints(author, [&](ConstraintMaker &m) {
            m.left().equalTo(row1);
            m.centerY().equalTo(row1);
            // Centered, with its top at or below row1's top, so row1 is at least as tall as the
            // author label.
            m.top().greaterThanOrEqualTo(row1);
        });
        makeConstraints(time, [&](ConstraintMaker &m) {
            m.right().equalTo(row1);
            // The time label is only centered on the author and has no vertical bound against
            // row1, so it adds nothing to the row's height.
            m.centerY().equalTo(author);
        });
        makeConstraints(count, [&](ConstraintMaker &m) {
            m.left().equalTo(row2);
            m.centerY().equalTo(row2);
            m.top().greaterThanOrEqualTo(row2);
            // Bounded above and below within row2 and centered, so row2 is at least as tall as the
            // count label.
            m.bottom().lessThanOrEqualTo(row2);
        });
        title->setText(kTitles[0]);
    }

    double fit()
    {
        // The width is held at 320 as required, while the height is only held at the fitting-size
        // level. The height therefore settles at the smallest value the other constraints allow;
        // only that height is returned.
        return content.systemLayoutSizeFittingSize(QSizeF(320, 0), LayoutPriority::Required,
                                                   LayoutPriority::FittingSizeLevel)
            .height();
    }

    View content { QRectF(0, 0, 320, 44) };
    Label *title { nullptr };
};

void BM_FittingHeightFirstSolve(benchmark::State &state)
{
    for (auto _ : state) {
        // Building and destroying the cell are outside the timed part, so each timing covers only
        // the first solve of a new engine.
        state.PauseTiming();
        auto cell = std::make_unique<Cell>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cell->fit());
        state.PauseTiming();
        cell.reset();
        state.ResumeTiming();
    }
}

void BM_FittingHeightSubsequentSameContent(benchmark::State &state)
{
    Cell cell;
    // One untimed fit before the loop, so every timed fit runs on an engine that has already
    // solved this content.
    cell.fit();
    for (auto _ : state)
        benchmark::DoNotOptimize(cell.fit());
}

// Another row's item: a new title (measured again with QTextLayout) and a new fit.
void BM_FittingHeightSubsequentNewTitle(benchmark::State &state)
{
    Cell cell;
    cell.fit();
    int row = 0;
    for (auto _ : state) {
        // The pre-increment starts the cycle at index 1 (1, 2, 0, …), so even the first timed fit
        // sees a title different from the warm-up's.
        cell.title->setText(kTitles[++row % 3]);
        benchmark::DoNotOptimize(cell.fit());
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    // Nine repetitions, with only their aggregates (such as the median) reported.
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_FittingHeightFirstSolve)->Apply(configure);
BENCHMARK(BM_FittingHeightSubsequentSameContent)->Apply(configure);
BENCHMARK(BM_FittingHeightSubsequentNewTitle)->Apply(configure);

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    // The millisecond figure times 1e3 gives the microseconds named in the unit.
    benchfigures::report("layout_fitting.first_solve", times.ms("BM_FittingHeightFirstSolve") * 1e3, "us");
    // The later-solve figure comes from the new-title benchmark, not from the same-content one.
    benchfigures::report("layout_fitting.later_solve", times.ms("BM_FittingHeightSubsequentNewTitle") * 1e3, "us");
    return 0;
}
