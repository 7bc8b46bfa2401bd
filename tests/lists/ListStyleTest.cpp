// List styles read once into typed values: what a missing key gives, and the precision and
// colours the cells have always used.
#include "lists/ListStyle.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

TEST(ListStyle, EmptyDictionaryGivesZeros)
{
    // Every field falls back to zero, false or empty when its key is missing.
    const ListStyle style = ListStyle::fromDictionary(QJsonObject());
    EXPECT_EQ(style.arrangement, 0);
    EXPECT_EQ(style.itemMarginLeft, 0);
    EXPECT_EQ(style.itemPaddingBottom, 0);
    EXPECT_EQ(style.divider.height, 0);
    // No colour text reads as opaque white, whatever the alpha.
    EXPECT_EQ(style.divider.colour, QColor(Qt::white));
    EXPECT_EQ(style.title.textSize, 0);
    EXPECT_EQ(style.title.lineNum, 0);
    EXPECT_FALSE(style.indexPic.visible);
    EXPECT_FALSE(style.column.present);
    EXPECT_TRUE(style.extendLayout.isEmpty());
    EXPECT_TRUE(style.components.isEmpty());
    EXPECT_TRUE(style.corners.isUndefined());
}

TEST(ListStyle, ReadsTheFileAsTheCellsDo)
{
    // Values given as text ("2", "10", "true") and the number 1 for isVisiable are read as numbers
    // and booleans.
    const QJsonObject dictionary {
        { "style", "2" },
        { "listPaddingTop", 4 },
        { "itemMarginLeft", 0.1 },
        { "itemPaddingTop", "10" },
        { "divider", QJsonObject { { "marginLeft", 15 }, { "height", 0.5 },
                                   { "bg", QJsonObject { { "color", "e0e0e0" } } } } },
        { "title", QJsonObject { { "textSize", 17 }, { "lineNum", 2 },
                                 { "textColor", QJsonObject { { "color", "#222222" }, { "alpha", 1 } } } } },
        { "indexPic", QJsonObject { { "isVisiable", "true" }, { "width", 100 }, { "height", 75 }, { "whScale", 0.1 } } },
        { "column", QJsonObject { { "isVisiable", 1 }, { "height", 40 }, { "isSplit", true } } },
        { "components", QJsonArray { QJsonObject { { "itemName", "slider" } } } },
    };
    const ListStyle style = ListStyle::fromDictionary(dictionary);
    EXPECT_EQ(style.arrangement, 2);
    EXPECT_EQ(style.listPaddingTop, 4);
    // Numbers are single precision, except the picture's ratio.
    EXPECT_EQ(style.itemMarginLeft, double(0.1f));
    // The ratio keeps full double precision, 0.1, rather than the float value the other numbers
    // get.
    EXPECT_EQ(style.indexPic.whScale, 0.1);
    EXPECT_EQ(style.itemPaddingTop, 10);
    EXPECT_EQ(style.divider.marginLeft, 15);
    EXPECT_EQ(style.divider.height, 0.5);
    // A colour without "alpha" is transparent.
    EXPECT_EQ(style.divider.colour.alpha(), 0);
    EXPECT_EQ(style.divider.colour.rgb() & 0xFFFFFF, 0xE0E0E0u);
    // The leading '#' in "#222222" is accepted, and alpha 1 gives an opaque colour.
    EXPECT_EQ(style.title.colour, QColor(0x22, 0x22, 0x22));
    EXPECT_EQ(style.title.textSize, 17);
    EXPECT_EQ(style.title.lineNum, 2);
    EXPECT_TRUE(style.indexPic.visible);
    EXPECT_EQ(style.indexPic.width, 100);
    EXPECT_EQ(style.indexPic.height, 75);
    EXPECT_TRUE(style.column.present);
    EXPECT_TRUE(style.column.visible);
    EXPECT_EQ(style.column.height, 40);
    EXPECT_TRUE(style.column.split);
    EXPECT_EQ(style.components.size(), 1);
    // The source dictionary is kept unchanged alongside the typed fields.
    EXPECT_EQ(style.dictionary, dictionary);
}

TEST(ListStyle, SlideHeightFollowsTheWidth)
{
    const SlideStyle slide = SlideStyle::fromDictionary(QJsonObject {
        { "marginTop", 5 }, { "marginBottom", 5 }, { "marginLeft", 10 }, { "marginRight", 10 },
        { "whScale", 0.5 }, { "isRoll", "1" }, { "rollTime", 3 }, { "indexContent", "NUM" } });
    // The height is the two margins plus whScale times the width less the side margins: 5 + 5 +
    // 0.5 × (320 - 20) = 160.
    EXPECT_EQ(slide.heightForWidth(320), 5 + 5 + 0.5 * 300);
    // The text "1" reads as true.
    EXPECT_TRUE(slide.roll);
    EXPECT_EQ(slide.rollTime, 3);
    EXPECT_EQ(slide.indexContent, "NUM");
    // With no keys, every term is zero, so the height is 0.
    EXPECT_EQ(SlideStyle::fromDictionary(QJsonObject()).heightForWidth(320), 0);
}

TEST(ListStyle, ExtensionFieldReadsTextsAndNumbers)
{
    const ExtensionFieldStyle field = ExtensionFieldStyle::fromDictionary(QJsonObject {
        { "type", "3" }, { "textSize", "12" }, { "key", "time" }, { "text", "发布于" },
        { "dateFormat", "MM-dd" }, { "icon", QJsonValue::Null }, { "style", 2 } });
    // The type given as text reads as a number, the null icon reads as an empty string, and the
    // "style" key is stored as priceStyle.
    EXPECT_EQ(field.type, 3);
    EXPECT_EQ(field.textSize, 12);
    EXPECT_EQ(field.key, "time");
    EXPECT_EQ(field.text, "发布于");
    EXPECT_EQ(field.dateFormat, "MM-dd");
    EXPECT_EQ(field.icon, "");
    EXPECT_EQ(field.priceStyle, 2);
}
