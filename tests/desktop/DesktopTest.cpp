/*
 * Shared fixture for the desktop tests. SetUp starts an X display, the shared chat server when
 * `services()` asks for it, the program's server and, on a slow network, a delaying proxy in front
 * of it, then copies the package pointed at whichever address the program should use. `launch`
 * starts the program against those. The free functions pick views out of a `ViewTree` by class,
 * frame and text. `step`, `expect`, `openTab`, `openRow` and `goBack` each act, then wait on
 * `DesktopDriver::settle` and return the settled picture, which feeds the next call's `before`;
 * they return a null image after `ADD_FAILURE`.
 */
#include "DesktopTest.h"

#include "support/ChatServer.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>

#include <cstdio>

namespace desktop {
namespace {

// The main screen's tab bar is this tall at the window's bottom; rows under it are not tapped.
constexpr double kTabBarHeight = 50;
// Bottom edge of the ordinary top bar; `topRightButton`, `openRow` and `goBack` measure from it.
constexpr double kTopBarHeight = 64;
// The Sina Weibo page's top bar sits under a status bar, a little lower.
constexpr double kLowTopBarBottom = 100;

// The guide must also be gone, so a tab bar seen under the guide does not count as the main
// screen.
bool showsMainScreen(const ViewTree &tree)
{
    return tree.contains(QStringLiteral("CMTabBar")) && !showsGuide(tree);
}

} // namespace

bool showsGuide(const ViewTree &tree)
{
    // The guide's page dots sit at the window's foot (a carousel's dots, of the same class, higher).
    const double foot = tree.windowSize().height() - 40;
    // Any matching dots mean the guide shows. Dots whose visible frame is empty, for instance on a
    // page scrolled away, are ignored.
    return !tree.find([&](const ViewNode &node) {
                    return node.className == QLatin1String("BrimvalePageController") && node.frame.bottom() > foot
                        && !node.visibleFrame.isEmpty();
                })
                .isEmpty();
}

bool showsLoading(const ViewTree &tree)
{
    return tree.contains(QStringLiteral("ActivityIndicator"));
}

// Searches depth first. A hidden node hides its whole subtree, so a shown child under a hidden
// parent never matches.
bool holdsText(const ViewNode &node, const QString &text)
{
    if (!node.shown)
        return false;
    if (node.text == text)
        return true;
    for (const ViewNode &child : node.children) {
        if (holdsText(child, text))
            return true;
    }
    return false;
}

// Views sized and fully unclipped. A row half under the tab bar has a visible frame smaller than
// its frame and is left out.
QList<const ViewNode *> wholeViews(const ViewTree &tree, const QString &className)
{
    return tree.find([&](const ViewNode &node) {
        return node.className == className && !node.frame.isEmpty() && node.visibleFrame == node.frame;
    });
}

// Takes the last match in the tree's `find` order, or nullptr when no button's frame passes
// `where`.
const ViewNode *lastButton(const ViewTree &tree, const std::function<bool(const QRectF &)> &where)
{
    const QList<const ViewNode *> buttons = tree.find([&](const ViewNode &node) {
        return node.className == QLatin1String("Button") && !node.frame.isEmpty() && where(node.frame);
    });
    return buttons.isEmpty() ? nullptr : buttons.last();
}

// The right edge must lie within 10 px of the window's width and the button must lie whole in the
// top 64 px. With a width of 375, a button ending at 366 qualifies and one ending at 360 does not.
const ViewNode *topRightButton(const ViewTree &tree)
{
    const double width = tree.windowSize().width();
    return lastButton(tree, [&](const QRectF &frame) {
        return frame.right() >= width - 10 && frame.top() >= 0 && frame.bottom() <= kTopBarHeight;
    });
}

// Allows a bottom edge down to 100 px, so it also finds the back button of the lower top bar. The
// left edge must lie within 1 px of zero.
const ViewNode *backButton(const ViewTree &tree)
{
    return lastButton(tree, [](const QRectF &frame) {
        return qAbs(frame.left()) <= 1 && frame.top() >= 0 && frame.bottom() <= kLowTopBarBottom;
    });
}

// Each `ASSERT_TRUE` returns from SetUp on failure, so later members such as the package or the
// proxy stay unset.
void DesktopTest::SetUp()
{
    m_logDir = QStringLiteral(BV_DESKTOP_LOG_DIR);
    QDir().mkpath(m_logDir);
    ASSERT_TRUE(m_x.start()) << m_x.error().toStdString();
    const Services wanted = services();
    QStringList serverArguments;
    // The program's server learns the chat server's API base and domain from these arguments.
    if (wanted.chat) {
        testsupport::ChatServer &chat = testsupport::ChatServer::shared();
        ASSERT_TRUE(chat.start()) << chat.failure().toStdString();
        serverArguments << QStringLiteral("--chat-api") << chat.apiBase() << QStringLiteral("--chat-domain") << chat.domain();
    }
    QString error;
    ASSERT_TRUE(m_server.start(QStringLiteral(BV_SERVER_PATH), m_logDir + u'/' + testName() + QStringLiteral("-server.log"),
                               serverArguments, &error))
        << error.toStdString();
    // The program reaches the server directly unless a slow network is wanted; then the proxy's
    // address replaces it.
    QString programsServer = m_server.baseUrl();
    if (wanted.slowNetwork) {
        m_proxy = std::make_unique<DelayingProxy>(DelayingProxy::seedFromEnvironment(), *wanted.slowNetwork);
        ASSERT_TRUE(m_proxy->start(m_server.baseUrl(), &error)) << error.toStdString();
        const QString seed = QString::number(m_proxy->seed());
        // Flushed at once so the seed is on the console even if the run hangs or crashes;
        // `RecordProperty` also stores it in the test's report.
        std::printf("The slow network's seed: %s (BV_DESKTOP_SEED=%s replays its holds)\n", qPrintable(seed), qPrintable(seed));
        std::fflush(stdout);
        RecordProperty("seed", seed.toStdString());
        programsServer = m_proxy->baseUrl();
    }
    m_package = testsupport::makeTempDir();
    // The package copy is written with `programsServer`, which routes the program's requests
    // through the proxy when there is one.
    ASSERT_TRUE(testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), m_package, programsServer));
    m_home = testsupport::makeTempDir();
}

// Stops the proxy before the server it forwards to. `services()` is asked again, so it must give
// the same answer as in SetUp.
void DesktopTest::TearDown()
{
    if (m_proxy)
        m_proxy->stop();
    m_server.stop();
    if (services().chat)
        testsupport::ChatServer::shared().stop();
    m_x.stop();
}

QString DesktopTest::testName() const
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Falls back to "desktop" when no test is running.
    return info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name()) : QStringLiteral("desktop");
}

std::unique_ptr<DesktopDriver> DesktopTest::launch(const QString &name, const QStringList &arguments)
{
    auto app = std::make_unique<DesktopDriver>();
    // The launch counter keeps artifacts of each start apart. A second launch named "slow-again"
    // logs to "<dir>/<suite>.<test>-2-slow-again.log".
    const QString prefix = m_logDir + u'/' + testName() + u'-' + QString::number(++m_launches) + u'-' + name;
    DesktopDriver::Launch launch;
    launch.program = QStringLiteral(BV_APP_PATH);
    launch.package = m_package;
    launch.home = m_home;
    launch.display = m_x.displayName();
    launch.logFile = prefix + QStringLiteral(".log");
    launch.artifactPrefix = prefix;
    // The device's position as scripts/run gives it: a recorded walk in Hangzhou.
    launch.arguments = QStringList { QStringLiteral("--location"),
                                     QStringLiteral(BV_SOURCE_DIR "/tools/location/hangzhou-wensanlu.nmea") }
        + arguments;
    QString error;
    // A failed start is a non-fatal failure and yields nullptr, so callers must check the pointer.
    if (!app->start(launch, &error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return app;
}

QImage DesktopTest::step(DesktopDriver &app, const QImage &before, const QString &name)
{
    return step(app, before, name, DesktopDriver::Settle());
}

QImage DesktopTest::step(DesktopDriver &app, const QImage &before, const QString &name, const DesktopDriver::Settle &rules)
{
    QString failure;
    // `settle` signals failure with a null image and explains it in `failure`.
    const QImage settled = app.settle(before, name, &failure, rules);
    if (settled.isNull())
        ADD_FAILURE() << failure.toStdString();
    return settled;
}

QImage DesktopTest::swipeGuideAway(DesktopDriver &app)
{
    if (!app.waitForTree(showsGuide)) {
        ADD_FAILURE() << "the guide of a first start did not show";
        return {};
    }
    // The splash lies still over the guide for its first 1.2 s, then fades: a window still for
    // longer than that shows the guide.
    DesktopDriver::Settle launched;
    // Longer than the 1.2 s the splash lies still, so a settled window cannot be the splash.
    launched.stillMs = 2000;
    QImage shown = step(app, QImage(), QStringLiteral("guide"), launched);
    if (shown.isNull())
        return {};
    const QSizeF size = app.lastTree().windowSize();
    const double y = size.height() / 2;
    // One page per swipe; the swipe on the last page pulls past it and the guide leaves.
    for (int swipe = 1; swipe <= 8 && showsGuide(app.lastTree()); ++swipe) {
        app.drag(QPointF(size.width() - 40, y), QPointF(40, y));
        shown = step(app, shown, QStringLiteral("guide-swipe%1").arg(swipe));
        if (shown.isNull())
            return {};
        // Refreshes `lastTree` so that the loop's condition sees the screen after this swipe.
        app.tree();
    }
    if (!app.waitForTree(showsMainScreen)) {
        ADD_FAILURE() << "the guide did not leave for the main screen";
        return {};
    }
    return step(app, QImage(), QStringLiteral("main-screen"));
}

QImage DesktopTest::openTab(DesktopDriver &app, const QImage &before, const QString &title)
{
    ViewTree tree = app.tree();
    const QList<const ViewNode *> items = tree.find([&](const ViewNode &node) {
        // Only items in the bottom 50 px count, which skips same-titled text elsewhere. The last
        // match is tapped.
        return node.text == title && node.frame.top() >= tree.windowSize().height() - kTabBarHeight;
    });
    if (items.isEmpty()) {
        ADD_FAILURE() << "no tab titled " << title.toStdString();
        return {};
    }
    app.tap(items.last()->frame.center());
    return step(app, before, QStringLiteral("tab-") + title);
}

QImage DesktopTest::openRow(DesktopDriver &app, QImage before, const QString &title)
{
    // Up to 13 looks. A row must be fully visible, at least 36 px below the top bar and above the
    // tab bar.
    for (int scroll = 0; scroll <= 12; ++scroll) {
        ViewTree tree = app.tree();
        const double listBottom = tree.windowSize().height() - kTabBarHeight;
        const QList<const ViewNode *> rows = tree.find([&](const ViewNode &node) {
            return node.text == title && node.visibleFrame == node.frame && node.frame.top() > kTopBarHeight + 36
                && node.frame.bottom() < listBottom;
        });
        if (!rows.isEmpty()) {
            app.tap(rows.last()->frame.center());
            return step(app, before, QStringLiteral("row-") + title.left(8));
        }
        // A slow drag, so that the list moves about its length and no more.
        const double x = tree.windowSize().width() / 2;
        // Drags 200 px upward, starting 60 px above the list's bottom.
        app.drag(QPointF(x, listBottom - 60), QPointF(x, listBottom - 260), 20, 25);
        // The newest settled picture becomes `before`, so the next settle compares against the
        // scrolled list.
        before = step(app, before, QStringLiteral("scroll%1").arg(scroll));
        if (before.isNull())
            return {};
    }
    ADD_FAILURE() << "no row titled " << title.toStdString() << " came into view";
    return {};
}

QImage DesktopTest::goBack(DesktopDriver &app, const QImage &before)
{
    // The back button: the top bar's button at its left edge.
    // The node found points into the tree, which must outlive it.
    const ViewTree tree = app.tree();
    // Stricter than `backButton`: the button must lie in the ordinary 64 px top bar.
    const ViewNode *button = lastButton(tree, [](const QRectF &frame) {
        return frame.left() < 1 && frame.top() >= 0 && frame.bottom() <= kTopBarHeight;
    });
    if (!tap(app, button, QStringLiteral("back button in the top bar")))
        return {};
    return step(app, before, QStringLiteral("back"));
}

QImage DesktopTest::expect(DesktopDriver &app, const QImage &before, const QString &name,
                           const std::function<bool(const ViewTree &)> &accept)
{
    // Waits up to 90 s. On timeout it saves the window's picture and reports how the program ended
    // if it has exited, otherwise the texts it showed.
    if (!app.waitForTree(accept, 90000)) {
        // What was there instead: the texts on the window and its picture.
        QStringList texts;
        // Each line reads like: Label "Hello" at 10,70 120x20.
        for (const ViewNode *view : app.lastTree().find([](const ViewNode &node) { return !node.text.isEmpty(); }))
            texts << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                         .arg(view->className, view->text.left(40))
                         .arg(view->frame.x())
                         .arg(view->frame.y())
                         .arg(view->frame.width())
                         .arg(view->frame.height());
        const QString picture = logDir() + QStringLiteral("/%1-%2-window.png").arg(testName(), name);
        app.windowPixels().save(picture);
        if (!app.isRunning()) {
            ADD_FAILURE() << name.toStdString() << ": " << app.howItEnded().toStdString();
            return {};
        }
        ADD_FAILURE() << name.toStdString() << ": the program's views never showed it (picture: " << picture.toStdString()
                      << "); shown texts:\n"
                      << texts.join(u'\n').toStdString();
        return {};
    }
    return step(app, before, name);
}

bool DesktopTest::tap(DesktopDriver &app, const ViewNode *view, const QString &what)
{
    if (!view) {
        ADD_FAILURE() << "no " << what.toStdString() << " on the window";
        return false;
    }
    // Taps the centre of the view's frame as the tree last reported it.
    app.tap(view->frame.center());
    return true;
}

bool DesktopTest::tapText(DesktopDriver &app, const QString &text)
{
    // Reports a failure only when the driver finds no view showing the text in full.
    if (app.tapText(text))
        return true;
    ADD_FAILURE() << "no view showing \"" << text.toStdString() << "\" in full on the window";
    return false;
}

} // namespace desktop
