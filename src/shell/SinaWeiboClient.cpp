#include "shell/SinaWeiboClient.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QtCore/QUrlQuery>

#include <limits>
#include <optional>

namespace {

// A parameter of the URL text: the name at the start or after "?", "&" or "#", then "=".
std::optional<QString> urlParameter(const QString &text, const QString &name)
{
    const QString needle = name + QLatin1Char('=');
    int from = 0;
    while (true) {
        const int at = text.indexOf(needle, from);
        if (at < 0)
            return std::nullopt;
        if (at == 0 || QStringLiteral("?&#").contains(text.at(at - 1))) {
            const int start = at + int(needle.size());
            int end = text.indexOf(QLatin1Char('&'), start);
            if (end < 0)
                end = int(text.size());
            return QUrl::fromPercentEncoding(text.mid(start, end - start).toUtf8());
        }
        from = at + 1;
    }
}

} // namespace

SinaWeiboClient::SinaWeiboClient(const QString &appKey, const QString &appSecret, const QString &appRedirectURI,
                                 const QString &ssoCallbackScheme)
    : m_appKey(appKey)
    , m_appSecret(appSecret)
    , m_appRedirectURI(appRedirectURI)
    , m_ssoCallbackScheme(ssoCallbackScheme.isNull() ? QStringLiteral("sinaweibosso.%1://").arg(appKey) : ssoCallbackScheme)
{
    platform::Log::addSecretValue(appSecret);
}

void SinaWeiboClient::setAccessToken(const QString &accessToken)
{
    platform::Log::addSecretValue(accessToken);
    m_accessToken = accessToken;
}

bool SinaWeiboClient::isLoggedIn() const
{
    return !m_userID.isEmpty() && !m_accessToken.isEmpty() && m_expirationDate.isValid();
}

bool SinaWeiboClient::isAuthorizeExpired() const
{
    return platform::Scheduler::instance().currentDateTime() > m_expirationDate;
}

bool SinaWeiboClient::logInWithSSO()
{
    QUrl url(QStringLiteral("sinaweibosso://login"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QString(QUrl::toPercentEncoding(m_appKey)));
    query.addQueryItem(QStringLiteral("redirect_uri"), QString(QUrl::toPercentEncoding(m_appRedirectURI)));
    query.addQueryItem(QStringLiteral("callback_uri"), QString(QUrl::toPercentEncoding(m_ssoCallbackScheme)));
    url.setQuery(query);
    m_ssoLoggingIn = platform::Application::shared().openURL(url);
    return m_ssoLoggingIn;
}

bool SinaWeiboClient::handleOpenURL(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (!text.startsWith(m_ssoCallbackScheme, Qt::CaseInsensitive) || !m_ssoLoggingIn)
        return true;
    m_ssoLoggingIn = false;
    if (urlParameter(text, QStringLiteral("sso_error_user_cancelled"))) {
        if (logInDidCancel)
            logInDidCancel();
    } else if (urlParameter(text, QStringLiteral("sso_error_invalid_params"))) {
        if (logInDidFail)
            logInDidFail(202, QStringLiteral("Invalid sso params"));
    } else if (const auto code = urlParameter(text, QStringLiteral("error_code"))) {
        failWithErrorInfo(*code, urlParameter(text, QStringLiteral("error_description")).value_or(QString()));
    } else {
        finishWithAuthInfo(url);
    }
    return true;
}

void SinaWeiboClient::finishWithAuthInfo(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const auto token = urlParameter(text, QStringLiteral("access_token"));
    const auto uid = urlParameter(text, QStringLiteral("uid"));
    if (!token || !uid)
        return;
    if (const auto remindIn = urlParameter(text, QStringLiteral("remind_in"))) {
        const qint64 seconds = remindIn->toLongLong();
        m_expirationDate = seconds == 0 ? QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::max())
                                        : platform::Scheduler::instance().currentDateTime().addSecs(seconds);
    }
    setAccessToken(*token);
    m_userID = *uid;
    m_refreshToken = urlParameter(text, QStringLiteral("refresh_token")).value_or(QString());
    if (didLogIn)
        didLogIn();
}

void SinaWeiboClient::failWithErrorInfo(const QString &errorCode, const QString &description)
{
    if (errorCode == QLatin1String("21330")) {
        if (logInDidCancel)
            logInDidCancel();
        return;
    }
    if (logInDidFail)
        logInDidFail(errorCode.toInt(), description);
}
