#pragma once

// Drives the program in a real X window the way a person does, and checks that the window's
// pixels follow what the program means to show:
//   - input is real pointer input through XTest (tap, drag) at window coordinates;
//   - the window's pixels are read back from the X server;
//   - the program's own rendering of its scene, and its view tree (to find where to tap), come
//     through its --control-socket.
// A step is: act, then settle(before): the window must change from `before`, stop changing, and
// match the program's scene within a small pixel tolerance. A window that stops repainting (or
// paints something else than the scene) fails there, with both pictures written beside the log.

#include "ViewTree.h"
#include "XServer.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <optional>

class QLocalSocket;

namespace desktop {

// How two pictures of the window differ: the share of pixels with a channel apart by more
// than the tolerance.
double differingShare(const QImage &a, const QImage &b, int channelTolerance = 48);

// The sample content server as its own process (build/server/brimvale-server) on a free port.
class SampleServerProcess {
public:
    ~SampleServerProcess();
    bool start(const QString &program, const QString &logFile, const QStringList &arguments, QString *error);
    void stop();
    QString baseUrl() const { return m_baseUrl; }
    // The paths of the requests the server has answered, in order (its /__control/requests).
    QStringList requestPaths() const;

private:
    QProcess m_process;
    QString m_baseUrl;
};

class DesktopDriver {
public:
    struct Launch {
        QString program;        // build/app/brimvale
        QString package;        // a package copy pointed at the sample server
        QString home;
        QString display;        // ":N"
        QString logFile;        // the program's console
        QString artifactPrefix; // failure pictures go to <prefix>-<step>-window.png / -scene.png
        QStringList arguments;  // more options
    };

    // The settle rules; the defaults suit a loaded 2-core machine.
    struct Settle {
        int timeoutMs { 90000 };
        // The window must hold still this long before it is compared; changes of at most
        // `stillShare` of its pixels (a text cursor blinking) do not count.
        int stillMs { 700 };
        double stillShare { 0.001 };
        // Shares of differing pixels: at least `changed` against the picture before the step,
        // at most `matched` against the program's scene.
        double changed { 0.005 };
        double matched { 0.005 };
    };

    DesktopDriver() = default;
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver &) = delete;
    DesktopDriver &operator=(const DesktopDriver &) = delete;

    // Starts the program on the xcb platform of `launch.display` with a control socket, and
    // waits until its window is on the screen. QT_QUICK_BACKEND and the web engine's GPU flags
    // of the test's environment do not reach it (BV_DESKTOP_QUICK_BACKEND sets the first, to
    // show that the test catches a window that stops painting). With BV_DESKTOP_GDB set it runs
    // under gdb, which writes the stack of a crash into its log.
    bool start(const Launch &launch, QString *error);

    // Input, in window coordinates.
    void tap(const QPointF &point) { m_x.tap(point); }
    void drag(const QPointF &from, const QPointF &to, int steps = 12, int stepMs = 16) { m_x.drag(from, to, steps, stepMs); }
    // Keys typed into the window (printable ASCII; a line break is the Return key), which takes
    // the keyboard focus first.
    void type(const QString &text) { m_x.type(text); }
    // Taps the middle of the shown view with that text; false when no such view is in full view.
    bool tapText(const QString &text);

    // What the X server shows of the window (null when it is not on the screen).
    QImage windowPixels() { return m_x.grab(); }
    // A part of the window's pixels.
    QImage region(const QRect &rect) { return windowPixels().copy(rect); }
    // The program's own rendering of its scene now (null when it does not answer).
    QImage scenePixels();
    // The view tree now (empty when the program does not answer), kept as lastTree().
    ViewTree tree();

    // Waits until the view tree satisfies `accept`.
    bool waitForTree(const std::function<bool(const ViewTree &)> &accept, int timeoutMs = 60000);
    const ViewTree &lastTree() const { return m_lastTree; }

    // Waits until the window differs from `before`, holds still and matches the scene. Returns
    // the settled picture, or null with the reason in *failure (the pictures written under the
    // artifact prefix as `step`; with BV_DESKTOP_KEEP set, every settled picture is written
    // there too). A null `before` only asks for a settled match.
    QImage settle(const QImage &before, const QString &step, QString *failure);
    QImage settle(const QImage &before, const QString &step, QString *failure, const Settle &rules);

    // Asks the window to close as a window manager's close button does.
    void requestClose() { m_x.requestClose(); }
    // Whether the program still runs (it may have crashed or quit since the last look).
    bool isRunning();
    // Waits for the program to end; its exit code, or nullopt while it runs or when it crashed.
    bool waitForExit(int timeoutMs);
    bool exitedNormally() const;
    // Once the program has ended: whether it crashed or its exit code, and where its log is.
    QString howItEnded() const;
    int exitCode() const;
    // Ends a program that is still running (a failed test).
    void kill();

    XClient &x() { return m_x; }

private:
    std::optional<QString> command(const QString &line);
    // Every thread's stack of the running program, through gdb when there is one; false when
    // none was written.
    bool writeStacks(const QString &file);
    bool connectControl(int timeoutMs);

    Launch m_launch;
    QProcess m_process;
    QLocalSocket *m_control { nullptr };
    QString m_socketPath;
    QString m_scratch;
    XClient m_x;
    ViewTree m_lastTree;
    int m_shots { 0 };
};

} // namespace desktop
