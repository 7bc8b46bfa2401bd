#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Reads every console line the whole test run wrote (the runner tees them into the file named by
// BRIMVALE_LOG_FILE; when run by hand, a file of our own) once all tests are done, and fails
// when one of the secrets shows up in any of them. Register it once per test executable:
//     const auto *const s_audit = ::testing::AddGlobalTestEnvironment(new TokenLogAudit({...}));
class TokenLogAudit : public ::testing::Environment {
public:
    explicit TokenLogAudit(QStringList secrets) : m_secrets(std::move(secrets))
    {
        if (qEnvironmentVariableIsEmpty("BRIMVALE_LOG_FILE"))
            qputenv("BRIMVALE_LOG_FILE", QDir::temp().filePath(QStringLiteral("brimvale-tests-%1.log")
                                                                    .arg(QCoreApplication::applicationPid())).toLocal8Bit());
        m_path = QString::fromLocal8Bit(qgetenv("BRIMVALE_LOG_FILE"));
        m_start = QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0;
    }

    // A secret learnt during the run (a token a server issued).
    void addSecret(const QString &secret)
    {
        if (!secret.isEmpty() && !m_secrets.contains(secret))
            m_secrets << secret;
    }

    void TearDown() override
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        file.seek(m_start);
        const QString written = QString::fromUtf8(file.readAll());
        for (const QString &line : written.split(u'\n')) {
            for (const QString &secret : std::as_const(m_secrets))
                EXPECT_FALSE(line.contains(secret)) << "logged: " << line.toStdString();
        }
    }

private:
    QStringList m_secrets;
    QString m_path;
    qint64 m_start { 0 };
};

} // namespace testsupport
