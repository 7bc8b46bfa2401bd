/*
 * Fills a picture reference from one picture object of a reply and turns the stored address parts
 * into an image address through CommonFun::setImageUrl.
 */
#include "community/common/ImageModel.h"

#include "community/common/RecordFields.h"
#include "core/common/CommonFun.h"

using namespace community::fields;

void ImageModel::modelWithDictionary(const QJsonObject &picture)
{
    copyText(picture, QStringLiteral("host"), mdlHost);
    copyText(picture, QStringLiteral("dir"), mdlDir);
    copyText(picture, QStringLiteral("filepath"), mdlFilePath);
    copyText(picture, QStringLiteral("filename"), mdlFileName);
    // Width and height are kept as text, as sent; an absent or null key leaves the earlier value.
    copyText(picture, QStringLiteral("width"), mdlWidth);
    copyText(picture, QStringLiteral("height"), mdlHeight);
}

QString ImageModel::imageUrl(double width, double height) const
{
    return CommonFun::setImageUrl(mdlHost, mdlDir, mdlFilePath, mdlFileName, QSizeF(width, height));
}
