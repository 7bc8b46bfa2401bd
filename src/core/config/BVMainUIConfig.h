/*
 * Declares the typed model of main_ui.json as BVJsonModel classes rooted at BVMainUIConfig, which
 * holds one BVMenu and a list of BVModule. Each class declares its properties with BV_PROPERTY and
 * maps them in its mapJson, so the property name is the JSON key. Nested objects are shared
 * pointers that stay null when absent or not objects. BVConfig keeps the menu and module list and
 * reads the menu's navBar and mainColor to choose a theme colour.
 */
#pragma once

#include "core/config/BVColor.h"
#include "core/config/BVJsonModel.h"

// The typed form of main_ui.json. Small model classes share this file with their root.

class BVTitleContent : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, text, setText);
    BV_PROPERTY(QString, drawable, setDrawable);
    // An integer, while drawableWHScale beside it is a double.
    BV_PROPERTY(qint64, drawableHeight, setDrawableHeight) { 0 };
    BV_PROPERTY(double, drawableWHScale, setDrawableWHScale) { 0 };
};

class BVNavBar : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(qint64, height, setHeight) { 0 };
    BV_PROPERTY(bool, isBlur, setIsBlur) { false };
    // The first candidate of BVConfig's theme getters when this navBar is the menu's.
    BV_PROPERTY(std::shared_ptr<BVColor>, bg, setBg);
    BV_PROPERTY(std::shared_ptr<BVTitleContent>, titleContent, setTitleContent);
    // Plain integers; 0 when the key is absent or not a scalar.
    BV_PROPERTY(qint64, navLeftComponent, setNavLeftComponent) { 0 };
    BV_PROPERTY(qint64, navRightComponent, setNavRightComponent) { 0 };
};

class BVHomeBg : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, drawable, setDrawable);
    BV_PROPERTY(bool, isRepeat, setIsRepeat) { false };
    BV_PROPERTY(QString, url, setUrl);
    // Text or integer in the file, kept as text.
    BV_PROPERTY(QString, img_id, setImg_id);
};

class BVSlide : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, textColor, setTextColor);
    BV_PROPERTY(bool, isRoll, setIsRoll) { false };
    BV_PROPERTY(qint64, rollTime, setRollTime) { 0 };
    BV_PROPERTY(double, whScale, setWhScale) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, indexNorBg, setIndexNorBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, indexCurBg, setIndexCurBg);
    BV_PROPERTY(QString, indexContent, setIndexContent);
    BV_PROPERTY(qint64, marginRight, setMarginRight) { 0 };
    BV_PROPERTY(qint64, marginLeft, setMarginLeft) { 0 };
    BV_PROPERTY(qint64, marginBottom, setMarginBottom) { 0 };
    BV_PROPERTY(qint64, marginTop, setMarginTop) { 0 };
    // An integer read straight from the file; nothing in the mapping ties it to any list length.
    BV_PROPERTY(qint64, count, setCount) { 0 };
    BV_PROPERTY(bool, isVisiable, setIsVisiable) { false };
};

// One entry of "moduleList" (and the menu's "more" entry).
class BVModule : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Declared but never filled: the file's key is "id", which the model does not map.
    BV_PROPERTY(QString, id_s, setId_s);
    // Every identifier of a module is kept as text, including tplId at the end.
    BV_PROPERTY(QString, cId, setCId);
    BV_PROPERTY(QString, name, setName);
    BV_PROPERTY(QString, eName, setEName);
    BV_PROPERTY(QString, uiType, setUiType);
    BV_PROPERTY(QString, ui, setUi);
    BV_PROPERTY(QString, tujiUI, setTujiUI);
    BV_PROPERTY(QString, newsUI, setNewsUI);
    // Each colour object may be null on its own; none falls back to another during mapping.
    BV_PROPERTY(std::shared_ptr<BVColor>, textNorBg, setTextNorBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, textPreBg, setTextPreBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, layoutPreBg, setLayoutPreBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, layoutNorBg, setLayoutNorBg);
    BV_PROPERTY(std::shared_ptr<BVNavBar>, navBar, setNavBar);
    BV_PROPERTY(std::shared_ptr<BVColor>, uiBg, setUiBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, mainColor, setMainColor);
    // A double, while the menu's paddings are integers.
    BV_PROPERTY(double, uiPaddingBottom, setUiPaddingBottom) { 0 };
    BV_PROPERTY(QString, tplId, setTplId);
};

class BVMenu : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(qint64, tabType, setTabType) { 0 };
    BV_PROPERTY(qint64, tabedType, setTabedType) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, tabedBg, setTabedBg);
    BV_PROPERTY(qint64, tabHeight, setTabHeight) { 0 };
    BV_PROPERTY(std::shared_ptr<BVColor>, textNorBg, setTextNorBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, textPreBg, setTextPreBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, bg, setBg);
    BV_PROPERTY(std::shared_ptr<BVColor>, dividerBg, setDividerBg);
    BV_PROPERTY(qint64, iconTextPosition, setIconTextPosition) { 0 };
    // dividerSpace and iconTextSpace are doubles, while iconHeight through layoutHeight after them
    // are integers.
    BV_PROPERTY(double, dividerSpace, setDividerSpace) { 0 };
    BV_PROPERTY(double, iconTextSpace, setIconTextSpace) { 0 };
    BV_PROPERTY(qint64, iconHeight, setIconHeight) { 0 };
    BV_PROPERTY(qint64, iconWidth, setIconWidth) { 0 };
    BV_PROPERTY(qint64, layoutWidth, setLayoutWidth) { 0 };
    BV_PROPERTY(qint64, layoutHeight, setLayoutHeight) { 0 };
    BV_PROPERTY(double, iconWHScale, setIconWHScale) { 0 };
    BV_PROPERTY(qint64, textSize, setTextSize) { 0 };
    BV_PROPERTY(bool, textIsVisiable, setTextIsVisiable) { false };
    BV_PROPERTY(qint64, slidingType, setSlidingType) { 0 };
    BV_PROPERTY(double, shadowAlpha, setShadowAlpha) { 0 };
    BV_PROPERTY(double, slidingLeftScale, setSlidingLeftScale) { 0 };
    BV_PROPERTY(double, slidingRightScale, setSlidingRightScale) { 0 };
    BV_PROPERTY(qint64, eachLineCount, setEachLineCount) { 0 };
    BV_PROPERTY(qint64, paddingTop, setPaddingTop) { 0 };
    BV_PROPERTY(qint64, paddingBottom, setPaddingBottom) { 0 };
    BV_PROPERTY(qint64, paddingLeft, setPaddingLeft) { 0 };
    BV_PROPERTY(qint64, paddingRight, setPaddingRight) { 0 };
    BV_PROPERTY(double, layoutWHScale, setLayoutWHScale) { 0 };
    BV_PROPERTY(qint64, itemWidth, setItemWidth) { 0 };
    BV_PROPERTY(qint64, itemHeight, setItemHeight) { 0 };
    BV_PROPERTY(qint64, listGravity, setListGravity) { 0 };
    BV_PROPERTY(qint64, itemGravity, setItemGravity) { 0 };
    BV_PROPERTY(qint64, itemPaddingLeft, setItemPaddingLeft) { 0 };
    // The same BVSlide class that list-style files use for their slide block.
    BV_PROPERTY(std::shared_ptr<BVSlide>, slide, setSlide);
    // A single module object, separate from the moduleList entries.
    BV_PROPERTY(std::shared_ptr<BVModule>, more, setMore);
    // BVConfig's fallback theme colour when navBar.bg is absent, and its source for the UI colour
    // when navBar.bg has no drawable.
    BV_PROPERTY(std::shared_ptr<BVColor>, mainColor, setMainColor);
    BV_PROPERTY(std::shared_ptr<BVHomeBg>, homeBg, setHomeBg);
    // Its bg is the theme colour BVConfig returns first; a menu without navBar leaves this null,
    // and the theme then comes from mainColor.
    BV_PROPERTY(std::shared_ptr<BVNavBar>, navBar, setNavBar);
};

// The whole of main_ui.json; BVConfig keeps its two parts, not this object.
class BVMainUIConfig : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // Null when main_ui has no menu object, which leaves BVConfig's theme getters with nothing to
    // return.
    BV_PROPERTY(std::shared_ptr<BVMenu>, menu, setMenu);
    // Entries keep file order; BVConfig copies this list into its own moduleList.
    BV_PROPERTY(QList<std::shared_ptr<BVModule>>, moduleList, setModuleList);
};
