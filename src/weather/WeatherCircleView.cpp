/*
 * Builds the air-quality gauge and drives its count. The dial image holds the rotating pointer and
 * three centred labels. circleViewStartAnimationWithAngel rotates the pointer in one animation and
 * starts a repeating timer. Each tick, in addAirQualityNumberBySpeed, raises the shown number
 * until it reaches the target. stopCount ends the timer, also when the view is destroyed.
 */
#include "weather/WeatherCircleView.h"

#include "weather/WeatherData.h"
#include "weather/WeatherViewKit.h"

#include "shell/QBCommonViewController.h"

#include "platform/images/Image.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"

#include <cmath>
#include <limits>

WeatherCircleView::WeatherCircleView(const QRectF &frame) : ui::View(frame)
{
    m_circelmageView = new ui::ImageView(QRectF((frame.width() - 250) / 2, 0, 250, 250));
    m_circelmageView->setImage(TopBar::packagedImage(QStringLiteral("weather_pm25_bg.png")));
    m_circelmageView->setUserInteractionEnabled(false);
    addSubview(m_circelmageView);
    m_circleView = new ui::ImageView(QRectF(20, 20, 210, 210));
    m_circleView->setBackgroundColor(Qt::transparent);
    m_circleView->setImage(TopBar::packagedImage(QStringLiteral("pointView.png")));
    // The pointer and the labels are children of the dial, so their frames are in its coordinates;
    // the pointer is inset 20 on each side.
    m_circelmageView->addSubview(m_circleView);
    m_circleNum = weather::makeLabel(QRectF(20, 60, 210, 63), 62, ui::TextAlignment::Center);
    m_circelmageView->addSubview(m_circleNum);
    m_circleStatus = weather::makeLabel(QRectF(20, 132, 210, 36), 36, ui::TextAlignment::Center);
    m_circelmageView->addSubview(m_circleStatus);
    m_circleFrom = weather::makeLabel(QRectF(20, 177, 210, 10), 9, ui::TextAlignment::Center, QString());
    m_circelmageView->addSubview(m_circleFrom);
}

WeatherCircleView::~WeatherCircleView()
{
    stopCount();
}

void WeatherCircleView::loadRoadData(const WeatherData &day)
{
    if (day.airQuality.isEmpty()) {
        m_airQuarity.clear();
        m_circleNum->setText(QStringLiteral("--"));
    }
    m_circleStatus->setText(weather::orDash(day.qualityLev));
    m_circleFrom->setText(QStringLiteral("数据来源:") + kDataSource);
}

void WeatherCircleView::stopCount()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void WeatherCircleView::circleViewStartAnimationWithAngel(float v)
{
    platform::Log::line(QStringLiteral("done"));
    // NaN, infinities, zero and negatives return before stopCount, so a running count continues
    // untouched.
    if (!std::isfinite(v) || v <= 0)
        return;
    stopCount();
    num = 0;
    m_tick = 0;
    // Keeps the raw value as "%f" text, e.g. 87.5 gives "87.500000".
    m_airQuarity = QString::asprintf("%f", double(v));
    const double index = std::floor(double(v));
    // The floored index is clamped to qint32's range before conversion.
    m_target = qint32(std::min(index, double(std::numeric_limits<qint32>::max())));
    // Above the dial's end the count keeps the time and tick count of 600.
    const float paced = std::min(v, float(kDialEndIndex));
    m_aboveDialEnd = v > kDialEndIndex;
    // One tick every 3 / min(v, 600) s. For v = 150 the interval is 0.02 s, and the count 0 … 150
    // takes 151 ticks, about 3 s. For v = 900 it is 0.005 s, with 601 ticks.
    const double interval = double(float(kCountSeconds) / paced);
    m_timer = platform::Timer::scheduled(interval, true,
                                         platform::guard(this, [this](platform::Timer &) { addAirQualityNumberBySpeed(); }));
    // v = 300 turns the pointer to -(300 / 600 × 345) = -172.5°; any v above 600 stops at -345°.
    m_pointerDegrees = -(std::min(double(v), kDialEndIndex) / kDialEndIndex * kDialEndDegrees);
    const double degrees = m_pointerDegrees;
    // The angle is captured by value, so a later start cannot change this animation's end.
    ui::animate(kCountSeconds, [this, degrees] { m_circleView->setTransform(QTransform().rotate(degrees)); });
}

void WeatherCircleView::addAirQualityNumberBySpeed()
{
    // Above the dial's end the product is taken in 64 bits, since m_target × 600 can exceed
    // qint32. For v = 900, tick 300 shows 450, and tick 600 shows 900 and stops.
    const qint32 shown = m_aboveDialEnd ? qint32(qint64(m_tick) * m_target / qint64(kDialEndIndex)) : num;
    m_circleNum->setText(QString::number(shown));
    ++num;
    ++m_tick;
    // Compared with >= so the count stops on the tick that shows the target. For 0 < v < 1 the
    // target is 0, and the first tick shows 0 and stops.
    if (shown >= m_target)
        stopCount();
}
