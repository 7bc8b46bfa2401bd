/*
 * Fills a NewsListModel from one item object of a list reply. Small helpers copy a member only
 * when it has a value, so absent members leave fields as they were. Pictures are read from nested
 * objects with host, dir, filename and filepath, the main one from indexPic and up to three more
 * from childsData.
 */
#include "lists/NewsListModel.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>

namespace {

// Leaves the field unchanged when the member is missing or platform::json::hasValue rejects it.
void take(const QJsonObject &object, const char *key, QString &field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (platform::json::hasValue(value))
        field = platform::json::text(value);
}

// A stored picture size: a number as "%f" of its single-precision value, a text as is.
void takeSize(const QJsonObject &object, const char *key, QString &field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A number of 120 becomes "120.000000"; a value that is neither a number nor a text leaves the
    // field unchanged.
    if (value.isDouble())
        field = QString::asprintf("%f", double(float(value.toDouble())));
    else if (value.isString())
        field = value.toString();
}

// A value that is not an object leaves all four fields unchanged.
void takePicture(const QJsonValue &value, QString &host, QString &dir, QString &filename, QString &filepath)
{
    if (!value.isObject())
        return;
    const QJsonObject picture = value.toObject();
    take(picture, "host", host);
    take(picture, "dir", dir);
    take(picture, "filename", filename);
    take(picture, "filepath", filepath);
}

} // namespace

void NewsListModel::newsModelFromDic(const QJsonObject &item, int index)
{
    Q_UNUSED(index);
    take(item, "id", idStr);
    take(item, "contentType", moduleIdStr);
    take(item, "title", titleStr);
    take(item, "brief", briefStr);
    const QJsonValue indexPic = item.value(QLatin1String("indexPic"));
    takePicture(indexPic, hostStr, dirStr, filenameStr, filepathStr);
    // Sizes are read only when indexPic is an object.
    if (indexPic.isObject()) {
        takeSize(indexPic.toObject(), "height", imgheight);
        takeSize(indexPic.toObject(), "width", imgwidth);
    }
    take(item, "outlink", outlinkStr);
    take(item, "contentSourceId", content_fromidStr);
    take(item, "author", publishUser);
    const QJsonValue childs = item.value(QLatin1String("childsData"));
    // Only the first three children are read: extra ones are ignored, and with fewer the later
    // slots keep their values.
    if (childs.isArray()) {
        const QJsonArray list = childs.toArray();
        if (list.size() > 0)
            takePicture(list.at(0), hostStr1, dirStr1, filenameStr1, filepathStr1);
        if (list.size() > 1)
            takePicture(list.at(1), hostStr2, dirStr2, filenameStr2, filepathStr2);
        if (list.size() > 2)
            takePicture(list.at(2), hostStr3, dirStr3, filenameStr3, filepathStr3);
    }
    take(item, "styleType", cssId);
    // A styleType whose integer value is 0 falls back to style "4".
    if (platform::json::integerValue(cssId) == 0)
        cssId = QStringLiteral("4");
    const QJsonValue extend = item.value(QLatin1String("extendValues"));
    if (extend.isObject())
        extenDic = extend.toObject();
    // An empty item leaves dataDict absent.
    if (!item.isEmpty())
        dataDict = item;
}

NewsListModel NewsListModel::fromDic(const QJsonObject &item, int index)
{
    NewsListModel model;
    model.newsModelFromDic(item, index);
    return model;
}
