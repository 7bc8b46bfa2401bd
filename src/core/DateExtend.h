#pragma once

#include <QtCore/QDateTime>

// Same-day comparison of dates in the current calendar: the scheduler's local time zone.
class DateExtend {
public:
    // True when both dates fall on the same day, month and year; false when either is invalid.
    static bool isSameDayWithDate(const QDateTime &date, const QDateTime &other);
    // Seconds since 1970 (the scheduler's time form).
    static bool isSameDayWithDate(double date, double other);
    // isSameDayWithDate with the receiver and the date.
    static bool isSameDay(const QDateTime &receiver, const QDateTime &date)
    {
        return isSameDayWithDate(receiver, date);
    }
};
