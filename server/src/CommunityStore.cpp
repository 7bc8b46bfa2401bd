/*
 * Keeps the sample server's community in memory: members, sections, posts with their comments,
 * replies and likes, pictures uploaded with posts, and per-member background pictures. It is
 * seeded once from JSON fixtures read through the request, then changed by the add, remove, create
 * and delete methods, and read back as JSON objects (feed pages, post detail, comment pages,
 * timelines, related items). One mutex guards all state. Each public method locks it once, while
 * helpers such as findPost, ordered, activities, related and the object builders do not lock and
 * run inside a caller's lock. Posts, comments, replies and likes made here draw ids from one
 * counter, m_nextId, which starts above every fixture id. Two more counters order the last-reply
 * feed (activity) and posts created here (created).
 */
#include "CommunityStore.h"

#include "ServerRequest.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtGui/QImageReader>

#include <algorithm>

namespace server {
namespace {

// Ids may arrive as JSON strings or numbers; a string that is not a number, or a missing value,
// gives 0.
qint64 idOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

QString now()
{
    // The time is local and exact to the minute; in the fixed "yyyy-MM-dd HH:mm" form, comparing
    // the text matches time order, and the sorts below rely on that.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// What a list of likes says about a member.
template <class Likes>
bool likedBy(const Likes &likes, std::optional<qint64> member)
{
    // A viewer who is absent has liked nothing.
    return member && std::any_of(likes.begin(), likes.end(), [&](const auto &like) { return like.memberId == *member; });
}

// The day of a "yyyy-MM-dd HH:mm" time: the part before the first blank.
QString dayOf(const QString &createTime)
{
    // For "yyyy-MM-dd HH:mm" this gives the "yyyy-MM-dd" part; a time with no blank is returned
    // whole.
    return createTime.section(QLatin1Char(' '), 0, 0);
}

QJsonObject formatTime(const QString &day)
{
    // A missing part becomes an empty string through QStringList::value, so a malformed day still
    // yields all three keys.
    const QStringList parts = day.split(QLatin1Char('-'));
    return { { QStringLiteral("year"), parts.value(0) },
             { QStringLiteral("month"), parts.value(1) },
             { QStringLiteral("day"), parts.value(2) } };
}

} // namespace

void CommunityStore::seedIfNeeded(const ServerRequest &request)
{
    // The store is seeded on the first request that needs it; holding the lock makes two
    // simultaneous first requests seed only once.
    std::lock_guard lock(m_mutex);
    if (!m_seeded)
        seed(request);
}

void CommunityStore::clear()
{
    std::lock_guard lock(m_mutex);
    // The counters are reset as well, so the next seedIfNeeded rebuilds from the fixtures and ids
    // again start just above the fixtures' highest.
    m_seeded = false;
    m_community = {};
    m_sections = {};
    m_members.clear();
    m_tokens.clear();
    m_posts.clear();
    m_relatedClearedBefore.clear();
    m_backgrounds.clear();
    m_nextId = 1;
    m_nextActivity = 1;
    m_nextCreated = 1;
}

void CommunityStore::seed(const ServerRequest &request)
{
    // seed is called only from seedIfNeeded, so the lock is already held here.
    m_seeded = true;
    m_community = request.fixture(QStringLiteral("community/community.json")).toObject();
    m_sections = request.fixture(QStringLiteral("community/sections.json")).toArray();

    // Members come from two fixture lists, stored members first and then community members. A
    // later entry with the same id replaces the earlier record through QHash::insert.
    for (const QJsonValue &value : request.fixture(QStringLiteral("member/members.json")).toArray()) {
        const QJsonObject object = value.toObject();
        Member member;
        member.id = idOf(object.value(QStringLiteral("memberId")));
        const QString nickName = object.value(QStringLiteral("nickName")).toString();
        // nickName is preferred; memberName is used only when nickName is missing or empty.
        member.name = nickName.isEmpty() ? object.value(QStringLiteral("memberName")).toString() : nickName;
        member.avatar = object.value(QStringLiteral("avatar")).toObject();
        // Only a JSON number 1 lets the member delete other members' posts.
        member.mayDeleteAnyPost = object.value(QStringLiteral("members_post_del")).toInt() == 1;
        m_members.insert(member.id, member);
        const QString token = object.value(QStringLiteral("accessToken")).toString();
        // A member without a token cannot be found by memberByToken until learnMember binds one.
        if (!token.isEmpty())
            m_tokens.insert(token, member.id);
    }
    for (const QJsonValue &value : request.fixture(QStringLiteral("community/members.json")).toArray()) {
        const QJsonObject object = value.toObject();
        Member member;
        member.id = idOf(object.value(QStringLiteral("memberId")));
        member.name = object.value(QStringLiteral("memberName")).toString();
        member.avatar = object.value(QStringLiteral("memberAvatar")).toObject();
        m_members.insert(member.id, member);
    }

    // seen tracks the highest id among posts, comments, replies and post likes, so that ids made
    // later never meet a fixture id.
    qint64 lastId = 0;
    const auto seen = [&](qint64 id) {
        lastId = std::max(lastId, id);
        return id;
    };
    const auto readLikes = [&](const QJsonArray &array) {
        QList<Like> likes;
        for (const QJsonValue &value : array) {
            const QJsonObject object = value.toObject();
            // The braces fill Like's fields in order: id, memberId, createTime.
            likes.append({ seen(idOf(object.value(QStringLiteral("id")))), idOf(object.value(QStringLiteral("memberId"))),
                           object.value(QStringLiteral("createTime")).toString() });
        }
        return likes;
    };
    // The latest comment or reply time of each post orders the last-reply feed.
    QList<QPair<QString, qint64>> lastReplies;
    for (const QJsonValue &value : request.fixture(QStringLiteral("community/posts.json")).toArray()) {
        const QJsonObject object = value.toObject();
        Post post;
        post.id = seen(idOf(object.value(QStringLiteral("id"))));
        post.memberId = idOf(object.value(QStringLiteral("memberId")));
        post.sectionId = idOf(object.value(QStringLiteral("sectionId")));
        post.location = object.value(QStringLiteral("location")).toString();
        post.createTime = object.value(QStringLiteral("createTime")).toString();
        post.content = object.value(QStringLiteral("content")).toString();
        post.shareNum = object.value(QStringLiteral("shareNum")).toInteger();
        post.pictures = object.value(QStringLiteral("contentImage")).toArray();
        post.likes = readLikes(object.value(QStringLiteral("joint")).toArray());
        // A post without comments is ordered by its own creation time.
        QString lastReply = post.createTime;
        for (const QJsonValue &commentValue : object.value(QStringLiteral("comment")).toArray()) {
            const QJsonObject commentObject = commentValue.toObject();
            Comment comment;
            comment.id = seen(idOf(commentObject.value(QStringLiteral("id"))));
            comment.memberId = idOf(commentObject.value(QStringLiteral("memberId")));
            comment.content = commentObject.value(QStringLiteral("content")).toString();
            comment.createTime = commentObject.value(QStringLiteral("createTime")).toString();
            comment.location = commentObject.value(QStringLiteral("location")).toString();
            // The times are compared as text, which matches time order for the fixed format.
            lastReply = std::max(lastReply, comment.createTime);
            for (const QJsonValue &replyValue : commentObject.value(QStringLiteral("reply")).toArray()) {
                const QJsonObject replyObject = replyValue.toObject();
                Reply reply { seen(idOf(replyObject.value(QStringLiteral("id")))),
                              idOf(replyObject.value(QStringLiteral("memberId"))),
                              replyObject.value(QStringLiteral("content")).toString(),
                              replyObject.value(QStringLiteral("createTime")).toString() };
                lastReply = std::max(lastReply, reply.createTime);
                comment.replies.append(reply);
            }
            // Fixture comment likes are bare member ids; they borrow the comment's time and get id
            // 0 until they are numbered below.
            for (const QJsonValue &likeValue : commentObject.value(QStringLiteral("joint")).toArray())
                comment.likes.append({ 0, idOf(likeValue), comment.createTime });
            post.comments.append(comment);
        }
        lastReplies.append({ lastReply, post.id });
        m_posts.append(post);
    }
    // The pairs are sorted ascending by time and then by post id, so the post with the latest
    // reply gets the highest activity. For example, latest times T1 < T2 give activities 1 and 2,
    // and the LastReply order lists the T2 post first. Later comments and new posts take still
    // higher numbers from m_nextActivity.
    std::sort(lastReplies.begin(), lastReplies.end());
    for (const auto &[time, postId] : std::as_const(lastReplies))
        findPost(postId)->activity = m_nextActivity++;
    // Likes of comments carry no id in the fixture.
    m_nextId = lastId + 1;
    // Comment likes are numbered right after the highest fixture id, and items made later continue
    // from there.
    for (Post &post : m_posts) {
        for (Comment &comment : post.comments) {
            for (Like &like : comment.likes)
                like.id = m_nextId++;
        }
    }
}

std::optional<CommunityStore::Member> CommunityStore::memberByToken(const QString &token) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(token);
    // An empty token is refused, whatever the lookup found.
    if (token.isEmpty() || it == m_tokens.end())
        return std::nullopt;
    // seed and learnMember both insert the member before binding its token, so the token's member
    // is present.
    return m_members.value(it.value());
}

// Lets a member from outside the fixtures act in the community. An unknown id gets a record built
// from the given fields, while a known id keeps its stored record; in both cases the token is
// bound to the id.
void CommunityStore::learnMember(const QString &token, const QJsonObject &record)
{
    const qint64 id = idOf(record.value(QStringLiteral("memberId")));
    // Checked before locking: an empty token, or an id that is missing, non-numeric or not
    // positive, is ignored.
    if (token.isEmpty() || id <= 0)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_members.contains(id)) {
        Member member;
        member.id = id;
        const QString nickName = record.value(QStringLiteral("nickName")).toString();
        member.name = nickName.isEmpty() ? record.value(QStringLiteral("memberName")).toString() : nickName;
        member.avatar = record.value(QStringLiteral("avatar")).toObject();
        member.mayDeleteAnyPost = record.value(QStringLiteral("members_post_del")).toInt() == 1;
        m_members.insert(id, member);
    }
    // A token that was bound to another id is rebound to this one.
    m_tokens.insert(token, id);
}

const CommunityStore::Post *CommunityStore::findPost(qint64 postId) const
{
    for (const Post &post : m_posts) {
        // The search is linear and returns the first post with that id.
        if (post.id == postId)
            return &post;
    }
    return nullptr;
}

CommunityStore::Post *CommunityStore::findPost(qint64 postId)
{
    // The non-const overload reuses the const search; the const_cast only removes the const that
    // as_const added.
    return const_cast<Post *>(std::as_const(*this).findPost(postId));
}

// Every post's comments are searched in order; the first comment with that id wins.
CommunityStore::Comment *CommunityStore::findComment(qint64 commentId)
{
    for (Post &post : m_posts) {
        for (Comment &comment : post.comments) {
            if (comment.id == commentId)
                return &comment;
        }
    }
    return nullptr;
}

// The pointers point into m_posts and hold only while m_posts is unchanged, which the caller's
// lock ensures for the length of the request.
QList<const CommunityStore::Post *> CommunityStore::ordered(Order order, std::optional<qint64> sectionId) const
{
    QList<const Post *> posts;
    for (const Post &post : m_posts) {
        if (!sectionId || post.sectionId == *sectionId)
            posts.append(&post);
    }
    // stable_sort keeps the m_posts order among posts that compare equal.
    std::stable_sort(posts.begin(), posts.end(), [order](const Post *a, const Post *b) {
        // In the LastReply order, fixture posts and posts touched here share one activity counter,
        // and the highest comes first.
        if (order == Order::LastReply)
            return a->activity > b->activity;
        // Posts created here are newer than the fixtures, whatever the fixtures' times say.
        if (a->created != b->created)
            return a->created > b->created;
        // Next comes the creation time as text, newest first, then the higher id.
        if (a->createTime != b->createTime)
            return a->createTime > b->createTime;
        return a->id > b->id;
    });
    return posts;
}

QJsonObject CommunityStore::memberFields(qint64 memberId) const
{
    // An unknown member id yields an empty name and avatar instead of an error.
    const Member member = m_members.value(memberId);
    return { { QStringLiteral("memberId"), memberId },
             { QStringLiteral("memberName"), member.name },
             { QStringLiteral("memberAvatar"), member.avatar } };
}

QString CommunityStore::sectionName(qint64 sectionId) const
{
    // The search is linear; an id that no section has gives an empty name.
    for (const QJsonValue &section : m_sections) {
        if (idOf(section.toObject().value(QStringLiteral("id"))) == sectionId)
            return section.toObject().value(QStringLiteral("name")).toString();
    }
    return {};
}

QJsonObject CommunityStore::likeObject(const Like &like, qint64 contentId, bool onComment) const
{
    QJsonObject object = memberFields(like.memberId);
    object.insert(QStringLiteral("id"), like.id);
    object.insert(QStringLiteral("cid"), contentId);
    // "vice" marks a like on a comment and "main" a like on a post; in the same way, comments are
    // "main" and replies "vice".
    object.insert(QStringLiteral("jointType"), onComment ? QStringLiteral("vice") : QStringLiteral("main"));
    object.insert(QStringLiteral("createTime"), like.createTime);
    return object;
}

QJsonObject CommunityStore::replyObject(const Reply &reply, qint64 postId, qint64 commentId) const
{
    QJsonObject object = memberFields(reply.memberId);
    object.insert(QStringLiteral("id"), reply.id);
    object.insert(QStringLiteral("cid"), postId);
    object.insert(QStringLiteral("commentFid"), commentId);
    object.insert(QStringLiteral("commentType"), QStringLiteral("vice"));
    // sortId is copied from the community fixture into every reply and comment.
    object.insert(QStringLiteral("sortId"), m_community.value(QStringLiteral("sortId")));
    object.insert(QStringLiteral("content"), reply.content);
    return object;
}

QJsonObject CommunityStore::commentObject(const Comment &comment, qint64 postId, std::optional<qint64> viewer) const
{
    QJsonObject object = memberFields(comment.memberId);
    object.insert(QStringLiteral("id"), comment.id);
    object.insert(QStringLiteral("cid"), postId);
    object.insert(QStringLiteral("content"), comment.content);
    object.insert(QStringLiteral("createTime"), comment.createTime);
    object.insert(QStringLiteral("location"), comment.location);
    // The counts cover the comment's own likes and replies; is_joint is 1 only when the viewer is
    // among the likes.
    object.insert(QStringLiteral("jointNum"), comment.likes.size());
    object.insert(QStringLiteral("commentNum"), comment.replies.size());
    object.insert(QStringLiteral("is_joint"), likedBy(comment.likes, viewer) ? 1 : 0);
    object.insert(QStringLiteral("commentType"), QStringLiteral("main"));
    object.insert(QStringLiteral("sortId"), m_community.value(QStringLiteral("sortId")));
    QJsonArray replies;
    for (const Reply &reply : comment.replies)
        replies.append(replyObject(reply, postId, comment.id));
    object.insert(QStringLiteral("reply"), replies);
    return object;
}

// commentCount limits the comments embedded: 3 in feed pages and new posts, PageSize in the
// detail. commentNum still gives the full count.
QJsonObject CommunityStore::postObject(const Post &post, qsizetype commentCount, std::optional<qint64> viewer) const
{
    QJsonObject object = memberFields(post.memberId);
    object.insert(QStringLiteral("id"), post.id);
    object.insert(QStringLiteral("location"), post.location);
    object.insert(QStringLiteral("createTime"), post.createTime);
    object.insert(QStringLiteral("content"), post.content);
    object.insert(QStringLiteral("sectionName"), sectionName(post.sectionId));
    object.insert(QStringLiteral("sectionId"), post.sectionId);
    object.insert(QStringLiteral("jointNum"), post.likes.size());
    object.insert(QStringLiteral("commentNum"), post.comments.size());
    object.insert(QStringLiteral("is_joint"), likedBy(post.likes, viewer) ? 1 : 0);
    object.insert(QStringLiteral("shareNum"), post.shareNum);
    object.insert(QStringLiteral("contentImage"), post.pictures);
    // The coordinates appear only when both are set, which happens only for posts created here
    // with both values.
    if (post.longitude && post.latitude) {
        object.insert(QStringLiteral("GPS_longitude"), *post.longitude);
        object.insert(QStringLiteral("GPS_latitude"), *post.latitude);
    }
    QJsonArray comments;
    for (qsizetype i = 0; i < post.comments.size() && i < commentCount; ++i)
        comments.append(commentObject(post.comments.at(i), post.id, viewer));
    object.insert(QStringLiteral("comment"), comments);
    return object;
}

QJsonObject CommunityStore::feedPage(Order order, std::optional<qint64> sectionId, qsizetype start,
                                     std::optional<qint64> viewer) const
{
    std::lock_guard lock(m_mutex);
    const QList<const Post *> posts = ordered(order, sectionId);
    QJsonArray content;
    // A negative start reads from 0, a start past the end gives an empty content, and a page holds
    // at most PageSize posts.
    for (qsizetype i = std::max<qsizetype>(start, 0); i < posts.size() && content.size() < PageSize; ++i)
        content.append(postObject(*posts.at(i), 3, viewer));
    // seekhelpTotal counts every post in the section (or in all sections), not only those on this
    // page.
    return { { QStringLiteral("background"), m_community.value(QStringLiteral("background")) },
             { QStringLiteral("avatar"), m_community.value(QStringLiteral("avatar")) },
             { QStringLiteral("name"), m_community.value(QStringLiteral("name")) },
             { QStringLiteral("seekhelpTotal"), posts.size() },
             { QStringLiteral("content"), content } };
}

std::optional<QJsonObject> CommunityStore::postDetail(qint64 postId, std::optional<qint64> viewer) const
{
    std::lock_guard lock(m_mutex);
    const Post *post = findPost(postId);
    if (!post)
        return std::nullopt;
    // The detail embeds up to PageSize comments and adds the post's full like list, which feed
    // pages leave out.
    QJsonObject object = postObject(*post, PageSize, viewer);
    QJsonArray likes;
    for (const Like &like : post->likes)
        likes.append(likeObject(like, post->id, false));
    object.insert(QStringLiteral("joint"), likes);
    return object;
}

std::optional<QJsonArray> CommunityStore::comments(qint64 postId, qsizetype start, qsizetype count,
                                                   std::optional<qint64> viewer) const
{
    std::lock_guard lock(m_mutex);
    const Post *post = findPost(postId);
    if (!post)
        return std::nullopt;
    QJsonArray page;
    // A negative start reads from 0; a count of 0 or less gives an empty page, and an unknown post
    // gives nothing rather than an empty page.
    for (qsizetype i = std::max<qsizetype>(start, 0); i < post->comments.size() && page.size() < count; ++i)
        page.append(commentObject(post->comments.at(i), post->id, viewer));
    return page;
}

QJsonArray CommunityStore::sections() const
{
    std::lock_guard lock(m_mutex);
    QJsonArray list;
    for (const QJsonValue &value : m_sections) {
        QJsonObject section = value.toObject();
        const qint64 id = idOf(section.value(QStringLiteral("id")));
        // The posts are counted at request time, so deletions and new posts show at once.
        const auto total = std::count_if(m_posts.begin(), m_posts.end(), [id](const Post &post) { return post.sectionId == id; });
        section.insert(QStringLiteral("seekhelp_total"), qint64(total));
        list.append(section);
    }
    return list;
}

CommunityStore::Outcome CommunityStore::addComment(const Member &author, qint64 postId, std::optional<qint64> replyTo,
                                                   const QString &content, const QString &location)
{
    std::lock_guard lock(m_mutex);
    Post *post = findPost(postId);
    // This method answers failures with code -1, whereas the like, delete and create methods use 2
    // and above.
    if (!post)
        return { -1, QStringLiteral("帖子不存在或已被删除"), {} };
    // Every call that finds the post raises its activity, which moves the post to the front of the
    // last-reply feed.
    post->activity = m_nextActivity++;
    // Without replyTo a top-level comment is appended; with it, a reply is added to that comment
    // of the same post.
    if (!replyTo) {
        Comment comment;
        comment.id = m_nextId++;
        comment.memberId = author.id;
        comment.content = content;
        comment.createTime = now();
        comment.location = location;
        post->comments.append(comment);
        // The returned object is built with the author as viewer.
        return { 0, {}, commentObject(comment, post->id, author.id) };
    }
    for (Comment &comment : post->comments) {
        if (comment.id == *replyTo) {
            // A reply has only an id, author, content and time; it has no likes or location.
            const Reply reply { m_nextId++, author.id, content, now() };
            comment.replies.append(reply);
            return { 0, {}, replyObject(reply, post->id, comment.id) };
        }
    }
    return { -1, QStringLiteral("评论不存在或已被删除"), {} };
}

// The caller holds the lock. With onComment set, the search covers every post's comments;
// otherwise it covers posts.
QList<CommunityStore::Like> *CommunityStore::likesOf(bool onComment, qint64 contentId)
{
    if (onComment) {
        Comment *comment = findComment(contentId);
        return comment ? &comment->likes : nullptr;
    }
    Post *post = findPost(contentId);
    return post ? &post->likes : nullptr;
}

CommunityStore::Outcome CommunityStore::addLike(const Member &member, bool onComment, qint64 contentId)
{
    std::lock_guard lock(m_mutex);
    QList<Like> *likes = likesOf(onComment, contentId);
    if (!likes)
        return { 2, QStringLiteral("内容不存在或已被删除"), {} };
    // Each member can like an item once; a second like is refused with code 3.
    if (likedBy(*likes, member.id))
        return { 3, QStringLiteral("已经赞过了"), {} };
    const Like like { m_nextId++, member.id, now() };
    likes->append(like);
    return { 0, {}, likeObject(like, contentId, onComment) };
}

CommunityStore::Outcome CommunityStore::removeLike(const Member &member, bool onComment, qint64 contentId)
{
    std::lock_guard lock(m_mutex);
    QList<Like> *likes = likesOf(onComment, contentId);
    if (!likes)
        return { 2, QStringLiteral("内容不存在或已被删除"), {} };
    // Every like by this member on the item is removed; a count of 0 means there was none.
    const auto removed = likes->removeIf([&](const Like &like) { return like.memberId == member.id; });
    if (removed == 0)
        return { 3, QStringLiteral("还没有赞过"), {} };
    return { 0, {}, QJsonObject() };
}

CommunityStore::Outcome CommunityStore::deletePost(const Member &member, qint64 postId)
{
    std::lock_guard lock(m_mutex);
    const Post *post = findPost(postId);
    if (!post)
        return { 2, QStringLiteral("帖子不存在或已被删除"), {} };
    // Only the author, or a member with mayDeleteAnyPost, can delete; code 2 means a missing post
    // and 3 means not allowed.
    if (post->memberId != member.id && !member.mayDeleteAnyPost)
        return { 3, QStringLiteral("没有删除这篇帖子的权限"), {} };
    // The post's comments, replies, likes and picture bytes live inside the Post, so they go with
    // it.
    m_posts.removeIf([postId](const Post &candidate) { return candidate.id == postId; });
    return { 0, {}, QJsonObject() };
}

CommunityStore::Outcome CommunityStore::createPost(const Member &author, const NewPost &post, const QString &pictureBase)
{
    std::lock_guard lock(m_mutex);
    // Content that is empty or only whitespace is refused with code 2.
    if (post.content.trimmed().isEmpty())
        return { 2, QStringLiteral("内容不能为空"), {} };
    qint64 sectionId = 0;
    // An empty sectionId means no section (0). A non-numeric one also becomes 0 through toLongLong
    // and is accepted only if some section has id 0.
    if (!post.sectionId.isEmpty()) {
        sectionId = post.sectionId.toLongLong();
        const bool known = std::any_of(m_sections.begin(), m_sections.end(), [sectionId](const QJsonValue &section) {
            return idOf(section.toObject().value(QStringLiteral("id"))) == sectionId;
        });
        if (!known)
            return { 4, QStringLiteral("版块不存在"), {} };
    }
    Post created;
    // The id is taken before the pictures are checked, so a refused picture still uses up an id;
    // the pictures' paths below are built from it.
    created.id = m_nextId++;
    created.memberId = author.id;
    created.sectionId = sectionId;
    created.location = post.location;
    created.createTime = now();
    created.content = post.content;
    created.longitude = post.longitude;
    created.latitude = post.latitude;
    for (qsizetype i = 0; i < post.pictures.size(); ++i) {
        QBuffer buffer;
        buffer.setData(post.pictures.at(i));
        // A picture whose size QImageReader cannot read refuses the whole post with code 5, and
        // nothing is stored.
        const QSize size = QImageReader(&buffer).size();
        if (!size.isValid())
            return { 5, QStringLiteral("图片无法识别"), {} };
        created.pictureBytes.append(post.pictures.at(i));
        // Picture i is described as "<post id>/<i>.png" under "picture/" at pictureBase, whatever
        // its format. For example, post 42's second picture is "1.png" in "42/", and picture(42,
        // 1) serves its bytes.
        created.pictures.append(QJsonObject {
            { QStringLiteral("host"), pictureBase },
            { QStringLiteral("dir"), QStringLiteral("picture/") },
            { QStringLiteral("filepath"), QStringLiteral("%1/").arg(created.id) },
            { QStringLiteral("filename"), QStringLiteral("%1.png").arg(i) },
            { QStringLiteral("width"), QString::number(size.width()) },
            { QStringLiteral("height"), QString::number(size.height()) },
        });
    }
    // Both counters rise, so the new post leads both the last-reply order and the created order.
    created.activity = m_nextActivity++;
    created.created = m_nextCreated++;
    m_posts.append(created);
    return { 0, {}, postObject(created, 3, author.id) };
}

std::optional<QByteArray> CommunityStore::picture(qint64 postId, qsizetype index) const
{
    std::lock_guard lock(m_mutex);
    const Post *post = findPost(postId);
    // Only pictures uploaded here have stored bytes; fixture posts give nothing.
    if (!post || index < 0 || index >= post->pictureBytes.size())
        return std::nullopt;
    return post->pictureBytes.at(index);
}

bool CommunityStore::hasMember(qint64 memberId) const
{
    std::lock_guard lock(m_mutex);
    return m_members.contains(memberId);
}

// The caller holds the lock. The list collects the member's posts, top-level comments and likes on
// posts; likes on comments and replies are not included.
QList<CommunityStore::Activity> CommunityStore::activities(qint64 memberId) const
{
    QList<Activity> list;
    for (const Post &post : m_posts) {
        if (post.memberId == memberId) {
            list.append({ QStringLiteral("seekhelp"), post.createTime, post.id,
                          QJsonObject { { QStringLiteral("id"), post.id },
                                        { QStringLiteral("content"), post.content },
                                        { QStringLiteral("contentImage"), post.pictures },
                                        { QStringLiteral("createTime"), post.createTime } } });
        }
        for (const Comment &comment : post.comments) {
            if (comment.memberId != memberId)
                continue;
            list.append({ QStringLiteral("comment"), comment.createTime, comment.id,
                          QJsonObject { { QStringLiteral("id"), comment.id },
                                        { QStringLiteral("cid"), post.id },
                                        { QStringLiteral("content"), comment.content },
                                        { QStringLiteral("createTime"), comment.createTime } } });
        }
        for (const Like &like : post.likes) {
            if (like.memberId != memberId)
                continue;
            list.append({ QStringLiteral("joint"), like.createTime, like.id,
                          QJsonObject { { QStringLiteral("id"), like.id },
                                        { QStringLiteral("cid"), post.id },
                                        { QStringLiteral("seekhelpContent"), post.content },
                                        { QStringLiteral("createTime"), like.createTime } } });
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const Activity &a, const Activity &b) {
        // Times equal to the minute fall back to the id, highest first.
        return a.createTime != b.createTime ? a.createTime > b.createTime : a.id > b.id;
    });
    return list;
}

QJsonObject CommunityStore::timeline(qint64 memberId, qsizetype start, qsizetype count) const
{
    std::lock_guard lock(m_mutex);
    const QList<Activity> all = activities(memberId);
    // Each day's totals by kind, over the whole timeline.
    QHash<QString, qsizetype> totals;
    // Totals are keyed "day|type" over the whole timeline, not just the page, so "more" can tell
    // the client how many entries exist beyond those shown.
    for (const Activity &activity : all)
        ++totals[dayOf(activity.createTime) + QLatin1Char('|') + activity.type];
    // For example, start 5 and count 10 over 12 activities give from 5 and to 12; a negative count
    // gives an empty page.
    const qsizetype from = std::clamp<qsizetype>(start, 0, all.size());
    const qsizetype to = std::min<qsizetype>(from + std::max<qsizetype>(count, 0), all.size());
    QJsonArray days;
    qsizetype i = from;
    // The activities are newest first, so each day's entries sit together, and the inner loop
    // takes one day at a time. A day cut by the page edge shows only its part here, while "more"
    // still counts all of it.
    while (i < to) {
        const QString day = dayOf(all.at(i).createTime);
        QHash<QString, QJsonArray> groups;
        for (; i < to && dayOf(all.at(i).createTime) == day; ++i) {
            const Activity &activity = all.at(i);
            QJsonArray &group = groups[activity.type];
            // Comments and likes show two of the day; the day's list shows them all.
            if (activity.type == QLatin1String("seekhelp") || group.size() < 2)
                group.append(activity.object);
        }
        QJsonObject data;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            data.insert(it.key(), QJsonObject { { QStringLiteral("data"), it.value() },
                                                { QStringLiteral("more"), totals.value(day + QLatin1Char('|') + it.key()) },
                                                { QStringLiteral("formatTime"), formatTime(day) } });
        }
        days.append(QJsonObject { { QStringLiteral("formatTime"), formatTime(day) }, { QStringLiteral("data"), data } });
    }
    // count is the number of activities on this page, not the number of days.
    return { { QStringLiteral("content"), days }, { QStringLiteral("count"), to - from } };
}

std::optional<QJsonArray> CommunityStore::timelineMore(qint64 memberId, const QString &type, const QString &day,
                                                       qsizetype start, qsizetype count) const
{
    // An unknown type gives nothing rather than an empty list, so the caller can tell the two
    // apart.
    if (type != QLatin1String("seekhelp") && type != QLatin1String("comment") && type != QLatin1String("joint"))
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const Activity &activity : activities(memberId)) {
        // An empty day lists the type across all days.
        if (activity.type != type || (!day.isEmpty() && dayOf(activity.createTime) != day))
            continue;
        // skipped counts only matching entries, so start indexes into the filtered list.
        if (skipped++ < start)
            continue;
        // The limit is checked before each append, so the result has at most count entries, and a
        // count of 0 or less gives an empty list.
        if (entries.size() >= count)
            break;
        entries.append(activity.object);
    }
    return entries;
}

// The caller holds the lock. The list gathers comments, replies and post likes by other members on
// the member's own posts, including replies to comments by others.
QList<CommunityStore::Related> CommunityStore::related(qint64 memberId) const
{
    const qint64 clearedBefore = m_relatedClearedBefore.value(memberId, 0);
    QList<Related> list;
    for (const Post &post : m_posts) {
        if (post.memberId != memberId)
            continue;
        const auto add = [&](qint64 id, qint64 author, const QString &type, const QString &content, const QString &time) {
            // The member's own items never show. clearedBefore is the value m_nextId had when the
            // member cleared, so every older item is hidden. For example, a mark of 57 hides ids
            // up to 56 and shows 57 and above.
            if (author == memberId || id < clearedBefore)
                return;
            QJsonObject object = memberFields(author);
            object.insert(QStringLiteral("type"), type);
            object.insert(QStringLiteral("content"), content);
            object.insert(QStringLiteral("createTime"), time);
            object.insert(QStringLiteral("cid"), post.id);
            object.insert(QStringLiteral("orgContent"), post.content);
            object.insert(QStringLiteral("contentImage"), post.pictures);
            list.append({ time, id, object });
        };
        for (const Comment &comment : post.comments) {
            add(comment.id, comment.memberId, QStringLiteral("comment"), comment.content, comment.createTime);
            for (const Reply &reply : comment.replies)
                add(reply.id, reply.memberId, QStringLiteral("reply"), reply.content, reply.createTime);
        }
        for (const Like &like : post.likes)
            add(like.id, like.memberId, QStringLiteral("joint"), QString(), like.createTime);
    }
    std::stable_sort(list.begin(), list.end(), [](const Related &a, const Related &b) {
        return a.createTime != b.createTime ? a.createTime > b.createTime : a.id > b.id;
    });
    return list;
}

QJsonArray CommunityStore::relatedTo(qint64 memberId, qsizetype start, qsizetype count) const
{
    std::lock_guard lock(m_mutex);
    const QList<Related> list = related(memberId);
    QJsonArray entries;
    for (qsizetype i = std::max<qsizetype>(start, 0); i < list.size() && entries.size() < count; ++i)
        entries.append(list.at(i).object);
    return entries;
}

qsizetype CommunityStore::relatedCount(qint64 memberId) const
{
    std::lock_guard lock(m_mutex);
    return related(memberId).size();
}

void CommunityStore::clearRelated(qint64 memberId)
{
    std::lock_guard lock(m_mutex);
    // The stored value is the next id to be issued, so nothing made before this call can reach it,
    // and everything made after shows.
    m_relatedClearedBefore.insert(memberId, m_nextId);
}

CommunityStore::Outcome CommunityStore::setBackground(const Member &member, const QByteArray &bytes, const QString &pictureBase)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The picture is checked before locking, since only the given bytes are involved; code 5
    // matches createPost's.
    if (!QImageReader(&buffer).size().isValid())
        return { 5, QStringLiteral("图片无法识别"), {} };
    std::lock_guard lock(m_mutex);
    // operator[] creates the member's entry on their first upload.
    Background &background = m_backgrounds[member.id];
    background.bytes = bytes;
    // Each upload raises the version, which becomes the filename; for example, a second upload is
    // "2.png" in "<memberId>/". backgroundBytes answers only the current version, so an older
    // address stops serving.
    ++background.version;
    background.picture = QJsonObject {
        { QStringLiteral("host"), pictureBase },
        { QStringLiteral("dir"), QStringLiteral("background/") },
        { QStringLiteral("filepath"), QStringLiteral("%1/").arg(member.id) },
        { QStringLiteral("filename"), QStringLiteral("%1.png").arg(background.version) },
    };
    return { 0, {}, QJsonObject { { QStringLiteral("background"), background.picture } } };
}

QJsonValue CommunityStore::background(qint64 memberId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_backgrounds.find(memberId);
    // The value is null for a member who never set a background.
    return it == m_backgrounds.end() ? QJsonValue(QJsonValue::Null) : QJsonValue(it->picture);
}

std::optional<QByteArray> CommunityStore::backgroundBytes(qint64 memberId, qsizetype version) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_backgrounds.find(memberId);
    // An unknown member or an outdated version gives nothing.
    if (it == m_backgrounds.end() || it->version != version)
        return std::nullopt;
    return it->bytes;
}

} // namespace server
