#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// Hex colours of the share panel and the other share views.
class ShareColor {
public:
    // Six hexadecimal digits RRGGBB without "#": the opaque colour. Any other text gives white.
    static QColor hexChangeFloat(const QString &hex);
    // Every "#" removed first; the alpha clamped to 0...1. Any other text gives white at that alpha.
    static QColor hexChangeFloat(const QString &hex, double alpha);
};
