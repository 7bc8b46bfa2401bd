#pragma once

#include "core/config/Json_Decoder.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtGui/QColor>

// The configured kinds of the top bar's buttons ("navLeftComponent", "navRightComponent").
enum class LeftButtonKind {
    None = 0,    // hidden
    Weather = 1, // the weather widget; opens the weather screen
    Menu = 2,    // the drawer menu
    Back = 3,
    Other,       // a value without a meaning: the button is left as built
};
enum class RightButtonKind {
    None = 0,       // hidden
    UserCenter = 1, // the member's avatar; opens the user centre
    Settings = 2,
    Other,
};

// Reading the configuration's colour dictionaries and keys: names kept for the base screen, each
// a reader of platform/storage/Json.h.
namespace chromejson {
// The text form of the value under `key`, empty when it is missing or null.
QString textOf(const QJsonObject &dic, const QString &key);
// The dictionary's "alpha", 1 when it is missing or null.
double alphaOf(const QJsonObject &dic);
// Whether the value is present and reads as non-empty text.
bool presentNotEmpty(const QJsonValue &value);
} // namespace chromejson

LeftButtonKind leftButtonKindOf(const QJsonValue &value);
RightButtonKind rightButtonKindOf(const QJsonValue &value);

// The top bar and theme of one module, read from the main-UI configuration once, as a value
// without views: its title (text or packaged image), button kinds, the bar's background with the
// configured blur, the background of the screen, and the module's theme colour (navColor) with
// its hex text (which article pages take as text). A screen applies it with
// QBCommonViewController::applyChrome.
struct ModuleChrome {
    struct Title {
        QString text;
        QString imageName; // a packaged image; wins over the text when set
        bool isEmpty() const { return text.isEmpty() && imageName.isEmpty(); }
    };

    // The module's id; a null id is the main UI's own chrome (no module).
    QString moduleId;
    // Whether the module was found (a null id counts as found).
    bool found { false };
    Title title;
    LeftButtonKind left { LeftButtonKind::None };
    RightButtonKind right { RightButtonKind::None };
    // The module's own bar background, empty when the bar takes the theme's.
    ConfiguredBackground barBackground;
    bool barBlur { false };
    // The main UI's bar background and main colour: the theme a bar without its own colour takes.
    ConfiguredBackground themeBarBackground;
    ConfiguredBackground themeMainColor;
    // The screen's background.
    ConfiguredBackground viewBackground;
    // The theme colour of the module and its hex text, as the bar is painted.
    QColor navColor;
    QString navColorString;

    static ModuleChrome forModule(const QString &moduleId);
    // Whether the bar takes the module's own colour dictionary (a colour or a picture is set).
    bool hasOwnBarBackground() const;
};
