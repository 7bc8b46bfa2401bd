#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One weather icon of a forecast day: the four parts of its picture address.
class WeatherIconData {
public:
    void modelWithDict(const QJsonObject &dict);

    QString iconHost;
    QString iconDir;
    QString iconFilePath;
    QString iconFileName;
    qint64 iconIndex { 0 };
};
