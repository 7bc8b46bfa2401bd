/*
 * Lets an action go on when a member is signed in. Otherwise it shows a notice, schedules the
 * sign-in screen, and retries the action after that screen's block runs. Every scheduled step is
 * wrapped by platform::guard on the screen.
 */
#include "community/common/SignInGate.h"

#include "community/common/SignInFacts.h"

#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

bool SignInGate::admit(std::function<void()> retry, std::function<void()> beforeWait)
{
    if (SignInFacts::current().signedIn)
        return true;
    QBCommonViewController *screen = m_screen;
    // Without a live screen nothing is shown or scheduled; the action is simply refused.
    if (!screen)
        return false;
    screen->notice().show(QStringLiteral("请先登录"), QString());
    auto again = [screen, retry = std::move(retry), beforeWait = std::move(beforeWait)] {
        if (beforeWait)
            beforeWait();
        platform::Scheduler::instance().after(kRetryDelay, platform::guard(screen, retry));
    };
    platform::Scheduler::instance().after(kLoginDelay, platform::guard(screen, [screen, again] {
        LoginScreen login;
        // The completion block is guarded again, because it may run long after the sign-in screen
        // opened.
        login.loginCompletedBlock = platform::guard(screen, again);
        Navigator::open(ScreenRoute(QStringLiteral("LoginViewController")).withParameters(login), screen);
    }));
    return false;
}
