#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

// The Sina Weibo OAuth client's single sign-on side: it keeps the app's key, secret and
// redirect address and the current authorisation, opens the Sina Weibo app for a sign-on and
// reads the app's answer (handleOpenURL). The page sign-in and the API requests build on it.
class SinaWeiboClient {
public:
    SinaWeiboClient(const QString &appKey, const QString &appSecret, const QString &appRedirectURI,
                    const QString &ssoCallbackScheme = QString());
    virtual ~SinaWeiboClient() = default;

    QString appKey() const { return m_appKey; }
    QString appSecret() const { return m_appSecret; }
    QString appRedirectURI() const { return m_appRedirectURI; }
    // "sinaweibosso.<app key>://" unless given.
    QString ssoCallbackScheme() const { return m_ssoCallbackScheme; }

    QString userID() const { return m_userID; }
    QString accessToken() const { return m_accessToken; }
    QDateTime expirationDate() const { return m_expirationDate; }
    QString refreshToken() const { return m_refreshToken; }
    void setUserID(const QString &userID) { m_userID = userID; }
    void setAccessToken(const QString &accessToken);
    void setExpirationDate(const QDateTime &date) { m_expirationDate = date; }
    void setRefreshToken(const QString &token) { m_refreshToken = token; }

    bool isLoggedIn() const;
    bool isAuthorizeExpired() const;
    bool isAuthValid() const { return isLoggedIn() && !isAuthorizeExpired(); }
    bool ssoLoggingIn() const { return m_ssoLoggingIn; }

    // Asks the system to open the Sina Weibo app for a sign-on (on a pad the HD app first);
    // false when it did not open.
    bool logInWithSSO();
    // Finishes a sign-on; true for every URL, also one it ignores.
    virtual bool handleOpenURL(const QUrl &url);

    // Results of a sign-on.
    std::function<void()> didLogIn;
    std::function<void()> logInDidCancel;
    std::function<void(int code, const QString &description)> logInDidFail;

    // The value of a parameter in a URL text: the name at the start or right after "?", "&"
    // or "#", then "="; the value runs to the next "&" and is percent-decoded.
    static std::optional<QString> urlParameter(const QString &text, const QString &name);

protected:
    // An authorisation arrived ("access_token", "uid", "remind_in", "refresh_token"); without
    // token or uid nothing happens.
    void finishWithAuthInfo(const QVariantMap &info);
    // An error reply ("error_code" 21330 is the user's refusal).
    void failWithErrorInfo(const QVariantMap &info);
    void clearAuthorisation();
    void setSsoLoggingIn(bool on) { m_ssoLoggingIn = on; }

    virtual void reportLogIn();
    virtual void reportCancel();
    virtual void reportFailure(int code, const QString &description, const QVariantMap &info);

private:

    QString m_appKey;
    QString m_appSecret;
    QString m_appRedirectURI;
    QString m_ssoCallbackScheme;
    QString m_userID;
    QString m_accessToken;
    QDateTime m_expirationDate;
    QString m_refreshToken;
    bool m_ssoLoggingIn { false };
};
