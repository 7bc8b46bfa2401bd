/*
 * Builds the QFonts used for text: every font gets a whole pixel size of at least 1, turns hinting
 * off and falls back to the default family. Names such as "Helvetica-Bold" are split at the first
 * dash into a family and a style word that picks the weight and italic. Families in the mapped
 * list, and families the font database lacks, collapse to the default family alone. A family that
 * is installed leads, with the default family behind it. hasFamily keeps its answers in a static
 * table that is cleared when the database reports a change.
 */
#include "platform/text/Font.h"

#include <QtCore/QHash>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include <cmath>

namespace ui {

namespace {

// True for an empty family or one that matches the list ignoring case, so "Arial", "ARIAL" and ""
// all resolve to the default family.
bool mapsToDefault(const QString &family)
{
    static const QStringList mapped { QStringLiteral("helvetica"), QStringLiteral("helveticaneue"),
                                      QStringLiteral("helvetica neue"), QStringLiteral("arial"),
                                      QStringLiteral("arialmt"), QStringLiteral("pingfang sc"),
                                      QStringLiteral("pingfangsc"), QStringLiteral("heiti sc"),
                                      QStringLiteral("stheitisc"), QStringLiteral("system"),
                                      QStringLiteral(".sfuitext"), QStringLiteral("sans-serif") };
    return family.isEmpty() || mapped.contains(family.toLower());
}

// Whether the font database has the family. Asking the database resolves aliases through
// fontconfig on every call, which is far dearer than the text layout it serves; the answers are
// kept until the database changes (application fonts added or removed).
bool hasFamily(const QString &family)
{
    static QHash<QString, bool> known;
    static bool watching = false;
    if (!watching && qGuiApp) {
        watching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { known.clear(); });
    }
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

// Rounds half away from zero with a floor of 1: 14.5 gives 15, 0.4 gives 1 rather than a zero
// pixel size.
int pixelsFor(qreal size)
{
    return std::max(1, int(std::lround(size)));
}

} // namespace

QString Font::defaultFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QFont Font::systemFont(qreal size, QFont::Weight weight)
{
    QFont font(defaultFamily());
    font.setPixelSize(pixelsFor(size));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont Font::boldSystemFont(qreal size)
{
    return systemFont(size, QFont::Bold);
}

QFont Font::fontWithName(const QString &name, qreal size)
{
    // Example: "Arial-BoldItalic" at 14.6 gives family "Arial", Bold, italic and 15 px. A name
    // without a dash, or with one only at index 0, is kept whole as the family with Normal weight.
    QString family = name;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    const int dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0) {
        family = name.left(dash);
        const QString style = name.mid(dash + 1).toLower();
        if (style.contains(QLatin1String("bold")))
            weight = QFont::Bold;
        else if (style.contains(QLatin1String("medium")) || style.contains(QLatin1String("semibold")))
            weight = QFont::Medium;
        else if (style.contains(QLatin1String("light")) || style.contains(QLatin1String("thin")))
            weight = QFont::Light;
        italic = style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
    }
    QFont font = systemFont(size, weight);
    // Without this the font keeps only the default family that systemFont set.
    if (!mapsToDefault(family) && hasFamily(family))
        font.setFamilies({ family, defaultFamily() });
    font.setItalic(italic);
    return font;
}

QFont Font::normalized(const QFont &font)
{
    QFont result = font;
    // A font built with a point size has no pixel size, so its point count becomes pixels:
    // QFont("Arial", 12) becomes 12 px. With neither size set, 17 px is used.
    if (font.pixelSize() <= 0)
        result.setPixelSize(pixelsFor(font.pointSizeF() > 0 ? font.pointSizeF() : 17));
    const QString family = font.family();
    if (family == defaultFamily() || mapsToDefault(family) || !hasFamily(family))
        result.setFamilies({ defaultFamily() });
    else
        result.setFamilies({ family, defaultFamily() });
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

// Reads the pixel size when one is set, else the point size, so fonts from normalized and from
// elsewhere both report a number.
qreal Font::pointSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

} // namespace ui
