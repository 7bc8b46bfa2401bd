#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

// One picture of an image set, from one element of the detail reply's "tujiPics".
class DetailsImage {
public:
    QString IdString;
    QString filePathSring; // "pic"."filepath"
    QString hostSring;     // "pic"."host"
    QString dirString;
    QString fileString;
    QString nameString; // "title"
    QString briefString;
    std::optional<QString> expandId;
    QString tujiId;
    QString materialId;
    std::optional<QString> orderId;
    QString imageInfo;
    QString contentId;
    std::optional<QString> tnumbName, status, isCover, totalVisit, contentUrl, bundleId, moduleId, titleStr;
    QString rid; // the owning set's rid
    std::optional<int> numIndex;

    // Null or absent keys leave their fields as they are; "pic" is read only when it is an object.
    void modelWithDic(const QJsonObject &dic);
};

// One image set: the `data` object of a "tuji" detail reply.
class DetailsImageModel {
public:
    QString IdString;
    std::optional<QString> filePathSring, hostSring, dirString, fileString;
    QString nameString;
    QString briefString;
    QString bundleString; // "bundle_id"
    QString moduleString; // "contentType"
    std::optional<QString> structid, siteId, expandId;
    QString columnId;
    std::optional<QString> columnName, contentFromId, shareNumStr, appId, appName, keyWord, keyWordUnicode;
    QString commentNum;
    QString rid;
    QString contentUrl;
    QString iscomment; // "commentOpen": comments open when its integer value is not 0
    std::optional<int> numIndex;
    QList<std::shared_ptr<DetailsImage>> dataArray;

    // Appends the pictures to dataArray; each carries the set's rid.
    void modelWithDic(const QJsonObject &dic);
    bool commentsOpen() const { return iscomment.toInt() != 0; }
};

// One video: the `data` object of a "livmedia" detail reply.
class DetailsVodModel {
public:
    QString mdlId;
    QString mdlSource;
    QString mdlBundle_id;
    QString mdlModule_id;
    QString mdlContentUrl;
    QString mdlTitle;
    QString mdlBrief;
    QString mdlPicHost, mdlPicDir, mdlPicFilePath, mdlPicFileName;
    QString mdlVodHost, mdlVodDir, mdlVodFilePath, mdlVodFileName;
    QString mdlIs_Have_Video;
    QString mdlCreate_time;
    QString mdlColumn_name;
    QString mdlIsComment;
    QString mdlRid;
    QString mdlCommenNum;

    // Overwrites, key by key, only the fields the reply carries.
    void modelWithDic(const QJsonObject &dic);
};
