#include "core/config/UIColorExtend.h"

#include <algorithm>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a pair of characters as a hex number; reading stops at the first non-digit, so "1z"
// is 1 and "z1" is 0.
int readPair(QStringView pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QColor UIColorExtend::hexChangeFloat(const QString &hex)
{
    return hexChangeFloat(hex, 1.0);
}

QColor UIColorExtend::hexChangeFloat(const QString &hex, double alpha)
{
    QString digits = hex;
    digits.remove(u'#');
    if (digits.size() != 6)
        return QColor::fromRgbF(1, 1, 1, 1);
    const QStringView view(digits);
    const float a = float(std::clamp(alpha, 0.0, 1.0));
    return QColor::fromRgbF(readPair(view.mid(0, 2)) / 255.0f, readPair(view.mid(2, 2)) / 255.0f,
                            readPair(view.mid(4, 2)) / 255.0f, a);
}

QColor UIColorExtend::colorWithHex(quint32 value)
{
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                            (value & 0xFF) / 255.0f, 0.5f);
}
