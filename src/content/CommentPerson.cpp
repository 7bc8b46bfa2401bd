/*
 * Reads one comment object into CommentPerson through take, which turns strings, numbers and
 * booleans into text and leaves the field alone for any other value. The publish time is not
 * stored raw: loadModelWithDic passes it through compareTime, which measures it against the
 * scheduler's clock and time zone and keeps only the relative label. loadModelWithDic must be
 * given an object. compareTime is static and can be used on its own.
 */
#include "content/CommentPerson.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>

namespace {

// A present, non-null value as text; other values leave the field alone.
void take(const QJsonObject &record, const char *key, QString &field)
{
    const QJsonValue value = record.value(QLatin1String(key));
    if (value.isString()) {
        field = value.toString();
    } else if (value.isDouble()) {
        // Whole numbers below 1e15 are written without a fraction, so 12.0 becomes "12", while 1.5
        // stays "1.5".
        const double number = value.toDouble();
        field = number == std::trunc(number) && std::abs(number) < 1e15 ? QString::number(qint64(number))
                                                                         : QString::number(number);
    } else if (value.isBool()) {
        // A boolean becomes "1" or "0".
        field = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
}

} // namespace

void CommentPerson::loadModelWithDic(const QJsonValue &value)
{
    if (!value.isObject())
        return;
    const QJsonObject record = value.toObject();
    take(record, "id", id_);
    take(record, "tableName", tableName);
    take(record, "nickName", nickName);
    take(record, "content", content);
    take(record, "memberId", memberId);
    take(record, "memberType", memberType);
    QString time;
    take(record, "publishTime", time);
    // The label changes only when the key is present and not null. A value take ignores, such as
    // an array, leaves time empty, which compareTime turns into the zero-minutes text.
    if (record.contains(QStringLiteral("publishTime")) && !record.value(QStringLiteral("publishTime")).isNull())
        publishTime = compareTime(time);
    take(record, "userName", userName);
    const QJsonValue avatar = record.value(QStringLiteral("avatar"));
    if (avatar.isObject()) {
        const QJsonObject parts = avatar.toObject();
        take(parts, "host", avatarHost);
        take(parts, "dir", avatarDir);
        take(parts, "filepath", avatarFilePath);
        take(parts, "filename", avatarFileName);
    }
}

QString CommentPerson::compareTime(const QString &time)
{
    const platform::Scheduler &scheduler = platform::Scheduler::instance();
    QDateTime moment = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    double seconds = 0;
    if (moment.isValid()) {
        moment.setTimeZone(scheduler.timeZone());
        // A past time gives a negative count of seconds; an unparsable time stays at 0.
        seconds = double(moment.toSecsSinceEpoch()) - scheduler.now();
    }
    const double limit = std::numeric_limits<qint32>::max();
    // The clamp comes before the cast, so a very distant date cannot overflow the 32-bit count.
    const qint32 s = qint32(std::clamp(std::trunc(seconds), -limit, limit));
    // For a comment 5 hours 20 minutes old, s is -19200, so h is -5 and r is -1200, and the result
    // is the 5-hours text.
    const qint32 h = s / 3600;
    const qint32 r = s % 3600;
    if (h < 0 && -h <= 23)
        return QStringLiteral("%1小时前").arg(-h);
    // Between 24 and 191 hours gives whole days: 50 hours gives 2.
    if (-h >= 24 && -h <= 191)
        return QStringLiteral("%1天前").arg(-h / 24);
    // At 192 hours (eight days) or more, the first ten characters of the time are shown, which is
    // the yyyy-MM-dd date.
    if (-h >= 192)
        return time.left(10);
    // Less than an hour ago, or a time still to come (a clock ahead of ours): never a negative
    // count.
    return QStringLiteral("%1分钟前").arg(std::max(0, -(r / 60)));
}
