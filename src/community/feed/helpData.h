#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// A post in a feed; also one entry of a member's related-to-me list.
class helpData {
public:
    // Fills the fields from a feed post object.
    void modelWithDictionary(const QJsonObject &post);
    // Fills the fields from one related-to-me entry ("type" "comment", "reply" or a like).
    void readRelatedToMeEntry(const QJsonObject &entry);

    // A copy of the whole "data" object of the reply page the post arrived in (set by the feeds).
    QJsonObject sqData;
    QJsonObject sqUserImage;
    QString sqUserImageString;
    QString sqUserNameString;
    QString sqUserIdString;
    QString sqUserLocation;
    QString sqUserPostBrief;
    QString sqTextModule;
    QString sqTextModuleId;
    QString sqTextId;
    QString sqTextZanCount;
    QString sqTextCommentCount;
    QJsonArray sqTextPicArray;
    QJsonArray sqTextCommentArray;
    std::optional<QString> sqTextTime;
    QString aboutMeType;
    QString sqIsJoint;
};
