#pragma once

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtGui/QColor>

// The list-style dictionaries read through the program's tolerant readers (platform/storage/Json.h): a
// missing number is 0, a missing flag false, a missing dictionary or array empty.
namespace lists::style {

// The style files' numbers are single precision.
inline double number(const QJsonObject &object, const QString &key)
{
    return platform::json::singlePrecisionNumber(object, key);
}
inline qint64 integer(const QJsonObject &object, const QString &key) { return platform::json::integer(object, key); }
inline bool flag(const QJsonObject &object, const QString &key) { return platform::json::flag(object, key); }
inline QJsonObject object(const QJsonObject &object, const QString &key) { return platform::json::object(object, key); }
inline QJsonArray array(const QJsonObject &object, const QString &key) { return platform::json::array(object, key); }
// The "%@" text of a value; empty when absent or null.
inline QString text(const QJsonValue &value) { return platform::json::textOrEmpty(value); }
// The width list cells measure against: the main screen's.
double screenWidth();

} // namespace lists::style

// A list style (a module's list-style file, or a component's own style) read once, with the
// values a missing key gives. The cells and the list screen read these members, never the keys.
struct ListStyle {
    struct Divider {
        double marginLeft { 0 };
        double marginRight { 0 };
        double height { 0 };
        // "bg": without "alpha" the divider is transparent, as the style files have it.
        QColor colour;
    };
    struct Title {
        // "textColor": without "alpha" the title is transparent, as the style files have it.
        QColor colour;
        double textSize { 0 };
        qint64 lineNum { 0 };
    };
    struct IndexPic {
        bool visible { false };
        double width { 0 };
        double height { 0 };
        // Read in double precision, unlike the other numbers.
        double whScale { 0 };
    };
    struct Column {
        bool present { false };   // "column" is a dictionary
        bool visible { false };   // "isVisiable"
        double height { 0 };
        qint64 cursorType { 0 };
        double textSize { 0 };
        double space { 0 };
        bool split { false };     // "isSplit"
        QJsonValue bg, textNorColor, textCurColor, cursorColor;
    };

    static ListStyle fromDictionary(const QJsonObject &dictionary);

    // The dictionary the style was read from.
    QJsonObject dictionary;
    // "style": how a cell arranges its title and pictures.
    qint64 arrangement { 0 };
    double listPaddingTop { 0 };
    double itemMarginLeft { 0 };
    double itemMarginRight { 0 };
    double itemPaddingTop { 0 };
    double itemPaddingLeft { 0 };
    double itemPaddingBottom { 0 };
    double itemPaddingRight { 0 };
    // The panel's colour or picture dictionaries, normal and touched.
    QJsonValue itemNorBg;
    QJsonValue itemPreBg;
    Divider divider;
    Title title;
    IndexPic indexPic;
    Column column;
    QJsonObject extendLayout;
    QJsonValue corners;
    QJsonArray components;
};

// A carousel component's "slide" style read once.
struct SlideStyle {
    static SlideStyle fromDictionary(const QJsonObject &dictionary);

    QJsonObject dictionary;
    double marginLeft { 0 };
    double marginRight { 0 };
    double marginTop { 0 };
    double marginBottom { 0 };
    double whScale { 0 };
    double textSize { 0 };
    double rollTime { 0 };
    bool roll { false };        // "isRoll"
    QString indexContent;       // "NULL": no page indicator; "NUM": page numbers; else dots
    // Colour dictionaries: the title, the indicator's other pages and its current page.
    QJsonValue textColor;
    QJsonValue indexNorBg;
    QJsonValue indexCurBg;

    // The carousel's height at `width`: the margins and the picture at its ratio.
    double heightForWidth(double width) const { return marginTop + marginBottom + whScale * (width - marginLeft - marginRight); }
};

// One field of an extension row ("left" or "right" of a row of "extendLayout") read once.
struct ExtensionFieldStyle {
    static ExtensionFieldStyle fromDictionary(const QJsonObject &dictionary);

    qint64 type { 0 };          // 2 price, 3 date, 4 empty, else text
    double textSize { 0 };
    QJsonValue textColor;       // a colour dictionary
    double marginLeft { 0 };
    double marginRight { 0 };
    double iconHeight { 0 };
    double iconTextSpace { 0 };
    QString icon;
    QString text;               // shown before the value
    QString indexContent;       // shown between the text and the value
    QString key;                // the item's extension value shown
    QString dateFormat;
    qint64 priceStyle { 0 };    // "style" of a price field
};
