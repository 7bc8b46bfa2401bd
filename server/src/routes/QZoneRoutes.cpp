#include "RouteRegistry.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <optional>

// QZone's OAuth and Graph interface played on loopback under /qzone: the authorisation page
// (allow redirects to the app's address with "#access_token=..&expires_in=..", refuse with
// "#error=access_denied"), the open id behind the graph path "me" in its "callback( ... );"
// wrapper, and the Graph routes the share views use. The registered app is the sample
// package's "qAppId".

namespace server {
namespace {

const QString kArea = QStringLiteral("qzone");
const QString kAppId = QStringLiteral("100000001");
const QString kOpenId = QStringLiteral("QZ0000000000000000000000000000001");
constexpr int kLifetimeSeconds = 7776000;

bool isWebAddress(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

ServerReply page(const QString &body, int status = 200)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\">"
                                        "<title>QQ登录</title></head><body>%1</body></html>")
                             .arg(body);
    return ServerReply::raw(html.toUtf8(), QStringLiteral("text/html; charset=utf-8"), status);
}

QString fragmentPair(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The open id of a token this server issued, or "".
QString openIdOf(ServerState &state, const QString &token)
{
    if (token.isEmpty())
        return QString();
    return state.area(kArea).value(QStringLiteral("tokens")).toObject().value(token).toString();
}

ServerReply graphError(int code, const QString &message)
{
    return ServerReply::json(QJsonObject { { QStringLiteral("ret"), code }, { QStringLiteral("msg"), message } });
}

// The Graph calls' common check: this app, a live token and its own open id.
std::optional<ServerReply> refuseCaller(ServerRequest &request, ServerState &state)
{
    if (request.param(QStringLiteral("oauth_consumer_key")) != kAppId)
        return graphError(100007, QStringLiteral("appid非法"));
    const QString openId = openIdOf(state, request.param(QStringLiteral("access_token")));
    if (openId.isEmpty())
        return graphError(100014, QStringLiteral("access token非法"));
    if (openId != request.param(QStringLiteral("openid")))
        return graphError(100016, QStringLiteral("openid非法"));
    if (request.param(QStringLiteral("format")) != QLatin1String("json"))
        return graphError(100000, QStringLiteral("format非法"));
    return std::nullopt;
}

} // namespace

BV_ROUTE("GET", "/qzone/oauth2.0/authorize")(ServerRequest &request, ServerState &)
{
    const QString clientId = request.param(QStringLiteral("client_id"));
    const QString redirect = request.param(QStringLiteral("redirect_uri"));
    if (clientId != kAppId || !isWebAddress(redirect)
        || request.param(QStringLiteral("response_type")) != QLatin1String("token"))
        return page(QStringLiteral("<p id=\"error\">应用未注册或回调地址无效</p>"), 400);
    return page(QStringLiteral("<h1>QQ空间授权</h1>"
                               "<form method=\"post\" action=\"authorize\">"
                               "<input type=\"hidden\" name=\"client_id\" value=\"%1\">"
                               "<input type=\"hidden\" name=\"redirect_uri\" value=\"%2\">"
                               "<button id=\"allow\" name=\"action\" value=\"allow\">授权并登录</button>"
                               "<button id=\"refuse\" name=\"action\" value=\"refuse\">取消</button>"
                               "</form>")
                    .arg(clientId.toHtmlEscaped(), redirect.toHtmlEscaped()));
}

BV_ROUTE("POST", "/qzone/oauth2.0/authorize")(ServerRequest &request, ServerState &state)
{
    const QString clientId = request.param(QStringLiteral("client_id"));
    const QString redirect = request.param(QStringLiteral("redirect_uri"));
    if (clientId != kAppId || !isWebAddress(redirect))
        return page(QStringLiteral("<p id=\"error\">应用未注册或回调地址无效</p>"), 400);
    QString fragment;
    if (request.param(QStringLiteral("action")) == QLatin1String("allow")) {
        const QString token = QUuid::createUuid().toString(QUuid::Id128).toUpper();
        state.update(kArea, [&](QJsonObject &area) {
            QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
            tokens.insert(token, kOpenId);
            area.insert(QStringLiteral("tokens"), tokens);
        });
        fragment = fragmentPair(QStringLiteral("access_token"), token) + QLatin1Char('&')
            + fragmentPair(QStringLiteral("expires_in"), QString::number(kLifetimeSeconds));
    } else {
        fragment = fragmentPair(QStringLiteral("error"), QStringLiteral("access_denied"));
    }
    QUrl location(redirect);
    location.setFragment(fragment, QUrl::StrictMode);
    return ServerReply::raw(QByteArray(), QStringLiteral("text/html"), 302)
        .addHeader(QStringLiteral("Location"), location.toString(QUrl::FullyEncoded));
}

// The open id of a token, wrapped for a script callback the way the platform answers.
BV_ROUTE("GET", "/qzone/oauth2.0/me")(ServerRequest &request, ServerState &state)
{
    const QString openId = openIdOf(state, request.param(QStringLiteral("access_token")));
    const QJsonObject body = openId.isEmpty()
        ? QJsonObject { { QStringLiteral("error"), 100016 }, { QStringLiteral("error_description"), QStringLiteral("access token check failed") } }
        : QJsonObject { { QStringLiteral("client_id"), kAppId }, { QStringLiteral("openid"), openId } };
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return ServerReply::raw("callback( " + json + " );\n", QStringLiteral("text/javascript"));
}

BV_ROUTE("GET", "/qzone/user/get_user_info")(ServerRequest &request, ServerState &state)
{
    if (auto refusal = refuseCaller(request, state))
        return *refusal;
    return ServerReply::json(QJsonObject { { QStringLiteral("ret"), 0 }, { QStringLiteral("msg"), QString() },
                                           { QStringLiteral("nickname"), QStringLiteral("空间用户") },
                                           { QStringLiteral("figureurl"), request.baseUrl + QStringLiteral("/u/50/p/") + kOpenId } });
}

// A share: the title and the link are required; kept in the "qzone" area's "shares" and
// answered with "msg" "ok", as the platform confirms a share.
BV_ROUTE("POST", "/qzone/share/add_share")(ServerRequest &request, ServerState &state)
{
    if (auto refusal = refuseCaller(request, state))
        return *refusal;
    const QString title = request.param(QStringLiteral("title"));
    const QString url = request.param(QStringLiteral("url"));
    if (title.isEmpty() || !isWebAddress(url))
        return graphError(100001, QStringLiteral("参数错误"));
    state.update(kArea, [&](QJsonObject &area) {
        QJsonArray shares = area.value(QStringLiteral("shares")).toArray();
        shares.append(QJsonObject { { QStringLiteral("title"), title }, { QStringLiteral("url"), url },
                                    { QStringLiteral("summary"), request.param(QStringLiteral("summary")) },
                                    { QStringLiteral("images"), request.param(QStringLiteral("images")) } });
        area.insert(QStringLiteral("shares"), shares);
    });
    return ServerReply::json(QJsonObject { { QStringLiteral("ret"), 0 }, { QStringLiteral("msg"), QStringLiteral("ok") },
                                           { QStringLiteral("share_id"), QString::number(state.area(kArea).value(QStringLiteral("shares")).toArray().size()) } });
}

// The other Graph calls of the share views: a topic and a blog post are taken and counted.
BV_ROUTE("POST", "/qzone/(shuoshuo/add_topic|blog/add_one_blog)")(ServerRequest &request, ServerState &state)
{
    if (auto refusal = refuseCaller(request, state))
        return *refusal;
    return ServerReply::json(QJsonObject { { QStringLiteral("ret"), 0 }, { QStringLiteral("msg"), QString() } });
}

// The app's default redirect address, for a browser that follows it.
BV_ROUTE("GET", "/qzone/portal")(ServerRequest &, ServerState &)
{
    return page(QStringLiteral("<p>授权完成</p>"));
}

} // namespace server
