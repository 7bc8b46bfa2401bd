/*
 * Builds one module record from a moduleList entry of main_ui.json by copying selected keys, some
 * nested under navBar, into the record's fields; fields not filled here keep their header
 * defaults. The entry itself is stored whole in modelInitDic, so screens can read keys that are
 * not flattened.
 */
#include "core/config/PlistModuleListModel.h"

#include "platform/storage/Json.h"

namespace json = platform::json;

namespace {

// A number as stored: absent or null give no value.
QJsonValue storedNumber(const QJsonValue &value)
{
    // Replaces the field's default of 0, so an entry without the key yields Undefined rather than
    // 0.
    return json::hasValue(value) ? value : QJsonValue(QJsonValue::Undefined);
}

} // namespace

PlistModuleListModel PlistModuleListModel::fromEntry(const QJsonObject &entry)
{
    PlistModuleListModel record;
    // id and cId go through json::text while the other texts use textOrEmpty.
    record.m_moduleIdStr = json::text(entry.value(QLatin1String("id")));
    record.m_columnIdStr = json::text(entry.value(QLatin1String("cId")));
    record.m_nameStr = json::textOrEmpty(entry.value(QLatin1String("name")));
    record.m_englishNameStr = json::textOrEmpty(entry.value(QLatin1String("eName")));
    record.m_uiStr = json::textOrEmpty(entry.value(QLatin1String("ui")));
    record.m_detailUIStr = json::textOrEmpty(entry.value(QLatin1String("newsUI")));
    record.m_uiType = json::textOrEmpty(entry.value(QLatin1String("uiType")));
    record.m_viewPaddingBottom = json::singlePrecision(entry.value(QLatin1String("uiPaddingBottom")));

    const QJsonValue navBar = entry.value(QLatin1String("navBar"));
    // When navBar is absent or not an object, every lookup under it finds nothing, so these fields
    // come out empty, false or Undefined.
    record.m_navBarTitleStr = json::textOrEmpty(json::valueForKeyPath(navBar, QStringLiteral("titleContent.text")));
    record.m_navBarTitleImageName =
        json::textOrEmpty(json::valueForKeyPath(navBar, QStringLiteral("titleContent.drawable")));
    record.m_navBarBgColorDic = json::objectOf(json::valueForKeyPath(navBar, QStringLiteral("bg")));
    // bg is kept whole above; its alpha is also read on its own as a number.
    record.m_navBarAlpha = json::singlePrecision(json::valueForKeyPath(navBar, QStringLiteral("bg.alpha")));
    record.m_navBarIsBlur = json::boolValue(json::valueForKeyPath(navBar, QStringLiteral("isBlur")));
    record.m_navBarBackgroundStr = json::textOrEmpty(json::valueForKeyPath(navBar, QStringLiteral("bg.color")));
    record.m_navLeftComponent = storedNumber(json::valueForKeyPath(navBar, QStringLiteral("navLeftComponent")));
    record.m_navRightComponent = storedNumber(json::valueForKeyPath(navBar, QStringLiteral("navRightComponent")));

    record.m_viewBackgroundColor = json::objectOf(entry.value(QLatin1String("uiBg")));
    record.m_mainColorDic = json::objectOf(entry.value(QLatin1String("mainColor")));
    // Set to 1 for every record built from an entry, whatever the entry holds.
    record.m_is_sub = 1;
    record.m_modelInitDic = entry;
    return record;
}
