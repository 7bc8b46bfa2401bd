#include "CommunityStore.h"
#include "MemberStore.h"
#include "RouteRegistry.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace server {
namespace {

// The community API on "/seekhelp" (the community base is the client API base + "/seekhelp"),
// over the community store of the server state. Failures answer the envelope with a non-zero
// code and a message, as the content server does.

CommunityStore &store(const ServerRequest &request, ServerState &state)
{
    CommunityStore &community = state.community();
    community.seedIfNeeded(request);
    // A member who signed up or signed in through a social platform after the seeding.
    const QString token = request.param(QStringLiteral("accessToken"));
    if (!token.isEmpty() && !community.memberByToken(token)) {
        if (const std::optional<QJsonObject> record = state.members().memberByToken(token))
            community.learnMember(token, *record);
    }
    return community;
}

std::optional<qint64> idParam(const QString &text)
{
    static const QRegularExpression s_id(QStringLiteral("^[0-9]{1,12}$"));
    if (!s_id.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// A missing, negative or unreadable value counts as 0.
qsizetype countParam(const ServerRequest &request, const QString &name, qsizetype fallback)
{
    bool isNumber = false;
    const qlonglong value = request.param(name).toLongLong(&isNumber);
    return isNumber && value >= 0 ? qsizetype(value) : fallback;
}

std::optional<qint64> viewerOf(const ServerRequest &request, const CommunityStore &community)
{
    const std::optional<CommunityStore::Member> member = community.memberByToken(request.param(QStringLiteral("accessToken")));
    return member ? std::optional<qint64>(member->id) : std::nullopt;
}

ServerReply answer(const CommunityStore::Outcome &outcome)
{
    return outcome.code == 0 ? ok(outcome.data) : error(outcome.code, outcome.msg);
}

// A feed page; "section_id" narrows it to a section ("" or an unknown id gives no posts).
ServerReply feed(ServerRequest &request, ServerState &state, CommunityStore::Order order)
{
    CommunityStore &community = store(request, state);
    std::optional<qint64> sectionId;
    if (request.query.contains(QStringLiteral("section_id"))) {
        sectionId = idParam(request.query.value(QStringLiteral("section_id")));
        if (!sectionId)
            sectionId = -1;
    }
    return ok(community.feedPage(order, sectionId, countParam(request, QStringLiteral("start"), 0),
                                 viewerOf(request, community)));
}

ServerReply likeRoute(ServerRequest &request, ServerState &state, bool add)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> member = community.memberByToken(request.param(QStringLiteral("accessToken")));
    if (!member)
        return error(1, QStringLiteral("请先登录"));
    const QString type = request.param(QStringLiteral("jointType"));
    const std::optional<qint64> contentId = idParam(request.param(QStringLiteral("contentId")));
    if ((type != QLatin1String("main") && type != QLatin1String("vice")) || !contentId)
        return error(4, QStringLiteral("参数错误"));
    const bool onComment = type == QLatin1String("vice");
    return answer(add ? community.addLike(*member, onComment, *contentId)
                      : community.removeLike(*member, onComment, *contentId));
}

std::optional<CommunityStore::Member> callerOf(const ServerRequest &request, const CommunityStore &community)
{
    return community.memberByToken(request.param(QStringLiteral("accessToken")));
}

// The relations kept by the follow routes in the state area "friendships": caller id -> friend
// id -> {"isFollowed", "isBlack", "remark"}.
bool follows(const QJsonObject &friendships, qint64 member, qint64 other)
{
    return friendships.value(QString::number(member)).toObject().value(QString::number(other)).toObject()
               .value(QStringLiteral("isFollowed")).toInt() == 1;
}

// What the member page's header shows of a member, and the viewer's relation to them.
void addMemberFacts(QJsonObject &data, const ServerRequest &request, ServerState &state, qint64 memberId,
                    std::optional<qint64> viewer)
{
    MemberStore &members = state.members();
    members.seedIfNeeded(request);
    const QString signature = members.memberById(memberId).value_or(QJsonObject()).value(QStringLiteral("signature")).toString();
    data.insert(QStringLiteral("signature"), signature.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(signature));
    const QJsonObject friendships = state.area(QStringLiteral("friendships"));
    qint64 followed = 0;
    qint64 fans = 0;
    for (auto it = friendships.begin(); it != friendships.end(); ++it) {
        const qint64 caller = it.key().toLongLong();
        if (caller == memberId) {
            const QJsonObject relations = it.value().toObject();
            for (auto relation = relations.begin(); relation != relations.end(); ++relation)
                followed += relation.value().toObject().value(QStringLiteral("isFollowed")).toInt() == 1 ? 1 : 0;
        } else if (follows(friendships, caller, memberId)) {
            ++fans;
        }
    }
    data.insert(QStringLiteral("friendNum"), QJsonObject { { QStringLiteral("followedNum"), followed },
                                                           { QStringLiteral("fansNum"), fans } });
    const QJsonObject relation = viewer
        ? friendships.value(QString::number(*viewer)).toObject().value(QString::number(memberId)).toObject()
        : QJsonObject();
    data.insert(QStringLiteral("friendship"),
                QJsonObject { { QStringLiteral("isFollowed"), viewer && follows(friendships, *viewer, memberId) ? 1 : 0 },
                              { QStringLiteral("isFans"), viewer && follows(friendships, memberId, *viewer) ? 1 : 0 },
                              { QStringLiteral("isBlack"), relation.value(QStringLiteral("isBlack")).toBool() ? 1 : 0 } });
}

} // namespace

// The home feed's first page by last reply: /seekhelp/{appId}/latest_comment.
BV_ROUTE("GET", "/seekhelp/([^/]+)/latest_comment")(ServerRequest &request, ServerState &state)
{
    return feed(request, state, CommunityStore::Order::LastReply);
}

// Pages by creation, of the home feed or of a section: /seekhelp/{appId}/seekhelp.
BV_ROUTE("GET", "/seekhelp/([^/]+)/seekhelp")(ServerRequest &request, ServerState &state)
{
    return feed(request, state, CommunityStore::Order::Newest);
}

BV_ROUTE("GET", "/seekhelp/section/list/([^/]+)")(ServerRequest &request, ServerState &state)
{
    return ok(store(request, state).sections());
}

// Ten comments of a post from "start" on (at most 50 with "count").
BV_ROUTE("GET", "/seekhelp/([^/]+)/comment")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<qint64> postId = idParam(request.pathParam(1));
    const qsizetype count = std::min<qsizetype>(countParam(request, QStringLiteral("count"), 10), 50);
    const std::optional<QJsonArray> comments = postId
        ? community.comments(*postId, countParam(request, QStringLiteral("start"), 0), count, viewerOf(request, community))
        : std::nullopt;
    if (!comments)
        return error(2, QStringLiteral("帖子不存在或已被删除"));
    return ok(*comments);
}

// /seekhelp/{appId}: the post in detail with "id=", else a page by last reply (with "start=" and
// "section_id=").
BV_ROUTE("GET", "/seekhelp/([^/]+)")(ServerRequest &request, ServerState &state)
{
    if (!request.query.contains(QStringLiteral("id")))
        return feed(request, state, CommunityStore::Order::LastReply);
    CommunityStore &community = store(request, state);
    const std::optional<qint64> postId = idParam(request.query.value(QStringLiteral("id")));
    const std::optional<QJsonObject> post = postId ? community.postDetail(*postId, viewerOf(request, community)) : std::nullopt;
    if (!post)
        return error(2, QStringLiteral("帖子不存在或已被删除"));
    return ok(*post);
}

// A comment ("commentType" "main") on the post "contentId", or a reply to the comment
// "commentFid"; answers the new object.
BV_ROUTE("POST", "/seekhelp/comment/create")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> member = community.memberByToken(request.param(QStringLiteral("accessToken")));
    if (!member)
        return error(-1, QStringLiteral("请先登录"));
    const QString content = request.param(QStringLiteral("content"));
    if (content.trimmed().isEmpty())
        return error(-1, QStringLiteral("评论内容不能为空"));
    const std::optional<qint64> postId = idParam(request.param(QStringLiteral("contentId")));
    if (!postId)
        return error(-1, QStringLiteral("帖子不存在或已被删除"));
    std::optional<qint64> replyTo;
    if (request.param(QStringLiteral("commentType")) != QLatin1String("main")) {
        replyTo = idParam(request.param(QStringLiteral("commentFid")));
        if (!replyTo)
            return error(-1, QStringLiteral("评论不存在或已被删除"));
    }
    return answer(community.addComment(*member, *postId, replyTo, content, request.param(QStringLiteral("location"))));
}

BV_ROUTE("POST", "/seekhelp/joint/create")(ServerRequest &request, ServerState &state)
{
    return likeRoute(request, state, true);
}

BV_ROUTE("POST", "/seekhelp/joint/delete")(ServerRequest &request, ServerState &state)
{
    return likeRoute(request, state, false);
}

// The token stands in the path: /seekhelp/delete/{postId}/{token}.
BV_ROUTE("GET", "/seekhelp/delete/([^/]+)/([^/]+)")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> member = community.memberByToken(request.pathParam(2));
    if (!member)
        return error(1, QStringLiteral("请先登录"));
    const std::optional<qint64> postId = idParam(request.pathParam(1));
    if (!postId)
        return error(2, QStringLiteral("帖子不存在或已被删除"));
    return answer(community.deletePost(*member, *postId));
}

// A new post, multipart: "accessToken", "sortId", "sectionId" ("" for none), "location",
// "content", "GPS_longitude" and "GPS_latitude" (both or neither), and the pictures as the file
// parts "photos[0]", "photos[1]", ... in that order; answers the new post.
BV_ROUTE("POST", "/seekhelp/create")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> member = community.memberByToken(request.param(QStringLiteral("accessToken")));
    if (!member)
        return error(1, QStringLiteral("请先登录"));
    CommunityStore::NewPost post;
    post.content = request.param(QStringLiteral("content"));
    post.sectionId = request.param(QStringLiteral("sectionId"));
    post.location = request.param(QStringLiteral("location"));
    bool longitudeRead = false;
    bool latitudeRead = false;
    const double longitude = request.param(QStringLiteral("GPS_longitude")).toDouble(&longitudeRead);
    const double latitude = request.param(QStringLiteral("GPS_latitude")).toDouble(&latitudeRead);
    if (longitudeRead && latitudeRead) {
        post.longitude = longitude;
        post.latitude = latitude;
    }
    static const QRegularExpression s_photo(QStringLiteral("^photos\\[([0-9]{1,4})\\]$"));
    QList<QPair<int, QByteArray>> photos;
    for (const UploadedFile &file : request.files) {
        const QRegularExpressionMatch match = s_photo.match(file.name);
        if (match.hasMatch())
            photos.append({ match.captured(1).toInt(), file.content });
    }
    std::sort(photos.begin(), photos.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, bytes] : std::as_const(photos))
        post.pictures.append(bytes);
    return answer(community.createPost(*member, post, request.baseUrl + QStringLiteral("/seekhelp/")));
}

// The pictures of posts created here, at any size segment the cells ask for:
// /seekhelp/picture/[WxH/]{postId}/{n}.png.
BV_ROUTE("GET", "/seekhelp/picture/(?:[0-9]*x[0-9]*/)?([0-9]{1,12})/([0-9]{1,4})\\.png")(ServerRequest &request, ServerState &state)
{
    const std::optional<QByteArray> picture = store(request, state).picture(request.pathParam(1).toLongLong(),
                                                                             request.pathParam(2).toInt());
    if (!picture)
        return ServerReply::httpError(404, QStringLiteral("no picture"));
    return ServerReply::raw(*picture, QStringLiteral("image/png"));
}

// A member's timeline ("memberId"; "start" and "count", 30 when absent, at most 50): the days,
// "count", the signed-in caller's new related-to-me items, and the member's signature,
// background, follow and fan counts and relation to the caller.
BV_ROUTE("POST", "/seekhelp/timeline")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<qint64> memberId = idParam(request.param(QStringLiteral("memberId")));
    // A page a test has set in the area "timelines" (member id -> start -> data) is answered as
    // it stands.
    const QJsonValue set = state.area(QStringLiteral("timelines"))
                               .value(request.param(QStringLiteral("memberId"))).toObject()
                               .value(QString::number(countParam(request, QStringLiteral("start"), 0)));
    if (!set.isUndefined())
        return ok(set);
    if (!memberId || !community.hasMember(*memberId))
        return error(2, QStringLiteral("用户不存在"));
    const std::optional<CommunityStore::Member> caller = callerOf(request, community);
    const qsizetype count = std::min<qsizetype>(countParam(request, QStringLiteral("count"), 30), 50);
    QJsonObject data = community.timeline(*memberId, countParam(request, QStringLiteral("start"), 0), count);
    data.insert(QStringLiteral("relatemeNum"), caller ? community.relatedCount(caller->id) : 0);
    data.insert(QStringLiteral("background"), community.background(*memberId));
    addMemberFacts(data, request, state, *memberId, caller ? std::optional<qint64>(caller->id) : std::nullopt);
    return ok(data);
}

// One kind of a member's entries ("memberId", "type" "seekhelp", "comment" or "joint"), of one
// day with "time" ("yyyy-MM-dd"); "start", and "count" (10 when absent, at most 50).
BV_ROUTE("POST", "/seekhelp/timeline/more")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<qint64> memberId = idParam(request.param(QStringLiteral("memberId")));
    if (!memberId || !community.hasMember(*memberId))
        return error(2, QStringLiteral("用户不存在"));
    const qsizetype count = std::min<qsizetype>(countParam(request, QStringLiteral("count"), 10), 50);
    const std::optional<QJsonArray> entries =
        community.timelineMore(*memberId, request.param(QStringLiteral("type")), request.param(QStringLiteral("time")),
                               countParam(request, QStringLiteral("start"), 0), count);
    if (!entries)
        return error(4, QStringLiteral("参数错误"));
    return ok(*entries);
}

// Others' comments, replies and likes on the caller's posts; "start", "count" (10, at most 50).
BV_ROUTE("POST", "/seekhelp/relateme")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> caller = callerOf(request, community);
    if (!caller)
        return error(1, QStringLiteral("请先登录"));
    const qsizetype count = std::min<qsizetype>(countParam(request, QStringLiteral("count"), 10), 50);
    return ok(community.relatedTo(caller->id, countParam(request, QStringLiteral("start"), 0), count));
}

BV_ROUTE("POST", "/seekhelp/relateme/clear")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> caller = callerOf(request, community);
    if (!caller)
        return error(1, QStringLiteral("请先登录"));
    community.clearRelated(caller->id);
    return ok(QJsonObject());
}

// The caller's header background, multipart: "accessToken" and the file part "background".
BV_ROUTE("POST", "/seekhelp/Homepage/background")(ServerRequest &request, ServerState &state)
{
    CommunityStore &community = store(request, state);
    const std::optional<CommunityStore::Member> caller = callerOf(request, community);
    if (!caller)
        return error(1, QStringLiteral("请先登录"));
    const auto file = std::find_if(request.files.cbegin(), request.files.cend(),
                                   [](const UploadedFile &part) { return part.name == QLatin1String("background"); });
    if (file == request.files.cend())
        return error(4, QStringLiteral("没有图片"));
    return answer(community.setBackground(*caller, file->content, request.baseUrl + QStringLiteral("/seekhelp/")));
}

// /seekhelp/background/[WxH/]{memberId}/{n}.png: a member's header background.
BV_ROUTE("GET", "/seekhelp/background/(?:[0-9]*x[0-9]*/)?([0-9]{1,12})/([0-9]{1,6})\\.png")(ServerRequest &request, ServerState &state)
{
    const std::optional<QByteArray> picture = store(request, state).backgroundBytes(request.pathParam(1).toLongLong(),
                                                                                    request.pathParam(2).toInt());
    if (!picture)
        return ServerReply::httpError(404, QStringLiteral("no picture"));
    return ServerReply::raw(*picture, QStringLiteral("image/png"));
}

} // namespace server

