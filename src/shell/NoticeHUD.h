#pragma once

#include "platform/overlays/HUD.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

namespace ui {
class ViewController;
}

// A screen's two-second notice: a text-only HUD sized on the screen's navigation view (or its
// own view) and added to the screen's view, shown with a title and a detail and hidden two
// seconds later. A notice with nothing to say is not shown.
class NoticeHUD {
public:
    static constexpr double kSeconds = 2.0;

    explicit NoticeHUD(ui::ViewController *screen) : m_screen(screen) {}

    // Makes the HUD on the screen's view unless it has one.
    void attach();
    // Shows the notice over everything else in the screen's view; makes the HUD first when there
    // is none.
    void show(const QString &title, const QString &detail);
    // "网络连接错误" with the advice to check the connection.
    void showNetworkError();
    ui::HUD *hud() const { return m_hud.data(); }

private:
    ui::ViewController *m_screen;
    QPointer<ui::HUD> m_hud;
};
