#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <mutex>
#include <optional>

namespace server {

struct ServerRequest;

// The community of the sample server: sections, and posts with their comments, replies and
// likes. Seeded on first use from data/community/ (community.json, sections.json, posts.json and
// members.json, the neighbours who are not app members) and member/members.json (the members who
// sign in), then changed by what the app posts. Replies are built in the community API's object
// formats; counts come from what is stored, and "is_joint" is 1 only for the viewer's own likes.
// Every access takes the store's lock.
class CommunityStore {
public:
    enum class Order {
        LastReply, // by the latest comment or reply, else the creation
        Newest,    // by creation
    };
    static constexpr qsizetype PageSize = 10;

    struct Member {
        qint64 id { 0 };
        QString name;
        QJsonObject avatar;
        bool mayDeleteAnyPost { false };
    };

    // A refusal ({"code": code, "msg": msg}) or the data of a success.
    struct Outcome {
        int code { 0 };
        QString msg;
        QJsonValue data;
    };

    void seedIfNeeded(const ServerRequest &request);
    // Back to the fixtures at the next request.
    void clear();

    // The member a token belongs to; none for an empty or unknown token.
    std::optional<Member> memberByToken(const QString &token) const;
    // A member the member store knows by `token` beyond the fixtures (signed up, or signed in
    // through a social platform): known to the community by that token from now on.
    void learnMember(const QString &token, const QJsonObject &record);

    // One feed page: {"background", "avatar", "name", "seekhelpTotal", "content": posts}.
    QJsonObject feedPage(Order order, std::optional<qint64> sectionId, qsizetype start,
                         std::optional<qint64> viewer) const;
    // The post in detail (first PageSize comments, every like); none when there is no such post.
    std::optional<QJsonObject> postDetail(qint64 postId, std::optional<qint64> viewer) const;
    std::optional<QJsonArray> comments(qint64 postId, qsizetype start, qsizetype count,
                                       std::optional<qint64> viewer) const;
    QJsonArray sections() const;

    // A comment on the post, or a reply to one of its comments.
    Outcome addComment(const Member &author, qint64 postId, std::optional<qint64> replyTo,
                       const QString &content, const QString &location);
    // A like of a post ("main") or of a comment ("vice").
    Outcome addLike(const Member &member, bool onComment, qint64 contentId);
    Outcome removeLike(const Member &member, bool onComment, qint64 contentId);
    // Only the author or a member who may delete any post.
    Outcome deletePost(const Member &member, qint64 postId);

    // What a member sends to create a post; pictures are the PNG (or other picture) bytes in
    // the order of their parts.
    struct NewPost {
        QString content;
        QString sectionId; // "" for no section
        QString location;
        std::optional<double> longitude;
        std::optional<double> latitude;
        QList<QByteArray> pictures;
    };
    // The new post leads both feed orders and its section; answers it as the feeds show it.
    // Its pictures are served at `pictureBase` + "<post id>/<n>.png" (a size segment before the
    // post id is allowed, as the cells write it).
    Outcome createPost(const Member &author, const NewPost &post, const QString &pictureBase);
    // The stored bytes of a post's picture; none for an unknown post or index.
    std::optional<QByteArray> picture(qint64 postId, qsizetype index) const;

    // Whether the member is known to the community (an app member or a neighbour).
    bool hasMember(qint64 memberId) const;
    // A member's timeline from the `start`th of their posts, comments and likes (newest first),
    // at most `count` of them, as days: {"content": [{"formatTime": {"year", "month", "day"},
    // "data": {"seekhelp", "comment", "joint"}}], "count": the entries the page took}. A day
    // holds the page's posts of that day and at most two of its comments and of its likes, each
    // group with "more", the day's total of its kind; a day cut by the page's end goes on in the
    // next page.
    QJsonObject timeline(qint64 memberId, qsizetype start, qsizetype count) const;
    // All of a member's posts ("seekhelp"), comments ("comment") or likes ("joint"), newest
    // first, of one day ("yyyy-MM-dd") when `day` is not empty; none for another type.
    std::optional<QJsonArray> timelineMore(qint64 memberId, const QString &type, const QString &day,
                                           qsizetype start, qsizetype count) const;
    // Others' comments, replies and likes on the member's posts since the member last cleared
    // them, newest first.
    QJsonArray relatedTo(qint64 memberId, qsizetype start, qsizetype count) const;
    qsizetype relatedCount(qint64 memberId) const;
    void clearRelated(qint64 memberId);
    // The member's header background: answers {"background": picture}, served at
    // `pictureBase` + "background/<member id>/<n>.png".
    Outcome setBackground(const Member &member, const QByteArray &bytes, const QString &pictureBase);
    // The member's background picture object, or null.
    QJsonValue background(qint64 memberId) const;
    std::optional<QByteArray> backgroundBytes(qint64 memberId, qsizetype version) const;

private:
    struct Like {
        qint64 id { 0 };
        qint64 memberId { 0 };
        QString createTime;
    };
    struct Reply {
        qint64 id { 0 };
        qint64 memberId { 0 };
        QString content;
        QString createTime;
    };
    struct Comment {
        qint64 id { 0 };
        qint64 memberId { 0 };
        QString content;
        QString createTime;
        QString location;
        QList<Reply> replies;
        QList<Like> likes;
    };
    struct Post {
        qint64 id { 0 };
        qint64 memberId { 0 };
        qint64 sectionId { 0 };
        QString location;
        QString createTime;
        QString content;
        qint64 shareNum { 0 };
        QJsonArray pictures;
        QList<QByteArray> pictureBytes; // of a post created here, in the order of "pictures"
        QList<Comment> comments;
        QList<Like> likes;
        qint64 activity { 0 }; // larger is a later comment or reply
        qint64 created { 0 };  // larger is a later post created here; 0 for the fixtures'
        std::optional<double> longitude;
        std::optional<double> latitude;
    };

    // One of a member's timeline entries.
    struct Activity {
        QString type; // "seekhelp", "comment" or "joint"
        QString createTime;
        qint64 id { 0 };
        QJsonObject object;
    };
    // Newest first.
    QList<Activity> activities(qint64 memberId) const;
    struct Related {
        QString createTime;
        qint64 id { 0 };
        QJsonObject object;
    };
    QList<Related> related(qint64 memberId) const;
    struct Background {
        QByteArray bytes;
        QJsonObject picture;
        qsizetype version { 0 };
    };

    void seed(const ServerRequest &request);
    const Post *findPost(qint64 postId) const;
    Post *findPost(qint64 postId);
    Comment *findComment(qint64 commentId);
    QList<Like> *likesOf(bool onComment, qint64 contentId);
    QList<const Post *> ordered(Order order, std::optional<qint64> sectionId) const;

    QJsonObject memberFields(qint64 memberId) const;
    QString sectionName(qint64 sectionId) const;
    QJsonObject likeObject(const Like &like, qint64 contentId, bool onComment) const;
    QJsonObject replyObject(const Reply &reply, qint64 postId, qint64 commentId) const;
    QJsonObject commentObject(const Comment &comment, qint64 postId, std::optional<qint64> viewer) const;
    QJsonObject postObject(const Post &post, qsizetype commentCount, std::optional<qint64> viewer) const;

    mutable std::mutex m_mutex;
    bool m_seeded { false };
    QJsonObject m_community;
    QJsonArray m_sections;
    QHash<qint64, Member> m_members;
    QHash<QString, qint64> m_tokens;
    QList<Post> m_posts;
    QHash<qint64, qint64> m_relatedClearedBefore; // member -> ids below this are cleared
    QHash<qint64, Background> m_backgrounds;
    qint64 m_nextId { 1 };
    qint64 m_nextActivity { 1 };
    qint64 m_nextCreated { 1 };
};

} // namespace server
