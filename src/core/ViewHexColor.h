#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// The views' own hexadecimal colour reading (the configuration's colours use UIColorExtend,
// which falls back to white instead).
class ViewHexColor {
public:
    // Three pairs of hexadecimal digits (red, green, blue) from the start of the text, alpha 1;
    // no "#" removal; characters after the sixth are ignored. A text shorter than six characters
    // gives an invalid colour.
    static QColor hexChangeFloat(const QString &hex);
    // The same after removing every "#", with the alpha clamped to 0 ... 1.
    static QColor hexChangeFloat(const QString &hex, double alpha);
};
