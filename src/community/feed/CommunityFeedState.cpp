/*
 * Implements the feed state: two PagedTables, one per order, each bound to its own row list, with
 * addresses, page merging and error routing wired to the Hooks. Sections are fetched on request
 * and stored both raw and as models. A like changes both lists before the like queue sends it, and
 * a delete removes the post only after the outcome says it went through. Each hook is checked
 * before use, so any may be left empty.
 */
#include "community/feed/CommunityFeedState.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/session/MemberSession.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

CommunityFeedState::CommunityFeedState(Hooks hooks)
    : m_hooks(std::move(hooks)),
      m_likes({ [this] {
                   if (m_hooks.networkError)
                       m_hooks.networkError();
               },
                [this](const QString &message) {
                    if (m_hooks.notice)
                        m_hooks.notice(message);
                },
                {} })
{
    m_feeds[index(Order::LastReply)] = makeFeed(Order::LastReply);
    m_feeds[index(Order::Newest)] = makeFeed(Order::Newest);
}

QString CommunityFeedState::memberToken()
{
    // Signed out gives an empty token even when one is still stored.
    if (!MemberSession::shared().hasLogined())
        return {};
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

std::unique_ptr<PagedTable> CommunityFeedState::makeFeed(Order order)
{
    // A first page is asked at from 0; a next page is offset by the posts this order holds, e.g.
    // 20 for 20 held.
    auto feed = std::make_unique<PagedTable>(
        PagedLoader::Address([this, order](int from) -> QString {
            // Read on every request, so a section change applies from the next page asked.
            const QString sectionId = m_hooks.sectionId ? m_hooks.sectionId() : QString();
            // A next page starts at the posts the list holds.
            const CommunityAddress::Result address = from == 0
                ? CommunityAddress::feedFirstPage(order, sectionId, memberToken())
                : CommunityAddress::feedNextPage(order, sectionId, posts(order).size(), memberToken());
            return address.isValid() ? address.url : QString();
        }),
        [this, order](const QJsonValue &data, PagedLoader::Source source) { return applyPage(order, data, source); });
    feed->setRows(&m_posts[index(order)]);
    PagedLoader &loader = feed->loader();
    // Every first page comes from the server: the feed keeps no stored page.
    loader.cache = PagedLoader::Cache::None;
    loader.showsContent = [this, order] { return !posts(order).isEmpty(); };
    // A refusal is parked in m_refusal until onEnded hands it to pageEnded.
    loader.onServerError = [this](qint64 code, const QString &msg) { m_refusal = Refusal { code, msg }; };
    loader.onTransportError = [this](const HttpError &) {
        if (m_hooks.networkError)
            m_hooks.networkError();
    };
    loader.onMalformed = [](const QString &) { platform::Log::line(QStringLiteral("返回数据格式错误")); };
    feed->onEnded = [this, order](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        // Only a ServerError end reads and clears the parked refusal; every other end passes a
        // default Refusal with code 0 and an empty message.
        const Refusal refusal = outcome == PagedLoader::Outcome::ServerError ? m_refusal.value_or(Refusal()) : Refusal();
        if (outcome == PagedLoader::Outcome::ServerError)
            m_refusal.reset();
        if (m_hooks.pageEnded)
            m_hooks.pageEnded(order, page, outcome, refusal);
    };
    feed->onNoMore = [this] {
        if (m_hooks.noMore)
            m_hooks.noMore();
    };
    return feed;
}

std::optional<int> CommunityFeedState::applyPage(Order order, const QJsonValue &data, PagedLoader::Source source)
{
    // Runs before any check, so it also sees data rejected just below.
    if (m_hooks.pageArriving)
        m_hooks.pageArriving(order, data, source);
    const bool nextPage = source == PagedLoader::Source::NextPage;
    // Data that is not an object returns here, before change is called on the rows.
    if (!data.isObject())
        return std::nullopt;
    return m_posts[index(order)].change(
        [&](QList<helpData> &posts) { return communityfeed::applyPage(posts, data, nextPage); });
}

void CommunityFeedState::clearPosts()
{
    for (ui::TableRows<helpData> &posts : m_posts)
        posts.clear();
    for (const std::unique_ptr<PagedTable> &list : m_feeds)
        list->loader().cancel();
}

void CommunityFeedState::removePost(const QString &postId)
{
    // Each list is searched on its own, since the post may sit at different rows in the two
    // orders.
    for (ui::TableRows<helpData> &posts : m_posts)
        posts.removeAt(communityfeed::indexOfPost(posts.rows(), postId), ui::TableViewRowAnimation::Fade);
}

// Sections

void CommunityFeedState::setSections(const QJsonArray &sections)
{
    // The models are rebuilt from the stored copy, so when every entry is an object, as
    // sectionsReplied ensures, sectionData() and sectionRows() line up by index.
    m_sectionData = sections;
    m_sections.replace(communityfeed::sectionsFromData(m_sectionData));
}

void CommunityFeedState::loadSections()
{
    const CommunityAddress::Result address = CommunityAddress::sectionList();
    if (!address.isValid())
        return;
    m_sectionsRequest = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) { sectionsReplied(reply, error); });
}

void CommunityFeedState::sectionsReplied(const ReplyEnvelope &reply, const HttpError &error)
{
    // A failure, an absent body, a non-object reply or data that is not a list each return after a
    // log line, with no section hook; a refusal shows its message and still reaches
    // sectionsAnswered, leaving the sections unchanged.
    if (error.isError()) {
        platform::Log::line(QStringLiteral("获取板块失败"));
        return;
    }
    if (reply.kind == ReplyEnvelope::Kind::Absent) {
        platform::Log::line(QStringLiteral("返回空数据,获取板块失败"));
        return;
    }
    if (!reply.isObject()) {
        platform::Log::line(QStringLiteral("返回数据格式错误"));
        return;
    }
    if (reply.isServerError()) {
        if (m_hooks.notice)
            m_hooks.notice(reply.msg);
    } else if (!reply.data.isArray()) {
        // A list that did not come is no list of no sections.
        platform::Log::line(QStringLiteral("返回数据格式错误"));
        return;
    } else {
        if (m_hooks.sectionsArriving)
            m_hooks.sectionsArriving();
        setSections(communityfeed::sectionObjects(reply.data));
    }
    if (m_hooks.sectionsAnswered)
        m_hooks.sectionsAnswered();
}

// Likes and the delete

std::optional<community::detail::CommentLikeTap> CommunityFeedState::like(const QString &postId, std::optional<bool> liked)
{
    const int row = communityfeed::indexOfPost(posts(), postId);
    if (row < 0)
        return std::nullopt;
    const helpData &post = posts().at(row);
    // `liked` overrides the post's sqIsJoint, which is read through boolValue.
    const community::detail::CommentLikeTap tap =
        community::detail::tapCommentLike(liked.value_or(platform::json::boolValue(post.sqIsJoint)), post.sqTextZanCount);
    // Each order's list holds its own copy of the post.
    for (ui::TableRows<helpData> &held : m_posts) {
        held.edit(communityfeed::indexOfPost(held.rows(), postId), [&tap](helpData &changed) {
            changed.sqTextZanCount = tap.count;
            changed.sqIsJoint = tap.selected ? QStringLiteral("1") : QStringLiteral("0");
        });
    }
    // The queue is told only after both lists have changed, so the rows never wait on the server.
    m_likes.send({ tap.add, false, postId });
    return tap;
}

void CommunityFeedState::deletePending()
{
    m_deleteRequest = community::sendPostDelete(m_pendingDelete,
                                                [this](const community::DeleteOutcome &outcome) { deleteEnded(outcome); });
}

// A delete that did not go through leaves the post where it is.
void CommunityFeedState::deleteEnded(const community::DeleteOutcome &outcome)
{
    // m_pendingDelete is read when the answer comes and is not cleared here.
    if (outcome.deleted)
        removePost(m_pendingDelete);
    if (m_hooks.deleteAnswered)
        m_hooks.deleteAnswered(outcome);
}
