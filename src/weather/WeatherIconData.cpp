/*
 * Fills the icon's host, directory, file path and file name from the matching keys of a JSON
 * object; iconIndex is never touched here.
 */
#include "weather/WeatherIconData.h"

#include "weather/WeatherScalar.h"

void WeatherIconData::modelWithDict(const QJsonObject &dict)
{
    weather::readScalar(dict, QStringLiteral("host"), iconHost);
    weather::readScalar(dict, QStringLiteral("dir"), iconDir);
    weather::readScalar(dict, QStringLiteral("filepath"), iconFilePath);
    weather::readScalar(dict, QStringLiteral("filename"), iconFileName);
}
