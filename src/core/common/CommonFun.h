#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <functional>

// Helpers shared by the screens of every subsystem: the image address rule, loose integers,
// the member's server-side favourites (kept in step with the local favourites table) and
// whether the chat module is configured.
class CommonFun {
public:
    // Status 1 succeeded, 2 failed; the message is shown to the member unchanged.
    using ResultBlock = std::function<void(int status, const QString &message)>;
    enum Status { Succeeded = 1, Failed = 2 };

    // The parts of one picture object of a reply.
    struct Picture {
        QString host;
        QString dir;
        QString filepath;
        QString filename;
    };

    // What the favourite calls read of an article, an image set and a video.
    struct ArticleFavourite {
        QString ridStr;
        QString title;
        QString contentBrief;
        Picture listPicture;
    };
    struct PhotosFavourite {
        QString rid;
        QString nameString;
        QString briefString;
        QList<Picture> dataArray;
    };
    struct VideoFavourite {
        QString mdlRid;
        QString mdlTitle;
        QString mdlBrief;
        Picture picture;
    };

    // host + dir [+ "<2w>x<2h>/"] + filepath + filename; the host alone when dir is empty.
    static QString setImageUrl(const QString &host, const QString &dir, const QString &filePath,
                               const QString &fileName, const QSizeF &size);
    static QString setImageUrl(const QJsonValue &picture, const QSizeF &size);

    static int intValue(const QJsonValue &value);
    static int intValue(const QJsonValue &value, int defaultValue);

    static void favouriteText(const ArticleFavourite &article, const QString &templateId,
                              ResultBlock resultBlock);
    static void favouritePhotos(const PhotosFavourite &photos, ResultBlock resultBlock);
    static void favouriteVideo(const VideoFavourite &video, ResultBlock resultBlock);
    static void removeFavourite(const QString &relationId, const QString &type,
                                ResultBlock resultBlock);

    static bool hasChatModule();

private:
    static void sendFavourite(const QJsonObject &fields, ResultBlock resultBlock);
};
