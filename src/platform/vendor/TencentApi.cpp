/*
 * Carries sign-ins, shares and content exchanges between this program and QQApp, a process-wide
 * object playing the other app. Each TencentOAuth joins a static live list when built and leaves
 * it when destroyed. HandleOpenURL() gives an incoming URL whose scheme is "tencent" plus an app
 * id to the first live object of that id, and its handle() reads the result and calls the
 * delegates. QQApp's answer and ask methods build such URLs, clear or consume the pending state
 * they answer, and pass them to Application::dispatchOpenURL. QQApiInterface reads and writes the
 * same QQApp state for shares, under a hexadecimal "QQ" scheme.
 */
#include "platform/vendor/TencentApi.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>

#include <utility>

namespace platform::vendor {
namespace {

QList<TencentOAuth *> &liveAuthorisations()
{
    static QList<TencentOAuth *> s_live;
    return s_live;
}

QString queryValue(const QUrl &url, const QString &key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

TencentOAuth::TencentOAuth(const QString &appId, TencentSessionDelegate *delegate)
    : m_appId(appId)
    , m_delegate(delegate)
{
    // The latest object built sets the app id QQApp uses for shares and content requests.
    liveAuthorisations().append(this);
    QQApp::shared().setAppId(appId);
}

TencentOAuth::~TencentOAuth()
{
    liveAuthorisations().removeAll(this);
}

bool TencentOAuth::authorize(const QStringList &permissions, bool inSafari)
{
    Q_UNUSED(inSafari);
    // Permissions are stored even when the request is refused; inSafari has no effect.
    m_permissions = permissions;
    if (m_appId.isEmpty()) {
        // The SDK refuses an unregistered app at once.
        if (m_delegate)
            m_delegate->tencentDidNotLogin(false);
        return false;
    }
    // Only one sign-in waits at a time: this replaces any unanswered one. The listener is told
    // after the value is set, so it can read it.
    QQApp::shared().m_pendingAuthorisation = m_appId;
    QQApp::shared().tellPending();
    return true;
}

bool TencentOAuth::incrAuthWithPermissions(const QStringList &permissions)
{
    if (m_appId.isEmpty())
        return false;
    // Merges without duplicates, keeping order: ["a","b"] plus ["b","c"] gives ["a","b","c"].
    for (const QString &permission : permissions) {
        if (!m_permissions.contains(permission))
            m_permissions.append(permission);
    }
    QQApp::shared().m_pendingAuthorisation = m_appId;
    QQApp::shared().tellPending();
    return true;
}

bool TencentOAuth::getUserInfo()
{
    if (m_accessToken.isEmpty())
        return false;
    // The user information is copied now, so setUserInfo() after this call does not change the
    // reply.
    const QJsonObject info = QQApp::shared().userInfo();
    TencentSessionDelegate *delegate = m_delegate;
    const QString appId = m_appId;
    // The reply arrives on a later turn, as from the network.
    Scheduler::instance().post([delegate, appId, info] {
        // The live list is checked again when the posted call runs, so the reply is dropped if the
        // object was destroyed or its delegate changed; retCode is 0 when "ret" is absent.
        for (TencentOAuth *oauth : liveAuthorisations()) {
            if (oauth->m_appId == appId && oauth->m_delegate == delegate && delegate) {
                TencentApiResponse response;
                response.retCode = info.value(QStringLiteral("ret")).toInt();
                response.jsonResponse = info;
                delegate->getUserInfoResponse(response);
                return;
            }
        }
    });
    return true;
}

bool TencentOAuth::CanHandleOpenURL(const QUrl &url)
{
    for (TencentOAuth *oauth : liveAuthorisations()) {
        if (url.scheme().compare(urlScheme(oauth->m_appId), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TencentOAuth::HandleOpenURL(const QUrl &url)
{
    // With several live objects of one app id, the earliest built takes the URL; the scheme
    // matches in any letter case.
    for (TencentOAuth *oauth : liveAuthorisations()) {
        if (url.scheme().compare(urlScheme(oauth->m_appId), Qt::CaseInsensitive) == 0)
            return oauth->handle(url);
    }
    return false;
}

bool TencentOAuth::handle(const QUrl &url)
{
    QQApp &qq = QQApp::shared();
    if (url.host() == QLatin1String("request_from_qq")) {
        // std::exchange takes the pending request and clears it, so each is delivered once, even
        // when no API delegate is set and false comes back.
        const std::optional<QQContentRequest> request = std::exchange(qq.m_pendingContentRequest, std::nullopt);
        auto *delegate = m_apiDelegate.get();
        return request && delegate && delegate->onQQRequest(*request);
    }
    if (url.host() == QLatin1String("response_from_qq")) {
        const std::optional<QQContentResponse> response = std::exchange(qq.m_pendingContentResponse, std::nullopt);
        auto *delegate = m_apiDelegate.get();
        // With no pending response the delegate gets a null pointer, and its answer is returned.
        return delegate && delegate->onQQResponse(response ? &*response : nullptr);
    }
    const QString error = queryValue(url, QStringLiteral("error"));
    if (error.isEmpty()) {
        m_accessToken = queryValue(url, QStringLiteral("access_token"));
        m_openId = queryValue(url, QStringLiteral("openid"));
        // Expiry is the scheduler's current time, taken as seconds, plus expires_in: now 1000 and
        // expires_in 7776000 give 7777000. A missing expires_in reads as 0.
        Log::addSecretValue(m_accessToken);
        m_expirationDate = QDateTime::fromSecsSinceEpoch(
            qint64(Scheduler::instance().now()) + queryValue(url, QStringLiteral("expires_in")).toLongLong());
        if (m_delegate) {
            if (m_accessToken.isEmpty())
                m_delegate->tencentDidNotLogin(false);
            else
                m_delegate->tencentDidLogin();
        }
        return true;
    }
    if (m_delegate) {
        // "network" becomes tencentDidNotNetWork, "cancel" a cancelled sign-in, and any other
        // error such as "failed" a plain failure. True is returned in each case, since the URL was
        // this object's.
        if (error == QLatin1String("network"))
            m_delegate->tencentDidNotNetWork();
        else
            m_delegate->tencentDidNotLogin(error == QLatin1String("cancel"));
    }
    return true;
}

QString QQApiInterface::urlScheme(const QString &appId)
{
    bool ok = false;
    const quint32 number = appId.toUInt(&ok);
    if (!ok)
        return QString();
    // Example: app id "100" is 100, hex 64, padded to "QQ00000064". An id that is not a 32-bit
    // unsigned number gives an empty scheme, which matches no URL.
    return QStringLiteral("QQ") + QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper();
}

int QQApiInterface::sendReq(const QQApiMessage &message)
{
    QQApp &qq = QQApp::shared();
    // A forced result wins over every other check, even over an app that is not installed.
    if (qq.m_sendResult)
        return *qq.m_sendResult;
    if (!qq.m_installed)
        return QQNotInstalled;
    if (qq.m_appId.isEmpty())
        return AppNotRegistered;
    if (message.kind == QQApiMessage::Kind::Text ? message.text.isEmpty() : message.url.isEmpty())
        return MessageContentNull;
    // Every accepted message is kept in the history; the latest one becomes the pending share.
    qq.m_sent.append(message);
    qq.m_pendingMessage = message;
    qq.tellPending();
    return Sent;
}

int QQApiInterface::sendResp(const QQContentResponse &response)
{
    QQApp &qq = QQApp::shared();
    if (!qq.m_installed)
        return QQNotInstalled;
    // Unlike sendReq(), installation and support are checked before the forced result.
    if (!qq.m_apiSupported)
        return ApiNotSupported;
    if (qq.m_answerResult)
        return *qq.m_answerResult;
    qq.m_contentAnswers.append(response);
    return Sent;
}

bool QQApiInterface::handleOpenURL(const QUrl &url, QQApiInterfaceDelegate *delegate)
{
    const QString scheme = urlScheme(QQApp::shared().m_appId);
    if (scheme.isEmpty() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return false;
    SendMessageToQQResp response;
    response.result = queryValue(url, QStringLiteral("error"));
    response.errorDescription = queryValue(url, QStringLiteral("error_description"));
    if (delegate)
        delegate->onResp(response);
    return true;
}

QQApp &QQApp::shared()
{
    static QQApp s_shared;
    return s_shared;
}

bool QQApp::answerAuthorisation(Answer answer, const QString &accessToken, const QString &openId, int expiresIn)
{
    if (!m_pendingAuthorisation)
        return false;
    QUrl url;
    // Builds tencent<app id>://qzapp/mqzone/0 with the success fields or an error word that
    // handle() maps to a delegate call.
    url.setScheme(TencentOAuth::urlScheme(*m_pendingAuthorisation));
    url.setHost(QStringLiteral("qzapp"));
    url.setPath(QStringLiteral("/mqzone/0"));
    QUrlQuery q;
    switch (answer) {
    case Answer::Success:
        q.addQueryItem(QStringLiteral("access_token"), QString(QUrl::toPercentEncoding(accessToken)));
        q.addQueryItem(QStringLiteral("openid"), QString(QUrl::toPercentEncoding(openId)));
        q.addQueryItem(QStringLiteral("expires_in"), QString::number(expiresIn));
        break;
    case Answer::Cancel:
        q.addQueryItem(QStringLiteral("error"), QStringLiteral("cancel"));
        break;
    case Answer::Error:
        q.addQueryItem(QStringLiteral("error"), QStringLiteral("failed"));
        break;
    case Answer::NoNetwork:
        q.addQueryItem(QStringLiteral("error"), QStringLiteral("network"));
        break;
    }
    url.setQuery(q);
    // Cleared before dispatch, so a handler that starts a new authorisation during it keeps that
    // new pending value.
    m_pendingAuthorisation.reset();
    return Application::shared().dispatchOpenURL(url);
}

bool QQApp::answerMessage(const QString &result)
{
    const QString scheme = QQApiInterface::urlScheme(m_appId);
    if (!m_pendingMessage || scheme.isEmpty())
        return false;
    m_pendingMessage.reset();
    QUrl url;
    url.setScheme(scheme);
    url.setHost(QStringLiteral("response_from_qq"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("source"), QStringLiteral("qq"));
    q.addQueryItem(QStringLiteral("error"), QString(QUrl::toPercentEncoding(result)));
    url.setQuery(q);
    return Application::shared().dispatchOpenURL(url);
}

bool QQApp::askIncrementalAuthorisation(const QStringList &permissions)
{
    for (TencentOAuth *oauth : liveAuthorisations()) {
        // Only the first live object of QQApp's non-empty app id is asked, and without a delegate
        // the request is made directly. The result also counts a sign-in that was already waiting.
        if (oauth->m_appId != m_appId || oauth->m_appId.isEmpty())
            continue;
        if (!oauth->m_delegate || oauth->m_delegate->tencentNeedPerformIncrAuth(*oauth, permissions))
            oauth->incrAuthWithPermissions(permissions);
        return m_pendingAuthorisation.has_value();
    }
    return false;
}

bool QQApp::askReauthorisation()
{
    for (TencentOAuth *oauth : liveAuthorisations()) {
        if (oauth->m_appId != m_appId || oauth->m_appId.isEmpty())
            continue;
        if (!oauth->m_delegate || oauth->m_delegate->tencentNeedPerformReAuth(*oauth))
            oauth->authorize(oauth->m_permissions, false);
        return m_pendingAuthorisation.has_value();
    }
    return false;
}

bool QQApp::requestContent(const QList<int> &kinds)
{
    if (m_appId.isEmpty())
        return false;
    QQContentRequest request;
    // Sequence numbers start at 1 and rise per request; an empty kinds list gives a request with
    // no messages.
    request.seq = ++m_contentSeq;
    for (const int kind : kinds) {
        QQContentMessage message;
        message.kind = kind;
        request.messages.append(message);
    }
    // Stored for handle(), which takes it when the request_from_qq URL arrives; a newer request
    // replaces an unread one.
    m_pendingContentRequest = request;
    QUrl url;
    url.setScheme(TencentOAuth::urlScheme(m_appId));
    url.setHost(QStringLiteral("request_from_qq"));
    url.setQuery(QStringLiteral("seq=%1").arg(request.seq));
    return Application::shared().dispatchOpenURL(url);
}

bool QQApp::respond(const std::optional<QQContentResponse> &response)
{
    if (m_appId.isEmpty())
        return false;
    m_pendingContentResponse = response;
    QUrl url;
    url.setScheme(TencentOAuth::urlScheme(m_appId));
    url.setHost(QStringLiteral("response_from_qq"));
    return Application::shared().dispatchOpenURL(url);
}

void QQApp::resetForTesting()
{
    *this = QQApp();
}

} // namespace platform::vendor
