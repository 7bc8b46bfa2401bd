#pragma once

#include "core/config/PlistModuleListModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <optional>

namespace ui {
class View;
}

// A colour made from a colour object: a plain colour, or a packaged image tiled as the colour.
struct ColorPattern {
    QColor color;
    QImage pattern;
    bool isPattern() const { return !pattern.isNull(); }
};

// What the background rule does to a view: set its background colour (plain or tiled), or
// put a bitmap stretched over it as its contents and leave its background colour alone.
struct BackgroundLook {
    enum class Kind { Colour, Contents };
    Kind kind = Kind::Colour;
    ColorPattern colour;
    QImage contents;
};

// A colour dictionary of the configuration ({"color": "3b9ac6", "alpha": 0.9, "drawable":
// "bar.png", "isRepeat": 1}) read once into typed values.
struct ConfiguredBackground {
    // "color" at "alpha" (1 when absent or null); opaque white when the text is not a colour.
    QColor colour;
    // The same colour at alpha 1, as a navigation bar's tint takes it.
    QColor opaqueColour;
    double alpha { 1.0 };
    // Whether "color" reads as non-empty text.
    bool hasColour { false };
    // "drawable" as text ("" when absent or null); whether it was given as text.
    QString drawable;
    bool drawableIsText { false };
    // Whether a drawable is tiled as a pattern rather than stretched over the view.
    bool repeat { false };

    static ConfiguredBackground fromDictionary(const QJsonValue &colorObject);
    // Neither a colour nor a picture is named.
    bool isEmpty() const { return !hasColour && drawable.isEmpty(); }
    // The packaged picture the colour rule loads: a drawable text longer than one character.
    QString pictureName() const { return drawableIsText && drawable.size() > 1 ? drawable : QString(); }
};

// Dictionary lookups of the configuration files. Each one looks at the file again (see
// ConfigurationFiles); an absent key, an absent object on the path and null give no value
// (Undefined, "", false or 0) and nothing is reported.
class Json_Decoder {
public:
    // ConfigureFiles/<name>.json parsed, e.g. "module_12_style"; Undefined when missing.
    static QJsonValue get_configureWithFileName(const QString &name);
    static QJsonObject get_systemConfigure();
    static bool isSystemHasCollect();
    static bool isSettingHasCollect();
    static QJsonValue get_systemAppShareUrl();
    // appInfo "id" as stored: a number or a text.
    static QJsonValue get_systemAppId();
    // The formatted lookups give "(null)" for an absent key.
    static QString get_systemBrimvaleVersion();
    static QJsonValue get_systemCopyright();
    static QString get_systemGuid();
    static QString get_systemAppSortId();
    static QString get_systemAppNewSortId();
    static QString get_systemAppSiteId();
    static QJsonValue get_systemDefaultCity();
    // True only when appInfo "debug" is present, has an integer reading, and that is 0.
    static bool applicationForAppStore();
    // "debug" when appInfo "debug" reads as the integer 1, otherwise "release".
    static QString get_systemVersionType();
    static QJsonObject get_systemShareDic();
    static QJsonObject get_systemPush();
    // The "menu" object of main_ui.json.
    static QJsonObject get_mainuiConfigure();
    static bool isSystemNavIsBlur();
    // One new record per "moduleList" entry, in file order.
    static QList<PlistModuleListModel> get_modulesConfigure();
    // The first module whose id text equals the id's text; none for an absent or null id.
    static std::optional<PlistModuleListModel> get_moduleWithId(const QJsonValue &moduleId);
    static std::optional<PlistModuleListModel> get_moduleWithId(const QString &moduleId);
    // The colour rule: a drawable longer than one character gives that packaged image as a
    // pattern; otherwise "color" with "alpha" (1 when absent or null).
    static ColorPattern get_colorWithDic(const QJsonValue &colorObject);
    static ColorPattern colorPattern(const ConfiguredBackground &background);
    // The background rule for a view of that size (see BackgroundLook).
    static BackgroundLook backgroundWithDic(const QJsonValue &colorObject, const QSizeF &viewSize);
    static BackgroundLook backgroundLook(const ConfiguredBackground &background, const QSizeF &viewSize);
    // Applies the background rule to the view at its current frame size: a tiled drawable or
    // a colour becomes its background; a stretched drawable becomes its layer contents and
    // leaves the background colour as it was.
    static void set_BgColorWithDic(const QJsonValue &colorObject, ui::View &view);
    static QJsonValue get_systemRongYunAppKey();
    static QJsonValue get_systemAppName();

    // The plain colour of a colour object by the dictionary rule (drawable ignored).
    static QColor plainColorWithDic(const QJsonValue &colorObject);
    // "color" and "alpha" read directly, as the menu's tab colours are: an absent alpha is 0.
    static QColor colorAlphaWithDic(const QJsonValue &colorObject);
    // The drawable of a colour object when it is a text longer than one character, else "".
    static QString drawableOf(const QJsonValue &colorObject);
};
