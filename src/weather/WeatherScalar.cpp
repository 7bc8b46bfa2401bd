/*
 * Reads a JSON value into a text field: strings pass through, and finite numbers become the
 * decimal text of their integer part.
 */
#include "weather/WeatherScalar.h"

#include <cmath>
#include <limits>

namespace weather {

void readScalar(const QJsonValue &value, QString &field)
{
    if (value.isString()) {
        field = value.toString();
        return;
    }
    if (!value.isDouble())
        return;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number))
        return;
    constexpr double kMin = std::numeric_limits<qint32>::min();
    constexpr double kMax = std::numeric_limits<qint32>::max();
    // Clamping before the cast keeps it defined: 5e9 gives "2147483647".
    field = QString::number(qint32(std::clamp(number, kMin, kMax)));
}

} // namespace weather
