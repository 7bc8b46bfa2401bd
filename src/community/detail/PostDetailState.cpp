/*
 * Holds a post's detail and drives its loading. The paged list calls pageRequest and applyPage:
 * the first page fills the post and replaces the comment rows with those it carried, and later
 * pages append comments. Like taps change the held count or comment record at once and hand a
 * request to the like queue; only an accepted post like then edits the post's likers, through
 * likeAccepted. Comments and replies from the comment sheet are merged into the same rows, or
 * start a separate reload of the first comments when ten or more are held. Every outcome the
 * screen must show reaches it through optional hooks, each checked before it is called.
 */
#include "community/detail/PostDetailState.h"

#include "community/common/CommunityAddress.h"
#include "community/common/SignInFacts.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>

#include <utility>

using namespace community;

namespace {

// The comments of a list of comment objects; entries that are not objects are left out.
QList<commentModel> commentsIn(const QJsonArray &entries)
{
    QList<commentModel> comments;
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        commentModel comment;
        comment.modelWithDictionary(entry.toObject());
        comments.append(comment);
    }
    return comments;
}

} // namespace

PostDetailState::PostDetailState(QString textId, Hooks hooks)
    : m_textId(std::move(textId)),
      m_hooks(std::move(hooks)),
      m_list([this](int from) { return pageRequest(from); },
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); }),
      m_likes({ [this] {
                   // Hooks are optional, and each is called only when set.
                   if (m_hooks.networkError)
                       m_hooks.networkError();
               },
                [this](const QString &message) { notice(message); },
                [this](const LikeQueue::Like &like, const QJsonValue &data) { likeAccepted(like, data); } })
{
    // The list draws its rows from m_comments, so the edits made here through replace, append,
    // edit and change are what the table shows.
    m_list.setRows(&m_comments);
    PagedLoader &loader = m_list.loader();
    // Every load asks the server: a post is never shown from a stored copy.
    loader.cache = PagedLoader::Cache::None;
    // The loader learns whether content is on screen from m_showsPost, which only applyPost sets.
    loader.showsContent = [this] { return m_showsPost; };
    loader.onServerError = [this](qint64, const QString &msg) { notice(msg); };
}

QString PostDetailState::memberToken()
{
    // Signed out, the token is empty even if one is still stored.
    if (!SignInFacts::current().signedIn)
        return QString();
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

void PostDetailState::notice(const QString &message) const
{
    if (m_hooks.notice)
        m_hooks.notice(message);
}

// The post's pages

PagedLoader::Request PostDetailState::pageRequest(int from) const
{
    PagedLoader::Request request;
    // The first page counts as one item (the post), so a next page is never asked from 0; it
    // starts after the comments held, the merged ones included.
    const CommunityAddress::Result address = from == 0
        ? CommunityAddress::postDetail(m_textId, memberToken())
        : CommunityAddress::postComments(m_textId, m_comments.size(), memberToken());
    request.address = address.url;
    return request;
}

std::optional<int> PostDetailState::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // Anything but a next page, such as a first load or a reload, is taken as the post.
    return source == PagedLoader::Source::NextPage ? applyComments(data) : applyPost(data);
}

std::optional<int> PostDetailState::applyPost(const QJsonValue &data)
{
    // A page that is not an object leaves the state unchanged and returns no count.
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject post = data.toObject();
    m_showsPost = true;
    m_authorId = platform::json::textOrEmpty(post.value(QStringLiteral("memberId")));
    m_post.detailModelWithDictionary(post);
    m_likeCount = platform::json::integerValue(m_post.mdlJointNum);
    if (m_hooks.postArrived)
        m_hooks.postArrived(platform::json::textOrEmpty(post.value(QStringLiteral("sectionName"))));
    // The post's comments are moved out of m_post into the rows, leaving mdlCommentArray empty.
    // The 1 returned counts the post as the page's only item.
    m_comments.replace(std::exchange(m_post.mdlCommentArray, {}));
    return 1;
}

std::optional<int> PostDetailState::applyComments(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    const QList<commentModel> page = commentsIn(data.toArray());
    m_comments.append(page);
    // Returns only the number of entries that were objects, so skipped entries do not count toward
    // the page.
    return int(page.size());
}

int PostDetailState::rowOfComment(const QString &commentId) const
{
    // Returns -1 when no row has the id.
    return int(m_comments.indexOf([&commentId](const commentModel &comment) { return comment.mdlId == commentId; }));
}

// Likes

bool PostDetailState::memberLikes() const
{
    const SignInFacts facts = SignInFacts::current();
    return facts.signedIn && detail::likeIndexOf(m_post.mdlJointArray, facts.memberId) >= 0;
}

detail::PostLikeTap PostDetailState::likePost(bool shownSelected)
{
    // Membership is checked against the likers held, which change only when likeAccepted runs
    // after the server's answer.
    const bool inList = detail::likeIndexOf(m_post.mdlJointArray, SignInFacts::current().memberId) >= 0;
    const detail::PostLikeTap tap = detail::tapPostLike(shownSelected, inList, m_likeCount);
    // The shown count is kept here, so the next tap starts from it and not from mdlJointNum.
    m_likeCount = tap.count;
    m_likes.send({ tap.add, false, m_textId });
    return tap;
}

// The comment's record keeps its like state with its count, so a row drawn again (scrolled or
// reloaded) shows what the tap did.
std::optional<detail::CommentLikeTap> PostDetailState::likeComment(const QString &commentId)
{
    const int row = rowOfComment(commentId);
    if (row < 0)
        return std::nullopt;
    const commentModel &comment = m_comments.at(row);
    // mdlIsJoint is read as a bool and written back as "1" or "0".
    const detail::CommentLikeTap tap = detail::tapCommentLike(platform::json::boolValue(comment.mdlIsJoint), comment.mdlJointNum);
    m_comments.edit(row, [&tap](commentModel &liked) {
        liked.mdlJointNum = tap.count;
        liked.mdlIsJoint = tap.selected ? QStringLiteral("1") : QStringLiteral("0");
    });
    m_likes.send({ tap.add, true, commentId });
    return tap;
}

void PostDetailState::likeAccepted(const LikeQueue::Like &like, const QJsonValue &data)
{
    // A comment like already changed its record at the tap, so nothing more is done.
    if (like.onComment)
        return;
    if (like.add) {
        m_post.mdlJointArray.append(detail::ownLike(data));
    } else {
        // A removal takes out the signed-in member's first like. If none is found, the list is
        // unchanged but likersChanged is still called.
        const int index = detail::likeIndexOf(m_post.mdlJointArray, SignInFacts::current().memberId);
        if (index >= 0)
            m_post.mdlJointArray.removeAt(index);
    }
    if (m_hooks.likersChanged)
        m_hooks.likersChanged();
}

// Comments and replies written through the comment sheet

void PostDetailState::mergeComment(const QJsonObject &comment)
{
    // The decision uses the rows held now, so the tenth merged comment is appended and the next
    // one starts a refetch.
    switch (detail::mergeComment(comment, m_textId, m_comments.size())) {
    case detail::CommentMerge::Ignore:
        return;
    case detail::CommentMerge::Refetch:
        refetchComments();
        return;
    case detail::CommentMerge::Append: {
        commentModel model;
        model.modelWithDictionary(comment);
        m_comments.append(model);
        return;
    }
    }
}

void PostDetailState::mergeReply(const QJsonObject &reply, const QString &pathKey)
{
    const std::optional<int> row = detail::replyRow(reply, m_textId, m_comments.rows(), pathKey);
    if (!row)
        return;
    replyCommentModel model;
    model.modelWithDictionary(reply);
    // The reply joins that comment's replies, and its reply count is read as an integer and raised
    // by one, so "4" becomes "5".
    m_comments.change([&](QList<commentModel> &comments) {
        commentModel &comment = comments[*row];
        comment.mdlReplyDataArray.append(model);
        comment.mdlCommentNum = QString::number(platform::json::integerValue(comment.mdlCommentNum) + 1);
    });
}

void PostDetailState::refetchComments()
{
    const CommunityAddress::Result address = CommunityAddress::postDetail(m_textId, memberToken());
    // An invalid address sends nothing and calls no hook.
    if (!address.isValid())
        return;
    if (m_hooks.refetching)
        m_hooks.refetching(true);
    // The handle is kept in m_commentsAgain, and a further refetch assigns over it.
    m_commentsAgain = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) { refetched(reply, error); });
}

void PostDetailState::refetched(const ReplyEnvelope &reply, const HttpError &error)
{
    // refetching(false) comes first, so the screen's indicator ends whatever the answer is.
    if (m_hooks.refetching)
        m_hooks.refetching(false);
    if (!LikeQueue::accepted(
            reply, error, [] { platform::Log::line(QStringLiteral("请求数据失败")); },
            [this](const QString &message) { notice(message); }))
        return;
    if (!reply.data.isObject()) {
        platform::Log::line(QStringLiteral("返回赞数据格式错误"));
        return;
    }
    const QJsonValue comments = reply.data.toObject().value(QStringLiteral("comment"));
    // refetched is told before the rows change. It gets false when "comment" is missing or not an
    // array, and then the rows stay as they were.
    if (m_hooks.refetched)
        m_hooks.refetched(comments.isArray());
    if (comments.isArray())
        m_comments.replace(commentsIn(comments.toArray()));
}

// The delete

void PostDetailState::deletePost()
{
    // The handle is held in m_deleteRequest, and the outcome passes straight to the deleteAnswered
    // hook.
    m_deleteRequest = community::sendPostDelete(m_textId, [this](const DeleteOutcome &outcome) {
        if (m_hooks.deleteAnswered)
            m_hooks.deleteAnswered(outcome);
    });
}
