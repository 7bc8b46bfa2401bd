#pragma once

#include <QtCore/QPointer>

#include <functional>

class QBCommonViewController;

// The community's gate before an action only a signed-in member may take (a like, a comment or
// reply, a member's page). With a member signed in the action goes on. Otherwise the screen shows
// the notice "请先登录", the sign-in screen opens 0.8 s later, and when that screen runs its block
// (after a social sign-in; a password sign-in leaves the action undone) the action runs again
// 0.5 s later. Nothing runs once the screen is gone. The action to run again names what it acts
// on by id, never by row: rows may have moved while the member signed in.
class SignInGate {
public:
    static constexpr double kLoginDelay = 0.8;
    static constexpr double kRetryDelay = 0.5;

    explicit SignInGate(QBCommonViewController *screen) : m_screen(screen) {}

    // True when a member is signed in, so the caller goes on; otherwise the gate takes `retry`
    // and the answer is false. `beforeWait` runs as the block comes, before the 0.5 s wait.
    bool admit(std::function<void()> retry, std::function<void()> beforeWait = {});

private:
    QPointer<QBCommonViewController> m_screen;
};
