/*
 * Exercises UserDefaults and the Keychain under FreshHomeTest, whose home directory is m_home.
 * Defaults are written right away to a property list under the home's Library/Preferences. Keys
 * holding secrets go to the keychain file instead, and registered defaults answer reads without
 * ever being written. Reload tests call resetForTesting and then set the bundle identifier again
 * before reading, so the values come back from disk. A fault hook on AtomicFile counts and fails
 * writes to check retries.
 */
#include "platform/storage/UserDefaults.h"

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/PropertyList.h"
#include "PlatformTestHome.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Keychain;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unopenable or missing file gives an empty array, so contains() checks on it are false.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

using UserDefaultsTest = FreshHomeTest;

TEST_F(UserDefaultsTest, TypedValuesSurviveAReload)
{
    UserDefaults &d = UserDefaults::standard();
    const QDateTime when(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC);
    d.setValue("text", QStringLiteral("天气"));
    d.setInteger("count", 12);
    d.setDouble("ratio", 0.5);
    d.setBool("flag", true);
    d.setValue("cities", QStringList { "北京", "上海" });
    d.setValue("dict", QVariantMap { { "a", 1 } });
    d.setValue("when", when);
    d.setPoint("lastLocateKey", QPointF(31.2, 121.5));

    // The file is named after the bundle identifier and lies under the test's home.
    EXPECT_EQ(d.filePath(), m_home + "/Library/Preferences/com.brimvale.test.plist");
    // Written at once: a fresh read of the file has everything.
    d.resetForTesting();
    platform::AppInfo::current().setBundleIdentifier(QStringLiteral("com.brimvale.test"));
    EXPECT_EQ(d.stringForKey("text"), "天气");
    EXPECT_EQ(d.integerForKey("count"), 12);
    EXPECT_DOUBLE_EQ(d.doubleForKey("ratio"), 0.5);
    EXPECT_TRUE(d.boolForKey("flag"));
    // A QStringList read back from the file is a QVariantList of strings.
    EXPECT_EQ(d.arrayForKey("cities"), (QVariantList { QStringLiteral("北京"), QStringLiteral("上海") }));
    // Integers come back from the file as qint64, so the map compares against a 64-bit 1.
    EXPECT_EQ(d.dictionaryForKey("dict"), (QVariantMap { { "a", qint64(1) } }));
    EXPECT_EQ(d.dateForKey("when"), when);
    EXPECT_EQ(d.pointForKey("lastLocateKey"), QPointF(31.2, 121.5));
}

TEST_F(UserDefaultsTest, TypedGettersConvertLooselyAndDefaultToEmpty)
{
    UserDefaults &d = UserDefaults::standard();
    d.setValue("textNumber", QStringLiteral(" 12abc"));
    d.setValue("yes", QStringLiteral("YES"));
    d.setValue("one", QStringLiteral("1"));
    d.setValue("number", 42);
    d.setValue("list", QVariantList { 1 });
    // Leading spaces are skipped and digits are read up to the first non-digit, so " 12abc" gives
    // 12.
    EXPECT_EQ(d.integerForKey("textNumber"), 12);
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_TRUE(d.boolForKey("one"));
    EXPECT_EQ(d.stringForKey("number"), "42");
    // A list has no string form and yields a null QString, as do the other mismatched getters
    // below, which give empty or invalid values.
    EXPECT_EQ(d.stringForKey("list"), QString());
    EXPECT_TRUE(d.arrayForKey("number").isEmpty());
    EXPECT_TRUE(d.dictionaryForKey("list").isEmpty());
    EXPECT_FALSE(d.dateForKey("number").isValid());
    EXPECT_EQ(d.pointForKey("number"), QPointF());
    EXPECT_EQ(d.integerForKey("missing"), 0);
    EXPECT_FALSE(d.boolForKey("missing"));
    // A missing key gives a null string, not merely an empty one.
    EXPECT_TRUE(d.stringForKey("missing").isNull());
}

TEST_F(UserDefaultsTest, InvalidValueAndRemoveDeleteTheKey)
{
    UserDefaults &d = UserDefaults::standard();
    d.setValue("a", 1);
    d.setValue("b", 2);
    // Storing an invalid QVariant deletes the key the same way removeObjectForKey does, so both
    // leave the file's dictionary empty.
    d.setValue("a", QVariant());
    d.removeObjectForKey("b");
    EXPECT_FALSE(d.value("a").isValid());
    EXPECT_FALSE(d.hasStoredValue("b"));
    EXPECT_TRUE(PropertyList::readDictionary(d.filePath()).isEmpty());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilAValueIsStoredAndAreNeverWritten)
{
    UserDefaults &d = UserDefaults::standard();
    d.registerDefaults({ { "UserAgent", QStringLiteral("Mozilla/5.0 test") }, { "size", 3 } });
    EXPECT_EQ(d.stringForKey("UserAgent"), "Mozilla/5.0 test");
    // Registered values answer reads but do not count as stored.
    EXPECT_FALSE(d.hasStoredValue("UserAgent"));
    d.setValue("size", 5);
    EXPECT_EQ(d.integerForKey("size"), 5);
    d.removeObjectForKey("size");
    // Removing the stored 5 uncovers the registered 3 again.
    EXPECT_EQ(d.integerForKey("size"), 3);
    d.synchronize();
    EXPECT_FALSE(fileBytes(d.filePath()).contains("UserAgent"));
}

TEST_F(UserDefaultsTest, SynchronizeWritesOnlyWhatAFailedWriteLeftBehind)
{
    UserDefaults &d = UserDefaults::standard();
    int writes = 0;
    int failing = 0;
    // Only the Open step is counted. While failing is above zero, each open decrements it and
    // fails with ENOSPC; 0 lets the write go on.
    platform::AtomicFile::setFaultHookForTesting([&](platform::AtomicFile::Step step, const QString &) {
        if (step != platform::AtomicFile::Step::Open)
            return 0;
        ++writes;
        return failing > 0 ? (--failing, ENOSPC) : 0;
    });
    d.setValue("a", 1);
    // The same value again is not a change and writes nothing.
    d.setValue("a", 1);
    d.synchronize();
    d.synchronize();
    EXPECT_EQ(writes, 1) << "an unchanged value and a synchronize with nothing new write nothing";

    failing = 1;
    d.setValue("b", 2);
    // The write of "b" is tried at once and fails once.
    EXPECT_EQ(writes, 2);
    // Only the failed write is still pending, so synchronize makes exactly one more attempt, which
    // succeeds.
    EXPECT_TRUE(d.synchronize()) << "the failed write is made again";
    EXPECT_EQ(writes, 3);
    platform::AtomicFile::setFaultHookForTesting(nullptr);
    EXPECT_EQ(PropertyList::readDictionary(d.filePath()).value("b").toInt(), 2);
}

TEST_F(UserDefaultsTest, SecretKeysLiveInTheKeychainNotInThePlainFile)
{
    UserDefaults &d = UserDefaults::standard();
    d.setValue("nickName", QStringLiteral("visible"));
    d.setValue("userTokenKey", QStringLiteral("tok-SECRET-123"));
    d.setValue("im_token", QStringLiteral("im-SECRET-456"));
    d.setValue("SinaWeiboAuthData", QVariantMap { { "AccessTokenKey", QStringLiteral("weibo-SECRET") },
                                                   { "UserIDKey", QStringLiteral("42") } });

    const QByteArray plain = fileBytes(d.filePath());
    EXPECT_TRUE(plain.contains("visible"));
    EXPECT_FALSE(plain.contains("SECRET"));
    // Neither secret values nor the name of a secret key reach the plain file.
    EXPECT_FALSE(plain.contains("userTokenKey"));
    EXPECT_TRUE(fileBytes(Keychain::shared().filePath()).contains("tok-SECRET-123"));

    d.resetForTesting();
    platform::AppInfo::current().setBundleIdentifier(QStringLiteral("com.brimvale.test"));
    EXPECT_EQ(d.stringForKey("userTokenKey"), "tok-SECRET-123");
    EXPECT_EQ(d.dictionaryForKey("SinaWeiboAuthData").value("UserIDKey").toString(), "42");
    d.setValue("im_token", QString());
    // An empty string is stored as a value, unlike an invalid QVariant, which would delete the
    // key.
    EXPECT_EQ(d.stringForKey("im_token"), "");
    d.removeObjectForKey("userTokenKey");
    EXPECT_FALSE(d.value("userTokenKey").isValid());
    // Removing a secret key also erases it from the keychain file.
    EXPECT_FALSE(fileBytes(Keychain::shared().filePath()).contains("tok-SECRET-123"));
}

TEST_F(UserDefaultsTest, SecretInAnOlderPlainFileMovesToTheKeychain)
{
    const QString path = m_home + "/Library/Preferences/com.brimvale.test.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap { { "userTokenKey", QStringLiteral("old-SECRET") },
                                                            { "memberId", QStringLiteral("7") } }));
    UserDefaults &d = UserDefaults::standard();
    // The first read moves the secret found in the plain file into the keychain, leaving ordinary
    // keys where they are.
    EXPECT_EQ(d.stringForKey("userTokenKey"), "old-SECRET");
    EXPECT_EQ(d.stringForKey("memberId"), "7");
    EXPECT_FALSE(fileBytes(path).contains("old-SECRET"));
    EXPECT_EQ(Keychain::shared().value("userTokenKey").toString(), "old-SECRET");
}

TEST_F(UserDefaultsTest, FollowsANewHome)
{
    UserDefaults::standard().setValue("k", QStringLiteral("first"));
    platform::Paths::setHome(testsupport::makeTempDir());
    // Changing the home makes the standard defaults read the new home's file, where "k" was never
    // set.
    EXPECT_FALSE(UserDefaults::standard().value("k").isValid());
}

using KeychainTest = FreshHomeTest;

TEST_F(KeychainTest, FileIsPrivateFromTheFirstSecret)
{
    Keychain &k = Keychain::shared();
    k.setValue("token", QStringLiteral("abc-123"));
    EXPECT_EQ(k.filePath(), m_home + "/Library/Keychain/keychain.plist");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(k.filePath()).constData(), &st), 0);
    // Masking with 0777 drops the file-type bits, leaving owner-only read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(m_home + "/Library/Keychain").constData(), &st), 0);
    // The keychain directory is owner-only too, 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(KeychainTest, ValuesSurviveAReloadAndRemoveForgets)
{
    Keychain &k = Keychain::shared();
    k.setValue("a", QStringLiteral("secret-a"));
    k.setValue("b", QVariantMap { { "x", 1 } });
    k.resetForTesting();
    EXPECT_EQ(k.value("a").toString(), "secret-a");
    // The integer inside the map is read back through toLongLong after the reload.
    EXPECT_EQ(k.value("b").toMap().value("x").toLongLong(), 1);
    k.remove("a");
    // Setting an invalid value removes the key, like remove(), and both stay gone after a reload.
    k.setValue("b", QVariant());
    k.resetForTesting();
    EXPECT_FALSE(k.contains("a"));
    EXPECT_FALSE(k.contains("b"));
}
