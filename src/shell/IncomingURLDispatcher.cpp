/*
 * Routes incoming URLs to the social platform whose scheme they carry, and turns the platforms'
 * replies into app-wide notifications. initWeixin and initSinaWeibo read the current share keys at
 * start-up. initSinaWeibo must run before openURL can pass Sina Weibo URLs on: until then the
 * client is null and such URLs yield false. partyForURL reads the keys again on each call, so it
 * always matches against the current configuration. WeChat and QQ get this object as their
 * delegate and report back through onReq and onResp.
 */
#include "shell/IncomingURLDispatcher.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellServices.h"
#include "shell/SinaWeiboClient.h"

#include "core/config/BVAppConfig.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/UserDefaults.h"

using namespace platform::vendor;

namespace {

// The whole scheme must match, ignoring case. An empty scheme never matches, so a missing key
// cannot claim URLs that carry no scheme.
bool hasScheme(const QUrl &url, const QString &scheme)
{
    return !scheme.isEmpty() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

// Posts ShowWeiXin on the default centre with no sender and the text under "value"; both WeChat
// and QQ results go through here.
void postShowWeiXin(const QString &text)
{
    platform::NotificationCenter::defaultCenter().post(IncomingURLDispatcher::kShowWeiXinNotification, nullptr,
                                                       { { QStringLiteral("value"), text } });
}

} // namespace

const QString IncomingURLDispatcher::kShowWeiXinNotification = QStringLiteral("ShowWeiXin");
const QString IncomingURLDispatcher::kReviceWeiXinCodeNotification = QStringLiteral("KReviceWeiXinCode");

IncomingURLDispatcher::IncomingURLDispatcher() = default;
IncomingURLDispatcher::~IncomingURLDispatcher() = default;

IncomingURLDispatcher &IncomingURLDispatcher::shared()
{
    static IncomingURLDispatcher s_shared;
    return s_shared;
}

void IncomingURLDispatcher::initWeixin()
{
    const BVSharekey keys = BVSharekey::current();
    WXApi::shared().registerApp(keys.wxAppId());
    QQApp::shared().setAppId(keys.qAppId());
}

void IncomingURLDispatcher::initSinaWeibo()
{
    const BVSharekey keys = BVSharekey::current();
    const QString appKey = keys.sinaWeiboAppKey();
    const QString appSecret = keys.sinaWeiboAppSecret();
    const QString redirectURI = keys.redirectUrl();
    // An installed maker is tried first. When there is none, or it returns null, the built-in
    // client is used, so m_sinaweibo is never null after this.
    std::unique_ptr<SinaWeiboClient> client;
    if (const auto &make = ShellServices::shared().makeSinaWeibo)
        client = make(appKey, appSecret, redirectURI);
    if (!client)
        client = std::make_unique<SinaWeiboClient>(appKey, appSecret, redirectURI);
    // Replaces any earlier client, so a second call drops the first one and its restored
    // authorisation.
    m_sinaweibo = std::move(client);
    const QVariantMap auth = platform::UserDefaults::standard().dictionaryForKey(QStringLiteral("SinaWeiboAuthData"));
    const QString token = QStringLiteral("AccessTokenKey");
    const QString expiry = QStringLiteral("ExpirationDateKey");
    const QString user = QStringLiteral("UserIDKey");
    // The stored authorisation is restored only when all three entries are present; a partial
    // record leaves token, expiry and user unset on the new client.
    if (auth.contains(token) && auth.contains(expiry) && auth.contains(user)) {
        m_sinaweibo->setAccessToken(auth.value(token).toString());
        m_sinaweibo->setExpirationDate(auth.value(expiry).toDateTime());
        m_sinaweibo->setUserID(auth.value(user).toString());
    }
}

IncomingURLDispatcher::Party IncomingURLDispatcher::partyForURL(const QUrl &url)
{
    const BVSharekey keys = BVSharekey::current();
    const QString sinaKey = keys.sinaWeiboAppKey();
    const QString wxAppId = keys.wxAppId();
    const QString qqAppId = keys.qAppId();
    // Sina Weibo is tested first. The WeChat id must start with "wx", so an empty or malformed id
    // never claims a URL.
    if (!sinaKey.isEmpty() && hasScheme(url, QStringLiteral("sinaweibosso.") + sinaKey))
        return Party::SinaWeibo;
    if (wxAppId.startsWith(QLatin1String("wx")) && hasScheme(url, wxAppId))
        return Party::WeChat;
    // Tencent's scheme is tested before QQ's, so a URL matching both goes to Tencent.
    if (!qqAppId.isEmpty() && hasScheme(url, TencentOAuth::urlScheme(qqAppId)))
        return Party::Tencent;
    if (!qqAppId.isEmpty() && hasScheme(url, QQApiInterface::urlScheme(qqAppId)))
        return Party::QQ;
    return Party::None;
}

bool IncomingURLDispatcher::openURL(const QUrl &url)
{
    switch (partyForURL(url)) {
    case Party::SinaWeibo:
        // With no client (initSinaWeibo not run yet, or reset) the URL is refused.
        return m_sinaweibo ? m_sinaweibo->handleOpenURL(url) : false;
    case Party::WeChat:
        return WXApi::shared().handleOpenURL(url, this);
    case Party::Tencent:
        return TencentOAuth::HandleOpenURL(url);
    case Party::QQ:
        return QQApiInterface::handleOpenURL(url, this);
    case Party::None:
        break;
    }
    // Reached only for Party::None; every matched party returns from its case above.
    platform::Log::line(QStringLiteral("Incoming URL refused: scheme \"%1\" belongs to no platform").arg(url.scheme()));
    return false;
}

QString IncomingURLDispatcher::viewContentText(const WXMediaMessage &message)
{
    // Four fields in order: title, description, extra info, then the thumbnail's length in bytes,
    // so a 2048-byte thumbnail shows as 2048.
    return QStringLiteral("标题：%1 \n内容：%2 \n附带信息：%3 \n缩略图:%4 bytes\n\n")
        .arg(message.title, message.description, message.extInfo, QString::number(message.thumbData.size()));
}

void IncomingURLDispatcher::onReq(const WXRequest &request)
{
    // Only show-message requests are acted on; other kinds are ignored.
    if (request.kind != WXRequest::Kind::ShowMessageFromWX)
        return;
    // With no app delegate the text is dropped.
    if (AppDelegate *app = AppDelegate::shared())
        app->hideProgressView(viewContentText(request.message));
}

void IncomingURLDispatcher::onResp(const WXResponse &response)
{
    const auto resultText = [](int errCode) {
        if (errCode == WXResponse::Success)
            return QStringLiteral("微信分享成功");
        if (errCode == WXResponse::UserCancel)
            return QStringLiteral("微信分享取消");
        return QStringLiteral("微信分享失败");
    };
    // Only a successful auth reply posts its code and state. Every reply, auth or share, still
    // posts a result text below: one text for Success, one for UserCancel, and one for any other
    // code.
    if (response.kind == WXResponse::Kind::SendAuth && response.errCode == WXResponse::Success) {
        platform::Log::addSecretValue(response.code);
        platform::NotificationCenter::defaultCenter().post(kReviceWeiXinCodeNotification, nullptr,
                                                           { { QStringLiteral("wxCode"), response.code },
                                                             { QStringLiteral("state"), response.state } });
    }
    postShowWeiXin(resultText(response.errCode));
}

void IncomingURLDispatcher::onResp(const SendMessageToQQResp &response)
{
    // QQ reports its result as text; only "0" counts as success.
    platform::Log::line(response.result);
    postShowWeiXin(response.result == QLatin1String("0") ? QStringLiteral("QQ分享成功") : QStringLiteral("QQ分享失败"));
}

void IncomingURLDispatcher::resetForTesting()
{
    // After this, Sina Weibo URLs are refused until initSinaWeibo runs again.
    m_sinaweibo.reset();
}
