/*
 * Computes the post detail's decisions from their arguments alone, except ownLike, which also
 * reads the signed-in member's stored avatar parts, and shareBrief, which also reads the app's
 * name. Menu titles and menu choices are paired by position: postMenuTitles lists the entries
 * whose indexes postMenuChoice maps back, so the two must change together. Like taps return the
 * new button state, the count and the request direction. Comment and reply placement checks "cid"
 * before any lookup, and the report and picture helpers only copy post fields.
 */
#include "community/detail/PostDetailRules.h"

#include "community/detail/helpDetailData.h"

#include "platform/device/AppInfo.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

#include <algorithm>

namespace community::detail {

bool isMe(const SignInFacts &facts, const QString &authorId)
{
    // A manager counts as the author, so a manager is offered the delete on any post. Signed out,
    // nobody is.
    return facts.signedIn && (facts.memberId == authorId || facts.isManager);
}

QStringList postMenuTitles(bool isMe)
{
    if (isMe)
        return { QStringLiteral("分享帖子"), QStringLiteral("删除帖子"), QStringLiteral("举报帖子"), QStringLiteral("取消") };
    return { QStringLiteral("分享帖子"), QStringLiteral("举报帖子"), QStringLiteral("取消") };
}

QStringList commentMenuTitles()
{
    return { QStringLiteral("举报"), QStringLiteral("取消") };
}

MenuChoice postMenuChoice(int index, bool isMe)
{
    if (index == 0)
        return MenuChoice::Share;
    // With isMe the menu is share, delete, report, cancel, so index 3 (cancel) falls to Nothing.
    // Without it, index 2 is cancel.
    if (isMe) {
        if (index == 1)
            return MenuChoice::ConfirmDelete;
        if (index == 2)
            return MenuChoice::ReportPost;
        return MenuChoice::Nothing;
    }
    return index == 1 ? MenuChoice::ReportPost : MenuChoice::Nothing;
}

MenuChoice commentMenuChoice(int index)
{
    return index == 0 ? MenuChoice::ReportComment : MenuChoice::Nothing;
}

int likeIndexOf(const QList<zanModel> &likes, const QString &memberId)
{
    // An empty id returns -1 at once, so a signed-out member never matches a like whose member id
    // is also empty.
    if (memberId.isEmpty())
        return -1;
    for (int i = 0; i < likes.size(); ++i) {
        if (likes.at(i).mdlMemberId == memberId)
            return i;
    }
    return -1;
}

PostLikeTap tapPostLike(bool senderSelected, bool memberInList, qint64 count)
{
    PostLikeTap tap;
    tap.selected = !senderSelected;
    // The removal wins whenever the member is already listed, even if the button showed
    // unselected. For example, senderSelected false, memberInList true and count 5 give selected
    // false, count 4, add false. Otherwise an unselected button adds, so 5 becomes 6.
    if (memberInList || !tap.selected) {
        tap.selected = false;
        // The count never drops below 0, so a removal from 0 stays 0.
        tap.count = std::max<qint64>(0, count - 1);
        tap.add = false;
        return tap;
    }
    tap.count = count + 1;
    tap.add = true;
    return tap;
}

CommentLikeTap tapCommentLike(bool selected, const QString &jointNum)
{
    CommentLikeTap tap;
    tap.selected = !selected;
    // jointNum "3" with selected false gives "4" and add true; with selected true it gives "2" and
    // add false.
    const qint64 count = platform::json::integerValue(jointNum);
    tap.count = QString::number(tap.selected ? count + 1 : std::max<qint64>(0, count - 1));
    tap.add = tap.selected;
    return tap;
}

bool belongsToPost(const QJsonObject &object, const QString &postId)
{
    const QJsonValue cid = object.value(QStringLiteral("cid"));
    // An object with no "cid" is taken as this post's own, so it is merged rather than ignored.
    return !platform::json::hasValue(cid) || platform::json::text(cid) == postId;
}

CommentMerge mergeComment(const QJsonObject &comment, const QString &postId, qsizetype held)
{
    if (!belongsToPost(comment, postId))
        return CommentMerge::Ignore;
    // With 9 comments held, the new one becomes the tenth row. With 10 or more held, the list is
    // asked again instead.
    return held >= 10 ? CommentMerge::Refetch : CommentMerge::Append;
}

std::optional<int> replyRow(const QJsonObject &reply, const QString &postId, const QList<commentModel> &comments,
                            const QString &pathKey)
{
    if (!belongsToPost(reply, postId))
        return std::nullopt;
    const QJsonValue parent = reply.value(QStringLiteral("commentFid"));
    // A "commentFid" is matched by id only. If no comment has that id, the reply is dropped and
    // pathKey is never consulted.
    if (platform::json::hasValue(parent)) {
        const QString id = platform::json::text(parent);
        for (int row = 0; row < comments.size(); ++row) {
            if (comments.at(row).mdlId == id)
                return row;
        }
        return std::nullopt;
    }
    // With three comments, pathKey "2" gives row 2, while "3" or "-1" gives none.
    const qint64 row = platform::json::integerValue(pathKey);
    if (row < 0 || row >= comments.size())
        return std::nullopt;
    return int(row);
}

zanModel ownLike(const QJsonValue &data)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    zanModel like;
    like.mdlMemberAvatar.mdlHost = defaults.stringForKey(QStringLiteral("host"));
    like.mdlMemberAvatar.mdlDir = defaults.stringForKey(QStringLiteral("dir"));
    like.mdlMemberAvatar.mdlFileName = defaults.stringForKey(QStringLiteral("filename"));
    like.mdlMemberAvatar.mdlFilePath = defaults.stringForKey(QStringLiteral("filepath"));
    // The avatar parts are set before this check, so even a like built without data carries the
    // stored avatar.
    if (!data.isObject())
        return like;
    const QJsonObject object = data.toObject();
    // Numeric fields are read as integers and written back as decimal text.
    const auto number = [&object](const char *key) {
        return QString::number(platform::json::integerValue(object.value(QLatin1String(key))));
    };
    like.mdlCid = number("cid");
    like.mdlJointType = platform::json::textOrEmpty(object.value(QStringLiteral("jointType")));
    like.mdlMemberId = number("memberId");
    like.mdlCreateTime = platform::json::textOrEmpty(object.value(QStringLiteral("createTime")));
    like.mdlId = number("id");
    return like;
}

ReportScreen postReport(const helpDetailData &post)
{
    return ReportScreen()
        .setReportTypeEnum(0)
        .setRelationId(post.mdlId)
        .setRelationContent(post.mdlContent)
        .setReportedUname(post.mdlMemberName)
        .setReportedUid(post.mdlMemberId);
}

ReportScreen commentReport(const helpDetailData &post, const commentModel &comment)
{
    return ReportScreen()
        .setReportTypeEnum(1)
        .setRelationId(comment.mdlId)
        .setRelationContent(post.mdlContent)
        .setRelationComment(comment.mdlContent)
        .setReportedUname(comment.mdlMemberName)
        .setReportedUid(comment.mdlMemberId);
}

QStringList pictureAddresses(const helpDetailData &post)
{
    QStringList addresses;
    for (const ImageModel &picture : post.mdlContentImageArray)
        addresses << picture.mdlHost + picture.mdlDir + picture.mdlFilePath + picture.mdlFileName;
    return addresses;
}

QString shareBrief()
{
    return QStringLiteral("分享自 %1 客户端").arg(platform::AppInfo::current().displayName());
}

} // namespace community::detail
