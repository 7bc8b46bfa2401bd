/*
 * Keeps observers in a map keyed by increasing ids and delivers each post synchronously to those
 * matching the name, and the sender when the observer gave one. ObserverToken removes its entry by
 * id when it is reset, assigned over or destroyed.
 */
#include "platform/runtime/NotificationCenter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

struct NotificationCenter::Impl {
    struct Observer {
        QString name;
        const void *sender;
        std::shared_ptr<Handler> handler;
    };
    std::map<std::uint64_t, Observer> observers; // ids grow, so the map is in registration order
    std::uint64_t nextId { 1 };
};

ObserverToken::ObserverToken(ObserverToken &&other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{
}

ObserverToken &ObserverToken::operator=(ObserverToken &&other) noexcept
{
    // Self-move does nothing; otherwise this token's own observer is removed before it takes the
    // other's id, which leaves the other token inactive.
    if (this != &other) {
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ObserverToken::reset()
{
    // Tokens always unregister from the default center.
    if (m_id)
        NotificationCenter::defaultCenter().remove(std::exchange(m_id, 0));
}

NotificationCenter::NotificationCenter()
    : d(std::make_shared<Impl>())
{
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter s_center;
    return s_center;
}

ObserverToken NotificationCenter::addObserver(const QString &name, Handler handler, const void *sender)
{
    const std::uint64_t id = d->nextId++;
    d->observers.emplace(id, Impl::Observer { name, sender, std::make_shared<Handler>(std::move(handler)) });
    return ObserverToken(id);
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    const Notification note { name, sender, userInfo };
    // Matching ids are collected first, so an observer added by a handler during this post is not
    // called for it.
    std::vector<std::uint64_t> ids;
    for (const auto &[id, observer] : d->observers) {
        if (observer.name == name && (!observer.sender || observer.sender == sender))
            ids.push_back(id);
    }
    // An observer removed by an earlier one during this post is not called.
    for (std::uint64_t id : ids) {
        auto it = d->observers.find(id);
        if (it == d->observers.end())
            continue;
        // The handler's shared_ptr is copied before the call, so a handler that removes its own
        // observer does not destroy the function it is running in.
        auto handler = it->second.handler;
        (*handler)(note);
    }
}

std::size_t NotificationCenter::observerCount(const QString &name) const
{
    return std::size_t(std::count_if(d->observers.begin(), d->observers.end(),
                                     [&](const auto &entry) { return entry.second.name == name; }));
}

void NotificationCenter::remove(std::uint64_t id)
{
    d->observers.erase(id);
}

} // namespace platform
