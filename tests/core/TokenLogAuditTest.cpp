#include "RequestFixture.h"

#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace requesttest {
namespace {

// Reads every console line the whole test run wrote (the runner tees them into the file named by
// BRIMVALE_LOG_FILE; when run by hand, a file of our own) once all tests are done, and fails
// when a member token or the content-API key shows up in any of them.
class TokenLogAudit : public ::testing::Environment {
public:
    TokenLogAudit()
    {
        if (qEnvironmentVariableIsEmpty("BRIMVALE_LOG_FILE"))
            qputenv("BRIMVALE_LOG_FILE", QDir::temp().filePath(QStringLiteral("brimvale-core-tests-%1.log")
                                                                    .arg(QCoreApplication::applicationPid())).toLocal8Bit());
        m_path = QString::fromLocal8Bit(qgetenv("BRIMVALE_LOG_FILE"));
        m_start = QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0;
    }

    void TearDown() override
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        file.seek(m_start);
        const QString written = QString::fromUtf8(file.readAll());
        const QStringList secrets { kToken1001, kToken1002, QStringLiteral("tok-1003-2a7e44c0d913"),
                                    QStringLiteral("tok-revoked-000000"), QStringLiteral("chat-token-xyz"),
                                    QStringLiteral("Qk7rTz2PwXm9LbVn4HsYc8DjEa6GuFt3") };
        for (const QString &line : written.split(u'\n')) {
            for (const QString &secret : secrets)
                EXPECT_FALSE(line.contains(secret)) << "logged: " << line.toStdString();
        }
    }

private:
    QString m_path;
    qint64 m_start { 0 };
};

const auto *const s_audit = ::testing::AddGlobalTestEnvironment(new TokenLogAudit);

TEST(TokenLogAuditTest, LogFileIsBeingWritten)
{
    platform::Log::line(QStringLiteral("token audit marker"));
    QFile file(QString::fromLocal8Bit(qgetenv("BRIMVALE_LOG_FILE")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("token audit marker"));
}

} // namespace
} // namespace requesttest
