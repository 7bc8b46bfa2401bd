#pragma once

#include "core/config/BVJsonModel.h"

// One module entry of main_ui.json, flattened as the shell and the screens use it. Records are
// values: every lookup builds its own, so changing one never changes another.
//
// Text fields built from an entry are a null QString when the entry lacks the key (the
// defaults below are empty, non-null texts); number fields keep the JSON value as stored
// (Undefined when absent; read them with platform::json::integerValue).
class PlistModuleListModel {
public:
    // One record from a "moduleList" entry, in the documented order of filling.
    static PlistModuleListModel fromEntry(const QJsonObject &entry);

    BV_PROPERTY(QString, moduleIdStr, setModuleIdStr) { QStringLiteral("") };
    BV_PROPERTY(QString, moduleClassName, setModuleClassName) { QStringLiteral("") };
    BV_PROPERTY(QString, columnIdStr, setColumnIdStr) { QStringLiteral("") };
    BV_PROPERTY(QString, nameStr, setNameStr) { QStringLiteral("") };
    BV_PROPERTY(QString, englishNameStr, setEnglishNameStr) { QStringLiteral("") };
    BV_PROPERTY(QString, uiStr, setUiStr) { QStringLiteral("") };
    BV_PROPERTY(QString, uiType, setUiType) { QStringLiteral("") };
    BV_PROPERTY(QJsonValue, webview, setWebview) { 0 };
    BV_PROPERTY(QString, detailUIStr, setDetailUIStr) { QStringLiteral("") };
    BV_PROPERTY(QString, urlStr, setUrlStr) { QStringLiteral("") };
    BV_PROPERTY(QString, columnStr, setColumnStr) { QStringLiteral("") };
    BV_PROPERTY(QString, iconSizeStr, setIconSizeStr) { QStringLiteral("") };
    BV_PROPERTY(QString, icon_bgStr, setIcon_bgStr) { QStringLiteral("000000") };
    BV_PROPERTY(QJsonValue, is_sub, setIs_sub) { 0 };
    BV_PROPERTY(QJsonObject, mainColorDic, setMainColorDic);
    BV_PROPERTY(QJsonObject, navBarBgColorDic, setNavBarBgColorDic);
    BV_PROPERTY(bool, navBarIsBlur, setNavBarIsBlur) { true };
    BV_PROPERTY(double, navBarAlpha, setNavBarAlpha) { 0 };
    BV_PROPERTY(QJsonValue, navLeftComponent, setNavLeftComponent) { 0 };
    BV_PROPERTY(QJsonValue, navRightComponent, setNavRightComponent) { 0 };
    BV_PROPERTY(QString, navBarTitleStr, setNavBarTitleStr) { QStringLiteral("") };
    BV_PROPERTY(QString, navBarBackgroundStr, setNavBarBackgroundStr) { QStringLiteral("") };
    BV_PROPERTY(QString, navBarTitleImageName, setNavBarTitleImageName) { QStringLiteral("") };
    BV_PROPERTY(QString, openColumnStr, setOpenColumnStr) { QStringLiteral("") };
    BV_PROPERTY(QJsonObject, viewBackgroundColor, setViewBackgroundColor);
    BV_PROPERTY(double, viewPaddingBottom, setViewPaddingBottom) { 0 };
    BV_PROPERTY(bool, isOpenColumn, setIsOpenColumn) { false };
    BV_PROPERTY(QString, menuItemBgNormalAlpha, setMenuItemBgNormalAlpha) { QStringLiteral("") };
    BV_PROPERTY(QString, menuItemBgNormalColor, setMenuItemBgNormalColor) { QStringLiteral("") };
    BV_PROPERTY(QString, menuItemBgPressAlpha, setMenuItemBgPressAlpha) { QStringLiteral("") };
    BV_PROPERTY(QString, menuItemBgPressColor, setMenuItemBgPressColor) { QStringLiteral("") };
    BV_PROPERTY(QJsonObject, modelInitDic, setModelInitDic);
};
