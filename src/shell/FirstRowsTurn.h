#pragma once

#include "platform/Scheduler.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <vector>

namespace ui {
class View;
class Window;
} // namespace ui

// The first idle turn after the window has painted a frame that shows list rows (the launch's
// first rows, from the reply cache or from the server), for work that the first rows do not
// need: it runs there, in the order it was added, and no frame before the rows waits for it.
// When no rows come (offline on a first start, a package without lists) the turn comes once the
// splash has gone. It never comes before the window's first frame (which the program paints
// before its event loop runs). Work added once the turn has come runs in the next turn.
class FirstRowsTurn : public QObject {
    Q_OBJECT
public:
    // When no rows have come by then: the splash's time and its finishing animation.
    static constexpr double kLatestSeconds = 1.2 + 0.5;

    FirstRowsTurn(ui::Window &window, QObject *owner);
    ~FirstRowsTurn() override;

    void add(std::function<void()> work);

    // Whether the turn has come (its work has been posted or has run).
    bool hasCome() const { return m_came; }

    // Whether a table shown in the tree under `view` shows at least one row.
    static bool showsTableRows(ui::View *view);

private:
    void come();

    QPointer<ui::Window> m_window;
    platform::ScheduledHandle m_latest;
    std::vector<std::function<void()>> m_work;
    bool m_came { false };
};
