#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <optional>

// One picture of an article: its address in four parts.
class MediaModel {
public:
    QString host;
    QString dir;
    QString filepath;
    QString filename; // cut before the first "?"
    QString isOutLink; // "1": hosted outside the picture service (no size segment)
    QString brief;
    QString vodurl;
    // Position of the picture in the article's normalImgArray; -1 for a picture that is not
    // listed there.
    int imageIndex { -1 };

    // host + dir + filepath + filename.
    QString address() const { return host + dir + filepath + filename; }
    // A picture built from a dictionary's "host", "dir", "filepath" and "filename".
    static MediaModel fromAddressParts(const QJsonObject &parts);
};

class OptionsData {
public:
    QString idStr;
    QString titleStr;
    int voteNum { 0 };
};

// An inline vote, filled by the page builder.
class VoteData {
public:
    QString idStr;
    QString titleStr;
    QString briefStr;
    QString timeStr;
    QString imageUrl;
    QString optionType;
    QString isUserlogin;
    QString linkStr;
    QList<OptionsData> chooseArray;
    QString littleImageUrl;
    QString largeImageUrl;
    QString statusFlag;
    int maxOptionNum { 0 };
    int totalVote { 0 };
    int totalVotePeopleNum { 0 };

    // Fills the vote from a "vote_" media entry.
    void fill(const QJsonObject &entry);
};

// One article from the content server's detail reply. Screens share one as a
// std::shared_ptr<ContextModel>.
class ContextModel {
public:
    QString ridStr;
    QString contentBrief;
    QString listHost;
    QString listDir;
    QString listFilepath;
    QString listFilename;
    QString columnName;
    QString title;
    QString time;
    QString source;
    QString contentUrl;
    QString contentId;
    QString module;
    QString bundle;
    QString iscomment;
    QString commNum;
    QString htmlContent;
    QString htmlPageContent;
    // The media entries by marker key ("tuji_", "videolink_", "livmedia_", "vote_"), as sent.
    QJsonObject mediaDic;
    // The "pic_" entries of "contentImages" without an id, by key.
    std::map<QString, MediaModel> pictureMedia;
    QStringList normalImgArray;
    // The detail object as received; absent when the reply had none.
    std::optional<QJsonObject> dataDic;
    QString id_;
    VoteData voteData;

    // Fills the model from the `data` of a detail reply. Keys absent or null leave their field;
    // values of the wrong kind are skipped. A later call rebuilds the picture list.
    void modelWithDict(const QJsonValue &detail);

    // The media entry of a key ("pic_" keys are in pictureMedia), or an empty object.
    QJsonObject mediaEntry(const QString &key) const { return mediaDic.value(key).toObject(); }
    const MediaModel *picture(const QString &key) const;
    // The position in normalImgArray a "pic_" key stands for: the picture's own position when
    // the key is known, otherwise the number after the first "pic_" (0 without one).
    int imageIndexForKey(const QString &key) const;

    // An instant (seconds since 1970) as "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static QString Time(const QJsonValue &seconds);
    // Removes the "&nbsp;" entities that follow paragraph openings.
    static QString cleaned(const QString &html);
};
