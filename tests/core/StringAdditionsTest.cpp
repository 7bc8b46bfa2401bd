/*
 * Tests the static string helpers: MD5 in two hex forms, GUID generation, blank checks,
 * query-string parsing and building, and version ordering, plus the device model helper. Only the
 * last test changes the global device, and it resets it before finishing.
 */
#include "core/DeviceExtend.h"
#include "core/StringAdditions.h"

#include "platform/device/Device.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using Query = StringAdditions::QueryDictionary;

TEST(StringAdditions, Md5HashIsLowerCaseHex)
{
    // Expected values are full 32-digit lowercase MD5 digests, including for non-ASCII input.
    EXPECT_EQ(StringAdditions::md5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringAdditions::md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(StringAdditions::md5Hash("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

// md5Encrypt writes each byte in hex without zero-padding, so any byte below 0x10 shortens the
// result below 32 digits.
TEST(StringAdditions, Md5EncryptDropsLeadingZerosOfEachByte)
{
    // The digest of the empty text holds the bytes 0x00, 0x04 and 0x09: one digit each.
    EXPECT_EQ(StringAdditions::md5Encrypt(""), "d41d8cd98f0b24e980998ecf8427e");
    // 0x01 of the digest of "abc" is written as "1".
    EXPECT_EQ(StringAdditions::md5Encrypt("abc"), "90150983cd24fb0d6963f7d28e17f72");
}

TEST(StringAdditions, GenerateGuidIsANewUpperCaseUuid)
{
    const QString a = StringAdditions::generateGuid();
    // Uppercase hex in 8-4-4-4-12 groups. A second call must give a different value.
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, StringAdditions::generateGuid());
}

TEST(StringAdditions, BlankTests)
{
    struct Case { const char *text; bool whitespaceAndNewlines; bool emptyOrWhitespace; };
    // Newlines count as blank only for the first check. The ideographic space U+3000 counts for
    // both, a non-breaking space followed by text counts for neither, and empty text counts for
    // both.
    const Case cases[] = {
        { "", true, true },          { " \t ", true, true },      { "\n", true, false },
        { " \r\n ", true, false },   { " a ", false, false },     { "\u3000", true, true },
        { "\u00a0x", false, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StringAdditions::isWhitespaceAndNewlines(QString::fromUtf8(c.text)), c.whitespaceAndNewlines) << c.text;
        EXPECT_EQ(StringAdditions::isEmptyOrWhitespace(QString::fromUtf8(c.text)), c.emptyOrWhitespace) << c.text;
    }
}

TEST(StringAdditions, QueryDictionaryParsesPiecesWithExactlyOneEquals)
{
    // Both '&' and ';' split pieces, and the empty pieces from "&&" and ";;" are dropped. "bad"
    // has no '=' and "d=1=2" has two, so both are skipped. A later a=9 replaces a=1, "=empty"
    // keeps an empty key, "e=" keeps an empty value, and %20 decodes to a space.
    const Query q = StringAdditions::queryDictionaryUsingEncoding(
        "a=1&&b=%E4%B8%AD%20x;;c=3&bad&d=1=2&a=9&=empty&e=");
    EXPECT_EQ(q, (Query { { "a", "9" }, { "b", "中 x" }, { "c", "3" }, { "", "empty" }, { "e", "" } }));
}

TEST(StringAdditions, QueryDictionaryDecodesInTheGivenEncoding)
{
    // With Latin1, %E9 is a single byte that decodes to é.
    EXPECT_EQ(StringAdditions::queryDictionaryUsingEncoding("n=caf%E9", QStringConverter::Latin1).value("n"), "café");
    // Not valid UTF-8: the piece is skipped rather than given a broken value.
    EXPECT_FALSE(StringAdditions::queryDictionaryUsingEncoding("n=caf%E9&m=1").contains("n"));
    EXPECT_EQ(StringAdditions::queryDictionaryUsingEncoding("n=caf%E9&m=1").value("m"), "1");
}

TEST(StringAdditions, AddingAQueryEscapesOnlyQuestionMarksAndEqualsInValues)
{
    // Keys come out sorted, a before b. Only '=' and '?' in values are escaped, as %3D and %3F,
    // while spaces and non-ASCII stay raw.
    EXPECT_EQ(StringAdditions::stringByAddingQueryDictionary("http://h/p", { { "b", "x=1?y" }, { "a", "中 文" } }),
              "http://h/p?a=中 文&b=x%3D1%3Fy");
    // A URL that already has a query gets the new pairs joined with '&'.
    EXPECT_EQ(StringAdditions::stringByAddingQueryDictionary("http://h/p?id=1", { { "page", "2" } }),
              "http://h/p?id=1&page=2");
}

TEST(StringAdditions, VersionOrder)
{
    struct Case { const char *a; const char *b; std::strong_ordering expected; };
    // A release orders after its alpha, and alpha numbers compare as integers: 2 is less than 10,
    // and 3 equals 03. "1.10" must order before "1.9", and a higher leading number wins regardless
    // of length.
    const Case cases[] = {
        { "1.0", "1.0a2", std::strong_ordering::greater },
        { "1.0a2", "1.0", std::strong_ordering::less },
        { "1.0a2", "1.0a10", std::strong_ordering::less },
        { "1.10", "1.9", std::strong_ordering::less },
        { "2.0", "1.9.9", std::strong_ordering::greater },
        { "1.2", "1.2", std::strong_ordering::equal },
        { "1.2a3", "1.2a03", std::strong_ordering::equal },
    };
    for (const Case &c : cases)
        EXPECT_TRUE(StringAdditions::versionStringCompare(c.a, c.b) == c.expected) << c.a << " vs " << c.b;
}

TEST(DeviceExtend, PlatformIsTheDeviceModelIdentifier)
{
    platform::Device::current().setModelIdentifier("iPhone7,2");
    EXPECT_EQ(DeviceExtend::platform(), "iPhone7,2");
    // After the reset, platform() must still mirror whatever identifier the device reports.
    platform::Device::current().resetForTesting();
    EXPECT_EQ(DeviceExtend::platform(), platform::Device::current().modelIdentifier());
}
