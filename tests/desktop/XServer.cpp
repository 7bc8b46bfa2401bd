/*
 * Runs a private Xvfb and acts on one of its windows as a user would. XServer forks Xvfb, reads
 * the display number it reports through a pipe, and stops it with SIGTERM, then SIGKILL if needed.
 * XClient opens an Xlib connection and installs a process-wide error handler that stores the last
 * error code in s_lastXError instead of ending the process. Each window query clears that code,
 * makes its request, calls XSync so that any error arrives, and then checks the code. Pointer and
 * key input goes through XTest fake events at root-window coordinates; grab reads the pixels with
 * XGetImage and converts them to RGB32. setWindow must come before any window action.
 */
#include "XServer.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop {
namespace {

// Xlib's default error handler ends the process; a window that went away is an answer here.
int s_lastXError = 0;

// Xlib ignores the handler's return value; the code is kept so that a caller can check it after
// XSync.
int recordXError(Display *, XErrorEvent *event)
{
    s_lastXError = event->error_code;
    return 0;
}

// Waits for the child to end, up to `limitMs`; true when it has.
bool reap(pid_t pid, int limitMs)
{
    // Polls every 20 ms. An ECHILD result means there is no such child left to wait for, and it is
    // treated as ended. The exit status is discarded.
    QDeadlineTimer deadline(limitMs);
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

} // namespace

XServer::~XServer()
{
    stop();
}

bool XServer::start(const QSize &size, int timeoutMs)
{
    // The child writes to fds[1] and the parent reads from fds[0].
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // -displayfd takes the write end's descriptor number as text; the descriptor stays open across
    // exec because pipe() does not set close-on-exec.
    const QByteArray displayFd = QByteArray::number(fds[1]);
    // For example, 800×800 gives "800x800x24".
    const QByteArray screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toLatin1();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(fds[0]);
        // The child's standard streams go to /dev/null, so Xvfb's output stays out of the test's
        // output.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.constData(), "-screen", "0", screen.constData(), "-nolisten",
                 "tcp", "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The write end was already closed above, so only the read end is left to close here.
    if (m_pid < 0) {
        ::close(fds[0]);
        m_error = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Xvfb writes the number of the display it took, and a new line, once it accepts clients.
    QByteArray number;
    QDeadlineTimer deadline(timeoutMs);
    // Any of the following ends the loop without a number: a poll timeout or error, or a read of 0
    // bytes (end of file, as when Xvfb exits).
    while (!number.endsWith('\n')) {
        pollfd readable { fds[0], POLLIN, 0 };
        // An expired deadline is clamped to 0, so poll returns at once instead of waiting.
        const int remaining = int(std::max<qint64>(0, deadline.remainingTime()));
        if (::poll(&readable, 1, remaining) <= 0)
            break;
        char buffer[16];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, got);
    }
    ::close(fds[0]);
    bool isNumber = false;
    // For example, "1\n" trims to 1 and gives the name ":1".
    const int display = number.trimmed().toInt(&isNumber);
    // On a partial line or non-numeric text, stop() kills and reaps the child.
    if (!number.endsWith('\n') || !isNumber) {
        m_error = QStringLiteral("Xvfb did not report a display within %1 ms (is it installed?)").arg(timeoutMs);
        stop();
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

void XServer::stop()
{
    // Does nothing when the server never started or is already stopped, so a call from the
    // destructor after an explicit stop does nothing.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM gets up to five seconds; after that, SIGKILL and up to five more seconds.
    if (!reap(m_pid, 5000)) {
        ::kill(m_pid, SIGKILL);
        reap(m_pid, 5000);
    }
    m_pid = -1;
}

XClient::~XClient()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XClient::open(const QString &displayName)
{
    // The handler is set before connecting and applies to every connection in the process.
    XSetErrorHandler(recordXError);
    m_display = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (!m_display) {
        m_error = QStringLiteral("cannot connect to X display %1").arg(displayName);
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // tap, drag and type send XTest events, so a server without XTest is refused.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        m_error = QStringLiteral("the X server %1 has no XTest extension").arg(displayName);
        return false;
    }
    return true;
}

void XClient::sync()
{
    // XSync waits until the server has handled every request sent, so errors from those requests
    // have reached recordXError before s_lastXError is read.
    XSync(m_display, False);
}

bool XClient::isViewable()
{
    if (!m_display || !m_window)
        return false;
    // A destroyed window produces an X error here that the handler records, and the method then
    // returns false.
    s_lastXError = 0;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(m_display, m_window, &attributes);
    sync();
    return ok && s_lastXError == 0 && attributes.map_state == IsViewable;
}

QSize XClient::windowSize()
{
    if (!m_display || !m_window)
        return {};
    s_lastXError = 0;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(m_display, m_window, &attributes);
    sync();
    if (!ok || s_lastXError != 0)
        return {};
    return QSize(attributes.width, attributes.height);
}

QPoint XClient::rootOrigin()
{
    int x = 0, y = 0;
    Window child = 0;
    // Gives the window's top-left corner in root coordinates, which the XTest events need; the
    // child result is not used.
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

void XClient::tap(const QPointF &point)
{
    // For example, a window at (100,50) and a point of (10.4,20.6) give (110,71), because toPoint
    // rounds.
    const QPoint at = rootOrigin() + point.toPoint();
    XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    // The 30 is the XTest delay in milliseconds that the server waits before the release, so the
    // press is not followed by an instant release.
    XTestFakeButtonEvent(m_display, Button1, False, 30);
    sync();
}

void XClient::drag(const QPointF &from, const QPointF &to, int steps, int stepMs)
{
    const QPoint origin = rootOrigin();
    const QPoint start = origin + from.toPoint();
    XTestFakeMotionEvent(m_display, -1, start.x(), start.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    // A steps value of 0 or less becomes one move straight to `to`.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // The last step, where i equals steps, lands exactly on `to`. For example, from (0,0) to
        // (0,120) in 12 steps moves 10 pixels at a time.
        const QPointF at = from + (to - from) * (double(i) / steps);
        const QPoint root = origin + at.toPoint();
        // The server spaces the moves as a hand would; nothing here waits.
        XTestFakeMotionEvent(m_display, -1, root.x(), root.y(), stepMs);
    }
    XTestFakeButtonEvent(m_display, Button1, False, stepMs);
    sync();
}

void XClient::type(const QString &text)
{
    if (!m_display || !m_window)
        return;
    // Without the focus, the key events would go to whichever window holds it.
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (const QChar character : text) {
        // Printable ASCII characters are their own keysyms; a line break is the Return key.
        const bool lineBreak = character == QLatin1Char('\n');
        // Control characters other than the line break are skipped, as are characters above '~'
        // (Chinese text, for example), so they are not typed.
        if (!lineBreak && (character.unicode() < 0x20 || character.unicode() > 0x7e))
            continue;
        const KeySym symbol = lineBreak ? KeySym(XK_Return) : KeySym(character.unicode());
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (!code)
            continue;
        // A keysym that is not at level 0 of its keycode, such as 'A' on the same key as 'a', is
        // typed with Shift held around the press.
        const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    }
    sync();
}

QImage XClient::grab()
{
    const QSize size = windowSize();
    // windowSize and isViewable each sync and check for errors, so a window that is gone yields a
    // null image before XGetImage is called.
    if (size.isEmpty() || !isViewable())
        return {};
    s_lastXError = 0;
    XImage *image = XGetImage(m_display, m_window, 0, 0, unsigned(size.width()), unsigned(size.height()), AllPlanes,
                              ZPixmap);
    sync();
    if (!image || s_lastXError != 0) {
        if (image)
            XDestroyImage(image);
        return {};
    }
    QImage result(size, QImage::Format_RGB32);
    // When the pixels are LSBFirst 32-bit words with these masks, each word on a little-endian
    // host already matches a QRgb value, so whole rows are copied.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
        && image->blue_mask == 0xff && image->byte_order == LSBFirst;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        if (direct) {
            std::memcpy(line, image->data + qsizetype(y) * image->bytes_per_line, size_t(size.width()) * 4);
            for (int x = 0; x < size.width(); ++x)
                line[x] |= 0xff000000u;
            continue;
        }
        for (int x = 0; x < size.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Scales a masked field to 0–255. For example, a 565 red mask of 0xf800 gives a shift
            // of 11 and a max of 31, so 31 becomes 255 and 16 becomes 131.
            const auto channel = [pixel](unsigned long mask) {
                if (!mask)
                    return 0;
                const int shift = __builtin_ctzl(mask);
                const unsigned long max = mask >> shift;
                return int(((pixel & mask) >> shift) * 255 / max);
            };
            line[x] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

void XClient::requestClose()
{
    if (!m_display || !m_window)
        return;
    XEvent event;
    // Zeroing the event leaves its unused fields as 0.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW is the ICCCM close request. With an empty
    // event mask, XSendEvent delivers it to the client that created the window.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    sync();
}

} // namespace desktop
