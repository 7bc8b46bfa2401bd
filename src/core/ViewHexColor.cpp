#include "core/ViewHexColor.h"

#include <algorithm>

namespace {

// The leading hexadecimal digits of a pair (after blanks), as a scanner would read them.
int pairValue(QStringView pair)
{
    int i = 0;
    while (i < pair.size() && pair[i].isSpace())
        ++i;
    int value = 0;
    for (; i < pair.size(); ++i) {
        const char16_t c = pair[i].unicode();
        int v = -1;
        if (c >= u'0' && c <= u'9')
            v = c - u'0';
        else if (c >= u'a' && c <= u'f')
            v = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            v = c - u'A' + 10;
        if (v < 0)
            break;
        value = value * 16 + v;
    }
    return value;
}

QColor fromPairs(const QString &hex, double alpha)
{
    if (hex.size() < 6)
        return {};
    const QStringView view(hex);
    return QColor::fromRgbF(float(pairValue(view.mid(0, 2)) / 255.0), float(pairValue(view.mid(2, 2)) / 255.0),
                            float(pairValue(view.mid(4, 2)) / 255.0), float(alpha));
}

} // namespace

QColor ViewHexColor::hexChangeFloat(const QString &hex)
{
    return fromPairs(hex, 1.0);
}

QColor ViewHexColor::hexChangeFloat(const QString &hex, double alpha)
{
    QString cleaned = hex;
    cleaned.remove(u'#');
    return fromPairs(cleaned, std::clamp(alpha, 0.0, 1.0));
}
