#include "platform/vendor/SinaWeiboApp.h"

#include "platform/runtime/Application.h"

#include <QtCore/QUrlQuery>

namespace platform::vendor {
namespace {

bool isLoginRequest(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("sinaweibosso"), Qt::CaseInsensitive) == 0
        && url.host() == QLatin1String("login");
}

QString encoded(const QString &value)
{
    // Percent-encodes a value so that an & or = inside it cannot split the query built around it.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

SinaWeiboApp &SinaWeiboApp::shared()
{
    static SinaWeiboApp s_shared;
    return s_shared;
}

std::optional<QUrl> SinaWeiboApp::pendingLogin() const
{
    if (!m_installed)
        return std::nullopt;
    const QList<QUrl> &opened = Application::shared().openedURLs();
    int requests = 0;
    std::optional<QUrl> last;
    for (const QUrl &url : opened) {
        if (isLoginRequest(url)) {
            ++requests;
            last = url;
        }
    }
    // Example: three recorded requests with m_answered 2 gives the third; with 3 it gives none.
    // Only the latest request is ever returned.
    if (requests <= m_answered)
        return std::nullopt;
    return last;
}

bool SinaWeiboApp::answer(const QString &query)
{
    const std::optional<QUrl> request = pendingLogin();
    if (!request)
        return false;
    // All requests opened so far count as answered before the callback is read. A request lacking
    // callback_uri therefore stops being pending, though false is returned.
    m_answered = 0;
    for (const QUrl &url : Application::shared().openedURLs())
        m_answered += isLoginRequest(url) ? 1 : 0;
    const QString callback = QUrlQuery(*request).queryItemValue(QStringLiteral("callback_uri"), QUrl::FullyDecoded);
    if (callback.isEmpty())
        return false;
    return Application::shared().dispatchOpenURL(QUrl(callback + QStringLiteral("?") + query));
}

bool SinaWeiboApp::answerSuccess(const QString &uid, const QString &accessToken, qint64 remindIn,
                                 const QString &refreshToken)
{
    // %3 appears twice, so remindIn 3600 yields remind_in=3600&expires_in=3600.
    QString query = QStringLiteral("access_token=%1&uid=%2&remind_in=%3&expires_in=%3")
                        .arg(encoded(accessToken), encoded(uid), QString::number(remindIn));
    if (!refreshToken.isEmpty())
        query += QStringLiteral("&refresh_token=") + encoded(refreshToken);
    return answer(query);
}

bool SinaWeiboApp::answerCancel()
{
    return answer(QStringLiteral("sso_error_user_cancelled=1"));
}

bool SinaWeiboApp::answerInvalidParams()
{
    return answer(QStringLiteral("sso_error_invalid_params=1"));
}

bool SinaWeiboApp::answerError(const QString &errorCode, const QString &description)
{
    return answer(QStringLiteral("error=sso_failed&error_code=%1&error_description=%2")
                      .arg(encoded(errorCode), encoded(description)));
}

void SinaWeiboApp::resetForTesting()
{
    *this = SinaWeiboApp();
}

} // namespace platform::vendor
