/*
 * Puts an activity HUD on a host and, when it is hidden, delays the hiding so it stays up at least
 * kMinimumSeconds after show().
 */
#include "shell/LoadingHUD.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

void LoadingHUD::attach(ui::View *host)
{
    if (!host)
        return;
    m_hud = new ui::HUD(host);
    m_hud->setMargin(30);
    host->addSubview(m_hud);
}

void LoadingHUD::show()
{
    m_shownAt = platform::Scheduler::instance().now();
    if (m_hud)
        m_hud->show(true);
}

void LoadingHUD::hide()
{
    if (!m_hud)
        return;
    // Example: hidden 0.2 s after show(), it hides with a 0.3 s delay.
    const double elapsed = platform::Scheduler::instance().now() - m_shownAt;
    if (elapsed < kMinimumSeconds)
        m_hud->hide(true, kMinimumSeconds - elapsed);
    else
        m_hud->hide(true);
}
