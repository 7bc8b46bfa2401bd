#include "share/ShareColor.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<QColor> parse(const QString &hex)
{
    static const QRegularExpression s_sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!s_sixDigits.match(hex).hasMatch())
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

} // namespace

QColor ShareColor::hexChangeFloat(const QString &hex)
{
    return parse(hex).value_or(QColor(Qt::white));
}

QColor ShareColor::hexChangeFloat(const QString &hex, double alpha)
{
    QColor color = parse(QString(hex).remove(QLatin1Char('#'))).value_or(QColor(Qt::white));
    color.setAlphaF(float(std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0)));
    return color;
}
