#pragma once

// A private X server (Xvfb) and a client connection to it that does what a person and a screen
// reader of pixels would: real pointer input through the XTest extension, and the pixels of a
// window read back from the server (XGetImage).

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <sys/types.h>

#include <optional>

typedef struct _XDisplay Display;

namespace desktop {

// Xvfb on a display number it picks itself (-displayfd), so that parallel runs never collide.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Starts the server with one screen of `size` at 24 bits; false with the reason in error().
    bool start(const QSize &size = QSize(800, 800), int timeoutMs = 30000);
    void stop();
    // ":N" once started.
    QString displayName() const { return m_display; }
    QString error() const { return m_error; }

private:
    pid_t m_pid { -1 };
    QString m_display;
    QString m_error;
};

// One connection to an X server, acting on one top-level window given by its id.
class XClient {
public:
    XClient() = default;
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    // Connects and checks that the server has XTest; false with the reason in error().
    bool open(const QString &displayName);
    QString error() const { return m_error; }

    // The window to act on (the program reports its own id).
    void setWindow(unsigned long window) { m_window = window; }
    unsigned long window() const { return m_window; }
    // Whether the window is mapped and viewable on the screen.
    bool isViewable();
    // The window's size in pixels, or empty when it is gone.
    QSize windowSize();

    // A press and a release at a point in window coordinates, as the pointer device would send.
    void tap(const QPointF &point);
    // A press at `from`, `steps` moves spaced `stepMs` apart by the server to `to`, a release.
    void drag(const QPointF &from, const QPointF &to, int steps = 12, int stepMs = 16);
    // Gives the window the keyboard focus, as a window manager does for the window clicked,
    // and types `text` (printable ASCII; a line break is the Return key) key by key.
    void type(const QString &text);
    // The window's pixels as the X server holds them (RGB32); null when the window cannot be
    // read (unmapped, gone).
    QImage grab();
    // Asks the window to close as a window manager does for its close button (WM_DELETE_WINDOW).
    void requestClose();

private:
    QPoint rootOrigin();
    void sync();

    Display *m_display { nullptr };
    unsigned long m_window { 0 };
    QString m_error;
};

} // namespace desktop
