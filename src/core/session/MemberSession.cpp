/*
 * Keeps the signed-in member's token and profile in the user-defaults store, along with the
 * in-memory signed-in flag. updateUserInfo writes every key from a member object and
 * clearAllUserInfo blanks them. autoLogin sends the stored token to the server and hands the reply
 * to handleAutoLoginReply, which stores the returned member or clears the session and then posts
 * the login notification. Every token that reaches the store is first registered with the logger
 * as a secret, and each request is held in its own RequestHandle member.
 */
#include "core/net/ReplyEnvelope.h"
#include "core/session/MemberSession.h"

#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>

const QString MemberSession::kHasLoginNotification = QStringLiteral("qb_hasLogin");
const QString MemberSession::kHasLogoutNotification = QStringLiteral("qb_hasLogout");

namespace {

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

// A plain field as received; missing or JSON null removes the key.
void storePlain(const QString &key, const QJsonValue &value)
{
    if (!platform::json::hasValue(value))
        defaults().removeObjectForKey(key);
    else
        defaults().setValue(key, value.toVariant());
}

} // namespace

MemberSession &MemberSession::shared()
{
    static MemberSession *s_shared = new MemberSession();
    return *s_shared;
}

MemberSession::MemberSession()
{
    // Runs on first use, so tokens saved by an earlier run are masked before any log line could
    // show them.
    maskStoredTokens();
}

void MemberSession::maskStoredTokens()
{
    platform::Log::addSecretValue(defaults().stringForKey(QStringLiteral("userTokenKey")));
    platform::Log::addSecretValue(defaults().stringForKey(QStringLiteral("im_token")));
}

void MemberSession::updateUserInfo(const QJsonObject &member)
{
    const QJsonValue token = member.value(QStringLiteral("accessToken"));
    // Registered before it is stored, so the token is masked in every later log line.
    platform::Log::addSecretValue(platform::json::textOrEmpty(token));
    storePlain(QStringLiteral("userTokenKey"), token);

    const QJsonValue avatar = member.value(QStringLiteral("avatar"));
    // The avatar keys are written only when the member carries an avatar object; otherwise the
    // stored picture stays. Example: host "h/", dir "d/", filepath "p/" and filename "a.jpg" give
    // "h/d/180x180/p/a.jpg".
    if (avatar.isObject()) {
        const QJsonObject picture = avatar.toObject();
        const QString host = platform::json::textOrEmpty(picture.value(QStringLiteral("host")));
        const QString dir = platform::json::textOrEmpty(picture.value(QStringLiteral("dir")));
        const QString filepath = platform::json::textOrEmpty(picture.value(QStringLiteral("filepath")));
        const QString filename = platform::json::textOrEmpty(picture.value(QStringLiteral("filename")));
        defaults().setValue(QStringLiteral("header_url"),
                            host + dir + QStringLiteral("180x180/") + filepath + filename);
        for (const QString &part : { QStringLiteral("host"), QStringLiteral("dir"),
                                     QStringLiteral("filepath"), QStringLiteral("filename") })
            storePlain(part, picture.value(part));
    }

    storePlain(QStringLiteral("name"), member.value(QStringLiteral("nickName")));
    storePlain(QStringLiteral("type"), member.value(QStringLiteral("type")));
    const QJsonValue memberId = member.value(QStringLiteral("memberId"));
    // memberId is kept in its text form, whatever JSON type it arrived as; a missing or null value
    // removes it.
    if (platform::json::hasValue(memberId))
        defaults().setValue(QStringLiteral("memberId"), platform::json::text(memberId));
    else
        defaults().removeObjectForKey(QStringLiteral("memberId"));
    storePlain(QStringLiteral("accountname"), member.value(QStringLiteral("memberName")));
    defaults().setValue(QStringLiteral("isManager"),
                        platform::json::boolValue(member.value(QStringLiteral("members_post_del"))));

    QVariantList extension;
    // A missing or non-list extension yields an empty list. Entries that are not objects, or whose
    // field or name is JSON null, are skipped. A missing key reads as Undefined rather than null,
    // so an entry lacking field or name is kept.
    for (const QJsonValue &entry : member.value(QStringLiteral("extension")).toArray()) {
        const QJsonObject object = entry.toObject();
        if (!entry.isObject() || object.value(QStringLiteral("field")).isNull()
            || object.value(QStringLiteral("name")).isNull())
            continue;
        extension.append(object.toVariantMap());
    }
    defaults().setValue(QStringLiteral("extension"), extension);

    storePlain(QStringLiteral("mobile"), member.value(QStringLiteral("mobile")));
    storePlain(QStringLiteral("email"), member.value(QStringLiteral("email")));
    storePlain(QStringLiteral("signature"), member.value(QStringLiteral("signature")));
    storePlain(QStringLiteral("nickName"), member.value(QStringLiteral("nickName")));

    // The flag is set and the store flushed only after every key has been written.
    m_hasLogined = true;
    defaults().synchronize();
}

void MemberSession::updateUserInfo(const QString &key, const QVariant &value)
{
    // Token keys are masked before they are stored, as in the full update.
    if (key == QLatin1String("userTokenKey") || key == QLatin1String("im_token"))
        platform::Log::addSecretValue(value.toString());
    defaults().setValue(key, value);
    defaults().synchronize();
}

void MemberSession::clearAllUserInfo()
{
    defaults().removeObjectForKey(QStringLiteral("isManager"));
    // "nickName" is not in this list, so it survives sign-out; these keys are set to "" rather
    // than removed.
    static const QStringList emptied {
        QStringLiteral("userTokenKey"), QStringLiteral("header_url"), QStringLiteral("host"),
        QStringLiteral("dir"), QStringLiteral("filepath"), QStringLiteral("filename"),
        QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("memberId"),
        QStringLiteral("accountname"), QStringLiteral("extension"), QStringLiteral("mobile"),
        QStringLiteral("email"), QStringLiteral("signature"), QStringLiteral("im_token"),
    };
    for (const QString &key : emptied)
        defaults().setValue(key, QString());
    m_hasLogined = false;
    defaults().synchronize();
}

void MemberSession::logOut()
{
    clearAllUserInfo();
    platform::NotificationCenter::defaultCenter().post(kHasLogoutNotification);
}

void MemberSession::autoLogin()
{
    const QString token = defaults().stringForKey(QStringLiteral("userTokenKey"));
    // Without a stored token nothing is sent and the flag keeps its value.
    if (token.isEmpty())
        return;
    platform::Log::addSecretValue(token);
    // The flag is raised before the server answers; only a refusal lowers it again.
    m_hasLogined = true;
    // Assigning over an older handle aborts that transfer through RequestHandle's move assignment,
    // so only the latest check delivers a reply.
    m_autoLoginRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpVipUrl() + QStringLiteral("detail"), QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("accessToken"), token } }, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError())
                platform::Log::line(QStringLiteral("自动登录失败"));
            else
                handleAutoLoginReply(reply);
        });
}

void MemberSession::handleAutoLoginReply(const ReplyEnvelope &envelope)
{
    // Under CodeOptional any nonzero code is a refusal and clears the session. An accepted reply
    // whose data is an object is stored as the member.
    if (envelope.isServerError()) {
        m_hasLogined = false;
        clearAllUserInfo();
    } else if (envelope.data.isObject()) {
        m_hasLogined = true;
        updateUserInfo(envelope.data.toObject());
    } else {
        // Neither a verdict nor a member: the stored session stays as it is.
        platform::Log::line(QStringLiteral("自动登录失败"));
        // Here the flag keeps the value autoLogin set, and no login notification is posted.
        return;
    }
    platform::NotificationCenter::defaultCenter().post(kHasLoginNotification);
}

void MemberSession::getUserMessage()
{
    m_messageRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::clientApiBase() + QStringLiteral("/member/getmessage"), QStringLiteral("POST"),
        QJsonObject(), ReplyRule::CodeOptional, [](const ReplyEnvelope &envelope, const HttpError &error) {
            if (error.isError()) {
                platform::Log::line(QStringLiteral("检测失败"));
                return;
            }
            // Refusals and replies without a verdict leave the stored count alone.
            if (!envelope.isSuccess())
                return;
            // The count comes from data.relatemeNum read as an integer.
            defaults().setValue(QStringLiteral("newMessage"),
                                platform::json::integerValue(platform::json::valueForKeyPath(
                                    envelope.data, QStringLiteral("relatemeNum"))));
            defaults().synchronize();
        });
}
