#pragma once

#include "platform/location/LocationManager.h"

#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <memory>
#include <optional>

namespace platform {
class Geocoder;
}

class TencentZoneOAuth;
class TencentZoneSessionDelegate;
struct TencentApiCallResponse;

// The rules both weibo compose sheets share: the 140-unit text limit, the place text, the
// status parameters, what counts as a Sina Weibo success, and the QZone share.
namespace WeiboComposeRules {

constexpr int kLimit = 140;

inline const QString kLocatingCompleted = QStringLiteral("ShareLocatingCompletedNotification");
inline const QString kLocatingFailed = QStringLiteral("ShareLocatingFailedNotification");

// Whether an edit replacing `replacedLength` units of `current` goes in: one replaced unit
// always, anything else only while the text is shorter than the limit (lengths in UTF-16 units).
bool acceptsEdit(const QString &current, int replacedLength);
// A text past the limit after an edit (a paste) is cut to one unit less than the limit.
std::optional<QString> cutAfterPaste(const QString &text);
// "State，City，Street" from a placemark's address dictionary, missing parts left out.
QString placeName(const QVariantMap &address);
// The parameters of a status post: the picture only when given; lat and long ("%f") only with a
// coordinate.
QVariantMap statusParams(const QString &status, const QImage &picture,
                         const std::optional<platform::Coordinate> &coordinate);
// A Sina Weibo reply is a success only as a JSON object without a non-empty "error" and
// without an "error_code".
bool isSinaSuccess(const QJsonValue &reply);

// The QZone client of a share view: the configuration's "qAppId" (empty when missing), the
// client's own default redirect, the view as session delegate.
std::unique_ptr<TencentZoneOAuth> makeQZoneClient(TencentZoneSessionDelegate *holder);
// The share a sheet posts to QZone: the brief as title and summary, the QQ portal's home page
// as the link, the app's display name as the comment and the share link as the picture
// address. The edited text does not go on this road.
QVariantMap qzoneShareParams(const QString &brief, const QString &shareUrl);
// Writes the outcome of a QZone share on the console; a share is done only with return code 0
// and the reply's "msg" "ok". Any other outcome forgets the stored QZone authorisation, since
// the platform no longer takes it.
bool finishQZoneShare(const TencentApiCallResponse &response);

} // namespace WeiboComposeRules

// The location engine of a compose sheet: one fix (later ones within 2 s are ignored), reverse
// geocoded into a place text, then "ShareLocatingCompletedNotification"; no place, or a failure,
// posts "ShareLocatingFailedNotification". Both are posted without a sender.
class ShareLocator : public QObject {
    Q_OBJECT
public:
    ShareLocator();
    ~ShareLocator() override;

    void startLocating();
    void stopLocating();

    platform::Coordinate locationCoordinate() const { return m_locationCoordinate; }
    QString locationName() const { return m_locationName; }
    QString locationCity() const { return m_locationCity; }

private:
    void didUpdateLocation(const platform::Location &location);
    void didFail();
    void startGuard();

    std::unique_ptr<platform::LocationManager> m_locationManager;
    std::unique_ptr<platform::Geocoder> m_geocoder;
    platform::Coordinate m_locationCoordinate;
    QString m_locationName;
    QString m_locationCity;
    double m_guardUntil { -1 };
};
