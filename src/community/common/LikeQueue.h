#pragma once

#include "core/net/RequestHandle.h"

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <deque>
#include <functional>

struct HttpError;
struct ReplyEnvelope;

// The like requests of the feed and the post detail. They go one after another in the order of
// the taps, so the server sees a like and its withdrawal in the order the member made them. A
// reply is read the same way for both screens: a transport failure and a server's refusal reach
// the screen through its hooks, an empty or malformed reply is only logged, and an accepted one
// is logged ("赞成功" / "取消赞成功") and handed to the screen.
class LikeQueue {
public:
    struct Like {
        bool add { false };
        bool onComment { false }; // a comment's like ("vice") rather than the post's ("main")
        QString contentId;
    };
    struct Hooks {
        std::function<void()> networkError;
        std::function<void(const QString &message)> refused;
        // An accepted like with the reply's data; may be empty.
        std::function<void(const Like &like, const QJsonValue &data)> accepted;
    };

    explicit LikeQueue(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // A reply read the way the post's actions read one: a failed transfer runs `failed`, an empty
    // reply or one without a verdict is only logged, a server's refusal runs `refused` with its
    // message. True when the reply was accepted.
    static bool accepted(const ReplyEnvelope &reply, const HttpError &error, const std::function<void()> &failed,
                         const std::function<void(const QString &message)> &refused);

    // Queues the like; it goes out at once when none is in flight.
    void send(const Like &like);

private:
    void sendNext();
    void answered(const Like &like, const ReplyEnvelope &reply, const HttpError &error);

    Hooks m_hooks;
    std::deque<Like> m_queue;
    RequestHandle m_request;
};
