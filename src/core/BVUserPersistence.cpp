/*
 * Builds the signed-in member's profile from a JSON member object, stores it as the entire
 * contents of the shared userInformation.plist, and composes sized avatar addresses from the
 * stored parts. updateLocalUserInfo collects keys into a fresh map and hands it to replaceAll, so
 * any key the reply lacks is dropped from the file and, for secret keys, from the keychain. The
 * instance opens the file on first use; resetForTesting opens it again.
 */
#include "core/BVUserPersistence.h"

#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QJsonArray>

namespace json = platform::json;

namespace {

QString storePath()
{
    return platform::Paths::documents() + QStringLiteral("/userInformation.plist");
}

// A member that is missing or JSON null leaves its key out: a property list has no null.
void copyMember(QVariantMap &to, const QString &key, const QJsonValue &value)
{
    if (json::hasValue(value))
        to.insert(key, value.toVariant());
}

} // namespace

BVUserPersistence::BVUserPersistence()
{
    openFile(storePath());
}

BVUserPersistence &BVUserPersistence::sharedInstance()
{
    static BVUserPersistence s_instance;
    return s_instance;
}

void BVUserPersistence::resetForTesting()
{
    sharedInstance().openFile(storePath());
}

void BVUserPersistence::updateLocalUserInfo(const QJsonObject &member)
{
    QVariantMap d;
    const QJsonValue avatar = member.value(QLatin1String("avatar"));
    // Only an object avatar yields headerImageUrl and its four parts; otherwise they are absent
    // and so erased.
    if (avatar.isObject()) {
        const QJsonObject a = avatar.toObject();
        const QJsonValue host = a.value(QLatin1String("host"));
        const QJsonValue dir = a.value(QLatin1String("dir"));
        const QJsonValue filepath = a.value(QLatin1String("filepath"));
        const QJsonValue filename = a.value(QLatin1String("filename"));
        // Missing parts count as empty, e.g. host "h/", dir "d/", filepath "p/", filename "a.jpg"
        // give "h/d/180x180/p/a.jpg".
        d.insert(QStringLiteral("headerImageUrl"), json::textOrEmpty(host) + json::textOrEmpty(dir)
                     + QStringLiteral("180x180/") + json::textOrEmpty(filepath) + json::textOrEmpty(filename));
        copyMember(d, QStringLiteral("headerImageUrlHost"), host);
        copyMember(d, QStringLiteral("headerImageUrlDir"), dir);
        copyMember(d, QStringLiteral("headerImageUrlFilepath"), filepath);
        copyMember(d, QStringLiteral("headerImageUrlFilename"), filename);
    }
    // userTokenKey is a secret key, so the access token ends up in the keychain, not the file.
    copyMember(d, QStringLiteral("userTokenKey"), member.value(QLatin1String("accessToken")));
    copyMember(d, QStringLiteral("nickName"), member.value(QLatin1String("nickName")));
    copyMember(d, QStringLiteral("registerType"), member.value(QLatin1String("type")));
    // memberId is inserted whatever the reply holds, unlike the copyMember keys.
    d.insert(QStringLiteral("memberId"), json::text(member.value(QLatin1String("memberId"))));
    copyMember(d, QStringLiteral("accountname"), member.value(QLatin1String("memberName")));
    copyMember(d, QStringLiteral("isManager"), member.value(QLatin1String("members_post_del")));
    // The extension array is also kept whole under "extension".
    for (const char *name : { "mobile", "email", "signature", "extension" })
        copyMember(d, QString::fromLatin1(name), member.value(QLatin1String(name)));

    // Runs after the fixed keys, so an element whose field is, say, "nickName" overrides that key,
    // and a missing or null value removes it.
    const QJsonValue extension = member.value(QLatin1String("extension"));
    if (extension.isArray()) {
        for (const QJsonValue &element : extension.toArray()) {
            // A non-object element gives an empty object, so its field is missing and it is
            // skipped.
            const QJsonValue field = element.toObject().value(QLatin1String("field"));
            if (!json::hasValue(field))
                continue;
            const QJsonValue value = element.toObject().value(QLatin1String("value"));
            if (json::hasValue(value))
                d.insert(json::text(field), value.toVariant());
            else
                d.remove(json::text(field));
        }
    }
    // Replaces everything, so keys set earlier through setters vanish unless the reply supplies
    // them.
    replaceAll(d);
}

QString BVUserPersistence::getAvatar(const QSizeF &size) const
{
    // A 90 by 90 size puts "90.000000x90.000000/" between dir and filepath.
    return getStringValue(QStringLiteral("headerImageUrlHost")) + getStringValue(QStringLiteral("headerImageUrlDir"))
        + QString::number(size.width(), 'f', 6) + u'x' + QString::number(size.height(), 'f', 6) + u'/'
        + getStringValue(QStringLiteral("headerImageUrlFilepath"))
        + getStringValue(QStringLiteral("headerImageUrlFilename"));
}
