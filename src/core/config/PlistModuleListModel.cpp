#include "core/config/PlistModuleListModel.h"

#include "platform/Json.h"

namespace json = platform::json;

namespace {

// The text of a stored value: none for an absent or null key.
QString storedText(const QJsonValue &value)
{
    return json::hasValue(value) ? json::text(value) : QString();
}

QJsonObject storedObject(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

// A number as stored: absent or null give no value.
QJsonValue storedNumber(const QJsonValue &value)
{
    return json::hasValue(value) ? value : QJsonValue(QJsonValue::Undefined);
}

// Reals are read in single precision and widened, as the records always have.
double singlePrecision(const QJsonValue &value)
{
    return double(float(json::doubleValue(value)));
}

} // namespace

PlistModuleListModel PlistModuleListModel::fromEntry(const QJsonObject &entry)
{
    PlistModuleListModel record;
    record.m_moduleIdStr = json::text(entry.value(QLatin1String("id")));
    record.m_columnIdStr = json::text(entry.value(QLatin1String("cId")));
    record.m_nameStr = storedText(entry.value(QLatin1String("name")));
    record.m_englishNameStr = storedText(entry.value(QLatin1String("eName")));
    record.m_uiStr = storedText(entry.value(QLatin1String("ui")));
    record.m_detailUIStr = storedText(entry.value(QLatin1String("newsUI")));
    record.m_uiType = storedText(entry.value(QLatin1String("uiType")));
    record.m_viewPaddingBottom = singlePrecision(entry.value(QLatin1String("uiPaddingBottom")));

    const QJsonValue navBar = entry.value(QLatin1String("navBar"));
    record.m_navBarTitleStr = storedText(json::valueForKeyPath(navBar, QStringLiteral("titleContent.text")));
    record.m_navBarTitleImageName =
        storedText(json::valueForKeyPath(navBar, QStringLiteral("titleContent.drawable")));
    record.m_navBarBgColorDic = storedObject(json::valueForKeyPath(navBar, QStringLiteral("bg")));
    record.m_navBarAlpha = singlePrecision(json::valueForKeyPath(navBar, QStringLiteral("bg.alpha")));
    record.m_navBarIsBlur = json::boolValue(json::valueForKeyPath(navBar, QStringLiteral("isBlur")));
    record.m_navBarBackgroundStr = storedText(json::valueForKeyPath(navBar, QStringLiteral("bg.color")));
    record.m_navLeftComponent = storedNumber(json::valueForKeyPath(navBar, QStringLiteral("navLeftComponent")));
    record.m_navRightComponent = storedNumber(json::valueForKeyPath(navBar, QStringLiteral("navRightComponent")));

    record.m_viewBackgroundColor = storedObject(entry.value(QLatin1String("uiBg")));
    record.m_mainColorDic = storedObject(entry.value(QLatin1String("mainColor")));
    record.m_is_sub = 1;
    record.m_modelInitDic = entry;
    return record;
}
