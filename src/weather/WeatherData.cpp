/*
 * Fills one forecast day from a JSON object of the weather service's reply, and names the weekday
 * of a date. modelWithDict reads scalar fields through readScalar and rebuilds the life-index and
 * icon lists from arrays. It reads air quality only from a non-empty pm25_data.avg object,
 * realtime values only from a realtime object, and the background picture only for day 0.
 * compareTime derives weekString from the w_date text.
 */
#include "weather/WeatherData.h"

#include "weather/WeatherScalar.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>

using weather::readScalar;

void WeatherData::modelWithDict(const QJsonObject &dict, qint32 index)
{
    readScalar(dict, QStringLiteral("high"), maxTemperature);
    readScalar(dict, QStringLiteral("temp"), tempString);
    readScalar(dict, QStringLiteral("show"), showString);
    readScalar(dict, QStringLiteral("low"), minTemperature);
    readScalar(dict, QStringLiteral("format_date"), updateDate);
    readScalar(dict, QStringLiteral("w_date"), dateUseToSort);
    // Must follow the read of w_date, since the weekday is derived from dateUseToSort.
    weekString = compareTime(dateUseToSort);
    readScalar(dict, QStringLiteral("format_update_time"), updateTime);
    readScalar(dict, QStringLiteral("report"), weather);
    readScalar(dict, QStringLiteral("zwx"), light);
    readScalar(dict, QStringLiteral("fl"), windLevel);

    // The lists are cleared before rebuilding, so a reply without these arrays leaves them empty
    // rather than stale.
    todayArray.clear();
    const QJsonValue indices = dict.value(QStringLiteral("zs"));
    if (indices.isArray()) {
        const QJsonArray list = indices.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Entries that are not objects are skipped, but the index keeps the array position:
            // [obj, 5, obj] gives dataIndex 0 and 2.
            if (!list.at(i).isObject())
                continue;
            TodayData today;
            today.modelWithDict(list.at(i).toObject());
            today.dataIndex = i;
            todayArray.append(today);
        }
    }

    const QJsonValue pm25 = dict.value(QStringLiteral("pm25_data"));
    const QJsonValue avgValue = pm25.isObject() ? pm25.toObject().value(QStringLiteral("avg")) : QJsonValue();
    // A missing, non-object or empty avg object leaves every air-quality field untouched.
    if (avgValue.isObject() && !avgValue.toObject().isEmpty()) {
        const QJsonObject avg = avgValue.toObject();
        readScalar(avg, QStringLiteral("aqi"), airQuality);
        readScalar(avg, QStringLiteral("quality"), qualityLev);
        readScalar(avg, QStringLiteral("pm2_5"), pm2Point5);
        readScalar(avg, QStringLiteral("pm10"), pm10);
        readScalar(avg, QStringLiteral("no2"), no2);
        readScalar(avg, QStringLiteral("so2"), so2);
        readScalar(avg, QStringLiteral("co"), co);
        readScalar(avg, QStringLiteral("o3"), o3);
        readScalar(avg, QStringLiteral("update_time"), airUpdateTime);
    }

    const QJsonValue realtime = dict.value(QStringLiteral("realtime"));
    if (realtime.isObject()) {
        readScalar(realtime.toObject(), QStringLiteral("temperature"), realTemperature);
        readScalar(realtime.toObject(), QStringLiteral("humidity"), humidity);
    }

    iconArray.clear();
    const QJsonValue icons = dict.value(QStringLiteral("icon"));
    if (icons.isArray()) {
        const QJsonArray list = icons.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).isObject())
                continue;
            WeatherIconData icon;
            icon.modelWithDict(list.at(i).toObject());
            // As with the life indices, iconIndex is the position in the reply's array, skipped
            // entries included.
            icon.iconIndex = i;
            iconArray.append(icon);
        }
    }

    // The background picture is read only for day 0; other days keep their own background fields.
    if (index != 0)
        return;
    const QJsonValue background = dict.value(QStringLiteral("bg_image"));
    // Only the first element of bg_image is used, and only when it is a non-empty object.
    if (!background.isArray() || background.toArray().isEmpty())
        return;
    const QJsonValue first = background.toArray().first();
    if (!first.isObject() || first.toObject().isEmpty())
        return;
    const QJsonObject picture = first.toObject();
    readScalar(picture, QStringLiteral("host"), bgImageHost);
    readScalar(picture, QStringLiteral("dir"), bgImageDir);
    readScalar(picture, QStringLiteral("filepath"), bgImageFilePath);
    readScalar(picture, QStringLiteral("filename"), bgImageFileName);
}

QString WeatherData::getWeekWith(qint64 weekday)
{
    static const char *const s_names[] = { "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
    // Rejects out-of-range numbers before they are used as an index into s_names.
    if (weekday < 1 || weekday > 7)
        return {};
    // 1 maps to s_names[0], "星期日"; 7 maps to s_names[6], "星期六".
    return QString::fromUtf8(s_names[weekday - 1]);
}

QString WeatherData::compareTime(const QString &date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return {};
    // The date's midnight in the scheduler's zone; Qt counts Monday 1 ... Sunday 7, the
    // Gregorian weekday Sunday 1 ... Saturday 7.
    const QDateTime midnight = day.startOfDay(platform::Scheduler::instance().timeZone());
    // Qt's Sunday 7 becomes 7 % 7 + 1 = 1, "星期日"; Monday 1 becomes 2, "星期一"; Saturday 6 becomes 7,
    // "星期六".
    return getWeekWith(midnight.date().dayOfWeek() % 7 + 1);
}
