// The community feed's state without its screen: both orders' posts and paged lists, the section
// list, likes and deletes, against the sample server on the virtual clock. No view is made.

#include "CellTestSupport.h"
#include "CommunityTestSupport.h"

#include "community/common/CommunityAddress.h"
#include "community/feed/CommunityFeedState.h"

#include "core/session/MemberSession.h"

#include "platform/storage/UserDefaults.h"

#include "ServerReply.h"
#include "ServerState.h"

#include <QtCore/QUrl>

namespace {

using Order = CommunityAddress::Order;
using StoreOrder = server::CommunityStore::Order;
using Outcome = PagedLoader::Outcome;

// How far the virtual clock must move before a held reply is sent. Tests advance 1 to act while
// the reply is still held, then advance kHold more so it has surely been sent.
constexpr double kHold = 4;

// Builds a CommunityFeedState with no view, whose hooks record every callback into the members
// below. The tests then check what was reported as well as the lists the state holds.
class CommunityFeedStateTest : public communitytest::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        CommunityFeedState::Hooks hooks;
        // Each finished page is recorded with its order, page, outcome and refusal text; tests
        // read m_ended.back() for the latest.
        hooks.pageEnded = [this](Order order, PagedLoader::Page page, Outcome outcome, const CommunityFeedState::Refusal &refusal) {
            m_ended.push_back({ order, page, outcome, refusal.msg });
        };
        hooks.notice = [this](const QString &message) { m_notices << message; };
        hooks.networkError = [this] { ++m_networkErrors; };
        hooks.sectionsAnswered = [this] { ++m_sectionReplies; };
        hooks.deleteAnswered = [this](const community::DeleteOutcome &outcome) { m_deletes.push_back(outcome); };
        // The state is made after the base SetUp, so the base fixture is ready before any request
        // can be made.
        m_state = std::make_unique<CommunityFeedState>(std::move(hooks));
    }

    void TearDown() override
    {
        // Destroyed before the base teardown, so the state and its hooks, which write into this
        // fixture, are gone while the base fixture is still intact.
        m_state.reset();
        // The session is a shared singleton, so the signed-in flag would otherwise carry into the
        // next test.
        MemberSession::shared().setHasLogined(false);
        CellTest::TearDown();
    }

    void signInAs1002()
    {
        signIn(QStringLiteral("1002"), communitytest::kToken1002);
        // The base signIn does not set the session's signed-in flag, so it is set here as well.
        MemberSession::shared().setHasLogined(true);
    }

    // Every page either list asked for has come back and been applied.
    void settle()
    {
        // Both orders are checked because a page asked for an order that is not shown still
        // arrives and is applied, as the order-switching test relies on.
        ASSERT_TRUE(waitFor([this] {
            for (Order order : { Order::LastReply, Order::Newest }) {
                const PagedLoader &loader = m_state->feed(order).loader();
                if (loader.isLoadingFirstPage() || loader.isLoadingNextPage())
                    return false;
            }
            return true;
        }));
        // drain() runs the work the replies queued, so the pages are applied before the test
        // checks them.
        drain();
    }

    void load(Order order)
    {
        // feed() with no argument refers to the shown order, so setOrder decides which list
        // refresh() reloads.
        m_state->setOrder(order);
        m_state->feed().refresh();
        settle();
    }

    static QString firstPagePath(Order order)
    {
        // Only the path, with empty arguments and no query, is used: it is the key that the
        // server's hold and failure switches take.
        return QUrl(CommunityAddress::feedFirstPage(order, QString(), QString()).url).path();
    }

    // The ids of the posts the server's page of that order holds, from `start`.
    QStringList serverIds(StoreOrder order, qsizetype start)
    {
        QStringList ids;
        // The store's page from offset `start`, with no other filter. The first test shows a page
        // holds 10 posts, so start 10 is the second page.
        const QJsonObject page = store().feedPage(order, std::nullopt, start, std::nullopt);
        for (const QJsonValue &post : page.value(QStringLiteral("content")).toArray())
            ids << QString::number(post.toObject().value(QStringLiteral("id")).toInteger());
        return ids;
    }

    QStringList ids(Order order) const
    {
        QStringList held;
        for (const helpData &post : m_state->posts(order))
            held << post.sqTextId;
        return held;
    }

    const helpData *heldPost(Order order, const QString &postId) const
    {
        // indexOfPost gives -1 for a post not held. The pointer returned points into the list, so
        // it is valid only until that list changes.
        const int row = communityfeed::indexOfPost(m_state->posts(order), postId);
        return row >= 0 ? &m_state->posts(order).at(row) : nullptr;
    }

    // A post both orders' first pages hold, written by `authorId` when given.
    QString postInBothOrders(const QString &authorId = QString()) const
    {
        // Walks the LastReply list and returns the first post the Newest list also holds. An empty
        // authorId matches any author, and the empty text means no post was found.
        for (const helpData &post : m_state->posts(Order::LastReply)) {
            if ((authorId.isEmpty() || post.sqUserIdString == authorId) && heldPost(Order::Newest, post.sqTextId))
                return post.sqTextId;
        }
        return QString();
    }

    // One pageEnded call. Only the refusal's message text is kept.
    struct Ended {
        Order order;
        PagedLoader::Page page;
        Outcome outcome;
        QString refusal;
    };

    std::unique_ptr<CommunityFeedState> m_state;
    std::vector<Ended> m_ended;
    QStringList m_notices;
    int m_networkErrors { 0 };
    int m_sectionReplies { 0 };
    std::vector<community::DeleteOutcome> m_deletes;
};

TEST_F(CommunityFeedStateTest, AnOrderLoadsItsFirstPageThenAddsTheNextAfterIt)
{
    load(Order::LastReply);
    EXPECT_EQ(ids(Order::LastReply), serverIds(StoreOrder::LastReply, 0));
    // After one page the shown order holds exactly PageSize posts, and the other order stays empty
    // until it is loaded.
    ASSERT_EQ(m_state->posts().size(), server::CommunityStore::PageSize);
    EXPECT_TRUE(m_state->posts(Order::Newest).isEmpty());
    ASSERT_FALSE(m_ended.empty());
    EXPECT_EQ(m_ended.back().outcome, Outcome::Applied);

    // loadNext() must start a request, and the page it brings is appended after the first.
    ASSERT_TRUE(m_state->feed().loader().loadNext());
    settle();
    EXPECT_EQ(ids(Order::LastReply), serverIds(StoreOrder::LastReply, 0) + serverIds(StoreOrder::LastReply, 10));

    load(Order::Newest);
    EXPECT_EQ(ids(Order::Newest), serverIds(StoreOrder::Newest, 0));
    // 20 is two pages of 10: loading the Newest order leaves the LastReply list as it was.
    EXPECT_EQ(m_state->posts(Order::LastReply).size(), 20);
}

TEST_F(CommunityFeedStateTest, SwitchingOrderWhileAPageIsHeldKeepsEachListToItsOrder)
{
    load(Order::LastReply);
    const QStringList lastReply = ids(Order::LastReply);

    // The newest order's first page is held while the person switches back.
    holdReplies(firstPagePath(Order::Newest), kHold);
    // The request goes out and its reply is held. After advance(1) it is still held, so switching
    // back happens while it is in flight.
    m_state->setOrder(Order::Newest);
    m_state->feed().refresh();
    drain();
    advance(1);
    ASSERT_EQ(heldReplies(), 1);
    m_state->setOrder(Order::LastReply);
    EXPECT_TRUE(m_state->posts(Order::Newest).isEmpty());
    EXPECT_EQ(ids(Order::LastReply), lastReply);

    // It lands in its own list, never in the one shown.
    advance(kHold);
    settle();
    EXPECT_EQ(ids(Order::Newest), serverIds(StoreOrder::Newest, 0));
    EXPECT_EQ(ids(Order::LastReply), lastReply);
    EXPECT_EQ(m_state->order(), Order::LastReply);

    // A page still held when both lists start again is dropped.
    holdReplies(firstPagePath(Order::Newest), kHold);
    // Refreshed by naming the order, so Newest reloads without becoming the shown order.
    m_state->feed(Order::Newest).refresh();
    drain();
    advance(1);
    // clearPosts() runs while the page is held, and the page that arrives afterwards must not fill
    // either list.
    m_state->clearPosts();
    advance(kHold);
    drain();
    EXPECT_TRUE(m_state->posts(Order::Newest).isEmpty());
    EXPECT_TRUE(m_state->posts(Order::LastReply).isEmpty());
}

TEST_F(CommunityFeedStateTest, ALikeAndItsWithdrawalChangeBothOrdersAndReachTheServer)
{
    signInAs1002();
    // Both orders are loaded so that postInBothOrders can find a post both lists hold; the like is
    // sent as member 1002.
    load(Order::Newest);
    load(Order::LastReply);
    const QString postId = postInBothOrders();
    ASSERT_FALSE(postId.isEmpty());
    const helpData before = *heldPost(Order::LastReply, postId);
    // sqIsJoint "1" marks a liked post; the count is held as text and compared as a number.
    const bool likedBefore = before.sqIsJoint == QLatin1String("1");
    const qint64 countBefore = before.sqTextZanCount.toLongLong();

    // With no state given, like() flips the state held for the post, and selected gives the new
    // state. Both orders' copies change at once, before drain() lets the request reach the server.
    const auto tap = m_state->like(postId, std::nullopt);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->selected, !likedBefore);
    for (Order order : { Order::LastReply, Order::Newest }) {
        const helpData *post = heldPost(order, postId);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->sqTextZanCount.toLongLong(), countBefore + (likedBefore ? -1 : 1));
        EXPECT_EQ(post->sqIsJoint, likedBefore ? QStringLiteral("0") : QStringLiteral("1"));
    }
    drain();
    // Reads the server's detail as member 1002, whose is_joint gives the stored like state.
    const auto liked = [&] {
        const std::optional<QJsonObject> detail = store().postDetail(postId.toLongLong(), 1002);
        return detail && detail->value(QStringLiteral("is_joint")).toInt() == 1;
    };
    EXPECT_EQ(liked(), !likedBefore);

    // The withdrawal, as the button now shows the like.
    ASSERT_TRUE(m_state->like(postId, !likedBefore));
    drain();
    EXPECT_EQ(liked(), likedBefore);
    for (Order order : { Order::LastReply, Order::Newest })
        EXPECT_EQ(heldPost(order, postId)->sqTextZanCount.toLongLong(), countBefore);
    EXPECT_TRUE(m_notices.isEmpty());
    EXPECT_EQ(m_networkErrors, 0);

    // A post the order shown does not hold is not liked.
    const qsizetype likesSent = m_server->requests(QStringLiteral("/seekhelp/joint/create")).size();
    EXPECT_FALSE(m_state->like(QStringLiteral("999999"), std::nullopt));
    drain();
    EXPECT_EQ(m_server->requests(QStringLiteral("/seekhelp/joint/create")).size(), likesSent);
}

TEST_F(CommunityFeedStateTest, ADeleteTakesThePostOutOfBothOrdersOnlyWhenTheServerDidIt)
{
    signInAs1002();
    load(Order::Newest);
    load(Order::LastReply);
    // Only a post by the signed-in member is chosen, so a refusal can come only from the error
    // switch set below.
    const QString postId = postInBothOrders(QStringLiteral("1002"));
    ASSERT_FALSE(postId.isEmpty());
    const qsizetype lastReply = m_state->posts(Order::LastReply).size();
    const qsizetype newest = m_state->posts(Order::Newest).size();
    // The delete route's pattern has two path segments, and the error switch is keyed on it.
    const QString deleteRoute = QStringLiteral("/seekhelp/delete/([^/]+)/([^/]+)");

    // Refused: both lists keep the post.
    m_server->setErrorReply(deleteRoute, 3, QStringLiteral("没有删除这篇帖子的权限"));
    // The id is stored first and deletePending() deletes it; it stays stored after the refusal, so
    // the retry below needs no new setPendingDelete.
    m_state->setPendingDelete(postId);
    m_state->deletePending();
    ASSERT_TRUE(waitFor([this] { return m_deletes.size() == 1; }));
    EXPECT_FALSE(m_deletes.back().deleted);
    EXPECT_EQ(m_deletes.back().notice, QStringLiteral("没有删除这篇帖子的权限"));
    EXPECT_NE(heldPost(Order::LastReply, postId), nullptr);
    EXPECT_NE(heldPost(Order::Newest, postId), nullptr);
    EXPECT_TRUE(store().postDetail(postId.toLongLong(), std::nullopt).has_value());

    // Accepted: gone from both, and from the server.
    m_server->resetSwitches();
    m_state->deletePending();
    ASSERT_TRUE(waitFor([this] { return m_deletes.size() == 2; }));
    EXPECT_TRUE(m_deletes.back().deleted);
    EXPECT_EQ(m_deletes.back().notice, QStringLiteral("删帖成功"));
    EXPECT_EQ(heldPost(Order::LastReply, postId), nullptr);
    EXPECT_EQ(heldPost(Order::Newest, postId), nullptr);
    // Each list shrinks by exactly one post, and the server no longer has its detail.
    EXPECT_EQ(m_state->posts(Order::LastReply).size(), lastReply - 1);
    EXPECT_EQ(m_state->posts(Order::Newest).size(), newest - 1);
    EXPECT_FALSE(store().postDetail(postId.toLongLong(), std::nullopt).has_value());

    // The answer of the confirmation clears what was asked.
    m_state->cancelDelete();
    EXPECT_TRUE(m_state->pendingDelete().isEmpty());
}

TEST_F(CommunityFeedStateTest, MalformedOrEmptyRepliesKeepWhatWasStored)
{
    // One kind of failure: `fail` puts the fault on a path, and `outcome` is what the page must
    // end with.
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &, const QString &path)> fail;
        Outcome outcome;
    };
    // A bad status, a cut body and a malformed body end as transport errors; a refusal with code 7
    // ends as a server error; null data, or data that is a string, ends as not a page.
    const Case cases[] = {
        { "http 502", [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 502); }, Outcome::TransportError },
        { "cut body", [](server::SampleServer &s, const QString &p) { s.setCutBody(p, 40); }, Outcome::TransportError },
        { "malformed body", [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); }, Outcome::TransportError },
        { "refusal", [](server::SampleServer &s, const QString &p) { s.setErrorReply(p, 7, QStringLiteral("社区维护中")); },
          Outcome::ServerError },
        { "null data", [](server::SampleServer &s, const QString &p) { s.setEmptyData(p, server::EmptyData::Null); },
          Outcome::NotAPage },
        { "data of the wrong type",
          [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  return server::ok(QJsonValue(QStringLiteral("many")));
              });
          },
          Outcome::NotAPage },
    };
    // The section list takes the same fault, to show its stored rows survive too.
    const QString sectionsPath = QUrl(CommunityAddress::sectionList().url).path();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from cleared switches and a fresh load of 10 posts and a non-empty
        // section list, so there is something stored to keep.
        m_server->resetSwitches();
        load(Order::LastReply);
        m_state->loadSections();
        drain();
        const QStringList posts = ids(Order::LastReply);
        const QList<sectionModel> sections = m_state->sectionRows();
        ASSERT_EQ(posts.size(), 10);
        ASSERT_FALSE(sections.isEmpty());

        c.fail(*m_server, firstPagePath(Order::LastReply));
        c.fail(*m_server, sectionsPath);
        // Cleared so that back() is the outcome of this refresh alone.
        m_ended.clear();
        m_state->feed().refresh();
        m_state->loadSections();
        settle();
        ASSERT_FALSE(m_ended.empty());
        EXPECT_EQ(m_ended.back().outcome, c.outcome);
        if (c.outcome == Outcome::ServerError) {
            EXPECT_EQ(m_ended.back().refusal, QStringLiteral("社区维护中"));
        }
        // A failed refresh leaves the stored posts and sections unchanged; the first section's id
        // is compared as a sample.
        EXPECT_EQ(ids(Order::LastReply), posts);
        ASSERT_EQ(m_state->sectionRows().size(), sections.size());
        EXPECT_EQ(m_state->sectionRows().first().mdlSectionId, sections.first().mdlSectionId);
        // The server is started again at the end of each case, so the next case begins from a
        // fresh server as well as cleared switches.
        startServer();
    }
}

} // namespace
