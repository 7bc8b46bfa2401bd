/*
 * A test driver for the desktop program. SampleServerProcess starts the sample server on a free
 * port and reads its address from the server's log. DesktopDriver launches the program on a given
 * display with a private scratch directory, sends it commands over a line-based control socket,
 * and watches its window. start must succeed before anything else. tree, tapText and waitForTree
 * fetch the program's view tree into m_lastTree. settle decides a step is over by comparing window
 * pixels over time, and with the scene the program renders. When a step fails it saves pictures
 * and thread stacks named after the launch's artifact prefix.
 */
#include "DesktopDriver.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <cstdlib>

namespace desktop {
namespace {

// Between two looks at the window or the program: often enough to see a settled window soon,
// seldom enough to leave the program (which renders each scene asked for) the processor.
constexpr int kPollMs = 120;

void pause() { QThread::msleep(kPollMs); }

QImage asRgb32(const QImage &image)
{
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The share from 0 to 1 of pixels in which red, green or blue differs by more than
// channelTolerance. Alpha does not count, because both images become RGB32. A missing image or a
// size mismatch counts as wholly different (1.0). Example: 250 such pixels in 100×100 give 0.025.
double differingShare(const QImage &a, const QImage &b, int channelTolerance)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 1.0;
    const QImage left = asRgb32(a);
    const QImage right = asRgb32(b);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            // Identical pixels skip the per-channel test.
            if (l[x] == r[x])
                continue;
            if (std::abs(qRed(l[x]) - qRed(r[x])) > channelTolerance
                || std::abs(qGreen(l[x]) - qGreen(r[x])) > channelTolerance
                || std::abs(qBlue(l[x]) - qBlue(r[x])) > channelTolerance)
                ++differing;
        }
    }
    // The pixel count is taken in 64 bits so width times height cannot overflow.
    return double(differing) / double(qint64(left.width()) * left.height());
}

SampleServerProcess::~SampleServerProcess()
{
    stop();
}

bool SampleServerProcess::start(const QString &program, const QString &logFile, const QStringList &arguments, QString *error)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(logFile);
    // Port 0 lets the server take a free port. Output and errors both go to logFile, which is then
    // polled.
    m_process.start(program, QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet") } + arguments);
    if (!m_process.waitForStarted(30000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    // It prints the address it took once it listens.
    static const QRegularExpression s_listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:(\\d+))/"));
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QFile log(logFile);
        if (log.open(QIODevice::ReadOnly)) {
            // The whole log is reread on each turn, so the line is matched once it is complete.
            // Capture 1 is the base address without its trailing slash.
            const QRegularExpressionMatch match = s_listening.match(QString::fromUtf8(log.readAll()));
            if (match.hasMatch()) {
                m_baseUrl = match.captured(1);
                return true;
            }
        }
        pause();
    }
    *error = QStringLiteral("the sample server did not report its address (see %1)").arg(logFile);
    // A server that never reported its address is stopped, so no process is left behind.
    stop();
    return false;
}

void SampleServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asked to end first, then killed if it takes more than 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList SampleServerProcess::requestPaths() const
{
    QNetworkAccessManager network;
    // The test thread has no event loop, so a local one runs until the reply finishes or 30 s
    // pass. An unfinished reply gives no paths.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(m_baseUrl + QStringLiteral("/__control/requests"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    delete reply;
    QStringList paths;
    const QJsonArray entries = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    // One path for each entry of the data array, in the server's order; an entry without a path
    // adds an empty string.
    for (const QJsonValue &entry : entries)
        paths << entry.toObject().value(QStringLiteral("path")).toString();
    return paths;
}

DesktopDriver::~DesktopDriver()
{
    // The program is killed before its socket and scratch directory go away.
    kill();
    delete m_control;
    if (!m_scratch.isEmpty())
        QDir(m_scratch).removeRecursively();
}

bool DesktopDriver::start(const Launch &launch, QString *error)
{
    m_launch = launch;
    static int s_count = 0;
    // The pid plus a per-process counter keep scratch directories apart. A leftover with the same
    // name is cleared first, and the new one is owner-only (0700), as XDG_RUNTIME_DIR must be.
    m_scratch = QDir::tempPath() + QStringLiteral("/bv-desktop-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
    QDir(m_scratch).removeRecursively();
    QDir().mkpath(m_scratch);
    QFile::setPermissions(m_scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_socketPath = m_scratch + QStringLiteral("/control");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), launch.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch);
    // This machine has no session bus. Without an address libdbus forks the program to ask
    // dbus-launch for one, and a child forked from threads can stop for good on a lock another
    // thread held (AddressSanitizer's allocator does it), while the program waits on it: an
    // address where nothing listens gives the same "no bus" at once, without the fork.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_scratch + QStringLiteral("/no-session-bus"));
    // As a person starts it on a desktop: nothing chosen for the scene graph or the GPU.
    for (const char *name : { "QTWEBENGINE_CHROMIUM_FLAGS", "QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND",
                              "BRIMVALE_LOG_FILE", "WAYLAND_DISPLAY" })
        env.remove(QLatin1String(name));
    // A backend is set only when BV_DESKTOP_QUICK_BACKEND asks for one after the removals above.
    const QString backend = qEnvironmentVariable("BV_DESKTOP_QUICK_BACKEND");
    if (!backend.isEmpty())
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), backend);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(launch.logFile);
    QStringList arguments { QStringLiteral("--package"), launch.package, QStringLiteral("--home"), launch.home,
                            QStringLiteral("--control-socket"), m_socketPath };
    arguments << launch.arguments;
    // Here m_process is gdb with the program after --args, so the exit seen is gdb's; howItEnded
    // and writeStacks allow for that.
    if (qEnvironmentVariableIsSet("BV_DESKTOP_GDB")) {
        // Under the debugger, whose backtrace of a crash goes to the program's log.
        arguments = QStringList { QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("run"), QStringLiteral("-ex"),
                                  QStringLiteral("bt"), QStringLiteral("--args"), launch.program }
            + arguments;
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("gdb")), arguments);
    } else {
        m_process.start(launch.program, arguments);
    }
    if (!m_process.waitForStarted(30000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(launch.program, m_process.errorString());
        return false;
    }
    // The order matters: the control socket answers only once the program runs, and the window id
    // is asked for over that socket.
    if (!connectControl(60000)) {
        *error = QStringLiteral("the program's control socket did not answer (see %1)").arg(launch.logFile);
        return false;
    }
    if (!m_x.open(launch.display)) {
        *error = m_x.error();
        return false;
    }
    const std::optional<QString> window = command(QStringLiteral("window"));
    bool isNumber = false;
    const qulonglong id = window ? window->toULongLong(&isNumber) : 0;
    // The answer must be a nonzero number. A bare "ok", any other text or no answer fails the
    // start.
    if (!isNumber || !id) {
        *error = QStringLiteral("the program named no window: %1").arg(window.value_or(QStringLiteral("no answer")));
        return false;
    }
    m_x.setWindow(id);
    QDeadlineTimer deadline(60000);
    // The window may exist before it is mapped; this waits up to 60 s, and gives up early if the
    // program ends.
    while (!m_x.isViewable()) {
        if (deadline.hasExpired() || !isRunning()) {
            *error = QStringLiteral("the program's window never showed on %1").arg(launch.display);
            return false;
        }
        pause();
    }
    return true;
}

bool DesktopDriver::connectControl(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && isRunning()) {
        // Each try uses a fresh socket in place of the one that failed. Trying stops early when
        // the program has ended.
        delete m_control;
        m_control = new QLocalSocket;
        m_control->connectToServer(m_socketPath);
        if (m_control->waitForConnected(1000))
            return true;
        pause();
    }
    return false;
}

// Each command is one line out and one line back. "ok" gives an empty string and "ok <text>" gives
// the text. Any other answer, no connection, or a write or read taking over 30 s gives nullopt.
std::optional<QString> DesktopDriver::command(const QString &line)
{
    if (!m_control || m_control->state() != QLocalSocket::ConnectedState)
        return std::nullopt;
    m_control->write((line + u'\n').toUtf8());
    if (!m_control->waitForBytesWritten(30000))
        return std::nullopt;
    QDeadlineTimer deadline(30000);
    while (!m_control->canReadLine()) {
        // Near the deadline remainingTime can reach 0; the clamp keeps the wait positive, since -1
        // would mean no timeout.
        if (deadline.hasExpired() || !m_control->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
    }
    const QString answer = QString::fromUtf8(m_control->readLine()).trimmed();
    if (answer == QLatin1String("ok"))
        return QString();
    if (answer.startsWith(QLatin1String("ok ")))
        return answer.mid(3);
    return std::nullopt;
}

QImage DesktopDriver::scenePixels()
{
    const QString file = m_scratch + QStringLiteral("/scene.bmp");
    // The old file goes first, so a failed screenshot cannot hand back a stale picture. A missing
    // file loads as a null image.
    QFile::remove(file);
    if (!command(QStringLiteral("screenshot ") + file))
        return {};
    return asRgb32(QImage(file));
}

ViewTree DesktopDriver::tree()
{
    const QString file = m_scratch + QStringLiteral("/tree.json");
    QFile::remove(file);
    // On any failure an empty tree is returned and m_lastTree keeps its previous contents.
    if (!command(QStringLiteral("tree ") + file))
        return {};
    QFile dump(file);
    if (!dump.open(QIODevice::ReadOnly))
        return {};
    m_lastTree = ViewTree::fromJson(QJsonDocument::fromJson(dump.readAll()).object());
    return m_lastTree;
}

bool DesktopDriver::tapText(const QString &text)
{
    tree();
    // If the fetch above failed, the previous m_lastTree is searched.
    const ViewNode *view = m_lastTree.findText(text);
    if (!view)
        return false;
    tap(view->frame.center());
    return true;
}

bool DesktopDriver::waitForTree(const std::function<bool(const ViewTree &)> &accept, int timeoutMs)
{
    // The tree is fetched at least once even with a zero timeout. An empty tree is never handed to
    // accept.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        tree();
        if (!m_lastTree.isEmpty() && accept(m_lastTree))
            return true;
        if (deadline.hasExpired() || !isRunning())
            return false;
        pause();
    }
}

QImage DesktopDriver::settle(const QImage &before, const QString &step, QString *failure)
{
    return settle(before, step, failure, Settle());
}

// The loop polls until the window has held still and differs from `before` by at least `changed`.
// The program's scene must then match it within `matched`. The first success returns that window
// picture. On timeout or the program's end it returns a null image, writes the last reason into
// *failure and saves the pictures. With stillMs of 500 and 120 ms between polls, about five polls
// in a row must look alike.
QImage DesktopDriver::settle(const QImage &before, const QString &step, QString *failure, const Settle &rules)
{
    QDeadlineTimer deadline(rules.timeoutMs);
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer still;
    still.start();
    QImage window;
    QImage scene;
    double fromBefore = 0;
    double fromScene = 1;
    QString reason = QStringLiteral("the window never showed");
    bool compared = false;
    for (;;) {
        const QImage now = windowPixels();
        // Only a change beyond stillShare replaces the reference picture and restarts the still
        // timer. Smaller changes keep the old reference, so slow drift adds up until it passes the
        // share.
        if (now.isNull() || window.isNull() || differingShare(now, window) > rules.stillShare) {
            window = now;
            still.restart();
        }
        const bool isStill = !window.isNull() && still.elapsed() >= rules.stillMs;
        if (!isStill) {
            // This reason is set only before any comparison, so it never replaces a reason that a
            // comparison gave.
            if (!window.isNull() && !compared)
                reason = QStringLiteral("the window never held still for %1 ms").arg(rules.stillMs);
        } else {
            compared = true;
            // With no `before` picture the window always counts as changed.
            fromBefore = before.isNull() ? 1.0 : differingShare(before, window);
            if (fromBefore < rules.changed) {
                reason = QStringLiteral("the window did not change (%1% of its pixels)").arg(fromBefore * 100, 0, 'f', 2);
            } else {
                scene = scenePixels();
                fromScene = differingShare(window, scene);
                // Compared only when the window held still while the scene was drawn.
                if (differingShare(windowPixels(), window) <= rules.stillShare && fromScene <= rules.matched) {
                    // With BV_DESKTOP_KEEP set, even successful steps leave numbered pictures.
                    if (qEnvironmentVariableIsSet("BV_DESKTOP_KEEP") && !m_launch.artifactPrefix.isEmpty())
                        window.save(m_launch.artifactPrefix + u'-' + QString::number(++m_shots) + u'-' + step
                                    + QStringLiteral(".png"));
                    return window;
                }
                reason = scene.isNull() ? QStringLiteral("the program did not render its scene")
                                        : QStringLiteral("the window differs from the program's scene in %1% of its pixels")
                                              .arg(fromScene * 100, 0, 'f', 2);
            }
        }
        if (deadline.hasExpired() || !isRunning())
            break;
        pause();
    }
    // The shot counter also advances for failures, so pictures from successive steps do not
    // overwrite each other.
    const QString prefix = m_launch.artifactPrefix + u'-' + QString::number(++m_shots) + u'-' + step;
    // A program that ended gives its exit as the reason in place of the window's last state.
    if (!isRunning())
        reason = howItEnded();
    if (!m_launch.artifactPrefix.isEmpty()) {
        if (writeStacks(prefix + QStringLiteral("-stacks.txt")))
            reason += QStringLiteral("; its threads' stacks: %1-stacks.txt").arg(prefix);
        window.save(prefix + QStringLiteral("-window.png"));
        (scene.isNull() ? scenePixels() : scene).save(prefix + QStringLiteral("-scene.png"));
        if (!before.isNull())
            before.save(prefix + QStringLiteral("-before.png"));
    }
    *failure = QStringLiteral("%1: after %2 s %3 (pictures: %4-*.png)")
                   .arg(step)
                   .arg(waited.elapsed() / 1000)
                   .arg(reason, prefix);
    return {};
}

bool DesktopDriver::isRunning()
{
    // Without an event loop QProcess learns of the program's end only when asked to wait for it.
    if (m_process.state() == QProcess::Running)
        m_process.waitForFinished(0);
    return m_process.state() == QProcess::Running;
}

QString DesktopDriver::howItEnded() const
{
    if (qEnvironmentVariableIsSet("BV_DESKTOP_GDB"))
        return QStringLiteral("the program under gdb ended (see %1)").arg(m_launch.logFile);
    // A crash is told apart from a normal exit, whose code is reported.
    return m_process.exitStatus() == QProcess::CrashExit
        ? QStringLiteral("the program crashed (see %1)").arg(m_launch.logFile)
        : QStringLiteral("the program ended with exit code %1 (see %2)").arg(m_process.exitCode()).arg(m_launch.logFile);
}

bool DesktopDriver::writeStacks(const QString &file)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    // Stacks are not taken under BV_DESKTOP_GDB, where the program already runs inside gdb.
    if (gdb.isEmpty() || !isRunning() || qEnvironmentVariableIsSet("BV_DESKTOP_GDB"))
        return false;
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.setStandardOutputFile(file);
    debugger.start(gdb, { QStringLiteral("-p"), QString::number(m_process.processId()), QStringLiteral("-batch"),
                          QStringLiteral("-ex"), QStringLiteral("thread apply all bt") });
    // True only when gdb finished within two minutes and wrote something.
    return debugger.waitForFinished(120000) && QFileInfo(file).size() > 0;
}

bool DesktopDriver::waitForExit(int timeoutMs)
{
    // An already ended program counts at once, without waiting.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

bool DesktopDriver::exitedNormally() const
{
    // A normal exit with any exit code counts; only a crash or a program still running does not.
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit;
}

int DesktopDriver::exitCode() const
{
    return m_process.exitCode();
}

void DesktopDriver::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Killed without asking first, then given up to 10 s to be reaped.
    m_process.kill();
    m_process.waitForFinished(10000);
}

} // namespace desktop
