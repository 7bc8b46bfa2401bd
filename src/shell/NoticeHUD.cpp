#include "shell/NoticeHUD.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

// Shows short text notices on a screen through one lazily made HUD that hides itself after
// kSeconds.
void NoticeHUD::attach()
{
    // The HUD is made once; the QPointer clears if it is deleted, so a later notice makes a new
    // one.
    if (m_hud)
        return;
    ui::View *host = m_screen->view();
    if (!host)
        return;
    ui::NavigationController *navigation = m_screen->navigationController();
    // The navigation view is used for sizing only when already loaded, so asking never forces it
    // to load.
    ui::View *sizing = (navigation && navigation->isViewLoaded()) ? navigation->view() : host;
    m_hud = new ui::HUD(sizing ? sizing : host);
    m_hud->setMode(ui::HUD::Mode::Text);
    host->addSubview(m_hud);
}

void NoticeHUD::show(const QString &title, const QString &detail)
{
    if (title.isEmpty() && detail.isEmpty())
        return;
    attach();
    if (!m_hud)
        return;
    m_hud->setLabelText(title);
    m_hud->setDetailsLabelText(detail);
    m_hud->show(true);
    // The HUD is raised on every show, since subviews added after it would otherwise cover it.
    if (ui::View *parent = m_hud->superview())
        parent->bringSubviewToFront(m_hud);
    m_hud->hide(true, kSeconds);
}

void NoticeHUD::showNetworkError()
{
    show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
}
