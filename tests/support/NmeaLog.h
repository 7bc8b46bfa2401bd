/*
 * Builds NMEA text from latitude and longitude pairs and writes it to a numbered file in a fresh
 * temporary folder. Each fix gets one GGA and one RMC sentence with the same time field, the same
 * degrees-and-minutes position with a hemisphere letter, and an XOR checksum.
 */
#pragma once

#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <cmath>

namespace testsupport {

// A recorded NMEA log of fixes one second apart (GGA and RMC sentences with their checksums),
// written to a new file for the positioning engine to replay. Returns the file's path.
inline QString writeNmeaLog(const QList<QPair<double, double>> &fixes)
{
    // XOR of every byte between "$" and "*", as two upper-case hex digits: a sum of 10 gives "A",
    // padded to "0A".
    auto checksum = [](const QByteArray &body) {
        int sum = 0;
        for (char c : body)
            sum ^= static_cast<unsigned char>(c);
        return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
    };
    // Width is 2 for latitude and 3 for longitude; the sign goes into the hemisphere letter
    // instead. For example, -33.5 at width 2 gives 33 degrees and 0.5 × 60 = 30 minutes, so
    // "3330.0000".
    auto degreesMinutes = [](double value, int width) {
        const double magnitude = std::abs(value);
        const int degrees = int(magnitude);
        return QStringLiteral("%1%2").arg(degrees, width, 10, QLatin1Char('0')).arg((magnitude - degrees) * 60, 7, 'f', 4, QLatin1Char('0'));
    };
    QByteArray text;
    for (int i = 0; i < fixes.size(); ++i) {
        const double latitude = fixes.at(i).first;
        const double longitude = fixes.at(i).second;
        // The fix index is the seconds count after 04:00:00, so fix 5 gives "040005.00".
        const QString time = QStringLiteral("0400%1.00").arg(i, 2, 10, QLatin1Char('0'));
        const QString lat = degreesMinutes(latitude, 2) + (latitude < 0 ? QStringLiteral(",S") : QStringLiteral(",N"));
        const QString lon = degreesMinutes(longitude, 3) + (longitude < 0 ? QStringLiteral(",W") : QStringLiteral(",E"));
        const QByteArray gga = QStringLiteral("GPGGA,%1,%2,%3,1,08,0.9,12.0,M,7.0,M,,").arg(time, lat, lon).toLatin1();
        const QByteArray rmc = QStringLiteral("GPRMC,%1,A,%2,%3,0.0,0.0,010326,,,A").arg(time, lat, lon).toLatin1();
        text += "$" + gga + "*" + checksum(gga) + "\r\n";
        text += "$" + rmc + "*" + checksum(rmc) + "\r\n";
    }
    // Numbers the file names so each call in the process gets a distinct name.
    static int s_count = 0;
    const QString path = makeTempDir() + QStringLiteral("/fixes-%1.nmea").arg(++s_count);
    QFile file(path);
    // If the file cannot be opened, the path is still returned with nothing written.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

} // namespace testsupport
