/*
 * Checks the json helpers' loose conversions: how any JSON value becomes text, a 64-bit integer, a
 * double or a bool. It also checks how dotted key paths and keyed readers fall back on absent or
 * null values, and how object parsing reports failure. Most tests run a table of cases through one
 * helper. Each failure is tagged with the value's text form, so the text form is tested first.
 */
#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace json = platform::json;

TEST(Json, TextFormOfValues)
{
    // Each case pairs a value with its exact expected text. Null and undefined get two different
    // markers, bools become 1 and 0, large doubles use exponent form, and arrays come out as
    // compact JSON.
    struct Case { QJsonValue value; const char *text; };
    const Case cases[] = {
        { QJsonValue(3), "3" },
        { QJsonValue(1.5), "1.5" },
        { QJsonValue(-0.25), "-0.25" },
        { QJsonValue(1e20), "1e+20" },
        { QJsonValue(QStringLiteral("abc")), "abc" },
        { QJsonValue(true), "1" },
        { QJsonValue(false), "0" },
        { QJsonValue(QJsonValue::Null), "<null>" },
        { QJsonValue(QJsonValue::Undefined), "(null)" },
        { QJsonValue(QJsonArray { 1, "a" }), "[1,\"a\"]" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::text(c.value), QString::fromUtf8(c.text));
    // textOrEmpty differs from text only for null and undefined, which give an empty string
    // instead of the markers above.
    EXPECT_EQ(json::textOrEmpty(QJsonValue(QJsonValue::Null)), "");
    EXPECT_EQ(json::textOrEmpty(QJsonValue(QJsonValue::Undefined)), "");
    EXPECT_EQ(json::textOrEmpty(QJsonValue(12)), "12");
}

TEST(Json, IntegerValueTakesTheLeadingInteger)
{
    // A string is read as its leading integer after leading spaces and an optional sign, so "
    // 12abc" gives 12 and "3.9" gives 3. A string with no leading digits, or an empty one, gives
    // 0. A run of digits too long for qint64 saturates at its maximum. Doubles truncate toward
    // zero, so 4.8 gives 4 and -4.8 gives -4. true is 1, and null and objects are 0.
    struct Case { QJsonValue value; qint64 expected; };
    const Case cases[] = {
        { QStringLiteral(" 12abc"), 12 }, { QStringLiteral("abc"), 0 }, { QStringLiteral("-7"), -7 },
        { QStringLiteral("+8x"), 8 },     { QStringLiteral(""), 0 },    { QStringLiteral("3.9"), 3 },
        { QStringLiteral("99999999999999999999"), std::numeric_limits<qint64>::max() },
        { QJsonValue(4.8), 4 },           { QJsonValue(-4.8), -4 },     { QJsonValue(true), 1 },
        { QJsonValue(QJsonValue::Null), 0 }, { QJsonValue(QJsonObject()), 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::integerValue(c.value), c.expected) << json::text(c.value).toStdString();
    // intValue reads a numeric string the same way, giving an int.
    EXPECT_EQ(json::intValue(QJsonValue(QStringLiteral("42"))), 42);
}

TEST(Json, DoubleValueTakesTheLeadingNumber)
{
    // The leading number of a string is taken with its fraction and exponent, so "1e3" is 1000,
    // and a string that starts with a letter gives 0.
    EXPECT_DOUBLE_EQ(json::doubleValue(QJsonValue(QStringLiteral(" 2.5kg"))), 2.5);
    EXPECT_DOUBLE_EQ(json::doubleValue(QJsonValue(QStringLiteral("1e3"))), 1000.0);
    EXPECT_DOUBLE_EQ(json::doubleValue(QJsonValue(QStringLiteral("x1"))), 0.0);
    EXPECT_DOUBLE_EQ(json::doubleValue(QJsonValue(7)), 7.0);
}

TEST(Json, BoolValues)
{
    // A string is true when it reads yes or true in any case, or when its leading integer is
    // non-zero ("007" is 7). " 0", "NO", "false", the empty string and other words are false. A
    // number is true when it is non-zero, so 0.5 is true although its integer part is 0.
    struct Case { QJsonValue value; bool expected; };
    const Case cases[] = {
        { QJsonValue(true), true },  { QJsonValue(false), false },
        { QJsonValue(1), true },     { QJsonValue(0), false },  { QJsonValue(0.5), true },
        { QStringLiteral("YES"), true }, { QStringLiteral("yes"), true }, { QStringLiteral("true"), true },
        { QStringLiteral("1"), true },   { QStringLiteral("007"), true }, { QStringLiteral(" 0"), false },
        { QStringLiteral("NO"), false }, { QStringLiteral("false"), false }, { QStringLiteral(""), false },
        { QStringLiteral("abc"), false },
        { QJsonValue(QJsonValue::Null), false }, { QJsonValue(QJsonValue::Undefined), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::boolValue(c.value), c.expected) << json::text(c.value).toStdString();
}

TEST(Json, KeyPathGivesNoValueForAbsentNullAndNonObjects)
{
    // The tree holds a null, a zero, an array and a string at known paths, so that having no value
    // can be told apart from holding a falsy one.
    const QJsonObject root = json::parseObject(R"({"menu": {"navBar": {"bg": "fff", "n": null, "zero": 0},
                                                   "list": [1, 2], "text": "x"}})");
    EXPECT_EQ(json::valueForKeyPath(root, "menu.navBar.bg").toString(), "fff");
    EXPECT_EQ(json::valueForKeyPath(root, "menu.navBar.zero"), QJsonValue(0));
    // Each path fails in its own way: a null leaf, a missing key, a missing first key, a step into
    // a string, an index into an array, a step past a null, and the empty path. All must give
    // undefined rather than null, so hasValue rejects them alike.
    for (const char *path : { "menu.navBar.n", "menu.absent", "absent.deeper", "menu.text.deeper",
                              "menu.list.0", "menu.navBar.n.deeper", "" }) {
        const QJsonValue v = json::valueForKeyPath(root, QString::fromUtf8(path));
        EXPECT_TRUE(v.isUndefined()) << path;
        EXPECT_FALSE(json::hasValue(v)) << path;
    }
    // A root that is not an object gives undefined as well.
    EXPECT_TRUE(json::valueForKeyPath(QJsonValue(QJsonArray { 1 }), "a").isUndefined());
}

TEST(Json, ParseObjectReportsFailure)
{
    // ok starts true, so each failing call must set it false itself. A top-level array counts as a
    // failure just as malformed text does, and both give an empty object.
    bool ok = true;
    EXPECT_TRUE(json::parseObject("[1,2]", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(json::parseObject("{broken", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(json::parseObject(R"({"a":1})", &ok).value("a").toInt(), 1);
    EXPECT_TRUE(ok);
}

TEST(Json, KeyedReadersGiveTheFallbackForAbsentAndNull)
{
    const QJsonObject object {
        { "n", 2.5 }, { "s", "7px" }, { "yes", "true" }, { "zero", 0 }, { "null", QJsonValue::Null },
        { "list", QJsonArray { 1 } }, { "dict", QJsonObject { { "a", 1 } } },
    };
    // number and integer use the loose conversions above, so "7px" gives 7. They fall back on the
    // given default only when the key is absent or null. flag works the same way. A list reads as
    // 0 and false rather than as the fallback.
    struct Case { const char *key; double number; qint64 integer; bool flag; const char *text; };
    const Case cases[] = {
        { "n", 2.5, 2, true, "2.5" },
        { "s", 7, 7, true, "7px" },
        { "yes", 0, 0, true, "true" },
        { "zero", 0, 0, false, "0" },
        { "null", -1, -1, true, "" },
        { "absent", -1, -1, true, "" },
        { "list", 0, 0, false, "[1]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(json::number(object, key, -1), c.number);
        EXPECT_EQ(json::integer(object, key, -1), c.integer);
        EXPECT_EQ(json::flag(object, key, true), c.flag);
        EXPECT_EQ(json::textOrEmpty(object, key), QString::fromUtf8(c.text));
    }
    // Without an explicit fallback, number gives 0 and flag gives false.
    EXPECT_EQ(json::number(object, "absent"), 0);
    EXPECT_FALSE(json::flag(object, "absent"));
    // object and array give an empty result when the key holds the other kind of container.
    EXPECT_EQ(json::object(object, "dict").value("a").toInt(), 1);
    EXPECT_TRUE(json::object(object, "list").isEmpty());
    EXPECT_EQ(json::array(object, "list").size(), 1);
    EXPECT_TRUE(json::array(object, "dict").isEmpty());
}

TEST(Json, NarrowReaders)
{
    // singlePrecision rounds through float, whether it starts from a number or from a numeric
    // string, so the result equals double(0.1f) and not 0.1.
    EXPECT_EQ(json::singlePrecision(QJsonValue(0.1)), double(0.1f));
    EXPECT_EQ(json::singlePrecision(QJsonValue("0.1")), double(0.1f));
    EXPECT_EQ(json::stringOnly(QJsonValue("a")), "a");
    EXPECT_EQ(json::stringOnly(QJsonValue(3)), "");
    // stringOrWholeNumber takes strings and numbers but not bools.
    EXPECT_EQ(json::stringOrWholeNumber(QJsonValue("a")), "a");
    EXPECT_EQ(json::stringOrWholeNumber(QJsonValue(1001)), "1001");
    EXPECT_EQ(json::stringOrWholeNumber(QJsonValue(true)), "");
    // A string counts only as a whole number or the word true, so "yes" and "1.5" are false. Any
    // non-zero number, 0.5 included, is still true.
    EXPECT_TRUE(json::wholeNumberFlag(QJsonValue("2")));
    EXPECT_TRUE(json::wholeNumberFlag(QJsonValue("true")));
    EXPECT_FALSE(json::wholeNumberFlag(QJsonValue("yes")));
    EXPECT_FALSE(json::wholeNumberFlag(QJsonValue("1.5")));
    EXPECT_TRUE(json::wholeNumberFlag(QJsonValue(0.5)));
    EXPECT_FALSE(json::wholeNumberFlag(QJsonValue(QJsonValue::Null)));
    // hasText is true for the number 0 but false for an empty string and for null.
    EXPECT_TRUE(json::hasText(QJsonValue(0)));
    EXPECT_FALSE(json::hasText(QJsonValue("")));
    EXPECT_FALSE(json::hasText(QJsonValue(QJsonValue::Null)));
}
