#pragma once

#include "platform/overlays/HUD.h"

#include <QtCore/QPointer>

namespace ui {
class View;
}

// A screen's loading HUD: an activity HUD with a 30-point margin on a host, shown for at least
// half a second once shown.
class LoadingHUD {
public:
    static constexpr double kMinimumSeconds = 0.5;

    // A new HUD on `host` (the earlier one stays where it is).
    void attach(ui::View *host);
    void show();
    // Hides at once, or when half a second has passed since show().
    void hide();
    ui::HUD *hud() const { return m_hud.data(); }

private:
    QPointer<ui::HUD> m_hud;
    double m_shownAt { 0 };
};
