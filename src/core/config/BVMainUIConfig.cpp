/*
 * Fills the main_ui model classes from their JSON objects with one BV_MAP per property, building
 * nested objects through fromJson as their keys are reached. BVMainUIConfig sits at the root and
 * yields the menu and the module list that BVConfig keeps.
 */
#include "core/config/BVMainUIConfig.h"

void BVTitleContent::mapJson(const QJsonObject &object)
{
    BV_MAP(object, text);
    BV_MAP(object, drawable);
    BV_MAP(object, drawableHeight);
    BV_MAP(object, drawableWHScale);
}

// When this navBar belongs to the menu, its bg is the colour that BVConfig's theme getters look at
// first.
void BVNavBar::mapJson(const QJsonObject &object)
{
    BV_MAP(object, height);
    BV_MAP(object, isBlur);
    BV_MAP(object, bg);
    BV_MAP(object, titleContent);
    BV_MAP(object, navLeftComponent);
    BV_MAP(object, navRightComponent);
}

void BVHomeBg::mapJson(const QJsonObject &object)
{
    BV_MAP(object, drawable);
    BV_MAP(object, isRepeat);
    BV_MAP(object, url);
    BV_MAP(object, img_id);
}

// Every property is assigned on each call, so an absent key resets it to zero instead of keeping
// an earlier value.
void BVSlide::mapJson(const QJsonObject &object)
{
    BV_MAP(object, textSize);
    BV_MAP(object, textColor);
    BV_MAP(object, isRoll);
    BV_MAP(object, rollTime);
    BV_MAP(object, whScale);
    BV_MAP(object, indexNorBg);
    BV_MAP(object, indexCurBg);
    BV_MAP(object, indexContent);
    BV_MAP(object, marginRight);
    BV_MAP(object, marginLeft);
    BV_MAP(object, marginBottom);
    BV_MAP(object, marginTop);
    BV_MAP(object, count);
    BV_MAP(object, isVisiable);
}

void BVModule::mapJson(const QJsonObject &object)
{
    BV_MAP(object, id_s);
    BV_MAP(object, cId);
    BV_MAP(object, name);
    BV_MAP(object, eName);
    BV_MAP(object, uiType);
    BV_MAP(object, ui);
    BV_MAP(object, tujiUI);
    BV_MAP(object, newsUI);
    BV_MAP(object, textNorBg);
    BV_MAP(object, textPreBg);
    BV_MAP(object, layoutPreBg);
    BV_MAP(object, layoutNorBg);
    // A module carries its own navBar, background and colour objects, mapped from the module's
    // keys and separate from the menu's.
    BV_MAP(object, navBar);
    BV_MAP(object, uiBg);
    BV_MAP(object, mainColor);
    BV_MAP(object, uiPaddingBottom);
    BV_MAP(object, tplId);
}

void BVMenu::mapJson(const QJsonObject &object)
{
    BV_MAP(object, tabType);
    BV_MAP(object, tabedType);
    BV_MAP(object, tabedBg);
    BV_MAP(object, tabHeight);
    BV_MAP(object, textNorBg);
    BV_MAP(object, textPreBg);
    BV_MAP(object, bg);
    BV_MAP(object, dividerBg);
    BV_MAP(object, iconTextPosition);
    BV_MAP(object, dividerSpace);
    BV_MAP(object, iconTextSpace);
    BV_MAP(object, iconHeight);
    BV_MAP(object, iconWidth);
    BV_MAP(object, layoutWidth);
    BV_MAP(object, layoutHeight);
    BV_MAP(object, iconWHScale);
    BV_MAP(object, textSize);
    BV_MAP(object, textIsVisiable);
    BV_MAP(object, slidingType);
    BV_MAP(object, shadowAlpha);
    BV_MAP(object, slidingLeftScale);
    BV_MAP(object, slidingRightScale);
    BV_MAP(object, eachLineCount);
    BV_MAP(object, paddingTop);
    BV_MAP(object, paddingBottom);
    BV_MAP(object, paddingLeft);
    BV_MAP(object, paddingRight);
    BV_MAP(object, layoutWHScale);
    BV_MAP(object, itemWidth);
    BV_MAP(object, itemHeight);
    BV_MAP(object, listGravity);
    BV_MAP(object, itemGravity);
    BV_MAP(object, itemPaddingLeft);
    BV_MAP(object, slide);
    // more is mapped with BVModule, so it has every module property but is not part of moduleList.
    BV_MAP(object, more);
    BV_MAP(object, mainColor);
    BV_MAP(object, homeBg);
    BV_MAP(object, navBar);
}

void BVMainUIConfig::mapJson(const QJsonObject &object)
{
    BV_MAP(object, menu);
    // Non-object entries in moduleList are dropped and the rest keep their file order; a missing
    // or non-array moduleList gives an empty list.
    BV_MAP(object, moduleList);
}
