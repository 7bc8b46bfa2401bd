/*
 * Reverse geocodes a coordinate against a fixed table of places. placemarksFor measures the
 * great-circle distance from the coordinate to each place with distanceKm and keeps the closest
 * place whose own radius contains the point, then turns it into an address map.
 * reverseGeocodeLocation does that lookup at once and hands the result to the scheduler, so the
 * completion runs on a later turn. The table is built on first use and shared by all callers.
 */
#include "platform/location/Geocoder.h"

#include "platform/runtime/Scheduler.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Builds a Place from UTF-8 literals; the values follow the field order latitude, longitude,
// radiusKm, state, city, street.
Geocoder::Place place(double latitude, double longitude, double radiusKm, const char *state, const char *city,
                      const char *street)
{
    // An empty city literal becomes an empty QString, which placemarksFor reads as "no city".
    return { latitude, longitude, radiusKm, QString::fromUtf8(state), QString::fromUtf8(city),
             QString::fromUtf8(street) };
}

} // namespace

// The cities of the sample weather service, each around one of its streets. Beijing's entry
// carries no city (as a municipality's placemark may come back); Hong Kong's city has no "市".
const QList<Geocoder::Place> &Geocoder::places()
{
    // Function-local static: built once on the first call, and the returned reference stays valid
    // for the rest of the program.
    static const QList<Place> s_places {
        place(30.2780, 120.1380, 40, "浙江省", "杭州市", "文三路"),
        place(31.2362, 121.4800, 40, "上海市", "上海市", "南京东路"),
        place(39.9075, 116.3972, 40, "北京市", "", "长安街"),
        place(22.2820, 114.1580, 25, "香港特别行政区", "香港", "皇后大道中"),
        place(23.1330, 113.3270, 40, "广东省", "广州市", "天河路"),
        place(22.5430, 114.0580, 25, "广东省", "深圳市", "深南大道"),
        place(32.0500, 118.7800, 40, "江苏省", "南京市", "中山路"),
        place(31.3000, 120.6200, 30, "江苏省", "苏州市", "人民路"),
        place(29.8700, 121.5500, 40, "浙江省", "宁波市", "中山东路"),
        place(28.0000, 120.6700, 20, "浙江省", "温州市", "人民路"),
        place(28.1200, 120.9600, 15, "浙江省", "乐清市", "旭阳路"),
        place(28.1950, 112.9800, 40, "湖南省", "长沙市", "五一大道"),
        place(43.8800, 125.3200, 40, "吉林省", "长春市", "人民大街"),
        place(24.4550, 118.0800, 40, "福建省", "厦门市", "中山路"),
        place(29.5600, 106.5770, 50, "重庆市", "重庆市", "民族路"),
        place(30.6570, 104.0800, 40, "四川省", "成都市", "春熙路"),
        place(30.5800, 114.2900, 40, "湖北省", "武汉市", "江汉路"),
        place(34.2600, 108.9400, 40, "陕西省", "西安市", "西大街"),
        place(39.1300, 117.2000, 40, "天津市", "天津市", "和平路"),
        place(36.0600, 120.3800, 40, "山东省", "青岛市", "香港中路"),
        place(41.8000, 123.4600, 40, "辽宁省", "沈阳市", "中街路"),
        place(45.7700, 126.6200, 40, "黑龙江省", "哈尔滨市", "中央大街"),
        place(25.0400, 102.7100, 40, "云南省", "昆明市", "南屏街"),
    };
    return s_places;
}

// Haversine formula on a sphere of radius 6371 km. Example: two points one degree of latitude
// apart on one meridian give dLat ≈ 0.017453, sqrt(h) ≈ 0.0087265, and 2 × 6371 × asin(0.0087265)
// ≈ 111.2 km.
double Geocoder::distanceKm(const Coordinate &a, const Coordinate &b)
{
    constexpr double kEarthRadiusKm = 6371.0;
    constexpr double kRadians = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(h) slightly above 1 for near-antipodal points, and asin would then
    // return NaN; the clamp prevents that.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

QList<Placemark> Geocoder::placemarksFor(const Coordinate &coordinate)
{
    // The default "no fix" coordinate (-200, -200) fails here, so it returns an empty list without
    // scanning the table.
    if (!coordinate.isValid())
        return {};
    const Place *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Place &candidate : places()) {
        const double distance = distanceKm(coordinate, { candidate.latitude, candidate.longitude });
        // A place counts only inside its own radius. The strict < means that on an exact tie the
        // earlier table entry wins.
        if (distance <= candidate.radiusKm && distance < nearestDistance) {
            nearest = &candidate;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return {};
    // State and Street are always set. City is added only when it is non-empty, so the Beijing
    // entry yields a placemark with two keys.
    QVariantMap address { { QStringLiteral("State"), nearest->state }, { QStringLiteral("Street"), nearest->street } };
    if (!nearest->city.isEmpty())
        address.insert(QStringLiteral("City"), nearest->city);
    // Always exactly one placemark when a place matched.
    return { Placemark { address } };
}

void Geocoder::reverseGeocodeLocation(const Location &location, Completion completion)
{
    QList<Placemark> found = placemarksFor(location.coordinate);
    // The lookup has already happened synchronously; posting only defers the completion, so it
    // never runs inside this call. A null completion is skipped.
    Scheduler::instance().post([completion = std::move(completion), found = std::move(found)] {
        if (completion)
            completion(found);
    });
}

} // namespace platform
