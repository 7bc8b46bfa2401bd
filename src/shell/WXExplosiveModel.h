#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

// The picture address parts of a post form; nothing fills them in this build.
class WXExplosiveImageModel {
public:
    QString mdlHost;
    QString mdlDir;
    QString mdlFilePath;
    QString mdlFileName;
};

// The post form: what the composer hands the application hub for the background upload of a
// new community post (AppDelegate::addNewUploadObject). The hub keeps a form whose upload fails
// as its module's unsent post (UnsentPostStore).
class WXExplosiveModel {
public:
    // The coordinate that means "no place": outside every valid latitude and longitude.
    static constexpr QPointF kNoCoordinate { -200, -200 };

    // The platform's coordinate test: latitude (x) within -90..90, longitude (y) within -180..180.
    static bool isValidCoordinate(const QPointF &coordinate);

    // Empties the content, the pictures and the place.
    void cleanUploadInfo();

    QString mdlTel;
    WXExplosiveImageModel mdlImageModel;
    // The post text with picture markers, sent as "content".
    QString mdlContent;
    // The PNG data of each inline picture in text order, sent as the file parts "photos[i]".
    QList<QByteArray> mdlImages;
    // (latitude, longitude) of the attached place; kNoCoordinate when none is attached.
    QPointF mdlCoordinate { kNoCoordinate };
    // The place shown to the member, sent as "location".
    QString mdlLocationgString;
    QString mdlSectionId;
    // The community module the composer was opened for: the owner of the unsent post.
    QString mdlModuleId;
};
