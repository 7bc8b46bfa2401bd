/*
 * Typed accessors over the shared store: each getter reads one key of the dictionary as text, bool
 * or raw value, and each setter writes the same key through setValue, which rewrites the whole
 * file at once. Keys listed by secretKeys() go to the keychain instead of the file.
 * updateLocalUserInfo replaces the whole profile from a sign-in reply, so values set one by one
 * survive only until the next sign-in unless the reply carries them.
 */
#pragma once

#include "core/BVPersistenceBase.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSizeF>

// The signed-in member's profile on Documents/userInformation.plist (the file the settings
// store shares: the last one to write decides its contents). The member token, the chat token
// and the authorisation data are kept in the keychain, not in the file.
class BVUserPersistence : public BVPersistenceBase {
public:
    // The first call opens the file.
    static BVUserPersistence &sharedInstance();
    // Reads the current home's file again.
    static void resetForTesting();

    // Built once by updateLocalUserInfo at 180x180; setting the parts later does not rebuild it.
    QString headerImageUrl() const { return getStringValue(QStringLiteral("headerImageUrl")); }
    // Each setter writes the file immediately, so changing several fields costs one write each.
    void setHeaderImageUrl(const QString &value) { setValue(value, QStringLiteral("headerImageUrl")); }
    QString headerImageUrlHost() const { return getStringValue(QStringLiteral("headerImageUrlHost")); }
    void setHeaderImageUrlHost(const QString &value) { setValue(value, QStringLiteral("headerImageUrlHost")); }
    QString headerImageUrlDir() const { return getStringValue(QStringLiteral("headerImageUrlDir")); }
    void setHeaderImageUrlDir(const QString &value) { setValue(value, QStringLiteral("headerImageUrlDir")); }
    QString headerImageUrlFilepath() const { return getStringValue(QStringLiteral("headerImageUrlFilepath")); }
    void setHeaderImageUrlFilepath(const QString &value) { setValue(value, QStringLiteral("headerImageUrlFilepath")); }
    QString headerImageUrlFilename() const { return getStringValue(QStringLiteral("headerImageUrlFilename")); }
    void setHeaderImageUrlFilename(const QString &value) { setValue(value, QStringLiteral("headerImageUrlFilename")); }
    // imToken is a secret key: stored in the keychain, never written to the file.
    QString imToken() const { return getStringValue(QStringLiteral("imToken")); }
    void setImToken(const QString &value) { setValue(value, QStringLiteral("imToken")); }
    // Not a secret key and never set by updateLocalUserInfo, so it is written to the file and a
    // sign-in erases it.
    QString deviceTokenKey() const { return getStringValue(QStringLiteral("deviceTokenKey")); }
    void setDeviceTokenKey(const QString &value) { setValue(value, QStringLiteral("deviceTokenKey")); }
    // Filled from the reply's accessToken; isLogin depends on it being non-empty.
    QString userTokenKey() const { return getStringValue(QStringLiteral("userTokenKey")); }
    void setUserTokenKey(const QString &value) { setValue(value, QStringLiteral("userTokenKey")); }
    QString memberId() const { return getStringValue(QStringLiteral("memberId")); }
    void setMemberId(const QString &value) { setValue(value, QStringLiteral("memberId")); }
    // Filled from the reply's memberName.
    QString accountname() const { return getStringValue(QStringLiteral("accountname")); }
    void setAccountname(const QString &value) { setValue(value, QStringLiteral("accountname")); }
    QString nickName() const { return getStringValue(QStringLiteral("nickName")); }
    void setNickName(const QString &value) { setValue(value, QStringLiteral("nickName")); }
    QString signature() const { return getStringValue(QStringLiteral("signature")); }
    void setSignature(const QString &value) { setValue(value, QStringLiteral("signature")); }
    QString mobile() const { return getStringValue(QStringLiteral("mobile")); }
    void setMobile(const QString &value) { setValue(value, QStringLiteral("mobile")); }
    QString email() const { return getStringValue(QStringLiteral("email")); }
    void setEmail(const QString &value) { setValue(value, QStringLiteral("email")); }
    // Filled from the reply's type member, read back in text form.
    QString registerType() const { return getStringValue(QStringLiteral("registerType")); }
    void setRegisterType(const QString &value) { setValue(value, QStringLiteral("registerType")); }
    // These six keys are set by updateLocalUserInfo only when an extension element names them as
    // its field.
    QString gender() const { return getStringValue(QStringLiteral("gender")); }
    void setGender(const QString &value) { setValue(value, QStringLiteral("gender")); }
    QString address() const { return getStringValue(QStringLiteral("address")); }
    void setAddress(const QString &value) { setValue(value, QStringLiteral("address")); }
    QString birthday() const { return getStringValue(QStringLiteral("birthday")); }
    void setBirthday(const QString &value) { setValue(value, QStringLiteral("birthday")); }
    QString qqnum() const { return getStringValue(QStringLiteral("qqnum")); }
    void setQqnum(const QString &value) { setValue(value, QStringLiteral("qqnum")); }
    QString wechat() const { return getStringValue(QStringLiteral("wechat")); }
    void setWechat(const QString &value) { setValue(value, QStringLiteral("wechat")); }
    QString interest() const { return getStringValue(QStringLiteral("interest")); }
    void setInterest(const QString &value) { setValue(value, QStringLiteral("interest")); }
    // Filled from the reply's members_post_del; an absent key reads as whatever boolValue gives an
    // invalid value.
    bool isManager() const { return getBoolValue(QStringLiteral("isManager")); }
    void setIsManager(bool value) { setValue(value, QStringLiteral("isManager")); }
    // The raw extension array; its field/value pairs are also spread to top-level keys.
    QVariant extension() const { return getIdValue(QStringLiteral("extension")); }
    void setExtension(const QVariant &value) { setValue(value, QStringLiteral("extension")); }
    // The three authorisation entries are secret keys and never set by updateLocalUserInfo, so a
    // sign-in removes them from the keychain.
    QVariant sinaWeiboAuthData() const { return getIdValue(QStringLiteral("sinaWeiboAuthData")); }
    void setSinaWeiboAuthData(const QVariant &value) { setValue(value, QStringLiteral("sinaWeiboAuthData")); }
    QVariant tenxunZoneAuthData() const { return getIdValue(QStringLiteral("tenxunZoneAuthData")); }
    void setTenxunZoneAuthData(const QVariant &value) { setValue(value, QStringLiteral("tenxunZoneAuthData")); }
    QVariant qqAuthData() const { return getIdValue(QStringLiteral("qqAuthData")); }
    void setQqAuthData(const QVariant &value) { setValue(value, QStringLiteral("qqAuthData")); }

    // Replaces everything stored with the member object of a sign-in reply.
    void updateLocalUserInfo(const QJsonObject &member);

    // Returns the stored 180x180 address, not one rebuilt from the parts.
    QString getAvatar() const { return headerImageUrl(); }
    // host + dir + "<w>x<h>/" (six decimals each) + filepath + filename.
    QString getAvatar(const QSizeF &size) const;
    // Reads any top-level key, such as a field spread from the extension array.
    QVariant getExtenstion(const QString &key) const { return getIdValue(key); }
    // True when a non-empty member token is stored.
    bool isLogin() const { return !userTokenKey().isEmpty(); }

private:
    BVUserPersistence();
};
