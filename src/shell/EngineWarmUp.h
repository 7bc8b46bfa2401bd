#pragma once

#include "platform/runtime/Scheduler.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace ui {
class View;
class Window;
} // namespace ui

// Starts the web engine and one page for the first article (WebView::prepareEnginePage) in the
// first idle turn after a frame of the window that shows list rows, so that the first article
// waits for neither and no frame before the rows waits for the engine. When no rows come
// (offline, nothing cached) it starts in the first idle turn after the splash has gone. It never
// starts before the window's first frame, and not at all when no module of the package opens
// articles. The program turns it on; a process that never turns it on never starts the engine
// ahead of need. The application's delegate owns it (a child of it).
class EngineWarmUp : public QObject {
    Q_OBJECT
public:
    // When no rows have come by then: the splash's time and its finishing animation.
    static constexpr double kLatestSeconds = 1.2 + 0.5;

    EngineWarmUp(ui::Window &window, QObject *owner);
    ~EngineWarmUp() override;

    // Whether the application's delegate makes one at launch (off unless turned on).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // Whether a module of the package is a list whose rows open an article screen.
    static bool packageOpensArticles();
    // Whether a table shown in the tree under `view` shows at least one row.
    static bool showsTableRows(ui::View *view);

    // Whether the engine's start has been asked for (it runs in the next idle turn).
    bool hasStarted() const { return m_started; }

private:
    void start();

    QPointer<ui::Window> m_window;
    platform::ScheduledHandle m_latest;
    bool m_framePainted { false };
    bool m_latestPassed { false };
    bool m_started { false };
};
