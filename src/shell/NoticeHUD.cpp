#include "shell/NoticeHUD.h"

#include "platform/views/View.h"

void NoticeHUD::attach(ui::View *host, ui::View *sizing)
{
    if (m_hud || !host)
        return;
    m_hud = new ui::HUD(sizing ? sizing : host);
    m_hud->setMode(ui::HUD::Mode::Text);
    host->addSubview(m_hud);
}

void NoticeHUD::show(const QString &title, const QString &detail, ui::View *host, ui::View *sizing)
{
    if (title.isEmpty() && detail.isEmpty())
        return;
    attach(host, sizing);
    if (!m_hud)
        return;
    m_hud->setLabelText(title);
    m_hud->setDetailsLabelText(detail);
    m_hud->show(true);
    if (ui::View *parent = m_hud->superview())
        parent->bringSubviewToFront(m_hud);
    m_hud->hide(true, kSeconds);
}
