#pragma once

#include "platform/location/LocationManager.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>

namespace platform {

// One place found for a coordinate. The address dictionary holds "State", "City" and "Street"
// where the place has them.
struct Placemark {
    QVariantMap addressDictionary;
};

// Reverse geocoding over a table of places of our own, playing the phone's geocoding service:
// the nearest place whose radius holds the coordinate gives one placemark; outside every radius
// the list is empty. The completion runs on the main thread a turn later, never at once.
class Geocoder {
public:
    struct Place {
        double latitude;
        double longitude;
        double radiusKm;
        QString state;
        QString city;   // empty: the place has no city
        QString street;
    };

    using Completion = std::function<void(const QList<Placemark> &placemarks)>;

    static const QList<Place> &places();
    // The placemarks for a coordinate, found at once.
    static QList<Placemark> placemarksFor(const Coordinate &coordinate);
    // Great-circle distance in kilometres.
    static double distanceKm(const Coordinate &a, const Coordinate &b);

    void reverseGeocodeLocation(const Location &location, Completion completion);
};

} // namespace platform
