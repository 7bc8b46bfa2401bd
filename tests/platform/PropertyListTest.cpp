/*
 * Checks the property-list store. It covers writing and reading XML for strings, 64-bit integers,
 * reals, booleans, UTC dates, binary data, arrays and dictionaries, and rejecting malformed XML
 * with an error text. It also covers normalizing other Qt and JSON types into those types, writing
 * and reading files including owner-only permissions, and the loose text, integer, boolean, double
 * and point conversions. sampleDictionary supplies one value of each type for both the round trip
 * and the file tests.
 */
#include "platform/storage/PropertyList.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::PropertyList;

namespace {

QVariantMap sampleDictionary()
{
    // Holds values chosen to catch mistakes: text with XML metacharacters, and a negative integer.
    // It includes 9007199254740993, which is 2^53 + 1 and cannot be held exactly by a double, so
    // it survives only if integers are never read through a double. It also has bytes that include
    // a NUL and 0xff, a dictionary nested in an array, and an empty dictionary.
    return QVariantMap {
        { "text", QStringLiteral("中文 & <tags>") },
        { "integer", qint64(-42) },
        { "big", qint64(9007199254740993LL) },
        { "real", 1.5 },
        { "yes", true },
        { "no", false },
        { "date", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC) },
        { "data", QByteArray("\x00\x01\xff", 3) },
        { "array", QVariantList { qint64(1), QStringLiteral("two"), QVariantMap { { "k", QStringLiteral("v") } } } },
        { "empty", QVariantMap {} },
    };
}

} // namespace

TEST(PropertyList, XmlRoundTripKeepsEveryType)
{
    const QVariantMap original = sampleDictionary();
    const QVariant back = PropertyList::fromXml(PropertyList::toXml(original));
    // The root must come back as a dictionary, not as some other variant type.
    ASSERT_EQ(back.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map, original);
    // QVariant equality can match values of different numeric types, so the type id of each key is
    // compared as well.
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        EXPECT_EQ(map.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
}

TEST(PropertyList, ReadsTheStandardXmlForm)
{
    // Tabs and newlines separate the elements. The integer has spaces around it and the base64
    // data is split over indented lines, and both must still parse.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>name</key>
	<string>abc</string>
	<key>count</key>
	<integer> 7 </integer>
	<key>ratio</key>
	<real>0.25</real>
	<key>on</key>
	<true/>
	<key>when</key>
	<date>2015-01-02T03:04:05Z</date>
	<key>blob</key>
	<data>
	aGVs
	bG8=
	</data>
</dict>
</plist>)";
    const QVariantMap map = PropertyList::fromXml(xml).toMap();
    EXPECT_EQ(map.value("name").toString(), "abc");
    EXPECT_EQ(map.value("count").toLongLong(), 7);
    EXPECT_DOUBLE_EQ(map.value("ratio").toDouble(), 0.25);
    EXPECT_TRUE(map.value("on").toBool());
    EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2015, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("hello"));
}

TEST(PropertyList, MalformedInputGivesNoValue)
{
    // The cases are empty input, non-XML, a truncated dictionary, a value without a key, a
    // non-numeric integer and an unknown element. Each must give an invalid QVariant and set the
    // error text.
    for (const QByteArray &bad : { QByteArray(), QByteArray("not xml"), QByteArray("<plist><dict><key>a</key>"),
                                   QByteArray("<plist><dict><string>x</string></dict></plist>"),
                                   QByteArray("<plist><integer>abc</integer></plist>"),
                                   QByteArray("<plist><widget/></plist>") }) {
        QString error;
        EXPECT_FALSE(PropertyList::fromXml(bad, &error).isValid()) << bad.constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, NormalizedGivesTheTypesThatReadBack)
{
    // int widens to qint64 and float to double, the same types fromXml gives back for integer and
    // real.
    EXPECT_EQ(PropertyList::normalized(int(3)).typeId(), QMetaType::LongLong);
    EXPECT_EQ(PropertyList::normalized(3.5f).typeId(), QMetaType::Double);
    EXPECT_EQ(PropertyList::normalized(QStringList { "a" }), QVariant(QVariantList { QStringLiteral("a") }));
    // A point is stored as text in braces, in the form "{x, y}".
    EXPECT_EQ(PropertyList::normalized(QPointF(1.5, -2)).toString(), "{1.5, -2}");
    EXPECT_FALSE(PropertyList::normalized(QVariant()).isValid());
    // An empty QVariant and a null pointer both normalize to an invalid value.
    EXPECT_FALSE(PropertyList::normalized(QVariant::fromValue(nullptr)).isValid());
    const QJsonObject json { { "a", 1 }, { "n", QJsonValue::Null }, { "s", "t" } };
    // The JSON null member is dropped, and the JSON number 1 becomes qint64.
    EXPECT_EQ(PropertyList::normalized(json), QVariant(QVariantMap { { "a", qint64(1) }, { "s", QStringLiteral("t") } }));
}

TEST(PropertyList, WriteFileReplacesAtomicallyAndReadsBack)
{
    // The sub/folder directories do not exist yet, so writeFile must create them.
    const QString path = testsupport::makeTempDir() + "/sub/folder/store.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, sampleDictionary()));
    EXPECT_EQ(PropertyList::readDictionary(path), sampleDictionary());
    // The second write replaces the whole file, so none of the sample keys remain.
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap { { "only", true } }));
    EXPECT_EQ(PropertyList::readDictionary(path), (QVariantMap { { "only", true } }));
}

TEST(PropertyList, MissingOrBrokenFileReadsAsEmptyDictionary)
{
    const QString dir = testsupport::makeTempDir();
    // A missing file and a truncated one are both treated as empty, not as errors.
    EXPECT_TRUE(PropertyList::readDictionary(dir + "/missing.plist").isEmpty());
    QFile broken(dir + "/broken.plist");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<plist><dict><key>a</key><str");
    broken.close();
    EXPECT_TRUE(PropertyList::readDictionary(broken.fileName()).isEmpty());
}

TEST(PropertyList, OwnerOnlyFileAndFolderArePrivate)
{
    const QString path = testsupport::makeTempDir() + "/Private/secrets.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap { { "k", QStringLiteral("v") } },
                                        PropertyList::FileAccess::OwnerOnly));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // section('/', 0, -2) drops the file name and leaves the Private folder. That folder must be
    // 0700, while the file is 0600.
    ASSERT_EQ(::stat(QFile::encodeName(path.section('/', 0, -2)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PropertyList, LooseConversions)
{
    struct Case { QVariant value; QString text; qint64 integer; bool flag; };
    // Each row gives an input followed by its expected text, integer and boolean. Integers come
    // from leading digits, so " 12abc" gives 12 and is true. "YES" is true without being a number,
    // 3.75 truncates to 3 and true reads as the text "1". Empty and list values give empty text, 0
    // and false.
    const Case cases[] = {
        { QStringLiteral(" 12abc"), QStringLiteral(" 12abc"), 12, true },
        { QStringLiteral("abc"), QStringLiteral("abc"), 0, false },
        { QStringLiteral("YES"), QStringLiteral("YES"), 0, true },
        { QStringLiteral("no"), QStringLiteral("no"), 0, false },
        { QStringLiteral("0"), QStringLiteral("0"), 0, false },
        { qint64(42), QStringLiteral("42"), 42, true },
        { 3.75, QStringLiteral("3.75"), 3, true },
        { true, QStringLiteral("1"), 1, true },
        { QVariant(), QString(), 0, false },
        { QVariantList { 1 }, QString(), 0, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PropertyList::textValue(c.value), c.text) << c.value.toString().toStdString();
        EXPECT_EQ(PropertyList::integerValue(c.value), c.integer) << c.value.toString().toStdString();
        EXPECT_EQ(PropertyList::boolValue(c.value), c.flag) << c.value.toString().toStdString();
    }
    // doubleValue likewise stops at the first character that is not part of a number.
    EXPECT_DOUBLE_EQ(PropertyList::doubleValue(QStringLiteral("2.5kg")), 2.5);
}

TEST(PropertyList, PointTextRoundTrip)
{
    EXPECT_EQ(PropertyList::pointFromText(PropertyList::pointText(QPointF(31.25, 121.5))), QPointF(31.25, 121.5));
    EXPECT_EQ(PropertyList::pointFromText(QStringLiteral("{1,2}")), QPointF(1, 2));
    // Text that is not a point gives the null point (0, 0).
    EXPECT_EQ(PropertyList::pointFromText(QStringLiteral("garbage")), QPointF());
}
