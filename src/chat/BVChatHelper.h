#pragma once

#include "core/net/RequestHandle.h"
#include "platform/im/RCMessage.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QObject;

// The chat subsystem's one entry to the instant-messaging service and to the content server's
// group API: the sign-in with a chat token from the content server, sign-out, the conversation
// list, the group requests, the caches' updates, the time text of the lists, and opening a
// conversation.
//
// Results: a connection result is (code, message): 0 "success", -1 a failure, -2 a refused token;
// it comes on the service's thread when the service answered, on the main thread otherwise
// (a caller that touches a screen moves to the main thread). A group result is (code, message,
// data) on the main thread: (0, "succcess", data), (-1, the server's "msg"), (-1, "数据异常") for
// a reply that is not an object, (-1, "网络异常") for a transport failure. A group request is
// held by the returned handle: dropping it cancels the request and its result.
class BVChatHelper {
public:
    using ConnectResult = std::function<void(int code, const QString &message)>;
    using GroupResult = std::function<void(int code, const QString &message, const QJsonValue &data)>;

    // Signs in: sets the service up when needed, opens the member's chat store, then connects
    // with the stored chat token, or asks the content server for one first. Nothing happens (and
    // nothing is reported) while the member is not signed in to the content server. A sign-in
    // asked for while one is on its way waits for that one's result; a sign-out drops the
    // waiting results.
    static void loginIMServer(ConnectResult result = {});
    // The same for a chat screen: the result comes on the main thread, and only while `screen`
    // lives.
    static void loginIMServerFor(QObject *screen, ConnectResult result);
    // Clears both flags and signs out of the service; the next sign-in starts from the beginning.
    static void logoffRCIM();
    static void getToken(ConnectResult result);
    static void connectRCServer(const QString &token, ConnectResult result);
    // The private and group conversations, the latest first.
    static QList<platform::im::RCConversation> getConversionList();

    // The group's detail: from the reply cache at once (0, "success", cached), then from the
    // server.
    [[nodiscard]] static RequestHandle getGroupInfo(const QString &groupId, GroupResult result);
    // members: {"memberId", "nickName"}, the creator first; data "id" is the new group.
    [[nodiscard]] static RequestHandle createGroup(const QJsonArray &members, GroupResult result);
    [[nodiscard]] static RequestHandle addGroupMembers(const QString &groupId, const QJsonArray &members, GroupResult result);
    [[nodiscard]] static RequestHandle removeGroupMembers(const QString &groupId, const QString &userId, GroupResult result);
    [[nodiscard]] static RequestHandle exitGroup(const QString &groupId, GroupResult result);
    [[nodiscard]] static RequestHandle saveGroupToContact(const QString &groupId, GroupResult result);
    [[nodiscard]] static RequestHandle removeGroupFromContact(const QString &groupId, GroupResult result);

    static void refreshUserInfo(const QString &userId, const QString &name, const QString &portraitUri);
    static void refreshGroupInfo(const QString &groupId, const QString &name, const QString &portraitUri);
    static void addToBlack(const QString &memberId);
    static void removeFromBlack(const QString &memberId);
    // "" for 0; "HH:mm" on the current UTC day, "昨天:HH:mm" on the one before, else
    // "yyyy-MM-dd HH:mm"; the clock text in the scheduler's time zone.
    static QString parseTime(qint64 milliseconds);
    static void enableNickName(const QString &groupId, bool showNickname);

    static void toConversationPrivate(const QString &memberId);
    static void toConversationGroup(const QString &groupId);

    // The flags; safe to read on any thread.
    static bool isInitialised();
    static bool isConnected();
    // Whether a sign-in is on its way (its result not given yet, and no sign-out since).
    static bool isSigningIn();

    // The request fields of the group creation: the ids joined by ",", and the first nine
    // nicknames each followed by ",".
    static QString memberIdList(const QJsonArray &members);
    static QString groupNameOf(const QJsonArray &members);

    static void resetForTesting();
};
