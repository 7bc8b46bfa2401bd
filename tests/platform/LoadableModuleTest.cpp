#include "platform/runtime/LoadableModule.h"
#include "platform/runtime/Log.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using platform::LoadableModule;
using platform::Log;

namespace {

class LoadableModuleTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setSink([this](const QString &line) { m_lines.append(line); }); }
    void TearDown() override
    {
        Log::setSink(nullptr);
        qunsetenv("BRIMVALE_TEST_MODULE");
    }

    QStringList m_lines;
};

} // namespace

// A module that is nowhere fails once, saying which file it looked for, where, and how to name
// its path; later calls answer from that attempt without another line.
TEST_F(LoadableModuleTest, AMissingModuleFailsClearlyOnce)
{
    LoadableModule module(QStringLiteral("libbv_absent.so"), QStringLiteral("BRIMVALE_TEST_MODULE"),
                          QStringLiteral("/nonexistent/libbv_absent.so"), QStringLiteral("test"));
    EXPECT_FALSE(module.load("bvTestEntry"));
    EXPECT_FALSE(module.isLoaded());
    EXPECT_EQ(module.resolve("bvTestEntry"), nullptr);
    for (const char *part : { "No test module", "libbv_absent.so", "/nonexistent/libbv_absent.so", "BRIMVALE_TEST_MODULE" })
        EXPECT_TRUE(module.problem().contains(QLatin1String(part))) << part << " in " << module.problem().toStdString();
    EXPECT_EQ(m_lines, QStringList { module.problem() });
    EXPECT_FALSE(module.load("bvTestEntry"));
    EXPECT_EQ(m_lines.size(), 1);
}

// The environment's path is tried first; a file there that is no library says so.
TEST_F(LoadableModuleTest, AFileThatIsNoLibraryIsReportedWithItsPath)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/libbv_broken.so");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    qputenv("BRIMVALE_TEST_MODULE", path.toLocal8Bit());
    LoadableModule module(QStringLiteral("libbv_broken.so"), QStringLiteral("BRIMVALE_TEST_MODULE"), QString(),
                          QStringLiteral("test"));
    EXPECT_FALSE(module.load("bvTestEntry"));
    EXPECT_TRUE(module.problem().contains(path + QStringLiteral(" did not load"))) << module.problem().toStdString();
}
