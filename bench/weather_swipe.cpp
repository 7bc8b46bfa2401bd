// One frame of a swipe across the weather screen's three city pages: move the horizontal list,
// lay out the pages in view (each a WeatherView with a week of the sample forecast), paint the
// screen offscreen. The floor, in the same run: a bare ScrollView paging three image views that
// show one static picture each, the pages' own background at the resolution the pages show it
// (the goal for the median is in goals.tsv). Both swipe across once before the frames are
// timed, so that making the pages the first time they come into view is not counted as a frame.

#include "weather/WeatherColumn.h"
#include "weather/WeatherView.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/ImageView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/views/HorizontalListView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QSizeF kScreen(375, 667);

WeatherColumn cityRecord(const QString &name)
{
    QFile file(QStringLiteral(BV_SERVER_DATA_DIR "/weather/forecast.json"));
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll().replace("{{base}}", "").replace("{{city}}", name.toUtf8());
    WeatherColumn column;
    column.mdlName = name;
    const QJsonArray days = QJsonDocument::fromJson(text).array();
    for (int i = 0; i < days.size(); ++i) {
        WeatherData day;
        day.modelWithDict(days.at(i).toObject(), i);
        column.mdlNews << day;
    }
    return column;
}

class CityPages : public ui::HorizontalListViewDataSource {
public:
    QList<WeatherColumn> records { cityRecord(QStringLiteral("杭州")), cityRecord(QStringLiteral("上海")),
                                   cityRecord(QStringLiteral("北京")) };
    int numberOfColumnsInListView(ui::HorizontalListView &) override { return int(records.size()); }
    double widthForColumnAtIndex(ui::HorizontalListView &, int) override { return kScreen.width(); }
    ui::HorizontalListViewCell *cellForColumnAtIndex(ui::HorizontalListView &list, int index) override
    {
        auto *page = qobject_cast<WeatherView *>(list.dequeueReusableCellWithIdentifier(QStringLiteral("page")));
        if (!page) {
            page = new WeatherView(QRectF(QPointF(0, 0), kScreen), QString());
            page->setReuseIdentifier(QStringLiteral("page"));
        }
        page->setCityName(records.at(index).mdlName);
        page->loadRoadData(records.at(index));
        return page;
    }
};

// Moves the offset back and forth across the three pages, a step a frame.
double nextOffset(double &x, double &step, double max)
{
    x += step;
    if (x > max || x < 0) {
        step = -step;
        x += 2 * step;
    }
    return x;
}

// Enough frames to go from the first page to the last and back.
template<typename Frame>
void sweepOnce(double step, double max, Frame &&frame)
{
    for (int i = int(2 * max / step) + 2; i > 0; --i)
        frame();
}

void paintFrame(QGraphicsScene &scene, QImage &image)
{
    benchsetup::paintScene(scene, image, Qt::black);
}

void WeatherPagesSwipeFrame(benchmark::State &state)
{
    QGraphicsScene scene(QRectF(QPointF(0, 0), kScreen));
    scene.setItemIndexMethod(QGraphicsScene::NoIndex); // as the program's window has it
    auto *list = new ui::HorizontalListView(QRectF(QPointF(0, 0), kScreen));
    list->setPagingEnabled(true);
    CityPages pages;
    list->setDataSource(&pages);
    scene.addItem(list);
    list->reloadData();
    QImage image((kScreen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    double x = 0;
    double step = 23.5;
    const double max = kScreen.width() * 2;
    const auto frame = [&] {
        list->setContentOffset(QPointF(nextOffset(x, step, max), 0));
        paintFrame(scene, image);
    };
    sweepOnce(step, max, frame);
    for (auto _ : state)
        frame();
    list->setDataSource(nullptr);
    scene.removeItem(list);
    delete list;
}

void BarePagedPicturesFrame(benchmark::State &state)
{
    QGraphicsScene scene(QRectF(QPointF(0, 0), kScreen));
    scene.setItemIndexMethod(QGraphicsScene::NoIndex); // as the program's window has it
    auto *scroll = new ui::ScrollView(QRectF(QPointF(0, 0), kScreen));
    scroll->setPagingEnabled(true);
    scroll->setContentSize(QSizeF(kScreen.width() * 3, kScreen.height()));
    const QImage picture = UIImageExtend::imageFromContentWithFileName(QStringLiteral("bv_weather_bg.png"));
    for (int i = 0; i < 3; ++i) {
        auto *view = new ui::ImageView(QRectF(kScreen.width() * i, 0, kScreen.width(), kScreen.height()));
        view->setImage(ui::Image(picture, picture.devicePixelRatio()));
        scroll->addSubview(view);
    }
    scene.addItem(scroll);
    QImage image((kScreen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    double x = 0;
    double step = 23.5;
    const double max = kScreen.width() * 2;
    const auto frame = [&] {
        scroll->setContentOffset(QPointF(nextOffset(x, step, max), 0));
        paintFrame(scene, image);
    };
    sweepOnce(step, max, frame);
    for (auto _ : state)
        frame();
    scene.removeItem(scroll);
    delete scroll;
}

BENCHMARK(WeatherPagesSwipeFrame)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BarePagedPicturesFrame)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "weather_swipe.frame", "WeatherPagesSwipeFrame", "BarePagedPicturesFrame");
    return 0;
}
