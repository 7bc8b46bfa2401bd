#pragma once

#include <functional>
#include <memory>
#include <utility>

// A request in flight, held by whoever waits for its reply. Destroying the handle, or cancel(),
// aborts the transfer, and its handler never runs afterwards; a screen that keeps its handles
// gets no reply once it is closed. Once its reply has been delivered the handle is done by
// itself: it reads inactive and cancelling it does nothing. An empty handle does nothing.
class RequestHandle {
public:
    RequestHandle() = default;
    // A request that `cancel` aborts; it reads active until cancelled.
    explicit RequestHandle(std::function<void()> cancel)
    {
        if (cancel)
            m_state = std::make_shared<State>(State { std::move(cancel) });
    }
    RequestHandle(const RequestHandle &) = delete;
    RequestHandle &operator=(const RequestHandle &) = delete;
    RequestHandle(RequestHandle &&other) noexcept : m_state(std::exchange(other.m_state, {})) {}
    RequestHandle &operator=(RequestHandle &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::exchange(other.m_state, {});
        }
        return *this;
    }
    ~RequestHandle() { cancel(); }

    // Starts a request whose handle reads inactive from the moment its reply is delivered.
    // `start` is given `completion`, wrapped to mark the delivery, to hand to the transfer, and
    // returns the transfer's own handle; nothing sent (an empty handle) gives an empty handle.
    template <typename Completion, typename Start>
    static RequestHandle delivering(Completion completion, Start &&start)
    {
        auto state = std::make_shared<State>();
        RequestHandle started = std::forward<Start>(start)(
            [state, completion = std::move(completion)](const auto &...result) {
                state->delivered = true;
                state->cancel = {};
                completion(result...);
            });
        RequestHandle handle;
        if (!started.m_state)
            return handle;
        std::function<void()> cancel = std::exchange(std::exchange(started.m_state, {})->cancel, {});
        if (!state->delivered)
            state->cancel = std::move(cancel);
        handle.m_state = std::move(state);
        return handle;
    }

    void cancel()
    {
        if (const std::shared_ptr<State> state = std::exchange(m_state, {})) {
            if (auto cancel = std::exchange(state->cancel, {}))
                cancel();
        }
    }
    // True while the request is on its way: false once its reply was delivered, once it was
    // cancelled, and for an empty handle.
    bool isActive() const { return m_state && !m_state->delivered; }

private:
    struct State {
        std::function<void()> cancel;
        bool delivered { false };
    };
    std::shared_ptr<State> m_state;
};
