/*
 * Fills each list-style model class from its JSON object with one BV_MAP per property, so every
 * key is looked up under the property's own name. Nested colour, divider, column, slide, text,
 * picture, corner, extension and layout objects are built through fromJson as each parent key is
 * reached, starting from BVListConfig at the root.
 */
#include "core/config/BVListConfig.h"

// Every property is assigned on each call, so mapping a second object resets any key it lacks to
// the zero value instead of keeping the earlier one.
void BVComponentCfg::mapJson(const QJsonObject &object)
{
    BV_MAP(object, id_s);
    BV_MAP(object, name);
    BV_MAP(object, itemName);
    BV_MAP(object, itemCount);
}

void BVDivider::mapJson(const QJsonObject &object)
{
    BV_MAP(object, height);
    BV_MAP(object, bg);
    BV_MAP(object, marginLeft);
    BV_MAP(object, marginRight);
}

void BVColumn::mapJson(const QJsonObject &object)
{
    BV_MAP(object, height);
    BV_MAP(object, bg);
    BV_MAP(object, cursorType);
    BV_MAP(object, cursorColor);
    BV_MAP(object, textNorColor);
    BV_MAP(object, textCurColor);
    BV_MAP(object, isSplit);
    BV_MAP(object, textSize);
    BV_MAP(object, space);
    BV_MAP(object, isVisiable);
}

void BVText::mapJson(const QJsonObject &object)
{
    BV_MAP(object, isVisiable);
    BV_MAP(object, textColor);
    BV_MAP(object, textSize);
    BV_MAP(object, lineNum);
}

void BVIndexPic::mapJson(const QJsonObject &object)
{
    BV_MAP(object, isVisiable);
    BV_MAP(object, width);
    BV_MAP(object, height);
    BV_MAP(object, whScale);
}

void BVCorner::mapJson(const QJsonObject &object)
{
    BV_MAP(object, icon);
    BV_MAP(object, onFather);
    BV_MAP(object, fatherScale);
    BV_MAP(object, hwScale);
    BV_MAP(object, position);
    BV_MAP(object, marginTop);
    BV_MAP(object, marginBottom);
    BV_MAP(object, marginLeft);
    BV_MAP(object, marginRight);
    BV_MAP(object, text);
    BV_MAP(object, key);
    BV_MAP(object, textSize);
    BV_MAP(object, textColor);
    BV_MAP(object, textDirection);
    BV_MAP(object, superscript_id);
}

// Each corner is a separate key; a corner key that is absent or not an object leaves that slot
// null while the others are still filled.
void BVCorners::mapJson(const QJsonObject &object)
{
    BV_MAP(object, showType);
    BV_MAP(object, corner1);
    BV_MAP(object, corner2);
    BV_MAP(object, corner3);
    BV_MAP(object, corner4);
}

void BVExtend::mapJson(const QJsonObject &object)
{
    BV_MAP(object, text);
    BV_MAP(object, key);
    BV_MAP(object, icon);
    BV_MAP(object, textSize);
    BV_MAP(object, textColor);
}

void BVExtends::mapJson(const QJsonObject &object)
{
    BV_MAP(object, extend1);
    BV_MAP(object, extend2);
    BV_MAP(object, extend3);
}

void BVAdvanced::mapJson(const QJsonObject &object)
{
    BV_MAP(object, type);
    BV_MAP(object, isVisiable);
    BV_MAP(object, key);
    BV_MAP(object, style);
}

// The margins and sizes go through the text overload, so an array or object there gives a null
// text, not 0.
void BVExtendFeild::mapJson(const QJsonObject &object)
{
    BV_MAP(object, marginLeft);
    BV_MAP(object, marginRight);
    BV_MAP(object, iconTextSpace);
    BV_MAP(object, textSize);
    BV_MAP(object, iconHeight);
    BV_MAP(object, key);
    BV_MAP(object, text);
    BV_MAP(object, icon);
    BV_MAP(object, type);
    BV_MAP(object, dateFormat);
    BV_MAP(object, style);
    BV_MAP(object, indexContent);
    BV_MAP(object, textColor);
}

// left and right are arrays: a non-array gives an empty list, and non-object elements are skipped,
// so a two-element array holding one object and one number yields one field.
void BVExtendLine::mapJson(const QJsonObject &object)
{
    BV_MAP(object, marginTop);
    BV_MAP(object, marginBottom);
    BV_MAP(object, paddingTop);
    BV_MAP(object, paddingBottom);
    BV_MAP(object, marginLeft);
    BV_MAP(object, marginRight);
    BV_MAP(object, lineNum);
    BV_MAP(object, left);
    BV_MAP(object, right);
}

void BVExtendLayout::mapJson(const QJsonObject &object)
{
    BV_MAP(object, showType);
    BV_MAP(object, down);
    BV_MAP(object, up);
}

// The order of these calls does not matter, because each reads a distinct key and writes a
// distinct member.
void BVListConfig::mapJson(const QJsonObject &object)
{
    BV_MAP(object, components);
    BV_MAP(object, cursorColor);
    BV_MAP(object, style);
    BV_MAP(object, eachLineCount);
    BV_MAP(object, itemNorBg);
    BV_MAP(object, itemPreBg);
    BV_MAP(object, divider);
    BV_MAP(object, itemMarginLeft);
    BV_MAP(object, itemMarginRight);
    BV_MAP(object, listPaddingTop);
    BV_MAP(object, itemPaddingLeft);
    BV_MAP(object, itemPaddingRight);
    BV_MAP(object, itemPaddingTop);
    BV_MAP(object, itemPaddingBottom);
    BV_MAP(object, column);
    // slide is mapped with BVSlide, the same class that main_ui uses for its menu slide.
    BV_MAP(object, slide);
    BV_MAP(object, title);
    BV_MAP(object, brief);
    BV_MAP(object, indexPic);
    BV_MAP(object, corners);
    BV_MAP(object, extend);
    BV_MAP(object, advanced);
    BV_MAP(object, extendLayout);
}
