/*
 * Declares the typed model of system.json: a root BVAppConfig that holds seven section models by
 * shared pointer. Each section is a BVJsonModel whose mapJson fills its BV_PROPERTY fields from
 * one object. Numeric and boolean fields carry brace initialisers of zero or false. BVSharekey
 * also offers a fresh read of the share section and checks of which platforms have keys set.
 */
#pragma once

#include "core/config/BVColor.h"
#include "core/config/BVJsonModel.h"

// The typed form of system.json. Small model classes share this file with their root.

class BVAppInfo : public BVJsonModel {
public:
    // The file's key "id" fills id_int; a key "id_int" in the file is not read.
    void mapJson(const QJsonObject &object) override;

    // qint64, so large ids from the file keep their full range.
    BV_PROPERTY(qint64, id_int, setId_int) { 0 };
    BV_PROPERTY(QString, guid, setGuid);
    BV_PROPERTY(QString, name, setName);
    // debug and clientType are integers, not booleans or text.
    BV_PROPERTY(qint64, debug, setDebug) { 0 };
    BV_PROPERTY(qint64, clientType, setClientType) { 0 };
    BV_PROPERTY(QString, bvVersion, setBvVersion);
    BV_PROPERTY(QString, mainUI, setMainUI);
    BV_PROPERTY(QString, shareUrl, setShareUrl);
    BV_PROPERTY(QString, updateUrl, setUpdateUrl);
    BV_PROPERTY(QString, siteId, setSiteId);
    BV_PROPERTY(QString, sortId, setSortId);
    BV_PROPERTY(QString, city, setCity);
    BV_PROPERTY(QString, copyright, setCopyright);
    BV_PROPERTY(QString, rcAppKey, setRcAppKey);
};

class BVSplash : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // An integer code, not a boolean.
    BV_PROPERTY(qint64, splashFinishAnim, setSplashFinishAnim) { 0 };
    BV_PROPERTY(QString, splashCopyRightText, setSplashCopyRightText);
    // A double, so fractional sizes such as 13.5 keep their fraction.
    BV_PROPERTY(double, splashCopyRightTextSize, setSplashCopyRightTextSize) { 0 };
    // Parsed into a BVColor model instead of being kept as hex text.
    BV_PROPERTY(std::shared_ptr<BVColor>, splashCopyRightTextColor, setSplashCopyRightTextColor);
};

class BVGuide : public BVJsonModel {
public:
    // Five fields; the two colours become BVColor models.
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, guideIndexContent, setGuideIndexContent);
    BV_PROPERTY(std::shared_ptr<BVColor>, guideIndexNorColor, setGuideIndexNorColor);
    BV_PROPERTY(std::shared_ptr<BVColor>, guideIndexCurColor, setGuideIndexCurColor);
    BV_PROPERTY(qint64, guideType, setGuideType) { 0 };
    BV_PROPERTY(qint64, guideForgroundAnim, setGuideForgroundAnim) { 0 };
};

class BVPushKey : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, avAppId, setAvAppId);
    BV_PROPERTY(QString, avAppKey, setAvAppKey);
};

class BVSharekey : public BVJsonModel {
public:
    // Reads ten keys: wxLogin as a bool and the rest as text.
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, wxAppId, setWxAppId);
    BV_PROPERTY(QString, wxAppSecret, setWxAppSecret);
    BV_PROPERTY(bool, wxLogin, setWxLogin) { false };
    BV_PROPERTY(QString, qAppId, setQAppId);
    BV_PROPERTY(QString, qAppKey, setQAppKey);
    BV_PROPERTY(QString, tencentWeiboAppKey, setTencentWeiboAppKey);
    BV_PROPERTY(QString, tencentWeiboAppSecret, setTencentWeiboAppSecret);
    BV_PROPERTY(QString, sinaWeiboAppKey, setSinaWeiboAppKey);
    BV_PROPERTY(QString, sinaWeiboAppSecret, setSinaWeiboAppSecret);
    BV_PROPERTY(QString, redirectUrl, setRedirectUrl);

public:
    // The package's "shareKey" section as it reads now; every key is empty when the section is
    // missing or no object, and a key whose value is no text, number or boolean reads as empty.
    static BVSharekey current();

    // What each platform needs configured: Sina Weibo its key and secret, WeChat and QQ their
    // app ids.
    bool hasSinaWeibo() const { return !m_sinaWeiboAppKey.isEmpty() && !m_sinaWeiboAppSecret.isEmpty(); }
    // Only the app id is tested; wxAppSecret may still be empty.
    bool hasWeChat() const { return !m_wxAppId.isEmpty(); }
    // Likewise only qAppId; qAppKey is not checked.
    bool hasQQ() const { return !m_qAppId.isEmpty(); }
};

class BVExtras : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // The six switches start false; mapJson reads each one under its own name.
    BV_PROPERTY(bool, weatherInSetting, setWeatherInSetting) { false };
    BV_PROPERTY(bool, uCenterInSetting, setUCenterInSetting) { false };
    BV_PROPERTY(bool, favoritesInSetting, setFavoritesInSetting) { false };
    BV_PROPERTY(bool, bgManagerInSetting, setBgManagerInSetting) { false };
    BV_PROPERTY(bool, uCenterInMenu, setUCenterInMenu) { false };
    BV_PROPERTY(bool, favoritesInMenu, setFavoritesInMenu) { false };
};

class BVSeekHelp : public BVJsonModel {
public:
    // Fourteen address fields, each read under its own property name.
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, createCommentUrl, setCreateCommentUrl);
    BV_PROPERTY(QString, createHelpUrl, setCreateHelpUrl);
    BV_PROPERTY(QString, createJointUrl, setCreateJointUrl);
    BV_PROPERTY(QString, deleteHelpUrl, setDeleteHelpUrl);
    BV_PROPERTY(QString, deleteJointUrl, setDeleteJointUrl);
    BV_PROPERTY(QString, helpDetailUrl, setHelpDetailUrl);
    BV_PROPERTY(QString, listCommnetsCountUrl, setListCommnetsCountUrl);
    BV_PROPERTY(QString, listCommnetsUrl, setListCommnetsUrl);
    BV_PROPERTY(QString, listHelpCountUrl, setListHelpCountUrl);
    BV_PROPERTY(QString, listHelpUrl, setListHelpUrl);
    BV_PROPERTY(QString, listJointCountUrl, setListJointCountUrl);
    BV_PROPERTY(QString, listJointUrl, setListJointUrl);
    BV_PROPERTY(QString, myCommentsCountUrl, setMyCommentsCountUrl);
    BV_PROPERTY(QString, myCommentsUrl, setMyCommentsUrl);
};

class BVWeather : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, cityListUrl, setCityListUrl);
    BV_PROPERTY(QString, detailUrl, setDetailUrl);
};

class BVAPI : public BVJsonModel {
public:
    // Maps clientApi as text, and seekHelp and weather into their own models.
    void mapJson(const QJsonObject &object) override;

    BV_PROPERTY(QString, clientApi, setClientApi);
    BV_PROPERTY(std::shared_ptr<BVSeekHelp>, seekHelp, setSeekHelp);
    BV_PROPERTY(std::shared_ptr<BVWeather>, weather, setWeather);
};

// The whole of system.json.
class BVAppConfig : public BVJsonModel {
public:
    // Maps each of the seven sections into its own model.
    void mapJson(const QJsonObject &object) override;

    // The sections are shared through shared_ptr, so a section handed out stays valid after the
    // root drops or replaces it.
    BV_PROPERTY(std::shared_ptr<BVAppInfo>, appInfo, setAppInfo);
    BV_PROPERTY(std::shared_ptr<BVSplash>, splash, setSplash);
    BV_PROPERTY(std::shared_ptr<BVGuide>, guide, setGuide);
    BV_PROPERTY(std::shared_ptr<BVPushKey>, push, setPush);
    BV_PROPERTY(std::shared_ptr<BVSharekey>, shareKey, setShareKey);
    BV_PROPERTY(std::shared_ptr<BVExtras>, extras, setExtras);
    BV_PROPERTY(std::shared_ptr<BVAPI>, api, setApi);
};
