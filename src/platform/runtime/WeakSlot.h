#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <type_traits>

namespace platform {

// Lets weak slots see when an object that is not a QObject goes away: a delegate interface
// derives from it, and every WeakSlot holding the object reads as empty once it is destroyed.
// A copy is a new object with its own anchor.
class WeakAnchor {
public:
    WeakAnchor() = default;
    WeakAnchor(const WeakAnchor &) {}
    WeakAnchor &operator=(const WeakAnchor &) { return *this; }
    ~WeakAnchor() = default;

    // Expires when this object is destroyed.
    std::weak_ptr<const void> anchorToken() const
    {
        if (!m_token)
            m_token = std::make_shared<char>(0);
        return m_token;
    }

private:
    mutable std::shared_ptr<const void> m_token;
};

// A delegate or data-source slot that forgets its target when the target is destroyed, so no
// one has to clear it by hand. It follows the target through its WeakAnchor when the slot's
// type derives from one, otherwise through a QPointer (the target must then be a QObject).
// Reads like the plain pointer it replaces: `if (m_delegate) m_delegate->didScroll(*this);`.
template <typename T>
class WeakSlot {
public:
    WeakSlot() = default;
    WeakSlot(T *target) { reset(target); }
    WeakSlot &operator=(T *target)
    {
        reset(target);
        return *this;
    }

    void reset(T *target = nullptr)
    {
        m_target = target;
        m_token.reset();
        m_object.clear();
        if (!target)
            return;
        if constexpr (std::is_base_of_v<WeakAnchor, T>) {
            m_token = static_cast<const WeakAnchor *>(target)->anchorToken();
        } else {
            static_assert(std::is_polymorphic_v<T>, "a weak slot needs a WeakAnchor or a QObject target");
            m_object = dynamic_cast<QObject *>(target);
            Q_ASSERT_X(m_object, "WeakSlot", "the target is neither anchored nor a QObject");
        }
    }

    T *get() const
    {
        if (!m_target)
            return nullptr;
        if constexpr (std::is_base_of_v<WeakAnchor, T>)
            return m_token.expired() ? nullptr : m_target;
        else
            return m_object ? m_target : nullptr;
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    T *m_target { nullptr };
    std::weak_ptr<const void> m_token;
    QPointer<QObject> m_object;
};

} // namespace platform
