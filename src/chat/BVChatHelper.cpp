/*
 * Connects the signed-in member to the chat service and wraps the group API. loginIMServer
 * initialises the service once and opens the member's chat store. It then either reports an
 * existing connection or joins a single shared sign-in, which fetches a token when none is stored
 * and connects with it; every waiting caller hears the one result. s_initialised, s_connected, the
 * shared SignIn and the token request are process-wide state that logoffRCIM and resetForTesting
 * clear. Group calls go through groupRequest, which reduces each reply to a code, a message and
 * data; getGroupInfo may also answer first from the reply cache.
 */
#include "chat/BVChatHelper.h"

#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"
#include "core/config/Json_Decoder.h"
#include "core/member/BVUserCacheModel.h"
#include "core/member/BVUserManager.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"
#include "platform/storage/Json.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/View.h"
#include "platform/im/RCIM.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

#include <atomic>
#include <memory>
#include <mutex>

using platform::im::ConnectionStatus;
using platform::im::ConversationType;
using platform::im::RCIM;
using platform::im::RCIMClient;

namespace {

// Atomic so the service's callbacks, which this code posts onward with postFromAnyThread, can set
// them from whatever thread they run on.
std::atomic<bool> s_initialised { false };
std::atomic<bool> s_connected { false };

// The token request of the sign-in in progress; a sign-out cancels it.
RequestHandle &tokenRequest()
{
    // Function-local static: one handle for the process, replaced by each token request.
    static RequestHandle handle;
    return handle;
}

// A sign-in on its way and those waiting for its result. Whoever asks meanwhile waits for it:
// a second token request or connection would replace the first, whose callers would never hear.
// A sign-out forgets it, and a result it still gets reaches nobody.
struct SignIn {
    QList<BVChatHelper::ConnectResult> waiting;
};

std::mutex s_signInMutex;
std::shared_ptr<SignIn> s_signIn;

// Joins the sign-in on its way, or starts one (true: the caller sends it on its way).
bool joinOrStartSignIn(BVChatHelper::ConnectResult result, std::shared_ptr<SignIn> &started)
{
    // Under the mutex, so two callers at once cannot both start a sign-in; a null result joins
    // without being recorded.
    std::lock_guard lock(s_signInMutex);
    if (s_signIn) {
        if (result)
            s_signIn->waiting.append(std::move(result));
        return false;
    }
    s_signIn = std::make_shared<SignIn>();
    if (result)
        s_signIn->waiting.append(std::move(result));
    started = s_signIn;
    return true;
}

// The result reaches everyone waiting, on the thread it came on.
void finishSignIn(const std::shared_ptr<SignIn> &signIn, int code, const QString &message)
{
    QList<BVChatHelper::ConnectResult> waiting;
    {
        std::lock_guard lock(s_signInMutex);
        // A sign-in that was forgotten or already finished no longer matches, so its late result
        // reaches nobody.
        if (s_signIn != signIn)
            return;
        // Waiters are taken and the slot cleared under the lock, then called outside it, so a
        // waiter may start the next sign-in without deadlocking.
        waiting = std::exchange(s_signIn->waiting, {});
        s_signIn.reset();
    }
    for (const BVChatHelper::ConnectResult &result : waiting)
        result(code, message);
}

void forgetSignIn()
{
    std::lock_guard lock(s_signInMutex);
    s_signIn.reset();
}

const QString kTokenRefused = QStringLiteral("当前帐号在其他设备登录,通讯失效");

QString stored(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

QString appId()
{
    return platform::json::textOrEmpty(Json_Decoder::get_systemAppId());
}

// A refused token is dropped, so the next sign-in asks for a new one; a token stored since then
// (`token` differs) stays.
void forgetToken(const QString &token)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString current = defaults.stringForKey(QStringLiteral("im_token"));
    // An empty argument removes whatever token is stored; otherwise only an equal token goes.
    // Example: stored "b", refused "a" leaves "b" in place.
    if (!current.isEmpty() && (token.isEmpty() || current == token))
        defaults.removeObjectForKey(QStringLiteral("im_token"));
}

// The group API's replies are read under ReplyRule::CodeOptional: a code other than 0 is the
// server's refusal with its "msg"; a reply without a verdict (null, not an object) is a data
// fault, and so is an accepted reply whose data `accepted` turns down.
RequestHandle groupRequest(const QString &url, const QString &method, const QJsonObject &parameters,
                           BVChatHelper::GroupResult result, std::function<bool(const QJsonValue &data)> accepted = {})
{
    return KWRequest::sharedRequestInstance().request(
        url, method, parameters, ReplyRule::CodeOptional,
        [result, accepted](const ReplyEnvelope &reply, const HttpError &error) {
            // With no result callback there is nothing to report; the request still runs.
            if (!result)
                return;
            // Order: transport error, then missing verdict or data turned down by accepted, then
            // server refusal, else code 0 with the data. accepted runs only on a success, so it
            // can cache as a side effect.
            if (error.isError())
                result(-1, QStringLiteral("网络异常"), QJsonValue(QJsonValue::Undefined));
            else if (!reply.hasVerdict() || (reply.isSuccess() && accepted && !accepted(reply.data)))
                result(-1, QStringLiteral("数据异常"), QJsonValue(QJsonValue::Undefined));
            else if (reply.isServerError())
                result(-1, reply.msg, QJsonValue(QJsonValue::Undefined));
            else
                result(0, QStringLiteral("succcess"), reply.data);
        });
}

void openConversation(const QString &targetId, ConversationType type)
{
    // Opens the conversation screen with no presenting screen; the type goes as its integer value.
    Navigator::open(ScreenRoute(QStringLiteral("BVConversionViewController"))
                        .withParameters(ConversationScreen { targetId, int(type) }),
                    nullptr);
}

} // namespace

bool BVChatHelper::isInitialised()
{
    return s_initialised;
}

bool BVChatHelper::isConnected()
{
    return s_connected;
}

bool BVChatHelper::isSigningIn()
{
    // True from the start of a sign-in until it finishes or a sign-out forgets it.
    std::lock_guard lock(s_signInMutex);
    return s_signIn != nullptr;
}

void BVChatHelper::loginIMServer(ConnectResult result)
{
    // The first call, or the first after a sign-out or test reset, sets up the service, its data
    // sources and the stopped handler.
    if (!s_initialised) {
        RCIM &service = RCIM::sharedRCIM();
        service.initWithAppKey(platform::json::textOrEmpty(Json_Decoder::get_systemRongYunAppKey()), QString());
        service.setUserInfoDataSource(&RCDRCIMDataSource::shareInstance());
        service.setGroupInfoDataSource(&RCDRCIMDataSource::shareInstance());
        service.setGlobalMessageAvatarStyle(1);
        // When the service stops for good the flag goes, so the next sign-in connects again.
        RCIMClient::sharedRCIMClient().setStoppedHandler([](ConnectionStatus status) {
            s_connected = false;
            // Only a refused token is dropped, and the drop is posted through the scheduler rather
            // than done in the handler.
            if (status == ConnectionStatus::TokenRefused)
                platform::Scheduler::instance().postFromAnyThread([] { forgetToken(QString()); });
        });
        s_initialised = true;
    }
    // Without a member token nothing happens and result never runs.
    if (stored(QStringLiteral("userTokenKey")).isEmpty())
        return;
    // The member's chat store opens now, so what is stored shows and what is sent is kept while
    // the token and the connection are on their way.
    RCIMClient::sharedRCIMClient().prepareUser(stored(QStringLiteral("memberId")));
    const QString token = stored(QStringLiteral("im_token"));
    // Both a stored token and a live connection answer at once; a stored token without a
    // connection still reconnects.
    if (!token.isEmpty() && s_connected) {
        if (result)
            result(0, QStringLiteral("success"));
        return;
    }
    std::shared_ptr<SignIn> signIn;
    // A caller who joins returns here; its result runs when the running sign-in finishes.
    if (!joinOrStartSignIn(std::move(result), signIn))
        return;
    // Every path below ends in finish, which delivers to all waiters.
    ConnectResult finish = [signIn](int code, const QString &message) { finishSignIn(signIn, code, message); };
    if (token.isEmpty())
        getToken(std::move(finish));
    else
        connectRCServer(token, std::move(finish));
}

void BVChatHelper::loginIMServerFor(QObject *screen, ConnectResult result)
{
    QPointer<QObject> owner(screen);
    // The result is posted to the scheduler and skipped if the screen is gone by then, so a screen
    // closed mid sign-in hears nothing.
    loginIMServer([owner, result](int code, const QString &message) {
        platform::Scheduler::instance().postFromAnyThread([owner, result, code, message] {
            if (owner && result)
                result(code, message);
        });
    });
}

void BVChatHelper::logoffRCIM()
{
    // The flags go first so the next loginIMServer initialises again; forgetting the sign-in makes
    // any late result reach nobody, and the token request is cancelled before the service logs out
    // and disconnects.
    s_initialised = false;
    s_connected = false;
    forgetSignIn();
    tokenRequest().cancel();
    RCIM::sharedRCIM().logout();
    RCIM::sharedRCIM().disconnect();
}

void BVChatHelper::getToken(ConnectResult result)
{
    // All five fields come from storage; the request is held in tokenRequest so a sign-out can
    // cancel it.
    const QJsonObject parameters { { QStringLiteral("userId"), stored(QStringLiteral("memberId")) },
                                   { QStringLiteral("userName"), stored(QStringLiteral("name")) },
                                   { QStringLiteral("avatarUrl"), stored(QStringLiteral("header_url")) },
                                   { QStringLiteral("app_id"), appId() },
                                   { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) } };
    // As the group replies, and success needs the token text in "data".
    tokenRequest() = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpIMUrl(), QStringLiteral("POST"), parameters, ReplyRule::CodeOptional,
        [result](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError()) {
                if (result)
                    result(-1, QStringLiteral("获取用户令牌失败"));
                return;
            }
            // A code other than 0 is a refusal whose message is passed on.
            if (reply.isServerError()) {
                if (result)
                    result(-1, reply.msg);
                return;
            }
            // Only a success whose data holds "token" as text counts; a missing, non-text or empty
            // token is reported as a data fault.
            const QString token = reply.isSuccess()
                ? platform::json::stringOnly(reply.data.toObject().value(QStringLiteral("token")))
                : QString();
            if (token.isEmpty()) {
                if (result)
                    result(-1, QStringLiteral("数据异常"));
                return;
            }
            platform::UserDefaults &defaults = platform::UserDefaults::standard();
            // Stored and synchronised before connecting, so a later sign-in can skip the token
            // request.
            defaults.setString(QStringLiteral("im_token"), token);
            defaults.synchronize();
            connectRCServer(token, result);
        });
}

void BVChatHelper::connectRCServer(const QString &token, ConnectResult result)
{
    // Three outcomes: a connection sets s_connected and gives 0, a connection error gives -1
    // "fail", a refused token gives -2 and forgets that exact token.
    RCIM::sharedRCIM().connectWithToken(
        token,
        [result](const QString &) {
            s_connected = true;
            if (result)
                result(0, QStringLiteral("success"));
        },
        [result](platform::im::ConnectError) {
            if (result)
                result(-1, QStringLiteral("fail"));
        },
        [result, token] {
            // Only this token goes; one stored by a newer sign-in meanwhile stays.
            platform::Scheduler::instance().postFromAnyThread([token] { forgetToken(token); });
            if (result)
                result(-2, kTokenRefused);
        });
}

QList<platform::im::RCConversation> BVChatHelper::getConversionList()
{
    // Only private and group conversations are listed.
    return RCIMClient::sharedRCIMClient().getConversationList({ ConversationType::Private, ConversationType::Group });
}

RequestHandle BVChatHelper::getGroupInfo(const QString &groupId, GroupResult result)
{
    const QString url = BVHttp::getHttpGroupDetail();
    // The cache key is the detail address plus "/" plus the group id.
    const QString key = QStringLiteral("%1/%2").arg(url, groupId);
    const QJsonValue cached = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, key);
    // A cached detail with a "users" array answers at once, so result may run twice: first from
    // cache, then from the network reply.
    if (cached.toObject().value(QStringLiteral("users")).isArray() && result)
        result(0, QStringLiteral("success"), cached);
    return groupRequest(url, QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) } },
                        std::move(result), [key](const QJsonValue &data) {
                            // A detail without its member list is no group detail: it neither
                            // answers nor replaces the cached one.
                            if (!data.toObject().value(QStringLiteral("users")).isArray())
                                return false;
                            // Only an accepted detail with members replaces the cache entry.
                            DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, key, data);
                            return true;
                        });
}

QString BVChatHelper::memberIdList(const QJsonArray &members)
{
    QString ids;
    // Each member's "memberId" is followed by a comma, then the last comma is chopped: ids 7 and 9
    // give "7,9"; an empty array gives "".
    for (const QJsonValue &member : members)
        ids += platform::json::textOrEmpty(member.toObject().value(QStringLiteral("memberId"))) + u',';
    ids.chop(1);
    return ids;
}

QString BVChatHelper::groupNameOf(const QJsonArray &members)
{
    QString name;
    // At most the first nine nicknames, each with a trailing comma that stays: "Ann" and "Bo" give
    // "Ann,Bo,".
    for (qsizetype i = 0; i < members.size() && i < 9; ++i)
        name += platform::json::textOrEmpty(members.at(i).toObject().value(QStringLiteral("nickName"))) + u',';
    return name;
}

RequestHandle BVChatHelper::createGroup(const QJsonArray &members, GroupResult result)
{
    // The first member in the array is sent as the creator; the whole array, creator included,
    // goes in "userId".
    const QString creator = platform::json::textOrEmpty(members.at(0).toObject().value(QStringLiteral("memberId")));
    return groupRequest(BVHttp::clientApiBase() + QStringLiteral("/group/create"), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("app_id"), appId() },
                                      { QStringLiteral("createUid"), creator },
                                      { QStringLiteral("groupName"), groupNameOf(members) },
                                      { QStringLiteral("userId"), memberIdList(members) },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) } },
                        std::move(result));
}

RequestHandle BVChatHelper::addGroupMembers(const QString &groupId, const QJsonArray &members, GroupResult result)
{
    return groupRequest(BVHttp::clientApiBase() + QStringLiteral("/group/addgroupuser"), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("app_id"), appId() },
                                      { QStringLiteral("userId"), memberIdList(members) },
                                      { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) } },
                        std::move(result));
}

RequestHandle BVChatHelper::removeGroupMembers(const QString &groupId, const QString &userId, GroupResult result)
{
    // Unlike adding, removal sends no "app_id", and userId goes as given with no list building.
    return groupRequest(BVHttp::clientApiBase() + QStringLiteral("/group/removegroupuser"), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) },
                                      { QStringLiteral("userId"), userId } },
                        std::move(result));
}

RequestHandle BVChatHelper::exitGroup(const QString &groupId, GroupResult result)
{
    // The leaving member is the stored one.
    return groupRequest(BVHttp::getHttpQuitGroup(), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) },
                                      { QStringLiteral("app_id"), appId() },
                                      { QStringLiteral("userId"), stored(QStringLiteral("memberId")) } },
                        std::move(result));
}

RequestHandle BVChatHelper::saveGroupToContact(const QString &groupId, GroupResult result)
{
    // Saving and removing share one address and differ by "func"; saving also sends the member id.
    return groupRequest(BVHttp::clientApiBase() + QStringLiteral("/group/savechattinggroup"), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) },
                                      { QStringLiteral("memberId"), stored(QStringLiteral("memberId")) },
                                      { QStringLiteral("func"), QStringLiteral("create") } },
                        std::move(result));
}

RequestHandle BVChatHelper::removeGroupFromContact(const QString &groupId, GroupResult result)
{
    return groupRequest(BVHttp::clientApiBase() + QStringLiteral("/group/savechattinggroup"), QStringLiteral("POST"),
                        QJsonObject { { QStringLiteral("groupId"), groupId },
                                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) },
                                      { QStringLiteral("func"), QStringLiteral("delete") } },
                        std::move(result));
}

void BVChatHelper::refreshUserInfo(const QString &userId, const QString &name, const QString &portraitUri)
{
    // Only id, name and avatar are set on the cache entry.
    BVUserCacheModel member;
    member.setMemberId(userId);
    member.setMemberName(name);
    member.setAvatar(portraitUri);
    BVUserManager::shareInstance().updateUserCache(member);
}

void BVChatHelper::refreshGroupInfo(const QString &groupId, const QString &name, const QString &portraitUri)
{
    RCIM::sharedRCIM().refreshGroupInfoCache(platform::im::RCGroup(groupId, name, portraitUri), groupId);
}

void BVChatHelper::addToBlack(const QString &memberId)
{
    // Empty callbacks: no result is reported either way.
    RCIMClient::sharedRCIMClient().addToBlacklist(memberId, {}, {});
}

void BVChatHelper::removeFromBlack(const QString &memberId)
{
    RCIMClient::sharedRCIMClient().removeFromBlacklist(memberId, {}, {});
}

QString BVChatHelper::parseTime(qint64 milliseconds)
{
    // Zero means no time and gives an empty string.
    if (milliseconds == 0)
        return QString();
    platform::Scheduler &scheduler = platform::Scheduler::instance();
    // Both sides are whole 86400-second days since the epoch, while the text uses the scheduler's
    // time zone. Example: 172800000 ms is day 2; at now 200000 s today is 2, so only "HH:mm"
    // shows; at now 270000 s today is 3 and "昨天:" is added.
    const qint64 day = milliseconds / 86400000;
    const qint64 today = qint64(scheduler.now()) / 86400;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(milliseconds / 1000, scheduler.timeZone());
    if (day == today)
        return time.toString(QStringLiteral("HH:mm"));
    if (day + 1 == today)
        return QStringLiteral("昨天:") + time.toString(QStringLiteral("HH:mm"));
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void BVChatHelper::enableNickName(const QString &groupId, bool showNickname)
{
    // Stored as "1" or "0" under "showNickname".
    RCDataBaseManager::shareInstance().updateGroupInfo(groupId, QStringLiteral("showNickname"),
                                                       showNickname ? QStringLiteral("1") : QStringLiteral("0"));
}

void BVChatHelper::toConversationPrivate(const QString &memberId)
{
    openConversation(memberId, ConversationType::Private);
}

void BVChatHelper::toConversationGroup(const QString &groupId)
{
    openConversation(groupId, ConversationType::Group);
}

void BVChatHelper::resetForTesting()
{
    // Clears the same state as logoffRCIM without calling the service's logout or disconnect.
    s_initialised = false;
    s_connected = false;
    forgetSignIn();
    tokenRequest().cancel();
}
