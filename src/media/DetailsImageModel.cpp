/*
 * Fills the detail-reply models from JSON objects, key by key, through two helpers: take copies
 * one scalar into a text field, and takeAddress copies the four parts of an address object. Each
 * modelWithDic overwrites only fields whose keys carry a string, number or boolean, so a second
 * call layers a later reply over the first. DetailsImageModel also reads its "tujiPics" list,
 * stamps its own rid onto each picture before parsing it, and appends the pictures to dataArray
 * without clearing it.
 */
#include "media/DetailsImageModel.h"

#include <QtCore/QJsonArray>

namespace {

// A JSON text or number as text; anything else (null, absent, object, list) leaves `field`.
void take(const QJsonObject &dic, const char *key, QString &field)
{
    const QJsonValue value = dic.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
    else if (value.isDouble())
        field = QString::number(value.toDouble(), 'g', 17);
    else if (value.isBool())
        field = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

void takeAddress(const QJsonObject &dic, const char *key, QString &host, QString &dir, QString &filepath,
                 QString &filename)
{
    const QJsonValue value = dic.value(QLatin1String(key));
    // A missing or non-object address leaves all four fields unchanged.
    if (!value.isObject())
        return;
    const QJsonObject parts = value.toObject();
    take(parts, "host", host);
    take(parts, "dir", dir);
    take(parts, "filepath", filepath);
    take(parts, "filename", filename);
}

} // namespace

void DetailsImage::modelWithDic(const QJsonObject &dic)
{
    take(dic, "tuji_id", tujiId);
    take(dic, "material_id", materialId);
    take(dic, "img_info", imageInfo);
    take(dic, "content_fromid", contentId);
    take(dic, "title", nameString);
    take(dic, "brief", briefString);
    take(dic, "id", IdString);
    takeAddress(dic, "pic", hostSring, dirString, filePathSring, fileString);
}

void DetailsImageModel::modelWithDic(const QJsonObject &dic)
{
    take(dic, "id", IdString);
    take(dic, "commentOpen", iscomment);
    take(dic, "columnID", columnId);
    take(dic, "comment_num", commentNum);
    take(dic, "bundle_id", bundleString);
    take(dic, "contentUrl", contentUrl);
    take(dic, "contentType", moduleString);
    take(dic, "title", nameString);
    take(dic, "brief", briefString);
    // "rid" must be read before the loop below, because each picture copies it.
    take(dic, "rid", rid);
    const QJsonValue pictures = dic.value(QLatin1String("tujiPics"));
    // A missing or non-array "tujiPics" leaves dataArray as it was.
    if (!pictures.isArray())
        return;
    for (const QJsonValue &element : pictures.toArray()) {
        if (!element.isObject())
            continue; // a picture that is not an object has nothing to show
        auto picture = std::make_shared<DetailsImage>();
        // DetailsImage::modelWithDic never reads "rid", so every picture keeps the set's value.
        picture->rid = rid;
        picture->modelWithDic(element.toObject());
        // Appends without clearing, so calling this twice on one model lists the pictures twice.
        dataArray.append(picture);
    }
}

void DetailsVodModel::modelWithDic(const QJsonObject &dic)
{
    take(dic, "id", mdlId);
    take(dic, "commentNum", mdlCommenNum);
    take(dic, "source", mdlSource);
    take(dic, "contentType", mdlModule_id);
    take(dic, "title", mdlTitle);
    take(dic, "brief", mdlBrief);
    take(dic, "publishTime", mdlCreate_time);
    take(dic, "columnName", mdlColumn_name);
    take(dic, "contentUrl", mdlContentUrl);
    take(dic, "commentOpen", mdlIsComment);
    takeAddress(dic, "indexPic", mdlPicHost, mdlPicDir, mdlPicFilePath, mdlPicFileName);
    takeAddress(dic, "video", mdlVodHost, mdlVodDir, mdlVodFilePath, mdlVodFileName);
    take(dic, "bundle_id", mdlBundle_id);
    take(dic, "rid", mdlRid);
}
