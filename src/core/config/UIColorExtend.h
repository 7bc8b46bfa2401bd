#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// Colours from the hex texts of the configuration files and of the code ("f0f0f0").
class UIColorExtend {
public:
    // Six hex digits RRGGBB, any "#" anywhere ignored; fully opaque. Any other length gives white.
    static QColor hexChangeFloat(const QString &hex);
    // As above with the alpha clamped to 0...1; any other length gives opaque white whatever the alpha.
    static QColor hexChangeFloat(const QString &hex, double alpha);
    // 0xRRGGBB with alpha 0.5.
    static QColor colorWithHex(quint32 value);
};
