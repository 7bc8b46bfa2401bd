// One frame of a scrolling table: move the offset, lay the table and its cells out, paint the
// screen offscreen into an image. 200 rows of two-label cells on a 375 x 667 point screen at 2x.
#include "TwoLabelTable.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_TableScrollFrame(benchmark::State &state)
{
    const QSizeF screen(375, 667);
    QGraphicsScene scene(QRectF(QPointF(0, 0), screen));
    // The table is added to the scene here, but this function removes it and deletes it itself at
    // the end.
    auto *table = new ui::TableView(QRectF(QPointF(0, 0), screen));
    benchtable::TwoLabelRows rows(200);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    scene.addItem(table);
    table->reloadData();

    // Twice the point size, 750 x 1334 pixels, for a 2x screen.
    QImage image((screen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    const double maxOffset = table->contentSize().height() - screen.height();
    double y = 0;
    for (auto _ : state) {
        // Steps 23.5 points each frame and wraps to the top once past the last full screen of
        // content, so the loop never scrolls past the end.
        y += 23.5;
        if (y > maxOffset)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        benchsetup::paintScene(scene, image, Qt::white);
    }
    // Visible plus reusable cells after the loop gives how many cells scrolling made in all.
    state.counters["cells"] = double(table->visibleCells().size() + table->reusableCellCount());
    // Detaches `rows` before the table is removed and deleted, so the table keeps no pointer into
    // the local rows.
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
    scene.removeItem(table);
    delete table;
}

// Nine repetitions with only aggregates reported, plus the slowest repetition as "max".
BENCHMARK(BM_TableScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::report("table_scroll.frame", times.ms("BM_TableScrollFrame"));
    return 0;
}
