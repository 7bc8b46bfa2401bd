/*
 * Plays WeChat's token exchange and user-info calls. A code found in the "wechat" area's "codes"
 * is consumed for a random token, stored under "tokens" as token -> openid. userinfo accepts that
 * token only together with its matching openid. Each refusal here is a JSON body carrying errcode
 * and errmsg.
 */
#include "RouteRegistry.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

// WeChat's open platform played on loopback under /wechat: a code the WeChat app handed the
// app (issued into the "wechat" area's "codes", code -> openid) is exchanged once for a token,
// and the token reads the user's information. Refusals carry WeChat's "errcode" and "errmsg".

namespace server {
namespace {

const QString kArea = QStringLiteral("wechat");
const QString kAppId = QStringLiteral("wx0000sampleappid");
const QString kSecret = QStringLiteral("sample-wx-app-secret-0000");

ServerReply refusal(int code, const QString &message)
{
    // No HTTP status is set on this reply, unlike the Sina refusals, which set 400.
    return ServerReply::json(QJsonObject { { QStringLiteral("errcode"), code }, { QStringLiteral("errmsg"), message } });
}

} // namespace

BV_ROUTE("GET", "/wechat/sns/oauth2/access_token")(ServerRequest &request, ServerState &state)
{
    // Credentials are checked before grant_type, and both before the code, so a bad code with a
    // bad secret reports 40125.
    if (request.param(QStringLiteral("appid")) != kAppId || request.param(QStringLiteral("secret")) != kSecret)
        return refusal(40125, QStringLiteral("invalid appsecret"));
    if (request.param(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
        return refusal(40002, QStringLiteral("invalid grant_type"));
    const QString code = request.param(QStringLiteral("code"));
    QString token;
    QString openId;
    state.update(kArea, [&](QJsonObject &area) {
        QJsonObject codes = area.value(QStringLiteral("codes")).toObject();
        // An empty code is never looked up. An unknown code leaves openId empty and the codes
        // untouched.
        openId = code.isEmpty() ? QString() : codes.value(code).toString();
        if (openId.isEmpty())
            return;
        // The code is removed only on success, in the same update that stores the token, so each
        // code can be exchanged once.
        codes.remove(code);
        area.insert(QStringLiteral("codes"), codes);
        token = QUuid::createUuid().toString(QUuid::Id128);
        QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
        tokens.insert(token, openId);
        area.insert(QStringLiteral("tokens"), tokens);
    });
    if (token.isEmpty())
        return refusal(40029, QStringLiteral("invalid code"));
    // The refresh_token is generated fresh and never stored, so no route here accepts it later.
    return ServerReply::json(QJsonObject { { QStringLiteral("access_token"), token },
                                           { QStringLiteral("expires_in"), 7200 },
                                           { QStringLiteral("refresh_token"), QUuid::createUuid().toString(QUuid::Id128) },
                                           { QStringLiteral("openid"), openId },
                                           { QStringLiteral("scope"), QStringLiteral("snsapi_userinfo") } });
}

BV_ROUTE("GET", "/wechat/sns/userinfo")(ServerRequest &request, ServerState &state)
{
    const QString token = request.param(QStringLiteral("access_token"));
    const QString openId = token.isEmpty()
        ? QString()
        : state.area(kArea).value(QStringLiteral("tokens")).toObject().value(token).toString();
    // The token must map to exactly the openid passed in; a valid token paired with another openid
    // is refused just like an unknown token.
    if (openId.isEmpty() || openId != request.param(QStringLiteral("openid")))
        return refusal(40001, QStringLiteral("invalid credential, access_token is invalid or not latest"));
    // unionid is the openid with a "u-" prefix, so it stays the same for a given openid.
    return ServerReply::json(QJsonObject {
        { QStringLiteral("openid"), openId },
        { QStringLiteral("nickname"), QStringLiteral("微信用户") },
        { QStringLiteral("sex"), 1 },
        { QStringLiteral("headimgurl"), request.baseUrl + QStringLiteral("/images/generated/avatar-132x132.png") },
        { QStringLiteral("unionid"), QStringLiteral("u-") + openId },
    });
}

} // namespace server
