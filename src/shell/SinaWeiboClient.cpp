/*
 * Runs the Sina Weibo single sign-on. logInWithSSO() opens the Weibo app with the key, redirect
 * and callback scheme, and sets m_ssoLoggingIn when that works. handleOpenURL() reads a reply only
 * while that flag is set and only when the URL starts with the callback scheme. It splits the
 * reply with urlParameter() into cancel, invalid-parameter, error or authorisation cases.
 * finishWithAuthInfo stores the token, user, expiry and refresh token. Each outcome is reported
 * through the optional callbacks, and each secret value is handed to the log as it arrives.
 */
#include "shell/SinaWeiboClient.h"

#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QUrlQuery>

#include <limits>
#include <optional>


SinaWeiboClient::SinaWeiboClient(const QString &appKey, const QString &appSecret, const QString &appRedirectURI,
                                 const QString &ssoCallbackScheme)
    : m_appKey(appKey)
    , m_appSecret(appSecret)
    , m_appRedirectURI(appRedirectURI)
    , m_ssoCallbackScheme(ssoCallbackScheme.isNull() ? QStringLiteral("sinaweibosso.%1://").arg(appKey) : ssoCallbackScheme)
{
    // The app secret, access token and refresh token are each added to the log's secret values
    // when stored.
    platform::Log::addSecretValue(appSecret);
}

void SinaWeiboClient::setAccessToken(const QString &accessToken)
{
    platform::Log::addSecretValue(accessToken);
    m_accessToken = accessToken;
}

bool SinaWeiboClient::isLoggedIn() const
{
    // All three are needed. An expiry date that was never set (invalid) means not logged in,
    // whatever the token.
    return !m_userID.isEmpty() && !m_accessToken.isEmpty() && m_expirationDate.isValid();
}

bool SinaWeiboClient::isAuthorizeExpired() const
{
    return platform::Scheduler::instance().currentDateTime() > m_expirationDate;
}

std::optional<QString> SinaWeiboClient::urlParameter(const QString &text, const QString &name)
{
    const QString needle = name + QLatin1Char('=');
    int from = 0;
    while (true) {
        // A hit counts only at the start of the text or right after '?', '&' or '#'. Otherwise it
        // is the tail of a longer name, such as "uid=" inside "xuid=7", and the search resumes one
        // character later.
        const int at = text.indexOf(needle, from);
        if (at < 0)
            return std::nullopt;
        if (at == 0 || QStringLiteral("?&#").contains(text.at(at - 1))) {
            const int start = at + int(needle.size());
            // The value runs to the next '&' or to the end of the text. Example: in "a?uid=12&x=1"
            // the needle "uid=" is at 2, the value starts at 6 and ends at 8, giving "12".
            int end = text.indexOf(QLatin1Char('&'), start);
            if (end < 0)
                end = int(text.size());
            // Percent-decoded as UTF-8, so "%E4%B8%AD" turns into one character.
            return QUrl::fromPercentEncoding(text.mid(start, end - start).toUtf8());
        }
        from = at + 1;
    }
}

bool SinaWeiboClient::logInWithSSO()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QString(QUrl::toPercentEncoding(m_appKey)));
    query.addQueryItem(QStringLiteral("redirect_uri"), QString(QUrl::toPercentEncoding(m_appRedirectURI)));
    query.addQueryItem(QStringLiteral("callback_uri"), QString(QUrl::toPercentEncoding(m_ssoCallbackScheme)));
    // Cleared first, so a failed open leaves no sign-on marked as under way.
    m_ssoLoggingIn = false;
    // On a pad the HD app is tried first. The regular app is tried only when that open failed, or
    // always on other devices.
    if (platform::Device::current().isPad()) {
        QUrl hd(QStringLiteral("sinaweibohdsso://login"));
        hd.setQuery(query);
        m_ssoLoggingIn = platform::Application::shared().openURL(hd);
    }
    if (!m_ssoLoggingIn) {
        QUrl url(QStringLiteral("sinaweibosso://login"));
        url.setQuery(query);
        m_ssoLoggingIn = platform::Application::shared().openURL(url);
    }
    return m_ssoLoggingIn;
}

bool SinaWeiboClient::handleOpenURL(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    // Any other URL, or a reply with no sign-on under way, is ignored but still answered with
    // true.
    if (!text.startsWith(m_ssoCallbackScheme, Qt::CaseInsensitive) || !m_ssoLoggingIn)
        return true;
    // Cleared before dispatch, so a second reply for the same sign-on is ignored.
    m_ssoLoggingIn = false;
    // Collects only the named parameters present in the URL. Absent ones are left out of the map
    // rather than stored empty.
    auto take = [&](const QStringList &names) {
        QVariantMap info;
        for (const QString &name : names) {
            if (const auto value = urlParameter(text, name))
                info.insert(name, *value);
        }
        return info;
    };
    // Checked in this order: user cancel, invalid parameters (failure code 202), an error reply,
    // and otherwise an authorisation. Only the presence of each name matters, not its value.
    if (urlParameter(text, QStringLiteral("sso_error_user_cancelled"))) {
        reportCancel();
    } else if (urlParameter(text, QStringLiteral("sso_error_invalid_params"))) {
        reportFailure(202, QStringLiteral("Invalid sso params"), {});
    } else if (urlParameter(text, QStringLiteral("error_code"))) {
        failWithErrorInfo(take({ QStringLiteral("error"), QStringLiteral("error_uri"), QStringLiteral("error_code"),
                                 QStringLiteral("error_description") }));
    } else {
        finishWithAuthInfo(take({ QStringLiteral("access_token"), QStringLiteral("expires_in"),
                                  QStringLiteral("remind_in"), QStringLiteral("refresh_token"), QStringLiteral("uid") }));
    }
    return true;
}

void SinaWeiboClient::finishWithAuthInfo(const QVariantMap &info)
{
    // Accepts a string, or anything convertible to a number, as text. Missing or null entries
    // count as absent.
    auto text = [&](const char *key) -> std::optional<QString> {
        const QVariant value = info.value(QLatin1String(key));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        if (value.typeId() == QMetaType::QString || value.canConvert<qlonglong>())
            return value.toString();
        return std::nullopt;
    };
    const auto token = text("access_token");
    const auto uid = text("uid");
    // Without a non-empty token and uid, nothing is stored and no callback fires.
    if (!token || !uid || token->isEmpty() || uid->isEmpty())
        return;
    // The expiry comes from remind_in, and expires_in is not read. "3600" sets it one hour after
    // the scheduler's current time. "0", or text that does not parse as a number, gives the
    // largest 32-bit epoch second. Without remind_in, the previous date stays.
    if (const auto remindIn = text("remind_in")) {
        const qint64 seconds = remindIn->toLongLong();
        m_expirationDate = seconds == 0 ? QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::max())
                                        : platform::Scheduler::instance().currentDateTime().addSecs(seconds);
    }
    setAccessToken(*token);
    m_userID = *uid;
    // A missing refresh token clears any earlier one.
    m_refreshToken = text("refresh_token").value_or(QString());
    platform::Log::addSecretValue(m_refreshToken);
    reportLogIn();
}

void SinaWeiboClient::failWithErrorInfo(const QVariantMap &info)
{
    const QString errorCode = info.value(QStringLiteral("error_code")).toString();
    // Code 21330 is reported as a cancel rather than a failure.
    if (errorCode == QLatin1String("21330")) {
        reportCancel();
        return;
    }
    // A code that is not numeric becomes 0. The whole info map is passed on for overrides.
    reportFailure(errorCode.toInt(), info.value(QStringLiteral("error_description")).toString(), info);
}

void SinaWeiboClient::clearAuthorisation()
{
    m_accessToken.clear();
    m_userID.clear();
    // The refresh token is left as it is.
    m_expirationDate = QDateTime();
}

void SinaWeiboClient::reportLogIn()
{
    if (didLogIn)
        didLogIn();
}

void SinaWeiboClient::reportCancel()
{
    if (logInDidCancel)
        logInDidCancel();
}

void SinaWeiboClient::reportFailure(int code, const QString &description, const QVariantMap &info)
{
    // The info map is not used here. It reaches overrides of this method only.
    Q_UNUSED(info);
    if (logInDidFail)
        logInDidFail(code, description);
}
