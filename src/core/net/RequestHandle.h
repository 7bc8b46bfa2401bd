#pragma once

#include <functional>
#include <utility>

// A request in flight, held by whoever waits for its reply. Destroying the handle, or cancel(),
// aborts the transfer, and neither its success nor its failure callback runs afterwards; a
// screen that keeps its handles gets no reply once it is closed. An empty handle does nothing.
class RequestHandle {
public:
    RequestHandle() = default;
    explicit RequestHandle(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    RequestHandle(const RequestHandle &) = delete;
    RequestHandle &operator=(const RequestHandle &) = delete;
    RequestHandle(RequestHandle &&other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    RequestHandle &operator=(RequestHandle &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    ~RequestHandle() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }
    // Lets the request run on without the handle: nothing is cancelled.
    void release() { m_cancel = {}; }
    // True until cancelled or handed over (a finished request's handle stays true; cancelling
    // it then does nothing).
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};
