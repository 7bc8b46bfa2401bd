#pragma once

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

#include <memory>

class WeatherData;

namespace platform {
class Timer;
} // namespace platform

// The air-quality gauge: a dial whose pointer swings to the day's index while the number in its
// centre counts up to it, with the level text and the data-source credit.
class WeatherCircleView : public ui::View {
    Q_OBJECT
public:
    // The index at which the pointer reaches the end of the dial, and its angle there.
    static constexpr double kDialEndIndex = 600;
    static constexpr double kDialEndDegrees = 345;
    static constexpr double kCountSeconds = 3.0;
    static inline const QString kDataSource = QStringLiteral("中国环境监测总站");

    explicit WeatherCircleView(const QRectF &frame);
    ~WeatherCircleView() override;

    QString className() const override { return QStringLiteral("WeatherCircleView"); }

    // Level text and credit; an empty index clears the count's target and shows "--". A
    // non-empty index leaves the number to the count.
    void loadRoadData(const WeatherData &day);
    // Swings the pointer to the index over 3 s (stopping at the dial's end above 600) while the
    // number counts 0 ... ⌊v⌋, in at most 601 ticks. A value that is not above 0 (or not finite)
    // does nothing; a new start stops a running count.
    void circleViewStartAnimationWithAngel(float v);
    // One tick of the count.
    void addAirQualityNumberBySpeed();

    ui::ImageView *circelmageView() const { return m_circelmageView.data(); }
    ui::Label *circleNum() const { return m_circleNum.data(); }
    ui::Label *circleStatus() const { return m_circleStatus.data(); }
    ui::Label *circleFrom() const { return m_circleFrom.data(); }
    ui::ImageView *circleView() const { return m_circleView.data(); }
    QString airQuarity() const { return m_airQuarity; }
    bool isCounting() const { return m_timer != nullptr; }
    // The pointer's turn, in degrees (negative: counter-clockwise), once its swing ends.
    double pointerDegrees() const { return m_pointerDegrees; }

private:
    void stopCount();

    QPointer<ui::ImageView> m_circelmageView;
    QPointer<ui::Label> m_circleNum;
    QPointer<ui::Label> m_circleStatus;
    QPointer<ui::Label> m_circleFrom;
    QPointer<ui::ImageView> m_circleView;
    QString m_airQuarity;
    std::shared_ptr<platform::Timer> m_timer;
    qint32 num { 0 };
    // Above the dial's end tick k shows ⌊k × ⌊v⌋ / 600⌋, so the count keeps to 601 ticks.
    bool m_aboveDialEnd { false };
    qint32 m_target { 0 };
    int m_tick { 0 };
    double m_pointerDegrees { 0 };
};
