/*
 * Decides whether an H5 page may call a script-interface method, using a stored check record, the
 * current second and the method name. It also builds the check address under which such records
 * are kept in the reply cache. endpoint() reads the configured base, and checkAddress() joins it
 * with the check path and the escaped page address. needsCheck() and grants() read validtime and
 * expire_in through seconds(), so a record serves through validtime + expire_in. H5RecordCache
 * keeps per-address copies of the records it reads and drops all of them whenever the reply
 * cache's version moves.
 */
#include "content/H5Authorization.h"

#include "core/config/Json_Decoder.h"
#include "core/net/UrlCoding.h"
#include "core/store/DataManage.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// A whole number of seconds from a record value, held to a range where sums cannot overflow.
qint64 seconds(const QJsonValue &value)
{
    // Both values are clamped to this bound, so their sum is at most 8e15. That stays far inside
    // qint64, and every whole number in range is exact as a double.
    constexpr double kLimit = 4.0e15;
    double number = 0;
    // Numbers arrive either as JSON doubles or as numeric strings; any other kind (null, bool,
    // array, object) counts as 0 seconds.
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isString())
        number = double(platform::json::integerValue(value.toString()));
    else
        return 0;
    // A NaN would pass through std::clamp unchanged and has no integer value, so NaN and
    // infinities both count as 0.
    if (!std::isfinite(number))
        return 0;
    // Example: 1.7e16 is held to 4e15, 12.9 becomes 12, and -2.5 becomes -2.
    return qint64(std::trunc(std::clamp(number, -kLimit, kLimit)));
}

} // namespace

const QString H5Authorization::kCheckPath = QStringLiteral("/checkjssdkurl");
const QString H5Authorization::kValidTime = QStringLiteral("validtime");
const QString H5Authorization::kExpireIn = QStringLiteral("expire_in");
const QString H5Authorization::kApiList = QStringLiteral("apilist");

// Gives "" when jssdkApi is not a string, does not parse strictly, or is not http(s) with a host.
// Query and fragment are dropped and trailing slashes chopped, so a base ending in "/sdk//?x=1"
// ends in "/sdk" and kCheckPath joins with a single slash.
QString H5Authorization::endpoint()
{
    const QJsonValue api = Json_Decoder::get_systemConfigure().value(QStringLiteral("api"));
    const QJsonValue base = api.toObject().value(QStringLiteral("jssdkApi"));
    if (!base.isString())
        return {};
    const QUrl url(base.toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !isScriptablePage(url))
        return {};
    QString text = url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

bool H5Authorization::isScriptablePage(const QUrl &page)
{
    // The scheme is lowercased, so "HTTPS" counts as well.
    const QString scheme = page.scheme().toLower();
    return page.isValid() && !page.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString H5Authorization::checkAddress(const QString &endpoint, const QUrl &page)
{
    if (endpoint.isEmpty() || !isScriptablePage(page))
        return {};
    // The fragment is dropped, so pages that differ only after "#" share one check address and one
    // record; the query stays part of it.
    const QString address = page.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
    // Escaped as a query value: an "&" or "#" of the address stays inside "url".
    const QByteArray value = UrlCoding::encodeComponent(address);
    return endpoint + kCheckPath + QStringLiteral("?url=") + QString::fromLatin1(value);
}

QJsonObject H5Authorization::storedRecord(const QString &checkAddress)
{
    if (checkAddress.isEmpty())
        return {};
    // A missing row, or one that is not an object, yields an empty object, which grants() refuses.
    return DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, checkAddress).toObject();
}

void H5Authorization::storeRecord(const QString &checkAddress, const QJsonObject &record)
{
    if (checkAddress.isEmpty())
        return;
    // The table exists once the app has started; a view used on its own makes it.
    DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, checkAddress, record);
}

bool H5Authorization::lists(const QJsonObject &record, const QString &method)
{
    const QJsonArray list = record.value(kApiList).toArray();
    // Only string entries match, compared exactly and case-sensitively.
    for (const QJsonValue &name : list) {
        if (name.isString() && name.toString() == method)
            return true;
    }
    return false;
}

bool H5Authorization::needsCheck(const QJsonObject &record, bool hasRecord, const QString &method, bool debug, qint64 now)
{
    if (!hasRecord)
        return true;
    const qint64 validTime = seconds(record.value(kValidTime));
    const qint64 expireIn = seconds(record.value(kExpireIn));
    // 64-bit: a far expire_in never wraps into the past.
    if (validTime + expireIn < now)
        return true;
    // refusedRecord stores expire_in 0. In debug mode such a record forces a new check on every
    // call instead of being served until it expires.
    if (debug && expireIn == 0)
        return true;
    // Outside debug mode, an unexpired record is reused even when it does not list the method;
    // grants() then refuses the call. Example: validtime 1000, expire_in 600, now 1500, debug off
    // gives false.
    return debug && !lists(record, method);
}

bool H5Authorization::grants(const QJsonObject &record, const QString &method, qint64 now)
{
    if (record.isEmpty())
        return false;
    const qint64 validTime = seconds(record.value(kValidTime));
    const qint64 expireIn = seconds(record.value(kExpireIn));
    // The last serving second is included: validtime 1000 with expire_in 600 grants at 1600 but
    // not at 1601.
    return validTime + expireIn >= now && lists(record, method);
}

QJsonObject H5Authorization::refusedRecord(qint64 now)
{
    // A refusal lists no method, so grants() fails. Since validtime + 0 is now, needsCheck asks
    // again from the next second on.
    return { { kExpireIn, 0 }, { kApiList, QJsonArray() }, { kValidTime, now } };
}

QJsonObject H5Authorization::acceptedRecord(const QJsonValue &data, qint64 now)
{
    // A data value that is not an object becomes an empty object with only validtime, which lists
    // no method. Any validtime the server sent is overwritten.
    QJsonObject record = data.toObject();
    record.insert(kValidTime, now);
    return record;
}

H5RecordCache::Entry H5RecordCache::read(const QString &checkAddress)
{
    // With an empty address the database and the copies are not touched.
    if (checkAddress.isEmpty())
        return { QJsonValue(QJsonValue::Undefined), consoleText(QJsonValue()) };
    // This runs before the lookup, so a copy taken before any reply-cache change is never
    // returned.
    dropIfChanged();
    const QString key = DataManage::cacheKey(checkAddress);
    const auto found = m_entries.constFind(key);
    if (found != m_entries.constEnd())
        return *found;
    // A miss reads the database once. A missing row (Undefined) is kept too, so later reads of
    // that address also skip the database until the version moves.
    const QJsonValue stored = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, checkAddress);
    Entry entry { stored, consoleText(stored) };
    m_entries.insert(key, entry);
    return entry;
}

void H5RecordCache::store(const QString &checkAddress, const QJsonObject &record)
{
    if (checkAddress.isEmpty())
        return;
    H5Authorization::storeRecord(checkAddress, record);
    // If the write moved the cache version, every copy goes here. Otherwise only this address's
    // copy is removed below, and the next read fetches it back.
    dropIfChanged();
    // Read back, so the copy is what the reply cache now holds.
    m_entries.remove(DataManage::cacheKey(checkAddress));
}

void H5RecordCache::dropIfChanged()
{
    const quint64 version = DataManage::shareDataManage().replyCacheVersion();
    // Any difference clears the copies, not only an increase.
    if (version != m_version) {
        m_entries.clear();
        m_version = version;
    }
}

QString H5RecordCache::consoleText(const QJsonValue &record)
{
    // A record that is not an object, including Undefined, is printed as an empty object.
    return QString::fromUtf8(QJsonDocument(record.toObject()).toJson());
}
