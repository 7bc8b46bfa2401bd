#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// A section: the board a post belongs to.
class sectionModel {
public:
    void modelWithDic(const QJsonObject &section);

    QString mdlSectionId;
    QString mdlSectionName;
    QString mdlSectionNum;
    QString mdlImageHost;
    QString mdlImageDir;
    QString mdlImageFilePath;
    QString mdlImageFileName;
};
