/*
 * Tests DateExtend's same-day checks, which compare calendar days in the scheduler's time zone.
 * The fixture sets that zone to Asia/Shanghai and restores the previous zone after each test.
 */
#include "core/DateExtend.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace {

class DateExtendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = platform::Scheduler::instance().timeZone();
        platform::Scheduler::instance().setTimeZone(QTimeZone("Asia/Shanghai"));
    }
    void TearDown() override { platform::Scheduler::instance().setTimeZone(m_saved); }

    // Builds a Shanghai wall-clock time on the given day of one fixed month.
    static QDateTime local(int day, int hour, int minute)
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("Asia/Shanghai"));
    }

    QTimeZone m_saved;
};

} // namespace

TEST_F(DateExtendTest, MinuteBeforeAndAfterMidnightAreDifferentDays)
{
    EXPECT_FALSE(DateExtend::isSameDayWithDate(local(1, 23, 59), local(2, 0, 1)));
}

TEST_F(DateExtendTest, AnyTwoTimesOfOneCalendarDayAreTheSameDay)
{
    EXPECT_TRUE(DateExtend::isSameDayWithDate(local(2, 0, 1), local(2, 23, 59)));
    EXPECT_TRUE(DateExtend::isSameDay(local(2, 12, 0), local(2, 6, 30)));
}

TEST_F(DateExtendTest, TheDayIsTheSchedulersLocalDay)
{
    // 20:00 UTC on the 1st is 04:00 on the 2nd in Shanghai.
    const QDateTime utcEvening(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);
    // The comparison converts both values to the scheduler's zone before taking the day, so a UTC
    // evening can share a day with a Shanghai morning.
    EXPECT_TRUE(DateExtend::isSameDayWithDate(utcEvening, local(2, 9, 0)));
    EXPECT_FALSE(DateExtend::isSameDayWithDate(utcEvening, local(1, 22, 0)));
    // The seconds-since-epoch overload follows the same rule.
    EXPECT_TRUE(DateExtend::isSameDayWithDate(utcEvening.toSecsSinceEpoch(), local(2, 23, 0).toSecsSinceEpoch()));
}

TEST_F(DateExtendTest, SameDayOfAnotherYearOrMonthIsNot)
{
    EXPECT_FALSE(DateExtend::isSameDayWithDate(local(2, 10, 0), local(2, 10, 0).addYears(1)));
    EXPECT_FALSE(DateExtend::isSameDayWithDate(local(2, 10, 0), local(2, 10, 0).addMonths(1)));
    // An invalid QDateTime is never the same day as a valid one.
    EXPECT_FALSE(DateExtend::isSameDayWithDate(QDateTime(), local(2, 10, 0)));
}
