// The program's --open option: a link routed after launch, as a tap would route it, so that
// screenshots can show any screen a link reaches.
#include "SampleServer.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Whether the dumped view tree holds a view of `className`.
bool treeHolds(const QJsonValue &node, const QString &className)
{
    const QJsonObject object = node.toObject();
    if (object.value(QStringLiteral("class")).toString() == className)
        return true;
    for (const QJsonValue &child : object.value(QStringLiteral("children")).toArray()) {
        if (treeHolds(child, className))
            return true;
    }
    return false;
}

class OpenOptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_server.start(0), 0);
        m_package = testsupport::makeTempDir();
        ASSERT_TRUE(testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), m_package, m_server.baseUrl()));
    }
    void TearDown() override { m_server.stop(); }

    // Runs the program with --open and --dump-tree; returns its console text.
    QString run(const QString &link, const QString &tree, int &exitCode)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("BRIMVALE_LOG_FILE");
        // The article's page starts the web engine, whose sandbox and GPU cannot run offscreen.
        if (!env.contains("QTWEBENGINE_DISABLE_SANDBOX"))
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (!env.contains("QTWEBENGINE_CHROMIUM_FLAGS"))
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BV_APP_PATH), { "--package", m_package, "--home", testsupport::makeTempDir(),
                                                     "--open", link, "--dump-tree", tree, "--quit-after", "4" });
        // The real loop, so that the in-process server keeps answering.
        EXPECT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 90000));
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAll());
    }

    server::SampleServer m_server;
    QString m_package;
};

} // namespace

TEST_F(OpenOptionTest, ANewsLinkOpensItsArticleOverTheMainScreen)
{
    const QString tree = testsupport::makeTempDir() + QStringLiteral("/tree.json");
    int exitCode = -2;
    const QString console = run(QStringLiteral("news#101001#1"), tree, exitCode);
    ASSERT_EQ(exitCode, 0) << console.toStdString();
    EXPECT_FALSE(m_server.requests(QStringLiteral("/content/101001")).isEmpty()) << "the article's detail request";
    QFile file(tree);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    ASSERT_TRUE(document.isObject());
    EXPECT_TRUE(treeHolds(document.object(), QStringLiteral("KWTextView")));
    EXPECT_FALSE(console.contains(QStringLiteral("--open: no screen")));
}
