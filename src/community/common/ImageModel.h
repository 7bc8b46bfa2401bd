#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// A reference to a stored picture: the four parts of its address and its size, all as sent.
class ImageModel {
public:
    void modelWithDictionary(const QJsonObject &picture);

    // The picture's address by the image address rule for a view of that size in points
    // (0 x 0: no size segment).
    QString imageUrl(double width = 0, double height = 0) const;

    QString mdlHost;
    QString mdlDir;
    QString mdlFilePath;
    QString mdlFileName;
    QString mdlWidth;
    QString mdlHeight;
};
