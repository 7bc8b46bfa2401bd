/*
 * Tells whether two moments share a calendar day in the scheduler's time zone; the seconds
 * overload turns epoch seconds into UTC date-times first.
 */
#include "core/DateExtend.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QTimeZone>

#include <cmath>

bool DateExtend::isSameDayWithDate(const QDateTime &date, const QDateTime &other)
{
    if (!date.isValid() || !other.isValid())
        return false;
    // Both sides are moved into the scheduler's zone, so the days compared are days there and not
    // in each date's own zone.
    const QTimeZone zone = platform::Scheduler::instance().timeZone();
    return date.toTimeZone(zone).date() == other.toTimeZone(zone).date();
}

bool DateExtend::isSameDayWithDate(double date, double other)
{
    const auto toDateTime = [](double seconds) {
        // Flooring keeps a sub-millisecond part from rounding toward zero; -0.0005 s becomes -1
        // ms.
        return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000.0)), Qt::UTC);
    };
    return isSameDayWithDate(toDateTime(date), toDateTime(other));
}
