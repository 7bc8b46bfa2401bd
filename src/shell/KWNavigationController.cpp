/*
 * Serialises pushes. Each accepted push sets a busy flag; the base's did-show report clears it,
 * and a scheduled release clears it too once the transition time has passed.
 */
#include "shell/KWNavigationController.h"

KWNavigationController::KWNavigationController(ui::ViewController *rootViewController)
    : ui::NavigationController(rootViewController)
{
    onDidShowViewController = [this](ui::ViewController *controller, bool animated) {
        didShowViewController(controller, animated);
    };
}

KWNavigationController::~KWNavigationController()
{
    // Cancels the pending release so its lambda, which captures this, cannot run after
    // destruction.
    m_release.cancel();
}

void KWNavigationController::pushViewController(ui::ViewController *controller, bool animated)
{
    if (!controller)
        return;
    if (m_animiting) {
        // Dropped: the caller created it for this push only.
        if (!controller->parent())
            controller->deleteLater();
        return;
    }
    setAnimiting(true);
    // The did-show report normally clears the flag; this is the backstop.
    m_release = platform::Scheduler::instance().after(animated ? TransitionDuration : 0,
                                                      [this] { setAnimiting(false); });
    ui::NavigationController::pushViewController(controller, animated);
}

void KWNavigationController::setAnimiting(bool animiting)
{
    m_animiting = animiting;
    // Clearing by hand or by did-show cancels the backstop, so an old timer cannot clear the flag
    // during a later push.
    if (!animiting)
        m_release.cancel();
}

void KWNavigationController::didShowViewController(ui::ViewController *controller, bool animated)
{
    setAnimiting(false);
    if (onDidShow)
        onDidShow(controller, animated);
}
