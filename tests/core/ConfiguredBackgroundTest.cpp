// A colour dictionary of the package is read once into typed values; whatever the package holds
// gives a valid colour with its alpha within 0...1.
#include "core/config/Json_Decoder.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonValue parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(QStringLiteral("v"));
}

struct Case {
    const char *json;
    const char *colour; // "#AARRGGBB"
    bool hasColour;
    const char *picture;
    bool repeat;
};

TEST(ConfiguredBackground, DictionariesReadAsTypedValues)
{
    const Case cases[] = {
        { R"({"color": "3b9ac6", "alpha": 0.5})", "#803b9ac6", true, "", false },
        { R"({"color": "#D0021B"})", "#ffd0021b", true, "", false },
        { R"({"color": "112233", "alpha": null})", "#ff112233", true, "", false },
        { R"({"color": "112233", "alpha": "0.25"})", "#40112233", true, "", false },
        { R"({"color": "f5f5f5", "drawable": "bar.png", "isRepeat": "1"})", "#fff5f5f5", true, "bar.png", true },
        // Nothing named: opaque white, and the bar takes the theme's.
        { R"({})", "#ffffffff", false, "", false },
        { R"({"color": "", "drawable": ""})", "#ffffffff", false, "", false },
        // A one-character or non-text drawable is no picture.
        { R"({"drawable": "x"})", "#ffffffff", false, "", false },
        { R"({"drawable": 12})", "#ffffffff", false, "", false },
        // Hostile colours: the configuration reader's fallback (white), or its pair-by-pair reading.
        { R"({"color": "#"})", "#ffffffff", true, "", false },
        { R"({"color": "12345"})", "#ffffffff", true, "", false },
        { R"({"color": "#ff0000ff"})", "#ffffffff", true, "", false },
        { R"({"color": "zzzzzz"})", "#ff000000", true, "", false },
        { R"({"color": " \t\n"})", "#ffffffff", true, "", false },
        { R"({"color": ["ff0000"]})", "#ffffffff", true, "", false },
        { R"({"color": {"color": "ff0000"}})", "#ffffffff", true, "", false },
        { R"({"color": 123456})", "#ff123456", true, "", false },
        { R"({"color": true})", "#ffffffff", true, "", false },
        // Hostile alphas are clamped; a text without a number reads as 0.
        { R"({"color": "102030", "alpha": -3})", "#00102030", true, "", false },
        { R"({"color": "102030", "alpha": 1e308})", "#ff102030", true, "", false },
        { R"({"color": "102030", "alpha": "abc"})", "#00102030", true, "", false },
        { R"({"color": "102030", "alpha": [1]})", "#00102030", true, "", false },
        // Not a dictionary at all.
        { R"("3b9ac6")", "#ffffffff", false, "", false },
        { R"(null)", "#ffffffff", false, "", false },
        { R"([{"color": "3b9ac6"}])", "#ffffffff", false, "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const ConfiguredBackground background = ConfiguredBackground::fromDictionary(parsed(c.json));
        ASSERT_TRUE(background.colour.isValid());
        EXPECT_EQ(background.colour.name(QColor::HexArgb), QString::fromLatin1(c.colour));
        EXPECT_EQ(background.opaqueColour.alpha(), 255);
        EXPECT_EQ(background.opaqueColour.rgb(), background.colour.rgb());
        EXPECT_EQ(background.hasColour, c.hasColour);
        EXPECT_EQ(background.pictureName(), QString::fromLatin1(c.picture));
        EXPECT_EQ(background.repeat, c.repeat);
    }
}

TEST(ConfiguredBackground, HugeColourTextFallsBackToWhite)
{
    const QByteArray huge = "{\"color\": \"" + QByteArray(1 << 20, 'f') + "\", \"alpha\": 0.5}";
    const ConfiguredBackground background = ConfiguredBackground::fromDictionary(parsed(huge));
    EXPECT_EQ(background.colour, QColor(Qt::white));
    EXPECT_TRUE(background.hasColour);
}

} // namespace
