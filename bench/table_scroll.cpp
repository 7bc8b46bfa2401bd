// One frame of a scrolling table: move the offset, lay the table and its cells out, paint the
// screen offscreen into an image. 200 rows of two-label cells on a 375 x 667 point screen at 2x.
#include "platform/Label.h"
#include "platform/Scheduler.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TwoLabelCell : public ui::TableViewCell {
public:
    explicit TwoLabelCell(const QString &identifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier)
    {
        title = new ui::Label(QRectF(15, 10, 300, 22));
        title->setFont(QFont(QString(), 16));
        subtitle = new ui::Label(QRectF(15, 38, 300, 18));
        subtitle->setFont(QFont(QString(), 12));
        subtitle->setTextColor(QColor(0x99, 0x99, 0x99));
        contentView()->addSubview(title);
        contentView()->addSubview(subtitle);
    }
    ui::Label *title;
    ui::Label *subtitle;
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return 200; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        auto *cell = static_cast<TwoLabelCell *>(table.dequeueReusableCell(QStringLiteral("Row")));
        if (!cell)
            cell = new TwoLabelCell(QStringLiteral("Row"));
        cell->title->setText(QStringLiteral("第 %1 条新闻标题 News headline %1").arg(path.row));
        cell->subtitle->setText(QStringLiteral("2026-01-01 来源 · %1 评论").arg(path.row * 7));
        return cell;
    }
    double heightForRow(ui::TableView &, const ui::IndexPath &) override { return 66; }
};

void BM_TableScrollFrame(benchmark::State &state)
{
    const QSizeF screen(375, 667);
    QGraphicsScene scene(QRectF(QPointF(0, 0), screen));
    auto *table = new ui::TableView(QRectF(QPointF(0, 0), screen));
    Rows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    scene.addItem(table);
    table->reloadData();

    QImage image((screen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    const double maxOffset = table->contentSize().height() - screen.height();
    double y = 0;
    for (auto _ : state) {
        y += 23.5;
        if (y > maxOffset)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        ui::View::runPendingLayouts();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), image.size()), scene.sceneRect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = double(table->visibleCells().size() + table->reusableCellCount());
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
    scene.removeItem(table);
    delete table;
}

BENCHMARK(BM_TableScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Scheduler::instance().useVirtualClock();
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::report("table_scroll.frame", times.ms("BM_TableScrollFrame"));
    return 0;
}
