#include "ShellFixture.h"

#include "shell/LoadStateView.h"

#include "platform/navigation/Window.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace shelltest {
namespace {

using PackageProblemTest = ShellTest;

// A package that cannot be used shows the failure look naming the file and the reason, above
// whatever could be built; the package is left as it is.
TEST_F(PackageProblemTest, UnusablePackageShowsTheFileAndTheReason)
{
    struct Case {
        const char *file;
        const char *contents; // nullptr: the file is removed
        const char *reason;
    };
    const Case cases[] = {
        { "main_ui.json", nullptr, "ConfigureFiles/main_ui.json is missing from the package" },
        { "system.json", "{ \"app\": ", "ConfigureFiles/system.json is not valid JSON" },
        { "main_ui.json", "{ \"menu\": {}, \"moduleList\": [] }", "ConfigureFiles/main_ui.json has no module" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        makePackage(WithGuideImages::No);
        const QString path = m_package + QStringLiteral("/ConfigureFiles/") + QString::fromLatin1(c.file);
        QFile::remove(path);
        if (c.contents) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        AppDelegate &app = launch();
        advance(0);
        LoadStateView *problem = app.packageProblemView();
        ASSERT_NE(problem, nullptr);
        EXPECT_TRUE(problem->detail().contains(QString::fromLatin1(c.reason))) << problem->detail().toStdString();
        // The heading blames the package: nothing about the network.
        EXPECT_EQ(problem->message(), QStringLiteral("配置文件有误,无法启动!"));
        // Shown above the splash and the screens.
        EXPECT_EQ(app.window()->hitTest(QPointF(20, 20)), problem->superview());
        EXPECT_EQ(QFile::exists(path), c.contents != nullptr);
        finishApp();
    }
}

TEST_F(PackageProblemTest, SoundPackageShowsNothing)
{
    AppDelegate &app = launch();
    EXPECT_EQ(app.packageProblemView(), nullptr);
    EXPECT_TRUE(AppDelegate::packageProblem().isEmpty());
}

} // namespace
} // namespace shelltest
