#pragma once

#include "SampleServer.h"
#include "ServerState.h"

#include "core/config/ConfigurationFiles.h"
#include "core/net/HttpTransfer.h"
#include "core/store/DataBase.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Reachability.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include "support/Drain.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace requesttest {

// The fixture members of the sample server (server/data/member/members.json).
inline const QString kToken1001 = QStringLiteral("tok-1001-6f1c9a7e2b4d");
inline const QString kToken1002 = QStringLiteral("tok-1002-83d0b5c1e9fa");

// A fresh app home, the sample server in-process on a free port, and a copy of the sample
// package whose client API base points at that server. Console lines are collected.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousPackage = platform::Paths::packageDir();
        m_previousHome = platform::Paths::home();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::UserDefaults::standard().resetForTesting();
        platform::Reachability::shared().resetForTesting();
        HttpTransfer::setTimeout(60);
        DataBase::closeDefalt();

        m_server = std::make_unique<server::SampleServer>();
        ASSERT_NE(m_server->start(0), 0);
        makePackage(m_server->baseUrl());
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        platform::Log::setSink(nullptr);
        m_server->stop();
        DataBase::closeDefalt();
        platform::Reachability::shared().resetForTesting();
        platform::Scheduler::instance().reset();
        ConfigurationFiles::clearCache();
        platform::Paths::setPackageDir(m_previousPackage);
        platform::Paths::setHome(m_previousHome);
        platform::UserDefaults::standard().resetForTesting();
    }

    // The sample package with every "http://127.0.0.1:8765" of system.json replaced by `base`.
    void makePackage(const QString &base)
    {
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR);
        QDir().mkpath(m_package + QStringLiteral("/ConfigureFiles"));
        for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
            QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name,
                        m_package + QStringLiteral("/ConfigureFiles/") + name);
        for (const QString &name : { QStringLiteral("Info.json"), QStringLiteral("BVApp.db"),
                                     QStringLiteral("content_api.json") })
            QFile::copy(source + u'/' + name, m_package + u'/' + name);
        ASSERT_TRUE(testsupport::pointApiAt(m_package, base));
        platform::Paths::setPackageDir(m_package);
        ConfigurationFiles::clearCache();
    }

    QString url(const QString &path) const { return m_server->url(path); }

    // Spins for network replies until the predicate holds, running what they post on the
    // virtual clock.
    static bool waitFor(const std::function<bool()> &predicate, int ms = 10000)
    {
        return testsupport::waitFor(predicate, ms);
    }

    // Runs what is due now and lets every request in flight come back and be handled, to see
    // that nothing else is reported.
    static void drain() { testsupport::drain(); }

    void signIn(const QString &memberId, const QString &token)
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("memberId"), memberId);
        defaults.setValue(QStringLiteral("userTokenKey"), token);
        platform::Log::addSecretValue(token);
    }

    std::unique_ptr<server::SampleServer> m_server;
    QString m_package;
    QString m_previousPackage;
    QString m_previousHome;
    QStringList m_lines;
};

} // namespace requesttest
