// A post detail's state without its screen: the post and its comments as pages arrive, likes of
// the post and of a comment, comments merged in, and the delete, against the sample server on
// the virtual clock. No view is made.

#include "CellTestSupport.h"
#include "CommunityTestSupport.h"

#include "community/detail/PostDetailState.h"

#include "core/session/MemberSession.h"

#include "ServerReply.h"
#include "ServerState.h"

namespace {

using Outcome = PagedLoader::Outcome;

// Post 603 on the sample server is the one the tests below expect to have author 1003, two likes,
// ten comments on the first page and twelve in all.
const QString kPostId = QStringLiteral("603");
// Patterns for the sample server's failure switches, where each ([^/]+) stands for one path
// segment: the post itself, its comment pages, and the delete with its two path parts.
const QString kPostRoute = QStringLiteral("/seekhelp/([^/]+)");
const QString kCommentsRoute = QStringLiteral("/seekhelp/([^/]+)/comment");
const QString kDeleteRoute = QStringLiteral("/seekhelp/delete/([^/]+)/([^/]+)");

// Drives a PostDetailState with no screen, turning each hook into a field the tests read after the
// virtual clock has run the server's replies.
class PostDetailStateTest : public communitytest::CellTest {
protected:
    // The state goes first, so nothing it holds outlives the fields its hooks write to. The member
    // is signed out because MemberSession::shared() is one object for the whole run, and a
    // signed-in member would carry into the next test.
    void TearDown() override
    {
        m_state.reset();
        MemberSession::shared().setHasLogined(false);
        CellTest::TearDown();
    }

    // Replaces any earlier state, so a test can call it once per case, as the malformed-replies
    // test does. The hooks only record what they get.
    PostDetailState &make(const QString &postId = kPostId)
    {
        PostDetailState::Hooks hooks;
        hooks.notice = [this](const QString &message) { m_notices << message; };
        hooks.networkError = [this] { ++m_networkErrors; };
        hooks.likersChanged = [this] { ++m_likersChanged; };
        hooks.deleteAnswered = [this](const community::DeleteOutcome &outcome) { m_deletes.push_back(outcome); };
        m_state = std::make_unique<PostDetailState>(postId, std::move(hooks));
        // onEnded is set on the list after construction and records one outcome per page that
        // ends, whether it was applied or not.
        m_state->list().onEnded = [this](PagedLoader::Page, Outcome outcome) { m_ended.push_back(outcome); };
        return *m_state;
    }

    void signInAs1002()
    {
        // signIn from the cell-test support writes the member's credentials, and the session flag
        // is then set on top of them.
        signIn(QStringLiteral("1002"), communitytest::kToken1002);
        MemberSession::shared().setHasLogined(true);
    }

    // Waits until neither the first page nor a next page is loading, then drains, so the turns the
    // reply scheduled have run before anything is checked.
    void settle()
    {
        // As an ASSERT inside a void helper, a failed wait leaves only this helper, not the test,
        // and the caller's next checks then fail on their own.
        ASSERT_TRUE(waitFor([this] {
            const PagedLoader &loader = m_state->list().loader();
            return !loader.isLoadingFirstPage() && !loader.isLoadingNextPage();
        }));
        drain();
    }

    // refresh asks for the post again, and the post carries the first page of comments.
    void load()
    {
        m_state->list().refresh();
        settle();
    }

    // The rows' ids in order, so tests can compare order as well as count.
    QStringList commentIds() const
    {
        QStringList ids;
        for (const commentModel &comment : m_state->commentRows())
            ids << comment.mdlId;
        return ids;
    }

    std::unique_ptr<PostDetailState> m_state;
    // One entry per ended page, in arrival order; the failure cases clear it before each fresh
    // request.
    std::vector<Outcome> m_ended;
    QStringList m_notices;
    int m_networkErrors { 0 };
    int m_likersChanged { 0 };
    std::vector<community::DeleteOutcome> m_deletes;
};

// The post is not shown until its first reply is applied, and its comments become rows rather than
// staying in the post.
TEST_F(PostDetailStateTest, ThePostComesFirstThenMoreCommentsAfterThoseHeld)
{
    make();
    EXPECT_FALSE(m_state->showsPost());
    load();
    ASSERT_TRUE(m_state->showsPost());
    EXPECT_EQ(m_state->authorId(), QStringLiteral("1003"));
    EXPECT_EQ(m_state->likeCount(), 2);
    EXPECT_EQ(m_state->post().mdlJointArray.size(), 2);
    EXPECT_TRUE(m_state->post().mdlCommentArray.isEmpty()) << "the comments are the rows";
    ASSERT_EQ(m_state->commentRows().size(), 10);

    // loadNext is asserted true, so a next-page request really started; settle then waits for it.
    ASSERT_TRUE(m_state->list().loader().loadNext());
    settle();
    EXPECT_EQ(m_state->commentRows().size(), 12);
    // Asks the store directly for up to twenty comments from the start with no viewer. All twelve
    // come back, so equal id lists mean the second page followed the first ten with no gap or
    // repeat.
    const std::optional<QJsonArray> all = store().comments(kPostId.toLongLong(), 0, 20, std::nullopt);
    ASSERT_TRUE(all);
    QStringList expected;
    for (const QJsonValue &comment : *all)
        expected << QString::number(comment.toObject().value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(commentIds(), expected);
}

TEST_F(PostDetailStateTest, ALikeOfThePostCountsAtOnceAndItsAcceptanceChangesTheLikers)
{
    signInAs1002();
    make();
    load();
    ASSERT_FALSE(m_state->memberLikes());

    // likePost(false) selects and counts up at once, 2 to 3, before the server has answered;
    // likePost(true) below does the reverse.
    const community::detail::PostLikeTap like = m_state->likePost(false);
    EXPECT_TRUE(like.selected);
    EXPECT_EQ(m_state->likeCount(), 3);
    // Only after the reply does the likers hook fire and the member join mdlJointArray (2 to 3
    // likers).
    drain();
    EXPECT_EQ(m_likersChanged, 1);
    EXPECT_TRUE(m_state->memberLikes());
    EXPECT_EQ(m_state->post().mdlJointArray.size(), 3);
    // Checks the server's own record for viewer 1002, not only the state's copy.
    EXPECT_EQ(store().postDetail(kPostId.toLongLong(), 1002)->value(QStringLiteral("is_joint")).toInt(), 1);

    const community::detail::PostLikeTap unlike = m_state->likePost(true);
    EXPECT_FALSE(unlike.selected);
    EXPECT_EQ(m_state->likeCount(), 2);
    drain();
    EXPECT_EQ(m_likersChanged, 2);
    EXPECT_FALSE(m_state->memberLikes());
    EXPECT_EQ(store().postDetail(kPostId.toLongLong(), 1002)->value(QStringLiteral("is_joint")).toInt(), 0);

    // A refused like keeps the count the tap showed and changes no likers.
    m_server->setErrorReply(QStringLiteral("/seekhelp/joint/create"), 5, QStringLiteral("操作太频繁"));
    // With the create route refused with code 5, the count the tap showed (2 to 3) stays after the
    // reply, and the notice hook gets the server's message exactly once.
    m_state->likePost(false);
    drain();
    EXPECT_EQ(m_state->likeCount(), 3);
    EXPECT_EQ(m_likersChanged, 2);
    EXPECT_EQ(m_notices, QStringList { QStringLiteral("操作太频繁") });
}

TEST_F(PostDetailStateTest, ALikeOfACommentChangesItsRowAndReachesTheServer)
{
    signInAs1002();
    make();
    load();
    // Row 2 is copied before the tap, so before and count hold the values from ahead of the
    // optimistic change.
    const commentModel comment = m_state->commentRows().at(2);
    const bool before = comment.mdlIsJoint == QLatin1String("1");
    const qint64 count = comment.mdlJointNum.toLongLong();

    // likeComment returns an empty optional for an unknown id, as the last check shows; here it
    // must find the row.
    const auto tap = m_state->likeComment(comment.mdlId);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->selected, !before);
    // The row changes before any reply: the count moves by one toward the new state and the
    // is_joint string flips between "1" and "0".
    EXPECT_EQ(m_state->commentRows().at(2).mdlJointNum.toLongLong(), count + (before ? -1 : 1));
    EXPECT_EQ(m_state->commentRows().at(2).mdlIsJoint, before ? QStringLiteral("0") : QStringLiteral("1"));
    drain();
    // The store is read with viewer 1002, so index 2's is_joint is this member's like as the
    // server now holds it.
    const std::optional<QJsonArray> held = store().comments(kPostId.toLongLong(), 0, 10, 1002);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->at(2).toObject().value(QStringLiteral("is_joint")).toInt(), before ? 0 : 1);
    EXPECT_EQ(m_likersChanged, 0) << "a comment's like leaves the post's likers";

    // An id that matches no row gives an empty optional and changes nothing.
    EXPECT_FALSE(m_state->likeComment(QStringLiteral("no such comment")));
}

TEST_F(PostDetailStateTest, CommentsAndRepliesWrittenMeanwhileAreMergedIn)
{
    make();
    load();
    const qsizetype held = m_state->commentRows().size();

    // Another post's comment is left out; with ten held the first comments are asked again.
    m_state->mergeComment(QJsonObject { { "cid", "999" }, { "id", 1 }, { "content", "x" } });
    EXPECT_EQ(m_state->commentRows().size(), held);
    // With ten rows already held, the new comment for this post causes a refetch; after the drain
    // there are still ten rows, the server's first ten, not an eleventh appended.
    m_state->mergeComment(QJsonObject { { "cid", "603" }, { "id", 77777 }, { "content", "新评论" } });
    drain();
    EXPECT_EQ(m_state->commentRows().size(), 10);

    // A reply joins the comment in the row it names.
    const qsizetype replies = m_state->commentRows().at(1).mdlReplyDataArray.size();
    // The second argument names the row as a string index, here row 1, whose reply list grows by
    // one.
    m_state->mergeReply(QJsonObject { { "cid", "603" }, { "id", 88888 }, { "content", "回复" } }, QStringLiteral("1"));
    EXPECT_EQ(m_state->commentRows().at(1).mdlReplyDataArray.size(), replies + 1);
    // Row "40" is past the ten rows held, so nothing is added and the row count stays ten.
    m_state->mergeReply(QJsonObject { { "cid", "603" }, { "id", 88889 }, { "content", "回复" } }, QStringLiteral("40"));
    EXPECT_EQ(m_state->commentRows().size(), 10);
}

// Each case is a fault on one route; after a good load, the failing request must end once without
// being applied and leave the post, its comments, its text and its like count as they were.
TEST_F(PostDetailStateTest, MalformedOrEmptyRepliesKeepThePostAndItsComments)
{
    struct Case {
        const char *name;
        QString route;
        std::function<void(server::SampleServer &, const QString &route)> fail;
        bool nextPage;
    };
    // Each lambda arms one fault on the given route: a malformed body, data set to null, an error
    // reply with code 7, a body cut short, or a GET handler whose ok data is a string instead of
    // an object.
    const auto malformed = [](server::SampleServer &s, const QString &r) { s.setMalformedBody(r); };
    const auto empty = [](server::SampleServer &s, const QString &r) { s.setEmptyData(r, server::EmptyData::Null); };
    const auto refused = [](server::SampleServer &s, const QString &r) { s.setErrorReply(r, 7, QStringLiteral("帖子已被屏蔽")); };
    const auto cut = [](server::SampleServer &s, const QString &r) { s.setCutBody(r, 40); };
    const auto wrongType = [](server::SampleServer &s, const QString &r) {
        s.addRoute(QStringLiteral("GET"), r, [](server::ServerRequest &, server::ServerState &) {
            return server::ok(QJsonValue(QStringLiteral("many")));
        });
    };
    // Comment-route cases ask for a next page, since only loadNext goes to the comment route;
    // post-route cases refresh.
    const Case cases[] = {
        { "post malformed", kPostRoute, malformed, false },   { "post empty", kPostRoute, empty, false },
        { "post refused", kPostRoute, refused, false },       { "post cut off", kPostRoute, cut, false },
        { "post of the wrong type", kPostRoute, wrongType, false },
        { "comments malformed", kCommentsRoute, malformed, true }, { "comments empty", kCommentsRoute, empty, true },
        { "comments refused", kCommentsRoute, refused, true },     { "comments cut off", kCommentsRoute, cut, true },
        { "comments of the wrong type", kCommentsRoute, wrongType, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state per case, so the outcomes and rows of one case cannot carry into the next.
        make();
        load();
        ASSERT_TRUE(m_state->showsPost());
        const QStringList comments = commentIds();
        const QString content = m_state->post().mdlContent;
        ASSERT_EQ(comments.size(), 10);

        // Armed only after the good load, so the baseline comments and content come from a normal
        // reply.
        c.fail(*m_server, c.route);
        m_ended.clear();
        if (c.nextPage)
            ASSERT_TRUE(m_state->list().loader().loadNext());
        else
            m_state->list().refresh();
        settle();
        // Exactly one ended outcome: a failing reply must still end its page once, and must not
        // end it twice.
        ASSERT_EQ(m_ended.size(), 1u);
        EXPECT_NE(m_ended.back(), Outcome::Applied);
        EXPECT_TRUE(m_state->showsPost());
        EXPECT_EQ(commentIds(), comments);
        EXPECT_EQ(m_state->post().mdlContent, content);
        EXPECT_EQ(m_state->likeCount(), 2);
        // Run after each case so the next case starts against a server without this case's fault.
        startServer();
    }
}

// Member 1003 is the post's author, so the delete reaches the server's own permission check.
TEST_F(PostDetailStateTest, TheDeleteEndsOnceAndOnlyAnAcceptedOneRemovesThePost)
{
    signIn(QStringLiteral("1003"), communitytest::kToken1003);
    MemberSession::shared().setHasLogined(true);
    make();
    load();

    // The server refuses with code 3; deletePost must report that through deleteAnswered, not
    // through the notice hook.
    m_server->setErrorReply(kDeleteRoute, 3, QStringLiteral("没有删除这篇帖子的权限"));
    m_state->deletePost();
    // Waits for the answer itself rather than a settled list, since the delete is not a page load.
    ASSERT_TRUE(waitFor([this] { return m_deletes.size() == 1; }));
    EXPECT_FALSE(m_deletes.back().deleted);
    EXPECT_EQ(m_deletes.back().notice, QStringLiteral("没有删除这篇帖子的权限"));
    // The refused delete leaves the post in the store and all ten comment rows in the state.
    EXPECT_TRUE(store().postDetail(kPostId.toLongLong(), std::nullopt).has_value());
    EXPECT_EQ(m_state->commentRows().size(), 10);

    // Clears the refusal so the second delete is accepted.
    m_server->resetSwitches();
    m_state->deletePost();
    ASSERT_TRUE(waitFor([this] { return m_deletes.size() == 2; }));
    // The drain after the second answer lets any further answer arrive; the size check then shows
    // the delete ended exactly once.
    drain();
    EXPECT_EQ(m_deletes.size(), 2u);
    EXPECT_TRUE(m_deletes.back().deleted);
    EXPECT_EQ(m_deletes.back().notice, QStringLiteral("删帖成功"));
    // Only the accepted delete removes the post from the store.
    EXPECT_FALSE(store().postDetail(kPostId.toLongLong(), std::nullopt).has_value());
}

} // namespace
