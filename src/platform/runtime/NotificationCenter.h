#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct Notification {
    QString name;
    const void *sender { nullptr };
    QVariantMap userInfo;
};

// Keeps an observer registered; destroying (or reset()) unregisters it, so an observer owned by
// a screen is never called after the screen is gone. Movable, not copyable.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken &&other) noexcept;
    ObserverToken &operator=(ObserverToken &&other) noexcept;
    ObserverToken(const ObserverToken &) = delete;
    ObserverToken &operator=(const ObserverToken &) = delete;
    ~ObserverToken() { reset(); }
    void reset();
    bool isActive() const { return m_id != 0; }

private:
    friend class NotificationCenter;
    explicit ObserverToken(std::uint64_t id) : m_id(id) {}
    std::uint64_t m_id { 0 };
};

// Named notifications delivered synchronously, in registration order, to the observers of
// that name (and, when an observer gave one, of that sender only).
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    [[nodiscard]] ObserverToken addObserver(const QString &name, Handler handler,
                                            const void *sender = nullptr);
    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});
    std::size_t observerCount(const QString &name) const;

private:
    friend class ObserverToken;
    void remove(std::uint64_t id);
    struct Impl;
    NotificationCenter();
    std::shared_ptr<Impl> d;
};

} // namespace platform
