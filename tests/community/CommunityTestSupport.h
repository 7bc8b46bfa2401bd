/*
 * Shared community test helpers: the sample members' tokens, and a fixture that points the package
 * folder at a temporary copy of the sample configuration files and captures console lines. Tests
 * edit system.json through the fixture, and each edit or restore clears the configuration cache,
 * so the next read sees the change. TearDown puts the previous package folder and an empty log
 * sink back.
 */
#pragma once

#include "core/config/ConfigurationFiles.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace communitytest {

// The fixture members' tokens (server/data/member/members.json).
inline const QString kToken1001 = QStringLiteral("tok-1001-6f1c9a7e2b4d");
inline const QString kToken1002 = QStringLiteral("tok-1002-83d0b5c1e9fa");
inline const QString kToken1003 = QStringLiteral("tok-1003-2a7e44c0d913");

// The sample package's configuration files in a temporary package folder, so a test may edit
// them; console lines are captured.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can point the paths back at the real package.
        m_previousPackage = platform::Paths::packageDir();
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles");
        QDir().mkpath(m_package + QStringLiteral("/ConfigureFiles"));
        for (const QString &name : QDir(source).entryList(QDir::Files))
            QFile::copy(source + u'/' + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
        platform::Paths::setPackageDir(m_package);
        // Cleared after switching folders, so configuration already read from the old package is
        // not served again.
        ConfigurationFiles::clearCache();
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        platform::Log::setSink(nullptr);
        platform::Paths::setPackageDir(m_previousPackage);
        ConfigurationFiles::clearCache();
    }

    void editSystem(const std::function<void(QJsonObject &)> &edit)
    {
        ASSERT_TRUE(testsupport::editSystemJson(m_package, edit));
        ConfigurationFiles::clearCache();
    }

    void restoreSystem()
    {
        // Copies the untouched system.json back over the edited copy.
        QFile source(QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles/system.json"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(testsupport::rewriteFile(testsupport::systemJsonPath(m_package), source.readAll()));
        ConfigurationFiles::clearCache();
    }

    QString m_package;
    QString m_previousPackage;
    QStringList m_lines;
};

} // namespace communitytest
