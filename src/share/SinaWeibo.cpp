/*
 * Runs the process's Sina Weibo OAuth client on top of SinaWeiboClient. logIn either checks a
 * still-valid token against the server's token-info call or starts authorisation: SSO first, else
 * an authorisation page handed to the nav delegate, whose code is then exchanged for a token in a
 * second request. The exchange's reply is flattened and passed to finishWithAuthInfo. At most one
 * exchange and one token check are held at a time, in m_request and m_tokenCheck, while API
 * requests made through requestWithURL stay owned by m_requests until they report back. Each
 * outcome reaches the base class first and then the SinaWeiboDelegate.
 */
#include "share/SinaWeibo.h"

#include "share/PlatformHosts.h"
#include "share/SinaWeiboViewController.h"

#include "shell/IncomingURLDispatcher.h"

#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/web/WebView.h"

namespace {

// Turns the reply object into a map of texts: a number becomes decimal integer text, so 157679999
// becomes "157679999", and booleans, nulls, arrays and objects are left out.
QVariantMap variantMapOf(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // Only texts and numbers count as values; anything else is as good as absent.
        if (value.isString())
            map.insert(it.key(), value.toString());
        else if (value.isDouble())
            map.insert(it.key(), QString::number(value.toInteger()));
    }
    return map;
}

// Drops a request after its callbacks have run (it may be the caller).
void drop(std::unique_ptr<SinaWeiboRequest> &request)
{
    // Ownership is released first, so the holder is empty at once; cancel and deleteLater then let
    // the object outlive the call stack that may still be inside it.
    if (SinaWeiboRequest *old = request.release()) {
        old->cancel();
        old->deleteLater();
    }
}

} // namespace

SinaWeibo::SinaWeibo(const QString &appKey, const QString &appSecret, const QString &appRedirectURI,
                     const QString &ssoCallbackScheme)
    : SinaWeiboClient(appKey, appSecret, appRedirectURI, ssoCallbackScheme)
{
}

SinaWeibo::~SinaWeibo()
{
    // Pending requests are detached so none reports back to a client being destroyed; the set
    // destroys them with the client.
    for (const auto &request : m_requests)
        request->setSinaweibo(nullptr);
    drop(m_request);
    drop(m_tokenCheck);
}

SinaWeibo *SinaWeibo::shared()
{
    // dynamic_cast gives nullptr both when the dispatcher holds no client and when it holds one of
    // another type.
    return dynamic_cast<SinaWeibo *>(IncomingURLDispatcher::shared().sinaweibo());
}

void SinaWeibo::logIn()
{
    // A token that looks valid is first checked with the server; its reply decides between
    // reportLogIn and a fresh authorisation.
    if (isAuthValid()) {
        hasLogOutFromWeb();
        return;
    }
    startAuthorisation();
}

void SinaWeibo::logInWhenWebLogout()
{
    // After the server check: a valid token reports the login, an invalid one starts
    // authorisation.
    if (isAuthValid()) {
        reportLogIn();
        return;
    }
    startAuthorisation();
}

void SinaWeibo::startAuthorisation()
{
    // Old authorisation and cookies are cleared before anything starts, so a stale token cannot be
    // reused.
    removeAuthData();
    setSsoLoggingIn(false);
    // SSO is tried only on multitasking devices; when logInWithSSO returns true the result arrives
    // later and no page is built.
    if (platform::Device::current().isMultitaskingSupported() && logInWithSSO())
        return;
    const QVariantMap params { { QStringLiteral("client_id"), appKey() },
                               { QStringLiteral("response_type"), QStringLiteral("code") },
                               { QStringLiteral("redirect_uri"), appRedirectURI() },
                               { QStringLiteral("display"), QStringLiteral("mobile") } };
    auto *page = new SinaWeiboViewController(params, this);
    page->setIsFullScreen(m_isFullScreen);
    page->setController(m_controller.data());
    // Without a nav delegate the page is deleted and the login ends with no report.
    if (auto *nav = m_navDelegate.get())
        nav->sinaWeiboAuthorizeViewNavWillAppear(page);
    else
        page->deleteLater();
}

void SinaWeibo::hasLogOutFromWeb()
{
    const QString base = PlatformHosts::sinaWeiboApiBase();
    // Without an API base nothing is sent and nothing is reported.
    if (base.isEmpty())
        return;
    // The client's own token: the stored record may be stale after a sign-in.
    drop(m_tokenCheck);
    // This client is the request's delegate; the reply is recognised by matching m_tokenCheck.
    m_tokenCheck = std::make_unique<SinaWeiboRequest>(QUrl(base + QStringLiteral("/oauth2/get_token_info")),
                                                      QStringLiteral("POST"),
                                                      QVariantMap { { QStringLiteral("access_token"), accessToken() } },
                                                      this);
    m_tokenCheck->connect();
}

void SinaWeibo::logOut()
{
    removeAuthData();
    // The delegate hears of the logout only after the data is cleared.
    if (auto *d = m_delegate.get())
        d->sinaweiboDidLogOut(*this);
}

void SinaWeibo::removeAuthData()
{
    clearAuthorisation();
    const QString base = PlatformHosts::sinaWeiboOpenApiBase();
    if (!base.isEmpty())
        ui::WebView::deleteCookiesForHost(QUrl(base).host());
}

void SinaWeibo::applicationDidBecomeActive()
{
    // Coming back to the foreground while SSO is still flagged counts as a cancel; the flag is
    // cleared first so the cancel is reported once.
    if (!ssoLoggingIn())
        return;
    setSsoLoggingIn(false);
    reportCancel();
}

SinaWeiboRequest *SinaWeibo::requestWithURL(const QString &path, QVariantMap *params, const QString &httpMethod,
                                            SinaWeiboRequestDelegate *delegate)
{
    // The failure is posted to a later turn, so the caller gets nullptr first; the WeakSlot lets
    // the delegate go away meanwhile, and a vanished one is then skipped.
    if (!isAuthValid()) {
        platform::WeakSlot<SinaWeiboRequestDelegate> target(delegate);
        platform::Scheduler::instance().post(platform::guard(this, [this, target] { notifyTokenExpired(target.get()); }));
        return nullptr;
    }
    const QString base = PlatformHosts::sinaWeiboOpenApiBase();
    if (base.isEmpty())
        return nullptr;
    QVariantMap empty;
    // The caller's own map gains access_token; with no map a local one is used.
    QVariantMap &values = params ? *params : empty;
    values.insert(QStringLiteral("access_token"), accessToken());
    auto request = std::make_unique<SinaWeiboRequest>(QUrl(base + path), httpMethod, values, delegate);
    SinaWeiboRequest *raw = request.get();
    // setSinaweibo(this) makes the request report to requestDidFinish, which frees it.
    raw->setSinaweibo(this);
    m_requests.insert(std::move(request));
    raw->connect();
    return raw;
}

void SinaWeibo::notifyTokenExpired(SinaWeiboRequestDelegate *delegate)
{
    // Code 21315 in the SDK domain goes to both the client delegate and the request delegate, the
    // latter with no request.
    const SinaWeiboError error { SinaWeiboError::sdkDomain(), 21315, QStringLiteral("Token expired"), {} };
    if (auto *d = m_delegate.get())
        d->sinaweiboAccessTokenInvalidOrExpired(*this, error);
    if (delegate)
        delegate->requestDidFailWithError(nullptr, HttpError { error.domain, error.code, error.description });
}

void SinaWeibo::requestDidFinish(SinaWeiboRequest &request)
{
    // Detaches the request, then finds its owner in the set and defers deletion, because the
    // request may still be running this call; an unknown request is ignored.
    request.setSinaweibo(nullptr);
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->get() == &request) {
            auto node = m_requests.extract(it);
            node.value().release()->deleteLater();
            return;
        }
    }
}

void SinaWeibo::requestDidFailWithInvalidToken(const SinaWeiboError &error)
{
    if (auto *d = m_delegate.get())
        d->sinaweiboAccessTokenInvalidOrExpired(*this, error);
}

void SinaWeibo::authorizeViewDidRecieveAuthorizationCode(SinaWeiboViewController &page, const QString &code)
{
    Q_UNUSED(page);
    requestAccessTokenWithAuthorizationCode(code);
}

void SinaWeibo::authorizeViewDidFailWithErrorInfo(SinaWeiboViewController &page, const QVariantMap &errorInfo)
{
    Q_UNUSED(page);
    failWithErrorInfo(errorInfo);
}

void SinaWeibo::authorizeViewDidCancel(SinaWeiboViewController &page)
{
    Q_UNUSED(page);
    reportCancel();
}

void SinaWeibo::requestAccessTokenWithAuthorizationCode(const QString &code)
{
    // The code is registered as a secret with the log before any use.
    platform::Log::addSecretValue(code);
    const QString base = PlatformHosts::sinaWeiboOpenApiBase();
    // The old exchange is dropped before the base check, so a new code always ends the previous
    // exchange, even when nothing is sent.
    drop(m_request);
    if (base.isEmpty())
        return;
    const QVariantMap params { { QStringLiteral("client_id"), appKey() },
                               { QStringLiteral("client_secret"), appSecret() },
                               { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
                               { QStringLiteral("redirect_uri"), appRedirectURI() },
                               { QStringLiteral("code"), code } };
    m_request = std::make_unique<SinaWeiboRequest>(QUrl(base + QStringLiteral("oauth2/access_token")),
                                                   QStringLiteral("POST"), params, this);
    m_request->connect();
}

void SinaWeibo::requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error)
{
    // A failed token check is handled as a refused token: authorisation is cleared and started
    // anew.
    if (request && request == m_tokenCheck.get()) {
        drop(m_tokenCheck);
        clearAuthorisation();
        logInWhenWebLogout();
        return;
    }
    // Only the current exchange reports; null or stale requests are ignored.
    if (!request || request != m_request.get())
        return;
    drop(m_request);
    // The domain travels in info so reportFailure builds the error under the transport's domain.
    reportFailure(error.code, error.description, { { QStringLiteral("domain"), error.domain } });
}

void SinaWeibo::requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                                  const QByteArray &raw)
{
    Q_UNUSED(raw);
    if (&request == m_tokenCheck.get()) {
        drop(m_tokenCheck);
        const QJsonObject reply = result.toObject();
        // The token counts as refused when the reply is not an object or carries error_code or
        // error.
        const bool refused = !result.isObject() || reply.contains(QStringLiteral("error_code"))
            || reply.contains(QStringLiteral("error"));
        if (refused) {
            clearAuthorisation();
            logInWhenWebLogout();
        } else {
            reportLogIn();
        }
        return;
    }
    if (&request != m_request.get())
        return;
    drop(m_request);
    const QVariantMap info = variantMapOf(result.toObject());
    // finishWithAuthInfo receives the flattened texts of the exchange's reply.
    finishWithAuthInfo(info);
}

void SinaWeibo::reportLogIn()
{
    // The base class records the login before the delegate hears of it.
    SinaWeiboClient::reportLogIn();
    if (auto *d = m_delegate.get())
        d->sinaweiboDidLogIn(*this);
}

void SinaWeibo::reportCancel()
{
    SinaWeiboClient::reportCancel();
    if (auto *d = m_delegate.get())
        d->sinaweiboLogInDidCancel(*this);
}

void SinaWeibo::reportFailure(int code, const QString &description, const QVariantMap &info)
{
    SinaWeiboClient::reportFailure(code, description, info);
    const QString domain = info.value(QStringLiteral("domain")).toString();
    // The error's domain comes from info, falling back to the SDK domain when info has none.
    const SinaWeiboError error { domain.isEmpty() ? SinaWeiboError::sdkDomain() : domain, code, description, info };
    if (auto *d = m_delegate.get())
        d->sinaweiboLogInDidFailWithError(*this, error);
}
