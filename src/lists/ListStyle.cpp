/*
 * Reads the style files' JSON into typed structs for list cells, carousels and extension fields.
 * Numbers, flags, integers and text go through the lists::style helpers. Colour and background
 * values stay raw JSON for their users to decode, as ListCellFrame does for its panel looks.
 */
#include "lists/ListStyle.h"

#include "core/config/UIColorExtend.h"
#include "platform/device/Device.h"

namespace lists::style {

double screenWidth()
{
    // Returns the current device's full screen width; list cells size their title and extension
    // widths from it.
    return platform::Device::current().screenSize().width();
}

} // namespace lists::style

namespace st = lists::style;

namespace {

// A colour dictionary whose missing "alpha" reads as 0.
QColor colourWithAlpha(const QJsonObject &dictionary)
{
    // Decodes the divider's "bg" object and the title's "textColor" object.
    return UIColorExtend::hexChangeFloat(st::text(dictionary.value(QLatin1String("color"))),
                                         st::number(dictionary, QStringLiteral("alpha")));
}

} // namespace

ListStyle ListStyle::fromDictionary(const QJsonObject &dictionary)
{
    ListStyle style;
    // The whole dictionary is kept. ListCellFrame stores it as its configured dictionary, and its
    // presence marks the cell as configured.
    style.dictionary = dictionary;
    // The "style" key is stored as arrangement.
    style.arrangement = st::integer(dictionary, QStringLiteral("style"));
    style.listPaddingTop = st::number(dictionary, QStringLiteral("listPaddingTop"));
    style.itemMarginLeft = st::number(dictionary, QStringLiteral("itemMarginLeft"));
    style.itemMarginRight = st::number(dictionary, QStringLiteral("itemMarginRight"));
    style.itemPaddingTop = st::number(dictionary, QStringLiteral("itemPaddingTop"));
    style.itemPaddingLeft = st::number(dictionary, QStringLiteral("itemPaddingLeft"));
    style.itemPaddingBottom = st::number(dictionary, QStringLiteral("itemPaddingBottom"));
    style.itemPaddingRight = st::number(dictionary, QStringLiteral("itemPaddingRight"));
    // Kept raw; ListCellFrame::lookOf turns these values into the normal and touched panel looks.
    style.itemNorBg = dictionary.value(QLatin1String("itemNorBg"));
    style.itemPreBg = dictionary.value(QLatin1String("itemPreBg"));

    const QJsonObject divider = st::object(dictionary, QStringLiteral("divider"));
    style.divider.marginLeft = st::number(divider, QStringLiteral("marginLeft"));
    style.divider.marginRight = st::number(divider, QStringLiteral("marginRight"));
    // The divider height becomes the "height" metric used by the vertical formats.
    style.divider.height = st::number(divider, QStringLiteral("height"));
    style.divider.colour = colourWithAlpha(st::object(divider, QStringLiteral("bg")));

    const QJsonObject title = st::object(dictionary, QStringLiteral("title"));
    style.title.colour = colourWithAlpha(st::object(title, QStringLiteral("textColor")));
    style.title.textSize = st::number(title, QStringLiteral("textSize"));
    // ListCellFrame clamps a negative line count to 0.
    style.title.lineNum = st::integer(title, QStringLiteral("lineNum"));

    const QJsonObject picture = st::object(dictionary, QStringLiteral("indexPic"));
    // The flag is read under the key "isVisiable" exactly as written, here and for the column.
    style.indexPic.visible = st::flag(picture, QStringLiteral("isVisiable"));
    style.indexPic.width = st::number(picture, QStringLiteral("width"));
    style.indexPic.height = st::number(picture, QStringLiteral("height"));
    // whScale is read straight from the value with platform::json::doubleValue, not through
    // st::number.
    style.indexPic.whScale = platform::json::doubleValue(picture.value(QLatin1String("whScale")));

    const QJsonValue columnValue = dictionary.value(QLatin1String("column"));
    const QJsonObject column = columnValue.toObject();
    // present is true only when "column" is a JSON object. For any other value, the remaining
    // column fields are read from an empty object.
    style.column.present = columnValue.isObject();
    style.column.visible = st::flag(column, QStringLiteral("isVisiable"));
    style.column.height = st::number(column, QStringLiteral("height"));
    style.column.cursorType = st::integer(column, QStringLiteral("cursorType"));
    style.column.textSize = st::number(column, QStringLiteral("textSize"));
    style.column.space = st::number(column, QStringLiteral("space"));
    style.column.split = st::flag(column, QStringLiteral("isSplit"));
    // The column's background and colours stay raw JSON.
    style.column.bg = column.value(QLatin1String("bg"));
    style.column.textNorColor = column.value(QLatin1String("textNorColor"));
    style.column.textCurColor = column.value(QLatin1String("textCurColor"));
    style.column.cursorColor = column.value(QLatin1String("cursorColor"));

    style.extendLayout = st::object(dictionary, QStringLiteral("extendLayout"));
    // The corners value is what ListCellFrame::configureListUI passes to the badge manager.
    style.corners = dictionary.value(QLatin1String("corners"));
    style.components = st::array(dictionary, QStringLiteral("components"));
    return style;
}

SlideStyle SlideStyle::fromDictionary(const QJsonObject &dictionary)
{
    SlideStyle slide;
    // The dictionary is kept whole alongside the typed fields, which KWSliderController's
    // constructors read.
    slide.dictionary = dictionary;
    slide.marginLeft = st::number(dictionary, QStringLiteral("marginLeft"));
    slide.marginRight = st::number(dictionary, QStringLiteral("marginRight"));
    slide.marginTop = st::number(dictionary, QStringLiteral("marginTop"));
    slide.marginBottom = st::number(dictionary, QStringLiteral("marginBottom"));
    slide.whScale = st::number(dictionary, QStringLiteral("whScale"));
    slide.textSize = st::number(dictionary, QStringLiteral("textSize"));
    slide.rollTime = st::number(dictionary, QStringLiteral("rollTime"));
    slide.roll = st::flag(dictionary, QStringLiteral("isRoll"));
    slide.indexContent = st::text(dictionary.value(QLatin1String("indexContent")));
    // The text and indicator colours stay raw JSON.
    slide.textColor = dictionary.value(QLatin1String("textColor"));
    slide.indexNorBg = dictionary.value(QLatin1String("indexNorBg"));
    slide.indexCurBg = dictionary.value(QLatin1String("indexCurBg"));
    return slide;
}

ExtensionFieldStyle ExtensionFieldStyle::fromDictionary(const QJsonObject &dictionary)
{
    // Unlike the other two readers, this one does not keep the dictionary itself.
    ExtensionFieldStyle field;
    field.type = st::integer(dictionary, QStringLiteral("type"));
    field.textSize = st::number(dictionary, QStringLiteral("textSize"));
    field.textColor = dictionary.value(QLatin1String("textColor"));
    field.marginLeft = st::number(dictionary, QStringLiteral("marginLeft"));
    field.marginRight = st::number(dictionary, QStringLiteral("marginRight"));
    field.iconHeight = st::number(dictionary, QStringLiteral("iconHeight"));
    field.iconTextSpace = st::number(dictionary, QStringLiteral("iconTextSpace"));
    field.icon = st::text(dictionary.value(QLatin1String("icon")));
    field.text = st::text(dictionary.value(QLatin1String("text")));
    field.indexContent = st::text(dictionary.value(QLatin1String("indexContent")));
    field.key = st::text(dictionary.value(QLatin1String("key")));
    field.dateFormat = st::text(dictionary.value(QLatin1String("dateFormat")));
    // The same "style" key that ListStyle reads as arrangement is read here as priceStyle.
    field.priceStyle = st::integer(dictionary, QStringLiteral("style"));
    return field;
}
