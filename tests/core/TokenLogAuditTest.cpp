#include "RequestFixture.h"

#include "support/TokenLogAudit.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace requesttest {
namespace {

// No member token or content-API key in any console line of the run.
const auto *const s_audit = ::testing::AddGlobalTestEnvironment(new testsupport::TokenLogAudit(
    { kToken1001, kToken1002, QStringLiteral("tok-1003-2a7e44c0d913"), QStringLiteral("tok-revoked-000000"),
      QStringLiteral("chat-token-xyz"), QStringLiteral("Qk7rTz2PwXm9LbVn4HsYc8DjEa6GuFt3") }));

TEST(TokenLogAuditTest, LogFileIsBeingWritten)
{
    platform::Log::line(QStringLiteral("token audit marker"));
    QFile file(QString::fromLocal8Bit(qgetenv("BRIMVALE_LOG_FILE")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("token audit marker"));
}

} // namespace
} // namespace requesttest
