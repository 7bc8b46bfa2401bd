/*
 * Plays both sides of the WXApi exchange in one process-wide object. sendReq() records a request
 * and makes it the pending one. answer() turns that request into a resp URL, and sendShowMessage()
 * and sendGetMessage() build req URLs; all of these use the registered app id as scheme and go to
 * Application::dispatchOpenURL. handleOpenURL() parses such URLs back into WXResponse or WXRequest
 * values for a delegate. An empty app id makes every sender and the parser refuse.
 */
#include "platform/vendor/WeChatApi.h"

#include "platform/runtime/Application.h"

#include <QtCore/QUrlQuery>

namespace platform::vendor {
namespace {

QString encodeBytes(const QByteArray &bytes)
{
    // URL-safe base64 without padding keeps +, / and = out of the query; decodeBytes() reverses
    // it, and empty bytes give an empty item.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray decodeBytes(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString query(const QUrlQuery &q, const QString &key)
{
    return q.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

WXApi &WXApi::shared()
{
    static WXApi s_shared;
    return s_shared;
}

bool WXApi::registerApp(const QString &appId)
{
    // An empty id is still stored, which turns off sending and parsing until a real one is
    // registered.
    m_appId = appId;
    return !appId.isEmpty();
}

bool WXApi::sendReq(const WXRequest &request)
{
    if (!isWXAppSupportApi() || m_appId.isEmpty())
        return false;
    m_sent.append(request);
    m_pending = request;
    // The listener runs after the request is stored, so it can read pendingRequest(); a new
    // request replaces an unanswered one.
    if (m_requestListener)
        m_requestListener();
    return true;
}

bool WXApi::handleOpenURL(const QUrl &url, WXApiDelegate *delegate)
{
    if (m_appId.isEmpty() || url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery q(url);
    const QString host = url.host();
    if (host == QLatin1String("resp")) {
        WXResponse response;
        // Any type other than "auth" reads as a share reply; a missing errCode reads as 0,
        // Success.
        response.kind = query(q, QStringLiteral("type")) == QLatin1String("auth") ? WXResponse::Kind::SendAuth
                                                                                 : WXResponse::Kind::SendMessage;
        response.errCode = query(q, QStringLiteral("errCode")).toInt();
        response.errStr = query(q, QStringLiteral("errStr"));
        response.code = query(q, QStringLiteral("code"));
        response.state = query(q, QStringLiteral("state"));
        if (delegate)
            delegate->onResp(response);
        return true;
    }
    if (host == QLatin1String("req")) {
        WXRequest request;
        // Any type other than "show" becomes a get request with an empty message.
        if (query(q, QStringLiteral("type")) == QLatin1String("show")) {
            request.kind = WXRequest::Kind::ShowMessageFromWX;
            request.message.title = query(q, QStringLiteral("title"));
            request.message.description = query(q, QStringLiteral("description"));
            request.message.media = WXMediaMessage::Media::AppExtend;
            request.message.extInfo = query(q, QStringLiteral("extInfo"));
            request.message.thumbData = decodeBytes(query(q, QStringLiteral("thumb")));
        } else {
            request.kind = WXRequest::Kind::GetMessageFromWX;
        }
        if (delegate)
            delegate->onReq(request);
        return true;
    }
    return false;
}

QUrl WXApi::responseURL(const WXResponse &response) const
{
    QUrl url;
    url.setScheme(m_appId);
    url.setHost(QStringLiteral("resp"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("type"), response.kind == WXResponse::Kind::SendAuth ? QStringLiteral("auth")
                                                                                      : QStringLiteral("message"));
    q.addQueryItem(QStringLiteral("errCode"), QString::number(response.errCode));
    // errCode is always written, code and state only when non-empty, and errStr never, so errStr
    // reads back empty.
    if (!response.code.isEmpty())
        q.addQueryItem(QStringLiteral("code"), QString(QUrl::toPercentEncoding(response.code)));
    if (!response.state.isEmpty())
        q.addQueryItem(QStringLiteral("state"), QString(QUrl::toPercentEncoding(response.state)));
    url.setQuery(q);
    return url;
}

bool WXApi::answer(int errCode, const QString &code)
{
    if (!m_pending || m_appId.isEmpty())
        return false;
    const WXRequest request = *m_pending;
    // Cleared before dispatch, so a handler may send a new request during it without that request
    // being erased.
    m_pending.reset();
    WXResponse response;
    // Every request kind but SendAuth is answered as a share reply.
    response.kind = request.kind == WXRequest::Kind::SendAuth ? WXResponse::Kind::SendAuth : WXResponse::Kind::SendMessage;
    response.errCode = errCode;
    // The code goes out only for a successful sign-in: answer(-2, "x") to a sign-in carries
    // errCode -2 and the state but no code.
    if (response.kind == WXResponse::Kind::SendAuth) {
        response.state = request.state;
        if (errCode == WXResponse::Success)
            response.code = code;
    }
    return dispatch(responseURL(response));
}

bool WXApi::sendShowMessage(const WXMediaMessage &message)
{
    if (m_appId.isEmpty())
        return false;
    QUrl url;
    url.setScheme(m_appId);
    url.setHost(QStringLiteral("req"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("type"), QStringLiteral("show"));
    q.addQueryItem(QStringLiteral("title"), QString(QUrl::toPercentEncoding(message.title)));
    q.addQueryItem(QStringLiteral("description"), QString(QUrl::toPercentEncoding(message.description)));
    q.addQueryItem(QStringLiteral("extInfo"), QString(QUrl::toPercentEncoding(message.extInfo)));
    q.addQueryItem(QStringLiteral("thumb"), encodeBytes(message.thumbData));
    url.setQuery(q);
    return dispatch(url);
}

bool WXApi::sendGetMessage()
{
    if (m_appId.isEmpty())
        return false;
    QUrl url;
    url.setScheme(m_appId);
    url.setHost(QStringLiteral("req"));
    // The query is only type=get; the parser needs nothing more for a get request.
    url.setQuery(QStringLiteral("type=get"));
    return dispatch(url);
}

bool WXApi::dispatch(const QUrl &url) const
{
    return Application::shared().dispatchOpenURL(url);
}

void WXApi::resetForTesting()
{
    *this = WXApi();
}

} // namespace platform::vendor
