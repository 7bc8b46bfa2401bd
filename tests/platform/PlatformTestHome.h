/*
 * Points Paths at a new temporary directory and resets the app identity and user defaults before
 * each test. Values written by one store test therefore cannot be read by the next.
 */
#pragma once

#include "platform/device/AppInfo.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// A fresh app home and app identity for each test of the stores.
class FreshHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = testsupport::makeTempDir();
        platform::Paths::setHome(m_home);
        platform::AppInfo::current().resetForTesting();
        platform::AppInfo::current().setBundleIdentifier(QStringLiteral("com.brimvale.test"));
        platform::UserDefaults::standard().resetForTesting();
    }

    // Leaves Paths pointing at the temporary home; the next SetUp replaces it.
    void TearDown() override
    {
        platform::AppInfo::current().resetForTesting();
        platform::UserDefaults::standard().resetForTesting();
    }

    QString m_home;
};
