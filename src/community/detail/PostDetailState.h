#pragma once

#include "community/common/LikeQueue.h"
#include "community/common/PostDeletion.h"
#include "community/detail/PostDetailRules.h"
#include "community/detail/commentModel.h"
#include "community/detail/helpDetailData.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "core/net/RequestHandle.h"

#include "platform/tables/TableRows.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

// What a post's detail holds, without its views: the post as its page brought it, its comments
// (the rows of the detail table's third section), the like counts, and the delete. The post is
// the first page of the paged list and further comments its next pages; comments and replies the
// member wrote through the comment sheet are merged in. Likes are optimistic: the state changes at
// the tap, and only an accepted like of the post changes its likers. The detail screen binds the
// list to its table and answers the hooks with its views.
class PostDetailState {
public:
    static constexpr int kCommentsSection = 2;

    struct Hooks {
        // A post page has filled the post, before its comments replace those held.
        std::function<void(const QString &sectionName)> postArrived;
        // A notice for the member: a refused page, like or comments' reload.
        std::function<void(const QString &message)> notice;
        // A like's transfer failed.
        std::function<void()> networkError;
        // An accepted like of the post changed its likers.
        std::function<void()> likersChanged;
        // The comments asked again: on their way (true), answered (false).
        std::function<void(bool asking)> refetching;
        // The comments asked again were answered with the post: the table shows it again; when
        // the answer held no comment list, the rows stay and the table is drawn again.
        std::function<void(bool withComments)> refetched;
        // The post's delete ended.
        std::function<void(const community::DeleteOutcome &outcome)> deleteAnswered;
    };

    PostDetailState(QString textId, Hooks hooks);
    PostDetailState(const PostDetailState &) = delete;
    PostDetailState &operator=(const PostDetailState &) = delete;

    // The member's token while signed in, else "" (the requests then go without it).
    static QString memberToken();

    QString textId() const { return m_textId; }
    const helpDetailData &post() const { return m_post; }
    // The author's member id, from the post page.
    QString authorId() const { return m_authorId; }
    qint64 likeCount() const { return m_likeCount; }
    // Whether a post has been shown.
    bool showsPost() const { return m_showsPost; }
    // Whether the signed-in member's like is among the post's likes.
    bool memberLikes() const;
    ui::TableRows<commentModel> &comments() { return m_comments; }
    const QList<commentModel> &commentRows() const { return m_comments.rows(); }
    int rowOfComment(const QString &commentId) const;
    // The post first, then further comments.
    PagedTable &list() { return m_list; }

    // A tap on a like button of the post showing `shownSelected`: the count changes at once and
    // the like goes out.
    community::detail::PostLikeTap likePost(bool shownSelected);
    // A tap on the like of the comment with that id; nullopt when no comment has it any more.
    std::optional<community::detail::CommentLikeTap> likeComment(const QString &commentId);

    // A comment or a reply the member wrote through the comment sheet; a reply without a
    // "commentFid" joins the comment in row `pathKey`.
    void mergeComment(const QJsonObject &comment);
    void mergeReply(const QJsonObject &reply, const QString &pathKey);
    // Asks the post's first comments again; they replace those held, and nothing else changes.
    void refetchComments();

    // Sends the post's delete; its end reaches deleteAnswered.
    void deletePost();

private:
    PagedLoader::Request pageRequest(int from) const;
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);
    std::optional<int> applyPost(const QJsonValue &data);
    std::optional<int> applyComments(const QJsonValue &data);
    void refetched(const ReplyEnvelope &reply, const HttpError &error);
    void likeAccepted(const LikeQueue::Like &like, const QJsonValue &data);
    void notice(const QString &message) const;

    QString m_textId;
    Hooks m_hooks;
    helpDetailData m_post;
    ui::TableRows<commentModel> m_comments { kCommentsSection };
    QString m_authorId;
    qint64 m_likeCount { 0 };
    bool m_showsPost { false };
    PagedTable m_list;
    RequestHandle m_commentsAgain;
    LikeQueue m_likes;
    RequestHandle m_deleteRequest;
};
