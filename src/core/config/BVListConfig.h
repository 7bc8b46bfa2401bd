/*
 * Declares the typed model of a list-style file as a tree of BVJsonModel classes rooted at
 * BVListConfig. Each class lists its properties with BV_PROPERTY and fills them in the matching
 * mapJson, so a property and its JSON key share one name. Nested objects are held as shared
 * pointers that stay null when their key is absent or not an object. Arrays are held as lists of
 * shared pointers that keep only the object elements, in file order. Colour values use BVColor,
 * and the slide block reuses BVSlide from the main_ui model.
 */
#pragma once

#include "core/config/BVColor.h"
#include "core/config/BVJsonModel.h"
#include "core/config/BVMainUIConfig.h"

// The typed form of a list-style file (module_<id>_style.json). The list screens and cells read
// the file as a dictionary; this model is offered for code that wants a typed view of it.
// Small model classes share this file with their root.

class BVComponentCfg : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Filled from "id_s" only: the file's "id" is not mapped.
    BV_PROPERTY(QString, id_s, setId_s);
    BV_PROPERTY(QString, name, setName);
    BV_PROPERTY(QString, itemName, setItemName);
    // 0 when the key is absent or holds null, an array or an object.
    BV_PROPERTY(qint64, itemCount, setItemCount) { 0 };
};

class BVDivider : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Held as a double, while the margins beside it are integers.
    BV_PROPERTY(double, height, setHeight) { 0 };
    // Null when the divider has no bg object, so callers must check it before use.
    BV_PROPERTY(std::shared_ptr<BVColor>, bg, setBg);
    BV_PROPERTY(qint64, marginLeft, setMarginLeft) { 0 };
    BV_PROPERTY(qint64, marginRight, setMarginRight) { 0 };
};

class BVColumn : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // An integer here, while BVDivider keeps its height as a double.
    BV_PROPERTY(qint64, height, setHeight) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, bg, setBg);
    BV_PROPERTY(qint64, cursorType, setCursorType) { 0 };
    // The four colour objects are independent: any of them may be null while the others are set.
    BV_PROPERTY(std::shared_ptr<BVColor>, cursorColor, setCursorColor);
    BV_PROPERTY(std::shared_ptr<BVColor>, textNorColor, setTextNorColor);
    BV_PROPERTY(std::shared_ptr<BVColor>, textCurColor, setTextCurColor);
    BV_PROPERTY(bool, isSplit, setIsSplit) { false };
    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    BV_PROPERTY(qint64, space, setSpace) { 0 };
    // false both when the key is absent and when it holds a non-scalar value, so absence cannot be
    // told apart from an explicit false.
    BV_PROPERTY(bool, isVisiable, setIsVisiable) { false };
};

class BVText : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(bool, isVisiable, setIsVisiable) { false };
    BV_PROPERTY(std::shared_ptr<BVColor>, textColor, setTextColor);
    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    BV_PROPERTY(qint64, lineNum, setLineNum) { 0 };
};

class BVIndexPic : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(bool, isVisiable, setIsVisiable) { false };
    BV_PROPERTY(qint64, width, setWidth) { 0 };
    BV_PROPERTY(qint64, height, setHeight) { 0 };
    BV_PROPERTY(double, whScale, setWhScale) { 0 };
};

class BVCorner : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, icon, setIcon);
    BV_PROPERTY(qint64, onFather, setOnFather) { 0 };
    BV_PROPERTY(double, fatherScale, setFatherScale) { 0 };
    BV_PROPERTY(double, hwScale, setHwScale) { 0 };
    BV_PROPERTY(qint64, position, setPosition) { 0 };
    BV_PROPERTY(qint64, marginTop, setMarginTop) { 0 };
    BV_PROPERTY(qint64, marginBottom, setMarginBottom) { 0 };
    BV_PROPERTY(qint64, marginLeft, setMarginLeft) { 0 };
    BV_PROPERTY(qint64, marginRight, setMarginRight) { 0 };
    BV_PROPERTY(QString, text, setText);
    BV_PROPERTY(QString, key, setKey);
    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    // Null unless the corner object carries a textColor object.
    BV_PROPERTY(std::shared_ptr<BVColor>, textColor, setTextColor);
    BV_PROPERTY(qint64, textDirection, setTextDirection) { 0 };
    BV_PROPERTY(qint64, superscript_id, setSuperscript_id) { 0 };
};

class BVCorners : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // The four corner slots are filled from the keys corner1 to corner4 whatever showType holds.
    BV_PROPERTY(qint64, showType, setShowType) { 0 };
    BV_PROPERTY(std::shared_ptr<BVCorner>, corner1, setCorner1);
    BV_PROPERTY(std::shared_ptr<BVCorner>, corner2, setCorner2);
    BV_PROPERTY(std::shared_ptr<BVCorner>, corner3, setCorner3);
    BV_PROPERTY(std::shared_ptr<BVCorner>, corner4, setCorner4);
};

class BVExtend : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, text, setText);
    BV_PROPERTY(QString, key, setKey);
    BV_PROPERTY(QString, icon, setIcon);
    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, textColor, setTextColor);
};

class BVExtends : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Each extension slot is mapped from its own key and may be null on its own.
    BV_PROPERTY(std::shared_ptr<BVExtend>, extend1, setExtend1);
    BV_PROPERTY(std::shared_ptr<BVExtend>, extend2, setExtend2);
    BV_PROPERTY(std::shared_ptr<BVExtend>, extend3, setExtend3);
};

class BVAdvanced : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, type, setType);
    BV_PROPERTY(bool, isVisiable, setIsVisiable) { false };
    BV_PROPERTY(QString, key, setKey);
    BV_PROPERTY(qint64, style, setStyle) { 0 };
};

// One cell of an extension row; its sizes and margins are declared as text.
class BVExtendFeild : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, marginLeft, setMarginLeft);
    BV_PROPERTY(QString, marginRight, setMarginRight);
    BV_PROPERTY(QString, iconTextSpace, setIconTextSpace);
    BV_PROPERTY(QString, textSize, setTextSize);
    BV_PROPERTY(QString, iconHeight, setIconHeight);
    BV_PROPERTY(QString, key, setKey);
    BV_PROPERTY(QString, text, setText);
    BV_PROPERTY(QString, icon, setIcon);
    BV_PROPERTY(QString, type, setType);
    BV_PROPERTY(QString, dateFormat, setDateFormat);
    // The only integer in this class; every other scalar here is text.
    BV_PROPERTY(qint64, style, setStyle) { 0 };
    BV_PROPERTY(QString, indexContent, setIndexContent);
    BV_PROPERTY(std::shared_ptr<BVColor>, textColor, setTextColor);
};

// One extension row; its sizes and margins are declared as text.
class BVExtendLine : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, marginTop, setMarginTop);
    BV_PROPERTY(QString, marginBottom, setMarginBottom);
    BV_PROPERTY(QString, paddingTop, setPaddingTop);
    BV_PROPERTY(QString, paddingBottom, setPaddingBottom);
    BV_PROPERTY(QString, marginLeft, setMarginLeft);
    BV_PROPERTY(QString, marginRight, setMarginRight);
    // Text here, while BVText keeps its lineNum as an integer.
    BV_PROPERTY(QString, lineNum, setLineNum);
    // Entries keep file order; a file with no left array gives an empty list, not null.
    BV_PROPERTY(QList<std::shared_ptr<BVExtendFeild>>, left, setLeft);
    BV_PROPERTY(QList<std::shared_ptr<BVExtendFeild>>, right, setRight);
};

class BVExtendLayout : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Text here, while BVCorners keeps its showType as an integer.
    BV_PROPERTY(QString, showType, setShowType);
    // down and up are mapped separately, so either may be empty while the other has lines.
    BV_PROPERTY(QList<std::shared_ptr<BVExtendLine>>, down, setDown);
    BV_PROPERTY(QList<std::shared_ptr<BVExtendLine>>, up, setUp);
};

// The whole list-style file.
class BVListConfig : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Only the object elements of the components array are kept, in file order.
    BV_PROPERTY(QList<std::shared_ptr<BVComponentCfg>>, components, setComponents);
    BV_PROPERTY(std::shared_ptr<BVColor>, cursorColor, setCursorColor);
    BV_PROPERTY(qint64, style, setStyle) { 0 };
    // 0 when the key is absent or not a scalar.
    BV_PROPERTY(qint64, eachLineCount, setEachLineCount) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, itemNorBg, setItemNorBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, itemPreBg, setItemPreBg);
    BV_PROPERTY(std::shared_ptr<BVDivider>, divider, setDivider);
    BV_PROPERTY(qint64, itemMarginLeft, setItemMarginLeft) { 0 };
    BV_PROPERTY(qint64, itemMarginRight, setItemMarginRight) { 0 };
    BV_PROPERTY(qint64, listPaddingTop, setListPaddingTop) { 0 };
    BV_PROPERTY(qint64, itemPaddingLeft, setItemPaddingLeft) { 0 };
    BV_PROPERTY(qint64, itemPaddingRight, setItemPaddingRight) { 0 };
    BV_PROPERTY(qint64, itemPaddingTop, setItemPaddingTop) { 0 };
    BV_PROPERTY(qint64, itemPaddingBottom, setItemPaddingBottom) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColumn>, column, setColumn);
    BV_PROPERTY(std::shared_ptr<BVSlide>, slide, setSlide);
    // title and brief share the BVText class but come from separate keys and are separate objects.
    BV_PROPERTY(std::shared_ptr<BVText>, title, setTitle);
    BV_PROPERTY(std::shared_ptr<BVText>, brief, setBrief);
    BV_PROPERTY(std::shared_ptr<BVIndexPic>, indexPic, setIndexPic);
    BV_PROPERTY(std::shared_ptr<BVCorners>, corners, setCorners);
    // Read from the key "extend"; it holds the extension entries extend1 to extend3.
    BV_PROPERTY(std::shared_ptr<BVExtends>, extend, setExtend);
    BV_PROPERTY(std::shared_ptr<BVAdvanced>, advanced, setAdvanced);
    BV_PROPERTY(std::shared_ptr<BVExtendLayout>, extendLayout, setExtendLayout);
};
