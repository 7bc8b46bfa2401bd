// Configure-free cost of one style 1 row: load an item with extension rows and badges into a
// configured template cell and measure its compressed height (what a list does per row).
#include "lists/ListUI1BasedCell.h"
#include "lists/NewsListModel.h"
#include "platform/device/Device.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QJsonDocument>
#include <QtWidgets/QApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

namespace {

QJsonObject style()
{
    // Padding of 10 on every side, a two-line title and a 100 by 70 picture. One extension row
    // holds author and time on the left and price on the right. There are two corner badges: one
    // with fixed text, one taking its text from each item's tag key.
    return QJsonDocument::fromJson(R"({
        "itemPaddingTop": 10, "itemPaddingBottom": 10, "itemPaddingLeft": 10, "itemPaddingRight": 10,
        "title": {"textSize": 16, "lineNum": 2, "textColor": {"color": "222222", "alpha": 1}},
        "indexPic": {"width": 100, "height": 70, "isVisiable": true},
        "divider": {"height": 1, "bg": {"color": "dddddd", "alpha": 1}},
        "extendLayout": {"showType": 2, "up": [{"marginTop": 4, "lineNum": 1,
            "left": [{"type": 1, "key": "author", "textSize": 11}, {"type": 3, "key": "time", "textSize": 11}],
            "right": [{"type": 2, "key": "price", "textSize": 13}]}]},
        "corners": {"showType": 2,
            "corner1": {"superscript_id": 1, "onFather": 1, "position": 1, "fatherScale": 0.3, "hwScale": 0.5, "text": "热"},
            "corner2": {"superscript_id": 2, "onFather": 2, "position": 2, "fatherScale": 0.1, "hwScale": 0.5, "key": "tag"}}
    })").object();
}

void BM_ListCellLoadAndMeasure(benchmark::State &state)
{
    // Screen size and package directory are set before the cell is created and configured, so both
    // already see them.
    platform::Device::current().setScreenSize(QSizeF(320, 568));
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    ListUI1Cell cell;
    cell.configureListUI(style());
    QList<NewsListModel> items;
    // Sixteen varied items. Odd i gets badges "1,2" and even i gets "2". Price is "88" when i
    // divides by 3, and a comma list otherwise. Title and time differ with i, so consecutive
    // iterations load different content.
    for (int i = 0; i < 16; ++i)
        items.append(NewsListModel::fromDic(QJsonObject {
            { "title", QStringLiteral("第%1条：市政府召开常务会议，研究部署城市更新和冬季供暖保障工作").arg(i) },
            { "superscript_ids", i % 2 ? "1,2" : "2" },
            { "tag", "独家" },
            { "extendValues", QJsonObject { { "author", "新华社" }, { "time", 1420070400000.0 + i },
                                            { "price", i % 3 ? "99,199,5" : "88" } } } }));
    int i = 0;
    for (auto _ : state) {
        // The cell is configured once before the loop, so each timed iteration covers only loading
        // one of the 16 items and measuring its height at width 320.
        cell.loadListUIData(&items[i++ % items.size()]);
        benchmark::DoNotOptimize(cell.compressedHeight(320));
    }
}
// Five repetitions, with only their aggregates reported.
BENCHMARK(BM_ListCellLoadAndMeasure)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::report("list_cell.load_and_measure", times.ms("BM_ListCellLoadAndMeasure") * 1e3, "us");
    return 0;
}
