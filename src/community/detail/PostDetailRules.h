#pragma once

#include "community/common/SignInFacts.h"
#include "community/detail/commentModel.h"
#include "community/detail/zanModel.h"

#include "shell/ScreenInterfaces.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class helpDetailData;

// What the post detail decides without views: who may delete, what a menu choice does, how a
// like tap changes the buttons and counts, where a comment or reply written through the comment
// sheet belongs, what a report and the picture viewer are given.
namespace community::detail {

// The post menu offers the delete to a signed-in author or manager.
bool isMe(const SignInFacts &facts, const QString &authorId);
QStringList postMenuTitles(bool isMe);
QStringList commentMenuTitles();

enum class MenuChoice { Nothing, Share, ConfirmDelete, ReportPost, ReportComment };
MenuChoice postMenuChoice(int index, bool isMe);
MenuChoice commentMenuChoice(int index);

// The index of the like `memberId` gave, or -1 (also for an empty member id).
int likeIndexOf(const QList<zanModel> &likes, const QString &memberId);

// A tap on either like button of the post: both buttons' state afterwards, the count shown and
// the request it sends. Likes are optimistic: nothing of this is undone by the server's answer.
struct PostLikeTap {
    bool selected { false };
    qint64 count { 0 };
    bool add { false }; // add a like, else remove it
};
PostLikeTap tapPostLike(bool senderSelected, bool memberInList, qint64 count);

// A tap on a comment's like button, from its state and count ("%ld", never below 0).
struct CommentLikeTap {
    bool selected { false };
    QString count;
    bool add { false };
};
CommentLikeTap tapCommentLike(bool selected, const QString &jointNum);

// Whether a comment or reply object of the comment sheet belongs to the post: its "cid" names
// the post, or it carries none.
bool belongsToPost(const QJsonObject &object, const QString &postId);

// What a new comment does to a post holding `held` comments: nothing (another post's), a row
// added at the end, or the post's first comments asked again (10 or more held).
enum class CommentMerge { Ignore, Append, Refetch };
CommentMerge mergeComment(const QJsonObject &comment, const QString &postId, qsizetype held);

// The row of the comment a new reply joins: the comment whose id is the reply's "commentFid",
// or, for a reply without one, the row in "pathKey". None for another post's reply or a row
// outside the list.
std::optional<int> replyRow(const QJsonObject &reply, const QString &postId, const QList<commentModel> &comments,
                            const QString &pathKey);

// The member's own like after the server accepted it: the avatar from the stored parts of the
// signed-in member, the rest from the reply's "data" when it is an object.
zanModel ownLike(const QJsonValue &data);

// The report form's fields: the post (kind 0) or one of its comments (kind 1), each naming its
// author as the reported member.
ReportScreen postReport(const helpDetailData &post);
ReportScreen commentReport(const helpDetailData &post, const commentModel &comment);

// The addresses of the post's pictures for the viewer: the four parts joined, no size segment.
QStringList pictureAddresses(const helpDetailData &post);

// The share brief: "分享自 <app name> 客户端".
QString shareBrief();

} // namespace community::detail
