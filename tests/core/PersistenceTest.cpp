/*
 * Tests for the two persisted stores: BVUserPersistence keeps user fields in a property-list file
 * under the documents folder and keeps its secrets in the Keychain, and BVSettingPersistence
 * writes that same file. Each test starts from a fresh temporary home, an emptied Keychain and
 * reset singletons, then works through sharedInstance and checks the file either through
 * PropertyList or as raw bytes. Tests that call resetForTesting part way through then read the
 * same values again, checking what comes back from the file and the Keychain rather than from
 * memory.
 */
#include "core/BVSettingPersistence.h"
#include "core/BVUserPersistence.h"

#include "platform/storage/Keychain.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PropertyList.h"
#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using platform::Keychain;
using platform::PropertyList;

namespace {

// Reads a file's raw bytes so tests can search them for text; a file that can't be opened gives an
// empty array, on which every contains check is false.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PersistenceTest : public ::testing::Test {
protected:
    // The home folder is set first so that m_file, built from Paths::documents, points into the
    // fresh temporary folder; the Keychain and both stores are then reset so no value from an
    // earlier test remains.
    void SetUp() override
    {
        platform::Paths::setHome(testsupport::makeTempDir());
        Keychain::shared().resetForTesting();
        m_file = platform::Paths::documents() + "/userInformation.plist";
        BVUserPersistence::resetForTesting();
        BVSettingPersistence::resetForTesting();
    }

    // Parses JSON text into an object standing for a member reply; text that is not a JSON object
    // gives an empty object.
    static QJsonObject member(const char *json) { return QJsonDocument::fromJson(json).object(); }

    QString m_file;
};

} // namespace

// Unknown keys read as an empty string, 0, false and an invalid QVariant, and with nothing stored
// the user is not logged in.
TEST_F(PersistenceTest, MissingKeysGiveEmptyZeroAndNo)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    EXPECT_EQ(user.getStringValue("never"), "");
    EXPECT_EQ(user.getIntValue("never"), 0);
    EXPECT_FALSE(user.getBoolValue("never"));
    EXPECT_FALSE(user.getIdValue("never").isValid());
    EXPECT_FALSE(user.isLogin());
}

// Each setter writes the file straight away, so the dictionary read from disk right after holds
// the values; setting an invalid QVariant removes the key instead of storing a null.
TEST_F(PersistenceTest, EverySetIsWrittenToTheFile)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.setNickName("小明");
    user.setIsManager(true);
    user.setValue(QVariantList { 1, "two" }, "list");
    const QVariantMap onDisk = PropertyList::readDictionary(m_file);
    EXPECT_EQ(onDisk.value("nickName").toString(), "小明");
    EXPECT_EQ(onDisk.value("isManager"), QVariant(true));
    EXPECT_EQ(onDisk.value("list").toList().size(), 2);
    user.setValue(QVariant(), "nickName");
    EXPECT_FALSE(PropertyList::readDictionary(m_file).contains("nickName"));
}

// Getters convert loosely: " 12abc" reads as 12 despite the leading space and trailing letters,
// the text YES reads as true, and the number 7 reads as the string "7".
TEST_F(PersistenceTest, LooseGetters)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.setValue(QStringLiteral(" 12abc"), "n");
    user.setValue(QStringLiteral("YES"), "b");
    user.setValue(7, "seven");
    EXPECT_EQ(user.getIntValue("n"), 12);
    EXPECT_TRUE(user.getBoolValue("b"));
    EXPECT_EQ(user.getStringValue("seven"), "7");
}

// The token, chat token and qqAuthData must not appear in the plain file, not even the
// userTokenKey key name, while the mobile number does; after a reset they still read back, and
// after clear and another reset the token is empty.
TEST_F(PersistenceTest, SecretsGoToTheKeychainAndReadBackTheSame)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.setUserTokenKey("member-SECRET-1");
    user.setImToken("chat-SECRET-2");
    user.setQqAuthData(QVariantMap { { "access_token", "qq-SECRET-3" } });
    user.setMobile("13800000000");
    EXPECT_TRUE(user.isLogin());

    const QByteArray plain = fileBytes(m_file);
    EXPECT_TRUE(plain.contains("13800000000"));
    EXPECT_FALSE(plain.contains("SECRET"));
    EXPECT_FALSE(plain.contains("userTokenKey"));

    BVUserPersistence::resetForTesting();
    EXPECT_EQ(user.userTokenKey(), "member-SECRET-1");
    EXPECT_EQ(user.imToken(), "chat-SECRET-2");
    EXPECT_EQ(user.qqAuthData().toMap().value("access_token").toString(), "qq-SECRET-3");

    user.clear();
    EXPECT_FALSE(user.isLogin());
    BVUserPersistence::resetForTesting();
    EXPECT_EQ(user.userTokenKey(), "");
}

// A userTokenKey left in a plain file is read once the store is reset, and afterwards the file no
// longer holds it while other keys such as nickName stay.
TEST_F(PersistenceTest, TokenInAnOlderPlainFileMovesToTheKeychain)
{
    ASSERT_TRUE(PropertyList::writeFile(m_file, QVariantMap { { "userTokenKey", "old-SECRET" }, { "nickName", "n" } }));
    BVUserPersistence::resetForTesting();
    EXPECT_EQ(BVUserPersistence::sharedInstance().userTokenKey(), "old-SECRET");
    EXPECT_FALSE(fileBytes(m_file).contains("old-SECRET"));
    EXPECT_EQ(BVUserPersistence::sharedInstance().nickName(), "n");
}

// updateLocalUserInfo drops earlier fields such as gender, then maps the reply: numeric memberId
// 42 becomes "42", members_post_del 1 makes isManager true, and extension entries override
// top-level fields, so nickName becomes Override and a null mobile removes that key, while the
// whole extension list of 4 entries is kept.
TEST_F(PersistenceTest, UpdateLocalUserInfoReplacesEverything)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.setGender("f");
    user.updateLocalUserInfo(member(R"({
        "accessToken": "tok-abc", "nickName": "Li", "type": "mobile", "memberId": 42,
        "memberName": "li42", "members_post_del": 1, "mobile": "139", "email": null,
        "avatar": {"host": "http://img/", "dir": "a/", "filepath": "2026/", "filename": "x.jpg"},
        "extension": [{"field": "nickName", "value": "Override"}, {"field": "city", "value": "京"},
                      {"value": "no field"}, {"field": "mobile", "value": null}]
    })"));
    EXPECT_EQ(user.gender(), "");
    EXPECT_EQ(user.userTokenKey(), "tok-abc");
    EXPECT_EQ(user.nickName(), "Override");
    EXPECT_EQ(user.registerType(), "mobile");
    EXPECT_EQ(user.memberId(), "42");
    EXPECT_EQ(user.accountname(), "li42");
    EXPECT_TRUE(user.isManager());
    EXPECT_FALSE(user.getIdValue("email").isValid());
    EXPECT_FALSE(user.getIdValue("mobile").isValid());
    EXPECT_EQ(user.getExtenstion("city").toString(), "京");
    EXPECT_EQ(user.extension().toList().size(), 4);
    // The avatar URL joins host, dir, a size segment, filepath and filename: with no size the
    // segment is 180x180, and QSizeF(60, 45.5) prints each side with six decimals, giving
    // 60.000000x45.500000.
    EXPECT_EQ(user.getAvatar(), "http://img/a/180x180/2026/x.jpg");
    EXPECT_EQ(user.headerImageUrlFilename(), "x.jpg");
    EXPECT_EQ(user.getAvatar(QSizeF(60, 45.5)), "http://img/a/60.000000x45.500000/2026/x.jpg");

    // After a reset the extension override and the token still read back.
    BVUserPersistence::resetForTesting();
    EXPECT_EQ(user.nickName(), "Override");
    EXPECT_EQ(user.userTokenKey(), "tok-abc");
}

// A null avatar stores none of the five headerImageUrl keys, and a memberId given as text is kept
// as it is.
TEST_F(PersistenceTest, NullAvatarLeavesNoHeaderImageKeys)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.updateLocalUserInfo(member(R"({"avatar": null, "memberId": "7"})"));
    for (const char *key : { "headerImageUrl", "headerImageUrlHost", "headerImageUrlDir", "headerImageUrlFilepath",
                             "headerImageUrlFilename" })
        EXPECT_FALSE(user.documnetsDic().contains(key)) << key;
    EXPECT_EQ(user.memberId(), "7");
}

// With no memberId in the reply the stored id is the text "(null)", and the user still does not
// count as logged in.
TEST_F(PersistenceTest, MissingMemberIdIsStoredAsItsTextForm)
{
    BVUserPersistence &user = BVUserPersistence::sharedInstance();
    user.updateLocalUserInfo(member(R"({"nickName": "x"})"));
    EXPECT_EQ(user.memberId(), "(null)");
    EXPECT_FALSE(user.isLogin());
}

// The setting store writes the shared file from its own dictionary, so the nickName written by the
// user store is gone from disk after settings.setValue.
TEST_F(PersistenceTest, BothStoresShareTheFileAndTheLastWriterDecides)
{
    BVUserPersistence::sharedInstance().setNickName("from user");
    BVSettingPersistence &settings = BVSettingPersistence::sharedInstance();
    EXPECT_EQ(settings.documnetPath(), m_file);
    settings.setValue("on", "push");
    EXPECT_FALSE(PropertyList::readDictionary(m_file).contains("nickName"));
    EXPECT_EQ(PropertyList::readDictionary(m_file).value("push").toString(), "on");
}

// Boot flag, coordinates and weather cities are held only in memory: isFirstBoot stays true after
// isBooted, latgitude reads back its set value, and even after synchronize the file holds neither
// 121.5 nor 上海.
TEST_F(PersistenceTest, SettingPropertiesLiveInMemoryOnly)
{
    BVSettingPersistence &settings = BVSettingPersistence::sharedInstance();
    EXPECT_TRUE(settings.isFirstBoot());
    settings.isBooted();
    EXPECT_TRUE(settings.isFirstBoot());
    EXPECT_DOUBLE_EQ(settings.longitude(), 0.0);
    settings.setLongitude(121.5);
    settings.setLatgitude(31.2);
    settings.setWeatherCitys(QStringList { "上海" });
    settings.synchronize();
    EXPECT_DOUBLE_EQ(settings.latgitude(), 31.2);
    EXPECT_FALSE(fileBytes(m_file).contains("121.5"));
    EXPECT_FALSE(fileBytes(m_file).contains("上海"));
}
