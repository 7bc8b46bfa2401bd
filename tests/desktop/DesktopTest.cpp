#include "DesktopTest.h"

#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>

namespace desktop {
namespace {

// The main screen's tab bar is this tall at the window's bottom; rows under it are not tapped.
constexpr double kTabBarHeight = 50;
constexpr double kTopBarHeight = 64;

bool showsMainScreen(const ViewTree &tree)
{
    return tree.contains(QStringLiteral("CMTabBar")) && !showsGuide(tree);
}

} // namespace

bool showsGuide(const ViewTree &tree)
{
    // The guide's page dots sit at the window's foot (a carousel's dots, of the same class, higher).
    const double foot = tree.windowSize().height() - 40;
    return !tree.find([&](const ViewNode &node) {
                    return node.className == QLatin1String("BrimvalePageController") && node.frame.bottom() > foot
                        && !node.visibleFrame.isEmpty();
                })
                .isEmpty();
}

void DesktopTest::SetUp()
{
    m_logDir = QStringLiteral(BV_DESKTOP_LOG_DIR);
    QDir().mkpath(m_logDir);
    ASSERT_TRUE(m_x.start()) << m_x.error().toStdString();
    QString error;
    ASSERT_TRUE(m_server.start(QStringLiteral(BV_SERVER_PATH), m_logDir + u'/' + testName() + QStringLiteral("-server.log"),
                               &error))
        << error.toStdString();
    m_package = testsupport::makeTempDir();
    ASSERT_TRUE(testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), m_package, m_server.baseUrl()));
    m_home = testsupport::makeTempDir();
}

void DesktopTest::TearDown()
{
    m_server.stop();
    m_x.stop();
}

QString DesktopTest::testName() const
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name()) : QStringLiteral("desktop");
}

std::unique_ptr<DesktopDriver> DesktopTest::launch(const QString &name, const QStringList &arguments)
{
    auto app = std::make_unique<DesktopDriver>();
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
        app.drag(QPointF(x, listBottom - 60), QPointF(x, listBottom - 260), 20, 25);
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
    // The nodes found point into the tree, which must outlive them.
    ViewTree tree = app.tree();
    const QList<const ViewNode *> buttons = tree.find([](const ViewNode &node) {
        return node.className == QLatin1String("Button") && node.frame.left() < 1 && node.frame.top() >= 0
            && node.frame.bottom() <= kTopBarHeight && node.frame.width() > 0 && node.frame.height() > 0;
    });
    if (buttons.isEmpty()) {
        ADD_FAILURE() << "no back button in the top bar";
        return {};
    }
    app.tap(buttons.last()->frame.center());
    return step(app, before, QStringLiteral("back"));
}

} // namespace desktop
