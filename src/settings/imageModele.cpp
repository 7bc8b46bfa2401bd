/*
 * Converts image records between JSON objects and the struct's four text parts, and builds every
 * address by joining host, dir, filePath and fileName in that order. With an empty dir the size is
 * a suffix after the file name; otherwise a size folder sits between dir and filePath.
 */
#include "settings/imageModele.h"

#include "platform/storage/Json.h"

imageModele imageModele::fromJson(const QJsonObject &object)
{
    imageModele image;
    image.host = platform::json::textOrEmpty(object.value(QStringLiteral("host")));
    image.dir = platform::json::textOrEmpty(object.value(QStringLiteral("dir")));
    image.filePath = platform::json::textOrEmpty(object.value(QStringLiteral("filepath")));
    image.fileName = platform::json::textOrEmpty(object.value(QStringLiteral("filename")));
    return image;
}

QJsonObject imageModele::record() const
{
    return { { QStringLiteral("dir"), dir },
             { QStringLiteral("host"), host },
             { QStringLiteral("filepath"), filePath },
             { QStringLiteral("filename"), fileName } };
}

QString imageModele::thumbnailUrl() const
{
    // For example, host "h/", dir "", filePath "p/" and fileName "a.jpg" give "h/p/a.jpg!square".
    if (dir.isEmpty())
        return host + dir + filePath + fileName + QStringLiteral("!square");
    return host + dir + QStringLiteral("170x170/") + filePath + fileName;
}

QString imageModele::fullUrl(double viewWidth, double viewHeight) const
{
    if (dir.isEmpty())
        return host + dir + filePath + fileName + QStringLiteral("!default568x2");
    // Width and height are cut to whole points, then doubled: a 320 x 568 view gives the folder
    // "640x1136/".
    return host + dir + QStringLiteral("%1x%2/").arg(2 * int(viewWidth)).arg(2 * int(viewHeight)) + filePath + fileName;
}

QString imageModele::plainUrl() const
{
    return host + dir + filePath + fileName;
}
