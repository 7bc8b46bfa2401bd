// The program in a real X window, driven by real pointer input: a first start swiped past the
// guide, an article (the first web page), a video and an image set opened from the news list
// and left again, the weather tab, and the window closed; then a second start. After every step
// the window must have changed and must match the program's own rendering of its scene, so a
// window that stops repainting (as with Qt Quick's OpenGL scene graph on a server without
// hardware OpenGL) fails here.

#include "DesktopTest.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace desktop {
namespace {

const QString kArticle = QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路");
const QString kVideo = QStringLiteral("暖心！外卖小哥雪夜救助迷路老人");
const QString kImageSet = QStringLiteral("西湖断桥迎来今冬第一场雪 游客清晨排队拍照");

// Files whose name says a write was cut short or a crash was recorded.
QStringList leftovers(const QString &home)
{
    QStringList found;
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.contains(QLatin1String(".partial-")) || name.contains(QLatin1String("Crash")))
            found << name;
    }
    return found;
}

class DesktopWalk : public DesktopTest {
};

TEST_F(DesktopWalk, RowsTabsAndBackFollowTheScreenAndClosingQuitsCleanly)
{
    {
        std::unique_ptr<DesktopDriver> app = launch(QStringLiteral("first"));
        ASSERT_TRUE(app);
        QImage shown = swipeGuideAway(*app);
        ASSERT_FALSE(shown.isNull());

        // The article is the first web page: the engine starts here.
        shown = openRow(*app, shown, kArticle);
        ASSERT_FALSE(shown.isNull());
        ASSERT_TRUE(app->waitForTree([](const ViewTree &tree) {
            return tree.contains(QStringLiteral("KWTextView")) && !showsLoading(tree);
        })) << "the article did not load";
        shown = step(*app, QImage(), QStringLiteral("article"));
        ASSERT_FALSE(shown.isNull());
        shown = goBack(*app, shown);
        ASSERT_FALSE(shown.isNull());

        shown = openRow(*app, shown, kVideo);
        ASSERT_FALSE(shown.isNull());
        ASSERT_TRUE(app->waitForTree([](const ViewTree &tree) { return tree.findText(kVideo) && !tree.contains(QStringLiteral("CMTabBar")); }))
            << "the video page did not show its title";
        shown = goBack(*app, shown);
        ASSERT_FALSE(shown.isNull());

        shown = openRow(*app, shown, kImageSet);
        ASSERT_FALSE(shown.isNull());
        shown = goBack(*app, shown);
        ASSERT_FALSE(shown.isNull());

        shown = openTab(*app, shown, QStringLiteral("天气"));
        ASSERT_FALSE(shown.isNull());

        // The window manager's close button.
        app->requestClose();
        ASSERT_TRUE(app->waitForExit(60000)) << "the program did not quit when its window was closed";
        EXPECT_TRUE(app->exitedNormally()) << "the program crashed on quitting";
        EXPECT_EQ(app->exitCode(), 0);
    }

    // What the run stored is whole: the settings, the reply cache and the pictures.
    const QString library = home() + QStringLiteral("/Library");
    EXPECT_GT(QFileInfo(library + QStringLiteral("/Preferences/com.brimvale.sample.plist")).size(), 0);
    EXPECT_GT(QFileInfo(library + QStringLiteral("/Caches/BVApp.db")).size(), 0);
    EXPECT_FALSE(QDir(library + QStringLiteral("/Caches/ImageCache")).isEmpty(QDir::Files));
    EXPECT_EQ(leftovers(home()), QStringList());

    // The second start: no guide (the settings were kept), no crash record sent.
    std::unique_ptr<DesktopDriver> again = launch(QStringLiteral("second"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->waitForTree([](const ViewTree &tree) { return tree.contains(QStringLiteral("CMTabBar")); }));
    DesktopDriver::Settle launched;
    launched.stillMs = 2000;
    QImage shown = step(*again, QImage(), QStringLiteral("second-start"), launched);
    ASSERT_FALSE(shown.isNull());
    EXPECT_FALSE(showsGuide(again->tree())) << "the guide showed again";
    again->requestClose();
    ASSERT_TRUE(again->waitForExit(60000));
    EXPECT_TRUE(again->exitedNormally());
    for (const QString &path : server().requestPaths())
        EXPECT_NE(path, QStringLiteral("/clientlog/save")) << "a crash record was sent";
}

} // namespace
} // namespace desktop
