#pragma once

#include <QtCore/QObject>

class FirstRowsTurn;

// Starts the web engine and one page for the first article (WebView::prepareEnginePage) in the
// launch's first idle turn after the first list rows (FirstRowsTurn: after the splash has gone
// when no rows come), so that the first article waits for neither and no frame before the rows
// waits for the engine. Not at all when no module of the package opens articles. The program
// turns it on; a process that never turns it on never starts the engine ahead of need. The
// application's delegate owns it (a child of it).
class EngineWarmUp : public QObject {
    Q_OBJECT
public:
    EngineWarmUp(FirstRowsTurn &turn, QObject *owner);

    // Whether the application's delegate makes one at launch (off unless turned on).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // Whether a module of the package is a list whose rows open an article screen.
    static bool packageOpensArticles();

    // Whether the engine's start has been asked for.
    bool hasStarted() const { return m_started; }

private:
    bool m_started { false };
};
