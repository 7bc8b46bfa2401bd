#pragma once

#include <QtGui/QFont>
#include <QtCore/QString>

namespace ui {

// Fonts in points (1 point = 1 logical pixel of the window). Every family falls back to
// "Noto Sans CJK SC" so Chinese and Latin texts render and measure the same on every machine;
// "Helvetica", "Arial", "PingFang SC" and their weight variants ("Helvetica-Bold") map to it.
// Sizes are kept as whole pixel sizes (a fractional size rounds to the nearest point).
class Font {
public:
    static QString defaultFamily();
    static QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(qreal size);
    static QFont fontWithName(const QString &name, qreal size);
    // A font made elsewhere (QFont(family, pointSize)) in this system's terms: its point size
    // taken as points of the window, its family mapped as above.
    static QFont normalized(const QFont &font);
    // The size in points.
    static qreal pointSize(const QFont &font);
};

} // namespace ui
