#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <utility>

namespace server {

class ChatService;
class CommunityStore;
class MemberStore;

// What the handlers remember between requests (posted comments, likes, favourites, ...): one
// JSON object per named area, and id counters. Handlers run on several threads at once; every
// access takes the one lock.
class ServerState {
public:
    QJsonObject area(const QString &name) const;
    void setArea(const QString &name, const QJsonObject &content);
    QJsonValue value(const QString &area, const QString &key) const;
    void setValue(const QString &area, const QString &key, const QJsonValue &value);

    // Read-modify-write of one area under the lock: fn(QJsonObject &area) -> anything.
    template <class Fn>
    auto update(const QString &name, Fn &&fn)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Fn>(fn)(m_areas[name]);
    }

    // first, first + 1, ... per counter name.
    qint64 nextId(const QString &counter, qint64 first = 1);

    // The community's sections, posts, comments and likes (seeded from the fixtures on first
    // use; see CommunityStore.h).
    CommunityStore &community();

    // The members, their passwords, codes and sign-in failures (see MemberStore.h).
    MemberStore &members();

    // The chat server's administration (see ChatService.h); none when the server runs without a
    // chat server (the group routes then keep their groups here only and issue no chat tokens).
    // Kept across clear().
    std::shared_ptr<ChatService> chat() const;
    void setChat(std::shared_ptr<ChatService> chat);

    // The server's clock in milliseconds since the epoch: real time plus an offset that tests (and
    // /__control/clock) move, so waits of a minute or ten pass without sleeping.
    qint64 now() const;
    void setClockOffset(qint64 milliseconds);
    void advanceClock(qint64 milliseconds);
    qint64 clockOffset() const;

    // What the server sent to phones and mailboxes, oldest first: {"channel": "sms"|"mail",
    // "to", "purpose", "code", "text", "sentAt"}. Tests read the codes here; nothing else shows them.
    QJsonArray outbox() const;
    void addToOutbox(const QJsonObject &message);
    // The code of the latest message to that number or address (and purpose, when given).
    QString latestCode(const QString &to, const QString &purpose = QString()) const;

    void clear();

private:
    mutable std::mutex m_mutex;
    QHash<QString, QJsonObject> m_areas;
    QHash<QString, qint64> m_counters;
    std::shared_ptr<CommunityStore> m_community;
    std::shared_ptr<MemberStore> m_members;
    std::shared_ptr<ChatService> m_chat;
    QJsonArray m_outbox;
    qint64 m_clockOffset { 0 };
};

} // namespace server
