/*
 * Fixture base for the list tests. SetUp fixes the device screen and package directory and sends
 * log lines into logLines. TearDown removes the sink and resets the device, so the next test
 * starts from defaults.
 */
#pragma once

#include "platform/device/Device.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

// A 320-point screen, the sample package and captured console lines.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Device::current().setScreenSize(QSizeF(320, 568));
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Log::setSink([this](const QString &line) { logLines.append(line); });
    }
    void TearDown() override
    {
        // The sink is cleared here because its lambda holds this fixture.
        platform::Log::setSink({});
        platform::Device::current().resetForTesting();
    }

    // Text that does not parse to a JSON object gives an empty object.
    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

    QStringList logLines;
};
