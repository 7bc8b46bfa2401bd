#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace platform::vendor {

// The Sina Weibo app's single sign-on, played locally. The app's client asks the system to
// open "sinaweibosso://login?client_id=..&redirect_uri=..&callback_uri=.." (through
// platform::Application::openURL, which records it); the answer goes back to the callback URI
// ("sinaweibosso.<app key>://") as an incoming URL through platform::Application's openURL
// dispatch.
class SinaWeiboApp {
public:
    static SinaWeiboApp &shared();

    bool isInstalled() const { return m_installed; }
    void setInstalled(bool installed) { m_installed = installed; }
    // The last sign-on request the app opened and that is not answered yet.
    std::optional<QUrl> pendingLogin() const;

    bool answerSuccess(const QString &uid, const QString &accessToken, qint64 remindIn = 0,
                       const QString &refreshToken = QString());
    bool answerCancel();
    bool answerInvalidParams();
    bool answerError(const QString &errorCode, const QString &description);

    static QString callbackScheme(const QString &appKey) { return QStringLiteral("sinaweibosso.") + appKey; }

    void resetForTesting();

private:
    SinaWeiboApp() = default;
    bool answer(const QString &query);

    bool m_installed { true };
    int m_answered { 0 };
};

} // namespace platform::vendor
