#pragma once

#include "platform/overlays/HUD.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

namespace ui {
class View;
}

// A screen's two-second notice: a text-only HUD sized on the screen's navigation view (or its
// own view) and added to the screen's view, shown with a title and a detail and hidden two
// seconds later. A notice with nothing to say is not shown.
class NoticeHUD {
public:
    static constexpr double kSeconds = 2.0;

    // Makes the HUD on `host`, sized on `sizing`, unless it has one.
    void attach(ui::View *host, ui::View *sizing);
    // Shows the notice over everything else in its host; makes the HUD on `host` first when it
    // has none.
    void show(const QString &title, const QString &detail, ui::View *host, ui::View *sizing);
    ui::HUD *hud() const { return m_hud.data(); }

private:
    QPointer<ui::HUD> m_hud;
};
