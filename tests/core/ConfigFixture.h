/*
 * Shared gtest fixture for configuration tests. It makes a temporary folder with ConfigureFiles
 * and Images subfolders the package directory, clears the ConfigurationFiles cache and BVConfig,
 * and captures console lines in m_lines. TearDown undoes this in reverse order and also restores
 * the device screen size that setScreenHeight may change. Helpers write configuration JSON and
 * images into the package and count captured lines.
 */
#pragma once

#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"

#include "platform/device/Device.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace configtest {

// A fresh application package in a temporary folder, made the package for the test's
// duration; console lines are captured. Everything is put back afterwards.
class TempPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is replaced so that TearDown can restore it.
        m_previousPackage = platform::Paths::packageDir();
        m_dir = testsupport::makeTempDir();
        QDir(m_dir).mkpath(QStringLiteral("ConfigureFiles"));
        QDir(m_dir).mkpath(QStringLiteral("Images"));
        platform::Paths::setPackageDir(m_dir);
        // Both caches are cleared after the package directory is switched, so nothing read from an
        // earlier package is reused.
        ConfigurationFiles::clearCache();
        BVConfig::resetForTesting();
        // The sink captures this, and TearDown removes it first so that it never outlives the
        // fixture.
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        platform::Log::setSink(nullptr);
        // The screen size is process-wide, so any change made by setScreenHeight is put back to
        // the defaults.
        platform::Device::current().setScreenSize(QSizeF(platform::Device::defaultWidth,
                                                         platform::Device::defaultHeight));
        BVConfig::resetForTesting();
        ConfigurationFiles::clearCache();
        platform::Paths::setPackageDir(m_previousPackage);
    }

    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(m_dir + u'/' + relative);
        // An ASSERT inside a void helper returns only from the helper; the calling test carries
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // ConfigureFiles/<name>.json from JSON text.
    void writeConfig(const QString &name, const QByteArray &json)
    {
        writeFile(QStringLiteral("ConfigureFiles/") + name + QStringLiteral(".json"), json);
    }

    void writeImage(const QString &fileName, QSize pixels, QColor colour)
    {
        // ARGB32 keeps the colour's alpha. save picks the file format from the name's suffix.
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(m_dir + QStringLiteral("/Images/") + fileName));
    }

    void setScreenHeight(qreal height)
    {
        platform::Device::current().setScreenSize(QSizeF(platform::Device::defaultWidth, height));
    }

    int linesContaining(const QString &text) const
    {
        int count = 0;
        // Counts lines that contain the text, not how many times it occurs.
        for (const QString &line : m_lines)
            count += line.contains(text) ? 1 : 0;
        return count;
    }

    QString m_dir;
    QStringList m_lines;

private:
    QString m_previousPackage;
};

} // namespace configtest
