/*
 * Fills the typed system.json models from parsed objects: each mapJson maps its own fields with
 * BV_MAP. The root maps its seven sections the same way into its shared_ptr model members, so one
 * call on BVAppConfig fills the whole tree. BVSharekey::current instead reads its section straight
 * from the decoder on every call.
 */
#include "core/config/BVAppConfig.h"

#include "core/config/Json_Decoder.h"

void BVAppInfo::mapJson(const QJsonObject &object)
{
    // The file's key "id" differs from the property name, so this one field is mapped by explicit
    // key instead of BV_MAP.
    mapValue(object, QStringLiteral("id"), m_id_int);
    BV_MAP(object, guid);
    BV_MAP(object, name);
    BV_MAP(object, debug);
    BV_MAP(object, clientType);
    BV_MAP(object, bvVersion);
    BV_MAP(object, mainUI);
    BV_MAP(object, shareUrl);
    BV_MAP(object, updateUrl);
    BV_MAP(object, siteId);
    BV_MAP(object, sortId);
    BV_MAP(object, city);
    BV_MAP(object, copyright);
    BV_MAP(object, rcAppKey);
}

void BVSplash::mapJson(const QJsonObject &object)
{
    BV_MAP(object, splashFinishAnim);
    BV_MAP(object, splashCopyRightText);
    BV_MAP(object, splashCopyRightTextSize);
    // The colour lands in a BVColor model, not in plain text.
    BV_MAP(object, splashCopyRightTextColor);
}

void BVGuide::mapJson(const QJsonObject &object)
{
    BV_MAP(object, guideIndexContent);
    BV_MAP(object, guideIndexNorColor);
    BV_MAP(object, guideIndexCurColor);
    BV_MAP(object, guideType);
    BV_MAP(object, guideForgroundAnim);
}

void BVPushKey::mapJson(const QJsonObject &object)
{
    BV_MAP(object, avAppId);
    BV_MAP(object, avAppKey);
}

void BVSharekey::mapJson(const QJsonObject &object)
{
    BV_MAP(object, wxAppId);
    BV_MAP(object, wxAppSecret);
    BV_MAP(object, wxLogin);
    BV_MAP(object, qAppId);
    BV_MAP(object, qAppKey);
    BV_MAP(object, tencentWeiboAppKey);
    BV_MAP(object, tencentWeiboAppSecret);
    BV_MAP(object, sinaWeiboAppKey);
    BV_MAP(object, sinaWeiboAppSecret);
    BV_MAP(object, redirectUrl);
}

BVSharekey BVSharekey::current()
{
    // Built fresh on each call, so a changed configuration shows on the next call; nothing is
    // cached.
    BVSharekey keys;
    keys.mapJson(Json_Decoder::get_systemShareDic());
    return keys;
}

void BVExtras::mapJson(const QJsonObject &object)
{
    BV_MAP(object, weatherInSetting);
    BV_MAP(object, uCenterInSetting);
    BV_MAP(object, favoritesInSetting);
    BV_MAP(object, bgManagerInSetting);
    BV_MAP(object, uCenterInMenu);
    BV_MAP(object, favoritesInMenu);
}

void BVSeekHelp::mapJson(const QJsonObject &object)
{
    BV_MAP(object, createCommentUrl);
    BV_MAP(object, createHelpUrl);
    BV_MAP(object, createJointUrl);
    BV_MAP(object, deleteHelpUrl);
    BV_MAP(object, deleteJointUrl);
    BV_MAP(object, helpDetailUrl);
    BV_MAP(object, listCommnetsCountUrl);
    BV_MAP(object, listCommnetsUrl);
    BV_MAP(object, listHelpCountUrl);
    BV_MAP(object, listHelpUrl);
    BV_MAP(object, listJointCountUrl);
    BV_MAP(object, listJointUrl);
    BV_MAP(object, myCommentsCountUrl);
    BV_MAP(object, myCommentsUrl);
}

void BVWeather::mapJson(const QJsonObject &object)
{
    BV_MAP(object, cityListUrl);
    BV_MAP(object, detailUrl);
}

void BVAPI::mapJson(const QJsonObject &object)
{
    // clientApi stays text, while seekHelp and weather map into their own models.
    BV_MAP(object, clientApi);
    BV_MAP(object, seekHelp);
    BV_MAP(object, weather);
}

void BVAppConfig::mapJson(const QJsonObject &object)
{
    BV_MAP(object, appInfo);
    BV_MAP(object, splash);
    BV_MAP(object, guide);
    BV_MAP(object, push);
    BV_MAP(object, shareKey);
    BV_MAP(object, extras);
    BV_MAP(object, api);
}
