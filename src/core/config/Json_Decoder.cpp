/*
 * Answers lookups into system.json and main_ui.json and turns colour dictionaries into colours,
 * images and view backgrounds. Every lookup calls readObject(), which reads the file again and
 * reports a missing or non-object file, and then walks the result with dotted key paths through
 * platform::json. Colour dictionaries take one path: ConfiguredBackground::fromDictionary types
 * the raw values, colorPattern() and backgroundLook() choose what to draw, and
 * set_BgColorWithDic() applies that choice to a view.
 */
#include "core/config/Json_Decoder.h"

#include "core/config/ConfigurationFiles.h"
#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"

#include "platform/images/Image.h"
#include "platform/storage/Json.h"
#include "platform/views/View.h"

namespace json = platform::json;

namespace {

const QString kSystem = QStringLiteral("system");
const QString kMainUI = QStringLiteral("main_ui");

QJsonObject systemRoot()
{
    // A missing or invalid system.json gives Undefined, which toObject() turns into an empty
    // object, so every key path below then finds nothing.
    return ConfigurationFiles::readObject(kSystem).toObject();
}

QJsonObject mainUIRoot()
{
    return ConfigurationFiles::readObject(kMainUI).toObject();
}

QJsonValue appInfo(const QString &key)
{
    // Example: key "id" looks up "appInfo.id" in the root.
    return json::valueForKeyPath(systemRoot(), QStringLiteral("appInfo.") + key);
}

QJsonObject objectAt(const QJsonObject &root, const QString &keyPath)
{
    const QJsonValue value = json::valueForKeyPath(root, keyPath);
    // A value of any other type on the path, such as an array or a text, gives an empty object.
    return value.isObject() ? value.toObject() : QJsonObject();
}

bool hasIntegerReading(const QJsonValue &value)
{
    // The JSON types that can carry an integer; absent, null, arrays and objects are left out.
    return value.isDouble() || value.isString() || value.isBool();
}

} // namespace

QJsonValue Json_Decoder::get_configureWithFileName(const QString &name)
{
    return ConfigurationFiles::read(name, ConfigurationFiles::Missing::Ignore);
}

QJsonObject Json_Decoder::get_systemConfigure()
{
    return systemRoot();
}

bool Json_Decoder::isSystemHasCollect()
{
    // Read once so both keys come from the same parse; favoritesInSetting alone is enough,
    // otherwise favoritesInMenu decides.
    const QJsonObject root = systemRoot();
    if (json::boolValue(json::valueForKeyPath(root, QStringLiteral("extras.favoritesInSetting"))))
        return true;
    return json::boolValue(json::valueForKeyPath(root, QStringLiteral("extras.favoritesInMenu")));
}

bool Json_Decoder::isSettingHasCollect()
{
    return json::boolValue(json::valueForKeyPath(systemRoot(), QStringLiteral("extras.favoritesInSetting")));
}

QJsonValue Json_Decoder::get_systemAppShareUrl() { return appInfo(QStringLiteral("shareUrl")); }
QJsonValue Json_Decoder::get_systemAppId() { return appInfo(QStringLiteral("id")); }
QString Json_Decoder::get_systemBrimvaleVersion() { return json::text(appInfo(QStringLiteral("bvVersion"))); }
QJsonValue Json_Decoder::get_systemCopyright() { return appInfo(QStringLiteral("copyright")); }
QString Json_Decoder::get_systemGuid() { return json::text(appInfo(QStringLiteral("guid"))); }
QString Json_Decoder::get_systemAppSortId() { return json::text(appInfo(QStringLiteral("sortId"))); }
QString Json_Decoder::get_systemAppNewSortId() { return json::text(appInfo(QStringLiteral("newSortId"))); }
QString Json_Decoder::get_systemAppSiteId() { return json::text(appInfo(QStringLiteral("siteId"))); }
QJsonValue Json_Decoder::get_systemDefaultCity() { return appInfo(QStringLiteral("city")); }

bool Json_Decoder::applicationForAppStore()
{
    const QJsonValue debug = appInfo(QStringLiteral("debug"));
    // The type test comes first because integerValue gives 0 for an absent or null value, which
    // would otherwise pass.
    return hasIntegerReading(debug) && json::integerValue(debug) == 0;
}

QString Json_Decoder::get_systemVersionType()
{
    // Reads the file again on its own; an absent "debug", or any reading other than 1, gives
    // "release".
    return json::integerValue(appInfo(QStringLiteral("debug"))) == 1 ? QStringLiteral("debug")
                                                                     : QStringLiteral("release");
}

QJsonObject Json_Decoder::get_systemShareDic()
{
    return objectAt(systemRoot(), QStringLiteral("shareKey"));
}

QJsonObject Json_Decoder::get_systemPush()
{
    return objectAt(systemRoot(), QStringLiteral("push"));
}

QJsonObject Json_Decoder::get_mainuiConfigure()
{
    // Only the "menu" object; moduleList is read from the root of the same file in
    // get_modulesConfigure().
    return objectAt(mainUIRoot(), QStringLiteral("menu"));
}

bool Json_Decoder::isSystemNavIsBlur()
{
    // Example: {"menu": {"navBar": {"isBlur": true}}} gives true.
    return json::boolValue(json::valueForKeyPath(get_mainuiConfigure(), QStringLiteral("navBar.isBlur")));
}

QList<PlistModuleListModel> Json_Decoder::get_modulesConfigure()
{
    QList<PlistModuleListModel> records;
    const QJsonValue list = mainUIRoot().value(QLatin1String("moduleList"));
    // A missing or non-array moduleList gives an empty list, and entries that are not objects are
    // skipped.
    if (!list.isArray())
        return records;
    for (const QJsonValue &entry : list.toArray()) {
        if (entry.isObject())
            records.append(PlistModuleListModel::fromEntry(entry.toObject()));
    }
    return records;
}

std::optional<PlistModuleListModel> Json_Decoder::get_moduleWithId(const QJsonValue &moduleId)
{
    // Absent and null ids give none before any file is read; other values are turned into text
    // with json::text and matched below.
    if (!json::hasValue(moduleId))
        return std::nullopt;
    return get_moduleWithId(json::text(moduleId));
}

std::optional<PlistModuleListModel> Json_Decoder::get_moduleWithId(const QString &moduleId)
{
    // Only a null QString is rejected; an empty one is still matched against the list.
    if (moduleId.isNull())
        return std::nullopt;
    // Each call reparses the file and rebuilds the whole module list, then returns the first
    // record whose moduleIdStr equals the id.
    for (const PlistModuleListModel &record : get_modulesConfigure()) {
        if (record.moduleIdStr() == moduleId)
            return record;
    }
    return std::nullopt;
}

QString Json_Decoder::drawableOf(const QJsonValue &colorObject)
{
    // pictureName() keeps only a drawable given as text longer than one character.
    return ConfiguredBackground::fromDictionary(colorObject).pictureName();
}

QColor Json_Decoder::plainColorWithDic(const QJsonValue &colorObject)
{
    return ConfiguredBackground::fromDictionary(colorObject).colour;
}

QColor Json_Decoder::colorAlphaWithDic(const QJsonValue &colorObject)
{
    // Unlike fromDictionary(), alpha is read directly, so an absent alpha gives alpha 0 rather
    // than 1.
    return UIColorExtend::hexChangeFloat(
        json::textOrEmpty(json::valueForKeyPath(colorObject, QStringLiteral("color"))),
        json::singlePrecision(json::valueForKeyPath(colorObject, QStringLiteral("alpha"))));
}

ConfiguredBackground ConfiguredBackground::fromDictionary(const QJsonValue &colorObject)
{
    ConfiguredBackground background;
    const QJsonValue alpha = json::valueForKeyPath(colorObject, QStringLiteral("alpha"));
    // hasValue separates an absent or null alpha, which means fully opaque, from an explicit 0.
    background.alpha = json::hasValue(alpha) ? json::doubleValue(alpha) : 1.0;
    const QString colourText = json::textOrEmpty(json::valueForKeyPath(colorObject, QStringLiteral("color")));
    // Example: {"color": "3b9ac6", "alpha": 0.9} gives that colour at 0.9 in colour and at 1 in
    // opaqueColour; text that is not six hex digits gives opaque white in both.
    background.hasColour = !colourText.isEmpty();
    background.colour = UIColorExtend::hexChangeFloat(colourText, background.alpha);
    background.opaqueColour = UIColorExtend::hexChangeFloat(colourText);
    const QJsonValue drawable = json::valueForKeyPath(colorObject, QStringLiteral("drawable"));
    background.drawable = json::textOrEmpty(drawable);
    // Recorded so that a drawable stored as a number is never used as a picture name.
    background.drawableIsText = drawable.isString();
    background.repeat = json::boolValue(json::valueForKeyPath(colorObject, QStringLiteral("isRepeat")));
    return background;
}

ColorPattern Json_Decoder::get_colorWithDic(const QJsonValue &colorObject)
{
    return colorPattern(ConfiguredBackground::fromDictionary(colorObject));
}

ColorPattern Json_Decoder::colorPattern(const ConfiguredBackground &background)
{
    ColorPattern result;
    const QString drawable = background.pictureName();
    // The image becomes a pattern only if some candidate file of that name loads; the colour is
    // set either way.
    if (!drawable.isEmpty())
        result.pattern = UIImageExtend::imageFromContentWithFileName(drawable);
    // A drawable the package lacks falls back to the plain colour.
    result.color = background.colour;
    return result;
}

BackgroundLook Json_Decoder::backgroundWithDic(const QJsonValue &colorObject, const QSizeF &viewSize)
{
    return backgroundLook(ConfiguredBackground::fromDictionary(colorObject), viewSize);
}

BackgroundLook Json_Decoder::backgroundLook(const ConfiguredBackground &background, const QSizeF &viewSize)
{
    BackgroundLook look;
    const QString drawable = background.pictureName();
    // Stretching needs isRepeat off and a picture that loads; a repeating drawable goes to the
    // colour rule, where it becomes a tiled pattern.
    if (!drawable.isEmpty() && !background.repeat) {
        const QImage image = UIImageExtend::imageFromContentWithFileName(drawable);
        if (!image.isNull()) {
            look.kind = BackgroundLook::Kind::Contents;
            // Cut from the centre to the view's aspect ratio rather than scaled.
            look.contents = UIImageExtend::resizeLocalImageWithSize(image, viewSize);
            return look;
        }
    }
    // Also reached when a non-repeating drawable fails to load; colorPattern() then tries it again
    // and ends with the plain colour.
    look.colour = colorPattern(background);
    return look;
}

void Json_Decoder::set_BgColorWithDic(const QJsonValue &colorObject, ui::View &view)
{
    // Uses the frame size as it is at this call, so the bitmap is cut for that size.
    const BackgroundLook look = backgroundWithDic(colorObject, view.frame().size());
    if (look.kind == BackgroundLook::Kind::Contents) {
        view.setLayerContents(look.contents);
        return;
    }
    if (look.colour.isPattern()) {
        // The pattern keeps the image's device pixel ratio so it tiles at the picture's point
        // size.
        view.setBackgroundPattern(ui::Image(look.colour.pattern, look.colour.pattern.devicePixelRatio()));
        return;
    }
    // Any pattern set earlier is removed before the plain colour is set.
    view.clearBackgroundPattern();
    view.setBackgroundColor(look.colour.color);
}

QJsonValue Json_Decoder::get_systemRongYunAppKey() { return appInfo(QStringLiteral("rcAppKey")); }
QJsonValue Json_Decoder::get_systemAppName() { return appInfo(QStringLiteral("name")); }
