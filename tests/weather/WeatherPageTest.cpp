// The city page alone: a WeatherView built as the weather screen builds it, handed city
// records made from the weather service's sample forecast, scrolled and pulled as a finger does
// through the scroll hooks.

#include "WeatherTestSupport.h"

#include "weather/WeatherCircleView.h"
#include "weather/WeatherColumn.h"
#include "weather/CellForWeather.h"
#include "weather/CellForWeatherAirQualityInfo.h"
#include "weather/CellForWeatherTodayIndex.h"
#include "weather/CellForWeekWeather.h"
#include "weather/WeatherView.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"

#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace weathertest {
namespace {

// The sample forecast's days, the first `count` of them.
WeatherColumn cityRecord(const QString &name, int count)
{
    // The placeholders are filled in: {{base}} with nothing, so picture addresses carry no server,
    // and {{city}} with the name. A count of 0 gives a named city with no days.
    QFile file(QStringLiteral(BV_SOURCE_DIR "/server/data/weather/forecast.json"));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll().replace("{{base}}", "").replace("{{city}}", name.toUtf8());
    const QJsonArray days = QJsonDocument::fromJson(text).array();
    WeatherColumn column;
    column.mdlName = name;
    for (int i = 0; i < count && i < days.size(); ++i) {
        WeatherData day;
        day.modelWithDict(days.at(i).toObject(), i);
        column.mdlNews << day;
    }
    return column;
}

// A delegate stub that counts the page's refresh requests and answers each with accepts.
class Host : public QObject, public didWeatherViewDelegate {
public:
    bool accepts { true };
    int pulls { 0 };
    bool refreshWeatherView(WeatherView *) override
    {
        ++pulls;
        return accepts;
    }
};

class WeatherPageTest : public ::testing::Test {
protected:
    // Each test starts on a fresh temporary home and a reset clock. The observer records the
    // "value" object of every refresh notification, so a test can check which page posted it.
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Log::setSink([](const QString &) {});
        m_observer = platform::NotificationCenter::defaultCenter().addObserver(
            WeatherView::kRefreshWeatherViewNotification, [this](const platform::Notification &n) {
                refreshPosts << n.userInfo.value(QStringLiteral("value")).value<QObject *>();
            });
    }
    void TearDown() override
    {
        // The observer goes first so its callback, which captures this, cannot run during
        // teardown. The window, and with it every page, is destroyed before the clock and device
        // are reset.
        m_observer.reset();
        window.reset();
        platform::Log::setSink(nullptr);
        platform::Scheduler::instance().reset();
        platform::Device::current().resetForTesting();
    }

    // A page in a window of the screen's size, as the screen places it.
    WeatherView *makePage(const QString &url = QString())
    {
        // Each call replaces the window, so pages from an earlier call are destroyed with their
        // old window. A pointer from a previous call must not be used after another makePage.
        const QSizeF screen = platform::Device::current().screenSize();
        window = std::make_unique<ui::Window>(screen);
        auto *page = new WeatherView(QRectF(QPointF(0, 0), screen), url);
        auto *root = new ui::View(QRectF(QPointF(0, 0), screen));
        window->setRootView(root);
        root->addSubview(page);
        return page;
    }

    static void useSmallScreen()
    {
        // 320 by 480 points at scale 2 is the 640x960 screen of the cases below.
        platform::Device::current().setScreenSize(QSizeF(320, 480));
        platform::Device::current().setScale(2);
    }

    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }

    // Pulls the table down past the refresh threshold and lets go.
    static void pull(WeatherView *page)
    {
        // An offset of -100 pulls the top down 100 points, past the refresh threshold. Releasing
        // then triggers the refresh.
        page->weatherTbList()->dragTo(QPointF(0, -100));
        page->weatherTbList()->releaseDrag();
    }

    static bool sameImage(const ui::Image &shown, const QImage &expected)
    {
        // Both images are converted to one format so only pixels are compared. A null expected
        // image never matches.
        return !expected.isNull() && shown.image().convertToFormat(QImage::Format_ARGB32)
            == expected.convertToFormat(QImage::Format_ARGB32);
    }

    QList<QObject *> refreshPosts;
    std::unique_ptr<ui::Window> window;

private:
    platform::ObserverToken m_observer;
};

TEST_F(WeatherPageTest, FourRowsWithDaysNoneWithout_HeightsByScreen)
{
    struct Case {
        const char *name;
        bool small;
        QList<double> heights;
        double header;
    };
    // Row heights and the header gap depend on the screen. The normal screen has rows of 280, 209,
    // 278 and 460 with a 20 header; 640x960 has 240, 179, 258 and 460 with none.
    for (const Case &c : { Case { "normal", false, { 280, 209, 278, 460 }, 20 },
                           Case { "640x960", true, { 240, 179, 258, 460 }, 0 } }) {
        SCOPED_TRACE(c.name);
        platform::Device::current().resetForTesting();
        if (c.small)
            useSmallScreen();
        WeatherView *page = makePage();
        KWCoveredTableView *table = page->weatherTbList();
        // The table starts 54 below the page's top and fills the rest of its height.
        EXPECT_EQ(table->frame(), QRectF(0, 54, page->width(), page->height() - 54));
        // animateHeight is the content offset from which the gauge starts counting: 837 on a
        // normal screen or 747 on a small one, minus the table's height.
        EXPECT_EQ(page->animateHeight(), (c.small ? 747 : 837) - table->height());
        EXPECT_EQ(table->numberOfSections(), 1);
        EXPECT_EQ(table->numberOfRows(0), 0);

        page->loadRoadData(cityRecord(QStringLiteral("杭州"), 7));
        ASSERT_EQ(table->numberOfRows(0), 4);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(page->heightForRow(*table, ui::IndexPath(0, row)), c.heights.at(row)) << row;
        EXPECT_EQ(page->heightForHeader(*table, 0), c.header);
        table->setTopCoverHeight(30);
        // The header grows by the table's top cover, here 30 plus the screen's gap.
        EXPECT_EQ(page->heightForHeader(*table, 0), 30 + c.header);
        EXPECT_EQ(page->heightForFooter(*table, 0), 0);
        EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)), page->titleCell());
        EXPECT_EQ(page->titleCell()->weatherTitleview()->weatherLabel()->text(), QStringLiteral("晴"));

        // Reloading with zero days empties the table again.
        page->loadRoadData(cityRecord(QStringLiteral("杭州"), 0));
        EXPECT_EQ(table->numberOfRows(0), 0);
    }
}

TEST_F(WeatherPageTest, GaugeStartsOncePastTheThreshold_AndAgainAfterAnAcceptedPull)
{
    WeatherView *page = makePage();
    Host host;
    page->setDelegate(&host);
    page->loadRoadData(cityRecord(QStringLiteral("杭州"), 7));
    KWCoveredTableView *table = page->weatherTbList();
    WeatherCircleView *gauge = page->airQualityInfoCell()->weatherAirQualityInfo()->weatherCircleView();
    // Ten points short of the threshold, which must still be a positive offset.
    const double below = page->animateHeight() - 10;
    ASSERT_GT(below, 0);

    table->setContentOffset(QPointF(0, below));
    EXPECT_FALSE(page->showAnimate());
    EXPECT_FALSE(gauge->isCounting());
    table->setContentOffset(QPointF(0, page->animateHeight()));
    EXPECT_TRUE(page->showAnimate());
    EXPECT_TRUE(gauge->isCounting());
    advance(WeatherCircleView::kCountSeconds + 1);
    ASSERT_FALSE(gauge->isCounting());

    // Up and down again: not a second time.
    table->setContentOffset(QPointF(0, 0));
    table->setContentOffset(QPointF(0, page->animateHeight() + 5));
    EXPECT_FALSE(gauge->isCounting());

    table->setContentOffset(QPointF(0, 0));
    // An accepted pull asks the delegate once, starts the reload, clears showAnimate and posts the
    // refresh notice with the page. After doneLoading and a second on the clock, passing the
    // threshold counts again.
    pull(page);
    EXPECT_EQ(host.pulls, 1);
    EXPECT_TRUE(table->topReloading());
    EXPECT_FALSE(page->showAnimate());
    EXPECT_EQ(refreshPosts, QList<QObject *> { page });
    page->doneLoadingTableViewData(table->viewTopRefresh());
    EXPECT_FALSE(table->topReloading());
    advance(1);
    table->setContentOffset(QPointF(0, page->animateHeight() + 1));
    EXPECT_TRUE(gauge->isCounting());
}

TEST_F(WeatherPageTest, PullWithoutAHostThatTakesIt_StillPostsAndKeepsTheGauge)
{
    struct Case {
        const char *name;
        bool withHost;
    };
    // With no delegate or one that declines, the notice is still posted and the reload starts, but
    // showAnimate stays set, so the gauge will not run again.
    for (const Case &c : { Case { "no delegate", false }, Case { "a delegate that does not answer", true } }) {
        SCOPED_TRACE(c.name);
        refreshPosts.clear();
        WeatherView *page = makePage();
        Host host;
        host.accepts = false;
        if (c.withHost)
            page->setDelegate(&host);
        page->loadRoadData(cityRecord(QStringLiteral("杭州"), 7));
        page->setShowAnimate(true);
        pull(page);
        EXPECT_EQ(refreshPosts, QList<QObject *> { page });
        EXPECT_TRUE(page->showAnimate());
        EXPECT_TRUE(page->weatherTbList()->topReloading());
    }
}

TEST_F(WeatherPageTest, PageWithoutDaysStartsNoGauge)
{
    WeatherView *page = makePage();
    page->loadRoadData(cityRecord(QStringLiteral("杭州"), 0));
    // The large content size makes an offset past animateHeight reachable. Even there, a page
    // without days never sets showAnimate.
    page->weatherTbList()->setContentSize(QSizeF(page->width(), 3000));
    page->weatherTbList()->setContentOffset(QPointF(0, page->animateHeight() + 50));
    EXPECT_FALSE(page->showAnimate());
}

TEST_F(WeatherPageTest, PMButtonPutsTheAirQualityRowInTheMiddle)
{
    WeatherView *page = makePage();
    page->loadRoadData(cityRecord(QStringLiteral("杭州"), 7));
    KWCoveredTableView *table = page->weatherTbList();
    table->layoutIfNeeded();
    ui::test::tap(page->titleCell()->weatherTitleview()->pMButton());
    advance(1);
    const QRectF row = table->rectForRow(ui::IndexPath(0, 3));
    // Row 3 is the air-quality row. The offset that centres it is clamped to the scrollable range;
    // being above 0 shows the table really moved.
    const double wanted = std::clamp(row.center().y() - table->height() / 2, table->minimumContentOffset().y(),
                                     table->maximumContentOffset().y());
    EXPECT_NEAR(table->contentOffset().y(), wanted, 0.5);
    EXPECT_GT(table->contentOffset().y(), 0);
}

TEST_F(WeatherPageTest, OneDayLeavesTheUpdateTextWhileTheStripTakesIt)
{
    WeatherView *page = makePage();
    page->loadRoadData(cityRecord(QStringLiteral("杭州"), 7));
    KWCoveredTableView *table = page->weatherTbList();
    table->layoutIfNeeded();
    ui::Label *updated = page->weekCell()->updateView()->contentLabel();
    EXPECT_EQ(updated->text(), QStringLiteral("更新于08:00"));
    // The text is changed by hand. Loading a single day must leave it alone, while the strip keeps
    // just one day view, found by its tag.
    updated->setText(QStringLiteral("更新于昨天"));
    page->loadRoadData(cityRecord(QStringLiteral("杭州"), 1));
    table->layoutIfNeeded();
    EXPECT_EQ(updated->text(), QStringLiteral("更新于昨天"));
    EXPECT_NE(page->weekCell()->weatherWeekScrollView()->viewWithTag(WeatherWeekScrollView::kFirstDayTag), nullptr);
    EXPECT_EQ(page->weekCell()->weatherWeekScrollView()->viewWithTag(WeatherWeekScrollView::kFirstDayTag + 1), nullptr);
}

TEST_F(WeatherPageTest, BackgroundFromTheCacheOrThePackage)
{
    struct Case {
        const char *name;
        bool small;
        const char *packaged;
    };
    // The packaged file depends on the screen: bv_weather_bg_960.png on the 640x960 one. An
    // address on port 1 has nothing cached, so it shows the packaged picture too.
    for (const Case &c : { Case { "normal", false, "bv_weather_bg.png" }, Case { "640x960", true, "bv_weather_bg_960.png" } }) {
        SCOPED_TRACE(c.name);
        platform::Device::current().resetForTesting();
        if (c.small)
            useSmallScreen();
        const QImage packaged = UIImageExtend::imageFromContentWithFileName(QLatin1String(c.packaged));
        EXPECT_TRUE(sameImage(makePage()->backgroundPhoto()->image(), packaged));
        EXPECT_TRUE(sameImage(makePage(QStringLiteral("http://127.0.0.1:1/bg.jpg"))->backgroundPhoto()->image(), packaged))
            << "nothing cached yet";
    }
    platform::Device::current().resetForTesting();

    // Loaded: the picture under the address itself shows, not the marking entry.
    const QString url = QStringLiteral("http://127.0.0.1:1/loaded.jpg");
    QImage stored(40, 60, QImage::Format_RGB32);
    stored.fill(Qt::darkCyan);
    QImage mark(4, 4, QImage::Format_RGB32);
    mark.fill(Qt::red);
    auto bytes = [](const QImage &image) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    };
    const KWImageCache cache = KWImageCache::initImageCache();
    // Only the entry under the blur-suffixed key exists at first, and the page shows no picture.
    // Once the address itself is stored, that picture shows, not the small red mark.
    ASSERT_TRUE(cache.saveDataWithLink(url + WeatherView::kBlurSuffix, bytes(mark)));
    EXPECT_TRUE(makePage(url)->backgroundPhoto()->image().isNull()) << "a mark without its picture shows nothing";
    ASSERT_TRUE(cache.saveDataWithLink(url, bytes(stored)));
    EXPECT_TRUE(sameImage(makePage(url)->backgroundPhoto()->image(), stored));
}

TEST_F(WeatherPageTest, BlackGroundShowsWhereThePictureLetsItThrough)
{
    // A palette picture whose palette lists a clear entry no pixel uses (as the packaged
    // backgrounds' do) hides the ground; a clear hole or a hidden picture shows it, never what
    // lies under the page.
    QImage palette(30, 40, QImage::Format_Indexed8);
    // Index 1 is clear but no pixel uses it, since fill(0) paints every pixel with index 0.
    palette.setColorTable({ qRgb(0x20, 0x60, 0xa0), qRgba(0, 0, 0, 0) });
    palette.fill(0);
    QImage holed(30, 40, QImage::Format_ARGB32_Premultiplied);
    holed.fill(QColor(0x20, 0x60, 0xa0));
    // The left half, x below 15, becomes fully clear.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 15; ++x)
            holed.setPixel(x, y, qRgba(0, 0, 0, 0));
    struct Case {
        const char *name;
        QImage picture;
        bool hidden;
        QColor left; // at a quarter of the width
    };
    const QColor picture(0x20, 0x60, 0xa0);
    for (const Case &c : { Case { "opaque palette", palette, false, picture }, Case { "clear hole", holed, false, Qt::black },
                           Case { "hidden picture", palette, true, Qt::black } }) {
        SCOPED_TRACE(c.name);
        WeatherView *page = makePage();
        // A red superview must never show through: the ground behind the picture is black.
        page->superview()->setBackgroundColor(Qt::red);
        page->backgroundPhoto()->setImage(ui::Image(c.picture, 1));
        page->backgroundPhoto()->setHidden(c.hidden);
        // Rendered at scale 2, then sampled just above the bottom at a quarter and at three
        // quarters of the width.
        const QImage shot = window->renderToImage(2);
        EXPECT_EQ(shot.pixelColor(shot.width() / 4, shot.height() - 4), c.left);
        EXPECT_EQ(shot.pixelColor(shot.width() * 3 / 4, shot.height() - 4), c.hidden ? QColor(Qt::black) : picture);
    }
}

} // namespace
} // namespace weathertest
