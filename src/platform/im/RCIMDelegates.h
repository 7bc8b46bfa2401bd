#pragma once

#include "platform/im/ImTypes.h"
#include "platform/im/RCMessage.h"

#include <QtCore/QString>

#include <functional>
#include <mutex>

namespace platform::im {

// Base of the service's delegates and data sources. The service calls them on its own thread;
// a delegate that is destroyed is forgotten by every holder first, and its destruction waits for
// a call in progress, so nobody clears a delegate by hand. An implementation that touches its
// own state hands the work to the main thread (Scheduler::postFromAnyThread with
// platform::guard) and returns.
class ImDelegate {
public:
    virtual ~ImDelegate();

protected:
    ImDelegate() = default;
    ImDelegate(const ImDelegate &) = default;
    ImDelegate &operator=(const ImDelegate &) = default;
};

// Hears the messages that arrive: `left` is the number of messages of the same batch still to
// come (0 for the last one), so a screen can refresh once per batch.
class RCIMReceiveMessageDelegate : public ImDelegate {
public:
    virtual void onRCIMReceiveMessage(const RCMessage &message, int left) = 0;
};

class RCIMConnectionStatusDelegate : public ImDelegate {
public:
    virtual void onRCIMConnectionStatusChanged(ConnectionStatus status) = 0;
};

// The app supplies members' and groups' names and portraits: the completion runs once with the
// answer, or never when there is none.
class RCIMUserInfoDataSource : public ImDelegate {
public:
    virtual void getUserInfoWithUserId(const QString &userId, std::function<void(const RCUserInfo &)> completion) = 0;
};

class RCIMGroupInfoDataSource : public ImDelegate {
public:
    virtual void getGroupInfoWithGroupId(const QString &groupId, std::function<void(const RCGroup &)> completion) = 0;
};

namespace detail {

class DelegateHolderBase {
public:
    DelegateHolderBase();
    virtual ~DelegateHolderBase();
    DelegateHolderBase(const DelegateHolderBase &) = delete;
    DelegateHolderBase &operator=(const DelegateHolderBase &) = delete;
    virtual void forget(const ImDelegate *delegate) = 0;
};

// The one lock of every delegate slot: held while a slot changes and while its delegate runs.
std::recursive_mutex &delegateMutex();

// One delegate slot of the service, safe across threads.
template <class T>
class DelegateHolder final : public DelegateHolderBase {
public:
    void set(T *target)
    {
        std::lock_guard lock(delegateMutex());
        m_target = target;
    }
    T *get() const
    {
        std::lock_guard lock(delegateMutex());
        return m_target;
    }
    // Runs f(delegate) under the lock; false when there is no delegate.
    template <class F>
    bool call(F &&f) const
    {
        std::lock_guard lock(delegateMutex());
        if (!m_target)
            return false;
        std::forward<F>(f)(*m_target);
        return true;
    }
    void forget(const ImDelegate *delegate) override
    {
        if (m_target && static_cast<const ImDelegate *>(m_target) == delegate)
            m_target = nullptr;
    }

private:
    T *m_target { nullptr };
};

} // namespace detail
} // namespace platform::im
