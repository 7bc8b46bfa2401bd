/*
 * Plays the Sina Weibo OAuth flow in order. The GET authorisation page shows allow and refuse
 * buttons; its POST stores a random one-time code in the "sinaweibo" area's "codes" and redirects;
 * the token exchange consumes that code and records a token under "tokens". The token-check and
 * user-show routes then look the token up through tokenRecord. All of these records live in
 * ServerState, so each step sees the previous step's writes, and the status-posting routes read
 * the same token table.
 */
#include "RouteRegistry.h"
#include "SampleImages.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

// Sina Weibo played on loopback: the open API's authorisation page and token exchange under
// /sina/open/2/, the API host's token check and user information under /sina/api/, and the
// users' avatars under /u/<size>/p/<name>. One stand-in account signs in; the registered app is
// the sample package's.

namespace server {
namespace {

// Same area name as the status-posting routes, which read the "tokens" object written here.
const QString kArea = QStringLiteral("sinaweibo");
const QString kAppKey = QStringLiteral("sample-sina-weibo-key-0000");
const QString kAppSecret = QStringLiteral("sample-sina-weibo-secret-0000");
const QString kUid = QStringLiteral("5500000001");
const QString kScreenName = QStringLiteral("微博用户");
// Sent both as expires_in and as the remind_in text. No route here compares a token's age against
// it.
constexpr qint64 kLifetimeSeconds = 157679999;

// Builds a lower-case hex string of the given length from the global generator: 32 characters form
// a code, and 28 follow the "2.00" prefix of a token.
QString randomText(int length)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(digits[QRandomGenerator::global()->bounded(16)]);
    return text;
}

// Applied to every value placed in the authorisation page's HTML, including the redirect address
// taken from the request.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

// The platform's own error shape, with an HTTP 400.
ServerReply platformError(const QString &error, int code, const QString &path)
{
    // Builds the same body shape as the status file's refusal: error text, numeric error_code and
    // the request path, with HTTP 400.
    return ServerReply::json(QJsonObject { { QStringLiteral("error"), error },
                                           { QStringLiteral("error_code"), code },
                                           { QStringLiteral("request"), path } })
        .setHttpStatus(400);
}

// Each value is percent-encoded before addQueryItem, and the URL is rendered fully encoded. Query
// items already on the redirect are kept, and the new ones are added after them.
QString withQuery(const QString &redirect, const QList<QPair<QString, QString>> &pairs)
{
    QUrl url(redirect);
    QUrlQuery query(url);
    for (const auto &pair : pairs)
        query.addQueryItem(pair.first, QString::fromLatin1(QUrl::toPercentEncoding(pair.second)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// Wraps a body fragment in a UTF-8 HTML page. The status defaults to 200; the error pages pass
// 400.
ServerReply page(const QString &body, int status = 200)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\">"
                                        "<title>微博登录</title></head><body>%1</body></html>")
                             .arg(body);
    return ServerReply::raw(html.toUtf8(), QStringLiteral("text/html; charset=utf-8"), status);
}

} // namespace

// The authorisation page: a known app and an http(s) redirect address get the allow and refuse
// buttons; anything else an error page and no redirect.
BV_ROUTE("GET", "/sina/open/2/oauth2/authorize")(ServerRequest &request, ServerState &)
{
    const QString clientId = request.param(QStringLiteral("client_id"));
    const QString redirect = request.param(QStringLiteral("redirect_uri"));
    // The redirect is checked only for shape, not against a registered address, so any http(s) URL
    // with a host passes.
    if (clientId != kAppKey || !isWebAddress(redirect))
        return page(QStringLiteral("<p id=\"error\">应用未注册或回调地址无效</p>"), 400);
    // The form posts back to this same path, carrying client_id and redirect_uri as hidden fields,
    // which the POST handler checks again.
    return page(QStringLiteral("<h1>授权应用访问你的微博帐号</h1>"
                               "<p id=\"account\">%1</p>"
                               "<form method=\"post\" action=\"authorize\">"
                               "<input type=\"hidden\" name=\"client_id\" value=\"%2\">"
                               "<input type=\"hidden\" name=\"redirect_uri\" value=\"%3\">"
                               "<button id=\"allow\" name=\"action\" value=\"allow\">授权</button>"
                               "<button id=\"refuse\" name=\"action\" value=\"refuse\">取消</button>"
                               "</form>")
                    .arg(escaped(kScreenName), escaped(clientId), escaped(redirect)));
}

// The member's answer: a redirect to the app's address with a one-time code, or error 21330.
BV_ROUTE("POST", "/sina/open/2/oauth2/authorize")(ServerRequest &request, ServerState &state)
{
    const QString clientId = request.param(QStringLiteral("client_id"));
    const QString redirect = request.param(QStringLiteral("redirect_uri"));
    // The hidden fields come back from the client, so they are validated again here. A failing
    // check gets the error page and no redirect.
    if (clientId != kAppKey || !isWebAddress(redirect))
        return page(QStringLiteral("<p id=\"error\">应用未注册或回调地址无效</p>"), 400);
    QString location;
    // Any action other than exactly "allow", including a missing one, takes the refusal branch.
    if (request.param(QStringLiteral("action")) == QLatin1String("allow")) {
        const QString code = randomText(32);
        // Each code records the client and redirect it was issued for, and the token exchange
        // compares both.
        state.update(kArea, [&](QJsonObject &area) {
            QJsonObject codes = area.value(QStringLiteral("codes")).toObject();
            codes.insert(code, QJsonObject { { QStringLiteral("client_id"), clientId },
                                             { QStringLiteral("redirect_uri"), redirect } });
            area.insert(QStringLiteral("codes"), codes);
        });
        location = withQuery(redirect, { { QStringLiteral("code"), code } });
    } else {
        location = withQuery(redirect, { { QStringLiteral("error"), QStringLiteral("access_denied") },
                                         { QStringLiteral("error_code"), QStringLiteral("21330") },
                                         { QStringLiteral("error_description"), QStringLiteral("user denied") } });
    }
    // Answers with an empty-bodied 302; whoever follows the Location header lands on the app's
    // address carrying the code or the error.
    return ServerReply::raw(QByteArray(), QStringLiteral("text/html"), 302).addHeader(QStringLiteral("Location"), location);
}

// A code for a token: the code must be unused and issued to this app and redirect address, and
// the secret must be the app's.
BV_ROUTE("POST", "/sina/open/2/oauth2/access_token")(ServerRequest &request, ServerState &state)
{
    const QString path = QStringLiteral("/oauth2/access_token");
    const QString clientId = request.param(QStringLiteral("client_id"));
    // Client checks come before the grant-type check, so a wrong secret combined with a wrong
    // grant_type reports invalid_client.
    if (clientId != kAppKey || request.param(QStringLiteral("client_secret")) != kAppSecret)
        return platformError(QStringLiteral("invalid_client"), 21324, path);
    if (request.param(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
        return platformError(QStringLiteral("unsupported_grant_type"), 21328, path);
    const QString code = request.param(QStringLiteral("code"));
    const QString redirect = request.param(QStringLiteral("redirect_uri"));
    QString token;
    // Looking up the code, removing it and creating the token all happen in one update call.
    state.update(kArea, [&](QJsonObject &area) {
        QJsonObject codes = area.value(QStringLiteral("codes")).toObject();
        const QJsonObject issued = codes.value(code).toObject();
        if (code.isEmpty() || issued.isEmpty())
            return;
        // One try per code, right or wrong.
        codes.remove(code);
        area.insert(QStringLiteral("codes"), codes);
        // On a client or redirect mismatch, token stays empty but the code has already been
        // removed. A retry with the right redirect therefore also gets invalid_grant.
        if (issued.value(QStringLiteral("client_id")).toString() != clientId
            || issued.value(QStringLiteral("redirect_uri")).toString() != redirect)
            return;
        token = QStringLiteral("2.00") + randomText(28);
        QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
        tokens.insert(token, QJsonObject { { QStringLiteral("uid"), kUid }, { QStringLiteral("client_id"), clientId } });
        area.insert(QStringLiteral("tokens"), tokens);
    });
    // An unknown code and a mismatched one both end in this same invalid_grant answer.
    if (token.isEmpty())
        return platformError(QStringLiteral("invalid_grant"), 21325, path);
    return ServerReply::json(QJsonObject { { QStringLiteral("access_token"), token },
                                           { QStringLiteral("remind_in"), QString::number(kLifetimeSeconds) },
                                           { QStringLiteral("expires_in"), kLifetimeSeconds },
                                           { QStringLiteral("uid"), kUid } });
}

namespace {

// An empty token returns an empty object without any lookup. An unknown token also yields an empty
// object, which every caller treats as invalid.
QJsonObject tokenRecord(ServerState &state, const QString &token)
{
    if (token.isEmpty())
        return {};
    return state.area(kArea).value(QStringLiteral("tokens")).toObject().value(token).toObject();
}

} // namespace

BV_ROUTE("POST", "/sina/api/oauth2/get_token_info")(ServerRequest &request, ServerState &state)
{
    const QJsonObject record = tokenRecord(state, request.param(QStringLiteral("access_token")));
    if (record.isEmpty())
        return platformError(QStringLiteral("expired_token"), 21327, QStringLiteral("/oauth2/get_token_info"));
    return ServerReply::json(QJsonObject { { QStringLiteral("uid"), record.value(QStringLiteral("uid")) },
                                           { QStringLiteral("appkey"), record.value(QStringLiteral("client_id")) },
                                           { QStringLiteral("scope"), QString() },
                                           { QStringLiteral("expire_in"), kLifetimeSeconds } });
}

BV_ROUTE("GET", "/sina/api/2/users/show.json")(ServerRequest &request, ServerState &state)
{
    const QString path = QStringLiteral("/2/users/show.json");
    const QJsonObject record = tokenRecord(state, request.param(QStringLiteral("access_token")));
    if (record.isEmpty())
        return platformError(QStringLiteral("invalid_access_token"), 21332, path);
    // The requested uid must equal the token's uid; any other uid gets 20003 even when the token
    // is valid.
    if (request.param(QStringLiteral("uid")) != record.value(QStringLiteral("uid")).toString())
        return platformError(QStringLiteral("User does not exists!"), 20003, path);
    // The avatar addresses use sizes 50 and 180 under /u/, both served by the avatar route below.
    const QString avatar = request.baseUrl + QStringLiteral("/u/50/p/") + kUid;
    return ServerReply::json(QJsonObject { { QStringLiteral("id"), kUid.toLongLong() },
                                           { QStringLiteral("idstr"), kUid },
                                           { QStringLiteral("screen_name"), kScreenName },
                                           { QStringLiteral("name"), kScreenName },
                                           { QStringLiteral("profile_image_url"), avatar },
                                           { QStringLiteral("avatar_large"), request.baseUrl + QStringLiteral("/u/180/p/") + kUid } });
}

// A Sina user's avatar at a size ("50", "180").
BV_ROUTE("GET", "/u/(\\d+)/p/([A-Za-z0-9_.-]+)")(ServerRequest &request, ServerState &)
{
    // The size is clamped to 1..1024, so "0" becomes 1 and "5000" becomes 1024. The name segment
    // plays no part in choosing the image.
    const int size = qBound(1, request.pathParam(1).toInt(), 1024);
    if (const auto image = SampleImages::image(QStringLiteral("generated/avatar-%1x%1.jpg").arg(size)))
        return ServerReply::raw(image->bytes, image->contentType);
    return ServerReply::httpError(404);
}

// The app's registered redirect address, for a browser that follows it.
BV_ROUTE("GET", "/oauth/sina/callback")(ServerRequest &, ServerState &)
{
    // Shows a fixed page and reads neither the code nor the error query parameters.
    return page(QStringLiteral("<p>授权完成</p>"));
}

} // namespace server
