/*
 * Holds the share screen's rules: the text-length limits for edits and pastes, a place name built
 * from an address, the parameters of a status with an optional picture and position, the test for
 * a Sina reply, and the building and finishing of a QZone share. ShareLocator takes one location
 * fix per start, reverse-geocodes it, and posts kLocatingCompleted or kLocatingFailed. A two-unit
 * guard window set by startGuard makes it ignore further updates and failures. Its name, city and
 * coordinate are read after the notification.
 */
#include "share/WeiboComposeRules.h"

#include "share/PlatformHosts.h"
#include "share/TencentZoneOAuth.h"

#include "core/config/Json_Decoder.h"

#include "platform/device/AppInfo.h"
#include "platform/location/Geocoder.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonObject>

namespace WeiboComposeRules {

bool acceptsEdit(const QString &current, int replacedLength)
{
    // An edit that replaces exactly one character is always accepted; any other edit is accepted
    // only while the text is shorter than kLimit.
    return replacedLength == 1 || current.size() < kLimit;
}

std::optional<QString> cutAfterPaste(const QString &text)
{
    // A text of kLimit characters or fewer is left alone; a longer one keeps its first kLimit − 1
    // characters.
    if (text.size() <= kLimit)
        return std::nullopt;
    return text.left(kLimit - 1);
}

QString placeName(const QVariantMap &address)
{
    QString name;
    const auto part = [&address](const char *key) {
        const QVariant value = address.value(QLatin1String(key));
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    };
    // Missing or null parts are skipped. The trailing separator is chopped, so State "A" and City
    // "B" give "A，B", and adding Street "C" gives "A，B，C".
    if (const QString state = part("State"); !state.isEmpty())
        name += state + QStringLiteral("，");
    if (const QString city = part("City"); !city.isEmpty())
        name += city + QStringLiteral("，");
    if (const QString street = part("Street"); !street.isEmpty())
        name += street + QStringLiteral(".");
    if (!name.isEmpty())
        name.chop(1);
    return name;
}

QVariantMap statusParams(const QString &status, const QImage &picture,
                         const std::optional<platform::Coordinate> &coordinate)
{
    QVariantMap params { { QStringLiteral("status"), status } };
    // pic is added only for a non-null image, and lat/long only for a valid coordinate, each
    // printed with %f (six decimals).
    if (!picture.isNull())
        params.insert(QStringLiteral("pic"), picture);
    if (coordinate && coordinate->isValid()) {
        params.insert(QStringLiteral("lat"), QString::asprintf("%f", coordinate->latitude));
        params.insert(QStringLiteral("long"), QString::asprintf("%f", coordinate->longitude));
    }
    return params;
}

bool isSinaSuccess(const QJsonValue &reply)
{
    if (!reply.isObject())
        return false;
    const QJsonObject object = reply.toObject();
    // Any error_code counts as failure, whatever its value. error counts as failure only when it
    // is present and is not null or an empty string, so a non-string error also fails.
    if (object.contains(QStringLiteral("error_code")))
        return false;
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isUndefined() || error.isNull())
        return true;
    return error.isString() && error.toString().isEmpty();
}

std::unique_ptr<TencentZoneOAuth> makeQZoneClient(TencentZoneSessionDelegate *holder)
{
    // A missing qAppId gives an empty app id, and the client is still built.
    const QString appId = platform::json::textOrEmpty(Json_Decoder::get_systemShareDic().value(QStringLiteral("qAppId")));
    return std::make_unique<TencentZoneOAuth>(appId, holder);
}

QVariantMap qzoneShareParams(const QString &brief, const QString &shareUrl)
{
    // The share links to the QQ portal, and the shared address goes in "images".
    return {
        { QStringLiteral("title"), brief },
        { QStringLiteral("url"), PlatformHosts::qqPortal() },
        { QStringLiteral("comment"), platform::AppInfo::current().displayName() },
        { QStringLiteral("summary"), brief },
        { QStringLiteral("images"), shareUrl },
        { QStringLiteral("source"), QStringLiteral("0") },
    };
}

bool finishQZoneShare(const TencentApiCallResponse &response)
{
    bool done = false;
    // Success needs retCode 0 and msg "ok". Any other outcome removes the stored authorisation, so
    // addShareWithParams no longer restores it.
    if (response.retCode != 0) {
        platform::Log::line(QStringLiteral("qq空间分享失败，错误原因：%1").arg(response.errorMsg));
    } else {
        QString pairs;
        for (auto it = response.jsonResponse.begin(); it != response.jsonResponse.end(); ++it)
            pairs += QStringLiteral("%1:%2\n").arg(it.key(), it.value().toVariant().toString());
        platform::Log::line(QStringLiteral("qq空间分享成功，返回数据：%1").arg(pairs));
        done = response.jsonResponse.value(QStringLiteral("msg")).toString() == QLatin1String("ok");
    }
    if (!done) {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.removeObjectForKey(TencentZoneOAuth::kAuthDataKey);
        defaults.synchronize();
    }
    return done;
}

} // namespace WeiboComposeRules

ShareLocator::ShareLocator() = default;
ShareLocator::~ShareLocator() = default;

void ShareLocator::startLocating()
{
    // The manager and its callbacks are set up once. Results are reset only then, so a later
    // restart keeps the previous name and city until new ones arrive.
    if (!m_locationManager) {
        m_locationManager = std::make_unique<platform::LocationManager>();
        // The callbacks capture this; they live in the manager, which this object owns.
        m_locationManager->didUpdateLocation = [this](const platform::Location &location) { didUpdateLocation(location); };
        m_locationManager->didFail = [this](platform::LocationManager::Error) { didFail(); };
        m_locationCoordinate = platform::Coordinate();
        m_locationName.clear();
        m_locationCity.clear();
    }
    m_locationManager->startUpdatingLocation();
}

void ShareLocator::stopLocating()
{
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

void ShareLocator::startGuard()
{
    m_guardUntil = platform::Scheduler::instance().now() + 2.0;
}

void ShareLocator::didUpdateLocation(const platform::Location &location)
{
    // Inside the guard window updates are ignored. The first accepted one starts the window and
    // stops updating, so each start yields at most one fix.
    if (platform::Scheduler::instance().now() < m_guardUntil)
        return;
    startGuard();
    stopLocating();
    // An invalid coordinate ends the attempt without posting either notification.
    if (!location.coordinate.isValid())
        return;
    m_locationCoordinate = location.coordinate;
    if (!m_geocoder)
        m_geocoder = std::make_unique<platform::Geocoder>();
    m_geocoder->reverseGeocodeLocation(location, platform::guard(this, [this](const QList<platform::Placemark> &placemarks) {
        auto &center = platform::NotificationCenter::defaultCenter();
        // Only the first placemark is used. The city is replaced only when it is non-empty, so an
        // earlier city stays otherwise.
        if (placemarks.isEmpty()) {
            center.post(WeiboComposeRules::kLocatingFailed);
            return;
        }
        const QVariantMap address = placemarks.first().addressDictionary;
        m_locationName = WeiboComposeRules::placeName(address);
        const QString city = address.value(QStringLiteral("City")).toString();
        if (!city.isEmpty())
            m_locationCity = city;
        center.post(WeiboComposeRules::kLocatingCompleted);
    }));
}

void ShareLocator::didFail()
{
    // A failure inside the guard window is ignored, as updates are, so only one result is posted
    // per attempt.
    if (platform::Scheduler::instance().now() < m_guardUntil)
        return;
    startGuard();
    stopLocating();
    platform::NotificationCenter::defaultCenter().post(WeiboComposeRules::kLocatingFailed);
}
