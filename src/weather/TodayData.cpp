/*
 * Fills one life index from a reply dictionary: three text fields, then the picture's four parts,
 * joined as host, dir, filepath and filename into todayImgUrl.
 */
#include "weather/TodayData.h"

#include "weather/WeatherScalar.h"

void TodayData::modelWithDict(const QJsonObject &dict)
{
    weather::readScalar(dict, QStringLiteral("name"), todayName);
    weather::readScalar(dict, QStringLiteral("hint"), todayLev);
    weather::readScalar(dict, QStringLiteral("des"), todayAdvice);
    const QJsonValue img = dict.value(QStringLiteral("img"));
    // Without a picture dictionary, the picture fields and todayImgUrl keep their previous values.
    if (!img.isObject())
        return;
    const QJsonObject picture = img.toObject();
    weather::readScalar(picture, QStringLiteral("host"), host);
    weather::readScalar(picture, QStringLiteral("dir"), dir);
    weather::readScalar(picture, QStringLiteral("filepath"), filePath);
    weather::readScalar(picture, QStringLiteral("filename"), fileName);
    todayImgUrl = host + dir + filePath + fileName;
}
