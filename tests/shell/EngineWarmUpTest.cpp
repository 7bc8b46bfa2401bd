// The program starts the web engine and a page for the first article in idle time after the
// first list rows are painted (EngineWarmUp): never before the window's first frame, and not for
// a package none of whose modules opens articles. Driven through the launched application
// against the sample server, with the real engine.
#include "AppRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/EngineWarmUp.h"

#include "core/config/ConfigurationFiles.h"

#include "platform/navigation/Window.h"
#include "platform/web/WebView.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

class EngineWarmUpTest : public screentest::ScreenTest {
protected:
    void registerScreens() override { registerAllLibraries(); }

    void SetUp() override
    {
        ScreenTest::SetUp();
        EngineWarmUp::setEnabled(true);
    }

    void TearDown() override
    {
        EngineWarmUp::setEnabled(false);
        // The prepared page, if any, goes to a web view of no one.
        if (ui::WebView::hasPreparedPage())
            delete new ui::WebView;
        ScreenTest::TearDown();
    }

    // Launches the application and counts its frames, and those that showed list rows.
    AppDelegate &launch()
    {
        AppDelegate &app = launchApp();
        QObject::connect(window(), &ui::Window::framePainted, window(), [this] {
            ++m_frames;
            if (EngineWarmUp::showsTableRows(window()->rootView()))
                ++m_rowFrames;
        });
        return app;
    }

    // The test's package with only the sample package's modules whose "id" is listed, `edit`
    // applied to each.
    void keepModules(const QList<int> &ids, const std::function<void(QJsonObject &)> &edit = {})
    {
        QFile sample(QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles/main_ui.json"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(sample.readAll()).object();
        QJsonArray kept;
        for (const QJsonValue &value : root.value(QStringLiteral("moduleList")).toArray()) {
            QJsonObject module = value.toObject();
            if (!ids.contains(module.value(QStringLiteral("id")).toVariant().toInt()))
                continue;
            if (edit)
                edit(module);
            kept.append(module);
        }
        root.insert(QStringLiteral("moduleList"), kept);
        QFile file(m_package + QStringLiteral("/ConfigureFiles/main_ui.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
        file.close();
        ConfigurationFiles::clearCache();
    }

    static EngineWarmUp *warmUp(AppDelegate &app) { return app.findChild<EngineWarmUp *>(); }

    int m_frames { 0 };
    int m_rowFrames { 0 };
};

TEST_F(EngineWarmUpTest, StartsInTheIdleTurnAfterTheFirstRowsArePainted)
{
    AppDelegate &app = launch();
    ASSERT_NE(warmUp(app), nullptr);
    // The launch's own turn: nothing painted, nothing started.
    advance(0);
    EXPECT_EQ(m_frames, 0);
    EXPECT_FALSE(warmUp(app)->hasStarted());
    EXPECT_FALSE(ui::WebView::hasPreparedPage());

    // The list's reply arrives and its rows are painted under the splash; the engine's page is
    // made in the idle turn after that frame, not before it.
    bool preparedBeforeRows = false;
    ASSERT_TRUE(waitFor([&] {
        preparedBeforeRows = preparedBeforeRows || (ui::WebView::hasPreparedPage() && m_rowFrames == 0);
        return ui::WebView::hasPreparedPage();
    }, 30000));
    EXPECT_FALSE(preparedBeforeRows);
    EXPECT_GT(m_rowFrames, 0);
    EXPECT_NE(app.startImage(), nullptr) << "the splash still covers the screen";

    // The first article's web view takes the prepared page.
    auto *view = new ui::WebView;
    EXPECT_FALSE(ui::WebView::hasPreparedPage());
    delete view;
}

TEST_F(EngineWarmUpTest, WithoutRowsStartsOnceTheSplashHasGone)
{
    // Offline on a first start: no list reply, so no rows.
    m_server->stop();
    AppDelegate &app = launch();
    ASSERT_NE(warmUp(app), nullptr);
    drain();
    ASSERT_GT(m_frames, 0);
    EXPECT_EQ(m_rowFrames, 0);
    advance(EngineWarmUp::kLatestSeconds - 0.1);
    drain();
    EXPECT_FALSE(warmUp(app)->hasStarted());
    EXPECT_FALSE(ui::WebView::hasPreparedPage());

    advance(0.2);
    EXPECT_TRUE(warmUp(app)->hasStarted());
    EXPECT_TRUE(waitFor([] { return ui::WebView::hasPreparedPage(); }, 30000));
}

TEST_F(EngineWarmUpTest, PackageWhoseModulesOpenNoArticleNeverStartsTheEngine)
{
    struct Case {
        const char *name;
        QList<int> modules;
        std::function<void(QJsonObject &)> edit;
    };
    const QList<Case> cases {
        { "weather and about only", { 4, 7 }, {} },
        { "a list whose article screen is unknown", { 1, 4 },
          [](QJsonObject &module) { module.insert(QStringLiteral("newsUI"), QStringLiteral("newsui9")); } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        keepModules(entry.modules, entry.edit);
        EXPECT_FALSE(EngineWarmUp::packageOpensArticles());
    }

    // The last package launched: frames, rows and the splash's end start nothing.
    AppDelegate &app = launch();
    ASSERT_NE(warmUp(app), nullptr);
    ASSERT_TRUE(waitFor([&] { return m_rowFrames > 0; }, 30000));
    advance(EngineWarmUp::kLatestSeconds + 1);
    drain();
    EXPECT_FALSE(warmUp(app)->hasStarted());
    EXPECT_FALSE(ui::WebView::hasPreparedPage());
}

TEST_F(EngineWarmUpTest, SamplePackageOpensArticles)
{
    EXPECT_TRUE(EngineWarmUp::packageOpensArticles());
}

} // namespace
