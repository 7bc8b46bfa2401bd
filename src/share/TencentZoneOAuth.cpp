/*
 * Signs a member into QZone through OAuth 2 with a token response, either by opening the
 * authorisation address in the system browser or by handing a sign-in page to the page delegate,
 * with this object as the page's login delegate. A token from either road reaches
 * tencentDialogLogin, which asks the graph path "me" for the open id. requestDidLoad then stores
 * the token, open id, client id and app id in user defaults, closes the page and tells the session
 * delegate. API calls need a valid token and open id, and each waits in m_apiRequests under its
 * sequence number until apiCallDidFinish hands the response to its session-delegate handler.
 */
#include "share/TencentZoneOAuth.h"

#include "share/PlatformHosts.h"
#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace {

// storedAuthorisation treats a record that lacks any of these five keys as absent.
const QString kTokenKey = QStringLiteral("TokenKey");
const QString kOpenIdKey = QStringLiteral("openid");
const QString kClientIdKey = QStringLiteral("client_id");
const QString kExpirationKey = QStringLiteral("expirationDate");
const QString kAppIdKey = QStringLiteral("appId");

// Used as the expiry when the redirect's expires_in is missing, zero or not a number, because
// toLongLong gives 0 in each of those cases.
QDateTime distantFuture()
{
    return QDateTime::fromSecsSinceEpoch(qint64(platform::Timer::distantFuture()));
}

} // namespace

QJsonObject TencentZoneOAuth::openIdReply(const QByteArray &data)
{
    // A reply such as `callback( {"openid":"X"} );` is cut to the text between the first '(' and
    // the last ')'. Without such a pair the text becomes empty, so the result is an empty object.
    QString text = QString::fromUtf8(data).trimmed();
    if (text.startsWith(QLatin1String("callback"))) {
        const qsizetype open = text.indexOf(QLatin1Char('('));
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        text = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    }
    // Malformed text, an array or a bare value all give an empty object, which requestDidLoad
    // treats as a failed sign-in.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

TencentZoneOAuth::TencentZoneOAuth(const QString &appId, TencentZoneSessionDelegate *sessionDelegate)
    : m_appId(appId)
    , m_redirectURI(PlatformHosts::qzoneRedirect())
    , m_sessionDelegate(sessionDelegate)
{
}

// A sign-in page still on screen holds this client weakly: it forgets it as the client goes.
TencentZoneOAuth::~TencentZoneOAuth() = default;

// Every token set in this file comes through here, so each one also reaches
// platform::Log::addSecretValue.
void TencentZoneOAuth::setAccessToken(const QString &token)
{
    m_accessToken = token;
    platform::Log::addSecretValue(token);
}

void TencentZoneOAuth::authorize(const QStringList &permissions, bool inSafari)
{
    authorize(permissions, QString(), inSafari);
}

void TencentZoneOAuth::authorize(const QStringList &permissions, const QString &localAppId, bool inSafari)
{
    // These are kept so that a retry from handleOpenURL, on a service_disabled error, asks for the
    // same scope.
    m_permissions = permissions;
    m_localAppId = localAppId;
    authorizeWithTencentAppAuthInSafari(inSafari);
}

void TencentZoneOAuth::authorizeWithTencentAppAuthInSafari(bool inSafari)
{
    const QString base = PlatformHosts::qzoneBase();
    // Without a configured base nothing happens, and no delegate is told.
    if (base.isEmpty())
        return;
    const platform::Device &device = platform::Device::current();
    // status_os is the system version printed with %f, so "13.5" is sent as "13.500000".
    QVariantMap params {
        { QStringLiteral("response_type"), QStringLiteral("token") },
        { QStringLiteral("client_id"), m_appId },
        { QStringLiteral("type"), QStringLiteral("user_agent") },
        { QStringLiteral("redirect_uri"), m_redirectURI },
        { QStringLiteral("display"), QStringLiteral("mobile") },
        { QStringLiteral("status_os"), QString::asprintf("%f", device.systemVersion().toDouble()) },
        { QStringLiteral("status_machine"), device.name() },
        { QStringLiteral("status_version"), QStringLiteral("v2.0") },
    };
    // scope is sent only with permissions, comma-joined: {"get_user_info","add_share"} gives
    // "get_user_info,add_share".
    if (!m_permissions.isEmpty())
        params.insert(QStringLiteral("scope"), m_permissions.join(QLatin1Char(',')));
    const QString url = base + QStringLiteral("/oauth2.0/authorize");
    // Only the browser gets getOwnBaseUrl() as redirect_uri, so its answer comes back to the app
    // through handleOpenURL. If openURL fails, the in-app page is used instead.
    if (inSafari && device.isMultitaskingSupported()) {
        QVariantMap browserParams = params;
        browserParams.insert(QStringLiteral("redirect_uri"), getOwnBaseUrl());
        if (platform::Application::shared().openURL(QUrl(SinaWeiboRequest::serializeURL(url, browserParams))))
            return;
    }
    // Nobody would show (or own) a page.
    tencentLoginZoneViewControllerDelegate *shower = m_pageDelegate.get();
    if (!shower)
        return;
    // The page keeps the configured redirect_uri and catches the redirect itself. m_page is a
    // QPointer, so closePage finds it null once the page is gone.
    auto *page = new TencentLoginZoneViewController(url, params, this);
    page->setIsFullScreen(m_isFullScreen);
    page->setController(m_controller.data());
    m_page = page;
    shower->tencentLoginZoneViewWillAppear(page);
}

bool TencentZoneOAuth::handleOpenURL(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    // Both sides as the URL parser writes them: the own address holds a whole address after
    // the scheme, which the parser normalises.
    const QString own = QUrl(getOwnBaseUrl()).toString(QUrl::FullyEncoded);
    if (own.isEmpty() || !text.startsWith(own))
        return false;
    // Pairs without '=' are skipped, values are percent-decoded but keys are not, and a repeated
    // key keeps its last value.
    const QString pairs = url.hasFragment() ? url.fragment(QUrl::FullyEncoded) : url.query(QUrl::FullyEncoded);
    QVariantMap params;
    for (const QString &pair : pairs.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        params.insert(pair.left(at), QUrl::fromPercentEncoding(pair.mid(at + 1).toUtf8()));
    }
    const QString token = params.value(QStringLiteral("access_token")).toString();
    // Any access_token key counts as a sign-in, even an empty one. With expires_in "7200" the
    // expiry is now + 7200 s; zero, a missing value or a non-number gives distantFuture().
    if (params.contains(QStringLiteral("access_token"))) {
        const qint64 seconds = params.value(QStringLiteral("expires_in")).toString().toLongLong();
        tencentDialogLogin(token, seconds == 0 ? distantFuture()
                                               : platform::Scheduler::instance().currentDateTime().addSecs(seconds));
        return true;
    }
    const QString error = params.value(QStringLiteral("error")).toString();
    // Both service_disabled answers start the authorisation again, one through the browser and one
    // through the page, and report the URL as handled.
    if (error == QLatin1String("service_disabled_use_browser")) {
        authorizeWithTencentAppAuthInSafari(true);
        return true;
    }
    if (error == QLatin1String("service_disabled")) {
        authorizeWithTencentAppAuthInSafari(false);
        return true;
    }
    // Only an answer with no error_code, and with either no error or "access_denied", counts as
    // cancelled. For example, "error=invalid_scope" gives false.
    const bool cancelled = !params.contains(QStringLiteral("error_code"))
        && (!params.contains(QStringLiteral("error")) || error == QLatin1String("access_denied"));
    tencentDialogNotLogin(cancelled);
    return true;
}

void TencentZoneOAuth::logout(QObject *sender)
{
    Q_UNUSED(sender);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Token, open id and expiry in memory are untouched, so isSessionValid can still be true
    // afterwards.
    defaults.removeObjectForKey(kAuthDataKey);
    defaults.synchronize();
}

bool TencentZoneOAuth::isSessionValid() const
{
    // An invalid expiry, as when the redirect gave none, makes the session invalid even when a
    // token is present.
    return !m_accessToken.isEmpty() && m_expirationDate.isValid()
        && m_expirationDate > platform::Scheduler::instance().currentDateTime();
}

bool TencentZoneOAuth::isOpenIdValid() const
{
    return !m_openId.isEmpty();
}

QString TencentZoneOAuth::getOwnBaseUrl() const
{
    return QStringLiteral("tencent%1://%2").arg(m_appId, m_redirectURI);
}

TencentGraphRequest *TencentZoneOAuth::requestWithParams(QVariantMap params, TencentGraphRequestDelegate *delegate)
{
    // take() removes "method", so it becomes the path and is not sent as a parameter.
    const QString method = params.take(QStringLiteral("method")).toString();
    if (method.isEmpty()) {
        platform::Log::line(QStringLiteral("API Method must be specified"));
        return nullptr;
    }
    return requestWithMethodName(method, params, QStringLiteral("GET"), delegate);
}

TencentGraphRequest *TencentZoneOAuth::requestWithMethodName(const QString &methodName, const QVariantMap &params,
                                                             const QString &httpMethod,
                                                             TencentGraphRequestDelegate *delegate)
{
    const QString base = PlatformHosts::qzoneBase();
    if (base.isEmpty())
        return nullptr;
    return openUrl(base + QLatin1Char('/') + methodName, params, httpMethod, delegate);
}

TencentGraphRequest *TencentZoneOAuth::requestWithGraphPath(const QString &graphPath, TencentGraphRequestDelegate *delegate)
{
    return requestWithGraphPath(graphPath, {}, QStringLiteral("GET"), delegate);
}

TencentGraphRequest *TencentZoneOAuth::requestWithGraphPath(const QString &graphPath, const QVariantMap &params,
                                                            TencentGraphRequestDelegate *delegate)
{
    return requestWithGraphPath(graphPath, params, QStringLiteral("GET"), delegate);
}

TencentGraphRequest *TencentZoneOAuth::requestWithGraphPath(const QString &graphPath, const QVariantMap &params,
                                                            const QString &httpMethod,
                                                            TencentGraphRequestDelegate *delegate)
{
    const QString base = PlatformHosts::qzoneBase();
    if (base.isEmpty())
        return nullptr;
    return openUrl(base + QStringLiteral("/oauth2.0/") + graphPath, params, httpMethod, delegate);
}

TencentGraphRequest *TencentZoneOAuth::openUrl(const QString &url, QVariantMap params, const QString &httpMethod,
                                               TencentGraphRequestDelegate *delegate)
{
    // format and oauth_consumer_key always overwrite the caller's values. access_token and openid
    // are added only when valid, so a caller's own access_token (as tencentDialogLogin passes)
    // survives while the session is invalid.
    params.insert(QStringLiteral("format"), QStringLiteral("json"));
    params.insert(QStringLiteral("oauth_consumer_key"), m_appId);
    if (isSessionValid())
        params.insert(QStringLiteral("access_token"), m_accessToken);
    if (isOpenIdValid())
        params.insert(QStringLiteral("openid"), m_openId);
    // The previous request is dropped on the next turn: this may be its own callback.
    if (m_request) {
        m_request->cancel();
        // Only one graph request exists at a time: a new call cancels the previous one, and a
        // pointer returned earlier becomes invalid soon after.
        platform::Scheduler::instance().post([old = std::shared_ptr<TencentGraphRequest>(m_request.release())] {});
    }
    m_request = std::make_unique<TencentGraphRequest>(QUrl(url), httpMethod, params, delegate);
    m_request->connect();
    return m_request.get();
}

bool TencentZoneOAuth::callApi(const QString &path, const QString &httpMethod, const QVariantMap &params, Handler handler)
{
    // Nothing is created when this check fails.
    if (!isSessionValid() || !isOpenIdValid())
        return false;
    const QString base = PlatformHosts::qzoneBase();
    if (base.isEmpty())
        return false;
    // The handler is a member pointer on TencentZoneSessionDelegate, chosen by each public API
    // method and stored beside the call's owner.
    auto call = std::make_unique<TencentApiCall>(base, path, httpMethod, static_cast<TencentApiCallDelegate *>(this));
    TencentApiCall *raw = call.get();
    m_apiRequests.emplace(raw->seq(), std::make_pair(std::move(call), handler));
    // The entry is stored before sending, so apiCallDidFinish finds it whenever the call
    // completes.
    raw->send(params, m_appId, m_accessToken, m_openId);
    return true;
}

bool TencentZoneOAuth::getUserInfo()
{
    return callApi(QStringLiteral("user/get_user_info"), QStringLiteral("GET"), {}, &TencentZoneSessionDelegate::getUserInfoResponse);
}

bool TencentZoneOAuth::getListAlbum()
{
    return callApi(QStringLiteral("photo/list_album"), QStringLiteral("GET"), {}, &TencentZoneSessionDelegate::getListAlbumResponse);
}

bool TencentZoneOAuth::getListPhotoWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("photo/list_photo"), QStringLiteral("GET"), params, &TencentZoneSessionDelegate::getListPhotoResponse);
}

QVariantMap TencentZoneOAuth::storedAuthorisation()
{
    const QVariantMap stored = platform::UserDefaults::standard().dictionaryForKey(kAuthDataKey);
    for (const QString &key : { kTokenKey, kOpenIdKey, kClientIdKey, kExpirationKey, kAppIdKey }) {
        if (!stored.contains(key))
            return {};
    }
    return stored;
}

bool TencentZoneOAuth::addShareWithParams(const QVariantMap &params)
{
    const QVariantMap stored = storedAuthorisation();
    if (!stored.isEmpty()) {
        // The stored app id replaces the current one as well, so later calls and getOwnBaseUrl use
        // it.
        setAccessToken(stored.value(kTokenKey).toString());
        m_expirationDate = stored.value(kExpirationKey).toDateTime();
        m_openId = stored.value(kOpenIdKey).toString();
        m_appId = stored.value(kAppIdKey).toString();
    }
    return callApi(QStringLiteral("share/add_share"), QStringLiteral("POST"), params, &TencentZoneSessionDelegate::addShareResponse);
}

bool TencentZoneOAuth::uploadPicWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("photo/upload_pic"), QStringLiteral("POST"), params, &TencentZoneSessionDelegate::uploadPicResponse);
}

bool TencentZoneOAuth::addAlbumWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("photo/add_album"), QStringLiteral("POST"), params, &TencentZoneSessionDelegate::addAlbumResponse);
}

bool TencentZoneOAuth::addOneBlogWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("blog/add_one_blog"), QStringLiteral("POST"), params, &TencentZoneSessionDelegate::addOneBlogResponse);
}

bool TencentZoneOAuth::checkPageFansWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("user/check_page_fans"), QStringLiteral("GET"), params, &TencentZoneSessionDelegate::checkPageFansResponse);
}

bool TencentZoneOAuth::addTopicWithParams(const QVariantMap &params)
{
    return callApi(QStringLiteral("shuoshuo/add_topic"), QStringLiteral("POST"), params, &TencentZoneSessionDelegate::addTopicResponse);
}

void TencentZoneOAuth::apiCallDidFinish(TencentApiCall &call, const TencentApiCallResponse &response)
{
    auto it = m_apiRequests.find(call.seq());
    // A sequence number with no entry, such as one already finished, is ignored.
    if (it == m_apiRequests.end())
        return;
    // The handler is copied before erase destroys the pair that holds it.
    const Handler handler = it->second.second;
    // The call ends on the next turn: it is still inside its own callback.
    platform::Scheduler::instance().post([done = std::shared_ptr<TencentApiCall>(it->second.first.release())] {});
    m_apiRequests.erase(it);
    // Without a live session delegate, the response is dropped.
    if (auto *d = m_sessionDelegate.get())
        (d->*handler)(response);
}

void TencentZoneOAuth::tencentDialogLogin(const QString &accessToken, const QDateTime &expirationDate)
{
    setAccessToken(accessToken);
    m_expirationDate = expirationDate;
    // The token is passed explicitly because, with an invalid expiry, isSessionValid is false and
    // openUrl would not add it. The answer goes to requestDidLoad or requestDidFailWithError on
    // this object.
    requestWithGraphPath(QStringLiteral("me"), { { QStringLiteral("access_token"), accessToken } }, static_cast<TencentGraphRequestDelegate *>(this));
}

void TencentZoneOAuth::tencentDialogNotLogin(bool cancelled)
{
    if (auto *d = m_sessionDelegate.get())
        d->tencentDidNotLogin(cancelled);
}

void TencentZoneOAuth::tencentDidNotNetWork()
{
    if (auto *d = m_sessionDelegate.get())
        d->tencentDidNotNetWork();
}

void TencentZoneOAuth::closePage(bool success)
{
    // On the browser road, or once the page is gone, there is nothing to close.
    if (m_page)
        m_page->dismissWithSuccess(success, true);
}

void TencentZoneOAuth::requestDidLoad(TencentGraphRequest &request, const QByteArray &data)
{
    Q_UNUSED(request);
    const QJsonObject reply = openIdReply(data);
    const QString openId = reply.value(QStringLiteral("openid")).toString();
    // An empty reply or a missing open id closes the page unsuccessfully and reports a sign-in
    // that was not cancelled.
    if (reply.isEmpty() || openId.isEmpty()) {
        platform::Log::line(QStringLiteral("received didLoad error"));
        closePage(false);
        tencentDialogNotLogin(false);
        return;
    }
    m_openId = openId;
    QVariantMap record { { kTokenKey, m_accessToken },
                         { kOpenIdKey, m_openId },
                         { kClientIdKey, reply.value(QStringLiteral("client_id")).toVariant() },
                         { kAppIdKey, m_appId } };
    // Without an expiry the record lacks a key, so storedAuthorisation later treats it as absent
    // and addShareWithParams does not restore it.
    if (m_expirationDate.isValid())
        record.insert(kExpirationKey, m_expirationDate);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(kAuthDataKey, record);
    defaults.synchronize();
    // Closing the page goes through other objects and may destroy this one, so the guard is
    // checked before any member is touched.
    QPointer<TencentZoneOAuth> self(this);
    closePage(true);
    if (!self)
        return;
    if (auto *d = m_sessionDelegate.get())
        d->tencentDidLogin();
}

void TencentZoneOAuth::requestDidFailWithError(TencentGraphRequest &request, const HttpError &error)
{
    Q_UNUSED(request);
    Q_UNUSED(error);
    platform::Log::line(QStringLiteral("Failed to expire the session"));
    // The session delegate is not told here; only the page is closed.
    closePage(false);
}
