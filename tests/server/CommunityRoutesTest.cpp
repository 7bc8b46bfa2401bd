/*
 * Drives the sample server's community routes over HTTP, each test on a fresh SampleServer. Tests
 * read feeds, post details, sections and comment pages, and post likes, comments and deletions
 * with the tokens of fixture members. Helpers unwrap the JSON envelope and expect code 0. They
 * walk a feed ten posts at a time, using one path for the first page and a 'start=' path for the
 * rest. The tests check the seeded fixtures, the two feed orders and section filtering, and how
 * likes and comments change counts and per-member flags. They also check who may delete, that
 * clearing the state restores the fixtures, and the per-route error and empty-data switches.
 */
#include "SampleServer.h"
#include "ServerState.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// The tokens of fixture members 1001, 1002 and 1003. Replies name the member a token belongs to,
// and the delete test relies on 1001 removing another member's post.
const std::string kToken1001 = "tok-1001-6f1c9a7e2b4d";
const std::string kToken1002 = "tok-1002-83d0b5c1e9fa";
const std::string kToken1003 = "tok-1003-2a7e44c0d913";

// Ids may be JSON strings or numbers; a string that is not a number reads as 0.
qint64 idOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

class CommunityRoutesTest : public ::testing::Test {
protected:
    // A fresh server per test keeps the likes, comments and deletions of one test out of the next.
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_read_timeout(10, 0);
    }

    // A transport failure or a non-200 status gives an empty object, which then has no code or
    // data.
    static QJsonObject envelope(const httplib::Result &reply)
    {
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    QJsonObject get(const std::string &path) { return envelope(m_client->Get(path)); }

    QJsonObject post(const std::string &path, const httplib::Params &form)
    {
        return envelope(m_client->Post(path, form));
    }

    // The data of a successful reply.
    QJsonValue data(const QJsonObject &reply)
    {
        // A missing code reads as -99, so an empty or failed reply is reported with its msg
        // instead of passing as code 0.
        EXPECT_EQ(reply.value("code").toInt(-99), 0) << reply.value("msg").toString().toStdString();
        return reply.value("data");
    }

    // Fetches one post of community 1001. With a token, fields such as is_joint reflect that
    // member; without one, is_joint reads 0.
    QJsonObject detail(qint64 postId, const std::string &token = {})
    {
        std::string path = "/seekhelp/1001?id=" + std::to_string(postId);
        if (!token.empty())
            path += "&accessToken=" + token;
        return data(get(path)).toObject();
    }

    // Every post id of a feed, page after page of ten.
    QList<qint64> feedIds(const std::string &firstPage, const std::string &nextPage)
    {
        // Asks for at most 20 pages, start 0 to 190, so posts past 200 are not read. It stops at
        // the first page shorter than ten. For example, a feed of exactly 40 makes a fifth request
        // at start=40 that returns an empty page.
        QList<qint64> ids;
        for (int start = 0; start < 200; start += 10) {
            // Later pages append the decimal offset to nextPage, so the third request is nextPage
            // followed by '20'.
            const std::string path = start == 0 ? firstPage : nextPage + std::to_string(start);
            const QJsonArray page = data(get(path)).toObject().value("content").toArray();
            EXPECT_LE(page.size(), 10);
            for (const QJsonValue &post : page)
                ids << idOf(post.toObject().value("id"));
            if (page.size() < 10)
                break;
        }
        return ids;
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(CommunityRoutesTest, FixturesHoldWhatTheScreensShow)
{
    const QJsonObject page = data(get("/seekhelp/1001/seekhelp")).toObject();
    EXPECT_EQ(page.value("name").toString(), "柏谷社区");
    EXPECT_TRUE(page.value("background").toObject().contains("filename"));
    EXPECT_TRUE(page.value("avatar").toObject().contains("filename"));
    // At least 40 posts are seeded, and the section totals below must add up to this same figure.
    EXPECT_GE(page.value("seekhelpTotal").toInteger(), 40);

    const QJsonArray sections = data(get("/seekhelp/section/list/7")).toArray();
    ASSERT_EQ(sections.size(), 6);
    qint64 total = 0;
    for (const QJsonValue &section : sections) {
        // Each of the six section avatars has a file name beginning with 'icon-'.
        EXPECT_TRUE(section.toObject().value("avatar").toObject().value("filename").toString().startsWith("icon-"));
        total += section.toObject().value("seekhelp_total").toInteger();
    }
    EXPECT_EQ(total, page.value("seekhelpTotal").toInteger());

    const QList<qint64> ids = feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=");
    QSet<qint64> members;
    bool markersOnly = false;
    bool longText = false;
    bool twelveComments = false;
    bool nineteenLikes = false;
    QSet<QString> days;
    for (qint64 id : ids) {
        const QJsonObject post = detail(id);
        members.insert(idOf(post.value("memberId")));
        days.insert(post.value("createTime").toString().left(10));
        // createTime is 16 characters long; its first ten are the day used to count distinct days.
        EXPECT_EQ(post.value("createTime").toString().size(), 16);
        const QJsonArray pictures = post.value("contentImage").toArray();
        EXPECT_LE(pictures.size(), 5);
        for (const QJsonValue &picture : pictures) {
            // Seeded pictures sit under 'generated/' and carry positive width and height as
            // strings.
            EXPECT_EQ(picture.toObject().value("dir").toString(), "generated/");
            EXPECT_GT(picture.toObject().value("width").toString().toInt(), 0);
            EXPECT_GT(picture.toObject().value("height").toString().toInt(), 0);
        }
        QString content = post.value("content").toString();
        // Removes every z3q_mark div. Content that was not empty but is empty afterwards held only
        // markers. remove changes the local copy, so the next check reads the field afresh.
        markersOnly |= !content.isEmpty() && content.remove(QRegularExpression("<div z3q_mark=\"(.*?)\" *></div>")).isEmpty();
        // Six or more newlines mark a long text.
        longText |= post.value("content").toString().count('\n') >= 6;
        // A post with 19 likes must list all 19 likers in joint.
        nineteenLikes |= post.value("jointNum").toInt() == 19 && post.value("joint").toArray().size() == 19;
        if (post.value("commentNum").toInt() == 12) {
            // The detail carries the first ten; the rest come by "start".
            EXPECT_EQ(post.value("comment").toArray().size(), 10);
            // start=10&count=10 on a post with 12 comments returns the two not shown in the
            // detail.
            const QJsonArray rest = data(get("/seekhelp/" + std::to_string(id) + "/comment?start=10&count=10")).toArray();
            EXPECT_EQ(rest.size(), 2);
            bool fiveReplies = false;
            for (const QJsonValue &comment : post.value("comment").toArray())
                fiveReplies |= comment.toObject().value("reply").toArray().size() == 5;
            twelveComments = fiveReplies;
        }
    }
    EXPECT_GE(ids.size(), 40);
    // The seeded posts come from exactly these three members.
    EXPECT_EQ(members, (QSet<qint64> { 1001, 1002, 1003 }));
    EXPECT_GE(days.size(), 3);
    EXPECT_TRUE(markersOnly);
    EXPECT_TRUE(longText);
    EXPECT_TRUE(twelveComments);
    EXPECT_TRUE(nineteenLikes);
}

TEST_F(CommunityRoutesTest, StartPagesFollowEachOrder)
{
    const QList<qint64> newest = feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=");
    // The last-reply order pages through '/seekhelp/1001?start=', not the path the newest order
    // uses.
    const QList<qint64> byReply = feedIds("/seekhelp/1001/latest_comment", "/seekhelp/1001?start=");
    ASSERT_GE(newest.size(), 40);
    // No id repeats across pages. Both orders hold the same set of posts, but in a different
    // sequence.
    EXPECT_EQ(QSet<qint64>(newest.begin(), newest.end()).size(), newest.size());
    EXPECT_EQ(QSet<qint64>(newest.begin(), newest.end()), QSet<qint64>(byReply.begin(), byReply.end()));
    EXPECT_NE(newest, byReply);

    // Newest first by creation time.
    QString previous = "9999";
    // createTime is compared as fixed-width text, which matches time order.
    for (const QJsonValue &post : data(get("/seekhelp/1001/seekhelp?start=0")).toObject().value("content").toArray()) {
        EXPECT_LE(post.toObject().value("createTime").toString(), previous);
        previous = post.toObject().value("createTime").toString();
    }

    // A comment moves its post to the top of the last-reply order only.
    const qint64 last = byReply.last();
    data(post("/seekhelp/comment/create", { { "content", "顶" }, { "commentType", "main" },
                                            { "contentId", std::to_string(last) }, { "accessToken", kToken1003 } }));
    const QList<qint64> after = feedIds("/seekhelp/1001/latest_comment", "/seekhelp/1001?start=");
    EXPECT_EQ(after.first(), last);
    // A comment does not change a post's creation time, so the newest order must come back
    // identical.
    EXPECT_EQ(feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start="), newest);

    // A section's pages hold its posts only, in the same order.
    const QList<qint64> section = feedIds("/seekhelp/1001?section_id=2", "/seekhelp/1001?section_id=2&start=");
    // The section's order is compared against the last-reply order taken after the comment,
    // filtered to the section's ids.
    ASSERT_FALSE(section.isEmpty());
    for (qint64 id : section)
        EXPECT_EQ(idOf(detail(id).value("sectionId")), 2);
    QList<qint64> expected;
    for (qint64 id : after) {
        if (section.contains(id))
            expected << id;
    }
    EXPECT_EQ(section, expected);
    // Section 99 has no posts, so its feed content is empty.
    EXPECT_TRUE(data(get("/seekhelp/1001/seekhelp?section_id=99")).toObject().value("content").toArray().isEmpty());
}

TEST_F(CommunityRoutesTest, ALikeCountsForEveryoneAndShowsOnlyForItsMember)
{
    const qint64 postId = feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=").first();
    const int before = detail(postId).value("jointNum").toInt();
    // Whether or not 1002 liked it in the fixtures, the like starts from none.
    post("/seekhelp/joint/delete", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                     { "accessToken", kToken1002 } });
    // The delete may or may not have removed an existing like, so base is at most before.
    const int base = detail(postId).value("jointNum").toInt();
    EXPECT_LE(base, before);

    // The reply names the post as cid and the liker as memberId; its own id must be a JSON number.
    const QJsonObject like = data(post("/seekhelp/joint/create", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                                                    { "accessToken", kToken1002 } })).toObject();
    EXPECT_EQ(idOf(like.value("cid")), postId);
    EXPECT_EQ(idOf(like.value("memberId")), 1002);
    EXPECT_EQ(like.value("jointType").toString(), "main");
    EXPECT_TRUE(like.value("id").isDouble());
    EXPECT_FALSE(like.value("createTime").toString().isEmpty());

    EXPECT_EQ(detail(postId).value("jointNum").toInt(), base + 1);
    // jointNum counts the like for every reader, but is_joint is 1 only for the member who liked.
    // Another member, or no token, sees 0.
    EXPECT_EQ(detail(postId, kToken1002).value("is_joint").toInt(), 1);
    EXPECT_EQ(detail(postId, kToken1003).value("is_joint").toInt(), 0);
    EXPECT_EQ(detail(postId).value("is_joint").toInt(), 0);
    // The feed reflects the token too. Its first post is the liked one, so it shows is_joint 1 and
    // the raised count.
    const QJsonArray feed = data(get("/seekhelp/1001/seekhelp?accessToken=" + kToken1002)).toObject().value("content").toArray();
    EXPECT_EQ(feed.first().toObject().value("is_joint").toInt(), 1);
    EXPECT_EQ(feed.first().toObject().value("jointNum").toInt(), base + 1);

    // Twice is refused; without a token nothing is counted.
    EXPECT_NE(post("/seekhelp/joint/create", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                               { "accessToken", kToken1002 } }).value("code").toInt(), 0);
    // A like without an accessToken is refused with a message. Neither refusal raises jointNum.
    const QJsonObject anonymous = post("/seekhelp/joint/create", { { "jointType", "main" }, { "contentId", std::to_string(postId) } });
    EXPECT_NE(anonymous.value("code").toInt(0), 0);
    EXPECT_FALSE(anonymous.value("msg").toString().isEmpty());
    EXPECT_EQ(detail(postId).value("jointNum").toInt(), base + 1);

    // Deleting the like brings the count back to base and clears the flag for 1002.
    data(post("/seekhelp/joint/delete", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                          { "accessToken", kToken1002 } }));
    EXPECT_EQ(detail(postId).value("jointNum").toInt(), base);
    EXPECT_EQ(detail(postId, kToken1002).value("is_joint").toInt(), 0);
}

// A member who signed in after the community was seeded (here through a social platform)
// likes with their token like a fixture member; an unknown token is still refused.
TEST_F(CommunityRoutesTest, AMemberSignedInLaterLikesWithTheirToken)
{
    const qint64 postId = feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=").first();
    // The appid and appkey are read from the package's content_api.json, so the login form carries
    // the app's own credentials.
    QFile file(QStringLiteral(BV_PACKAGE_DIR "/content_api.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject app = QJsonDocument::fromJson(file.readAll()).object();
    // Logging in through the sina platform yields a member with an accessToken that the like route
    // must then accept.
    const QJsonObject member = data(post("/member/login", { { "platformType", "sina" }, { "platformReturnId", "5500000077" },
                                                            { "userName", "微博用户" }, { "avatarUrl", "" }, { "identifier", "5" },
                                                            { "appid", app.value("appid").toString().toStdString() },
                                                            { "appkey", app.value("appkey").toString().toStdString() } }))
                                   .toObject();
    const std::string token = member.value("accessToken").toString().toStdString();
    ASSERT_FALSE(token.empty());
    const int before = detail(postId).value("jointNum").toInt();

    const QJsonObject like = data(post("/seekhelp/joint/create", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                                                    { "accessToken", token } })).toObject();
    // The like is credited to the new member's id and to the userName given at login.
    EXPECT_EQ(idOf(like.value("memberId")), idOf(member.value("memberId")));
    EXPECT_EQ(like.value("memberName").toString(), "微博用户");
    EXPECT_EQ(detail(postId).value("jointNum").toInt(), before + 1);
    EXPECT_EQ(detail(postId, token).value("is_joint").toInt(), 1);
    // One extra character turns a valid token into an unknown one, and the like is refused.
    EXPECT_NE(post("/seekhelp/joint/create", { { "jointType", "main" }, { "contentId", std::to_string(postId) },
                                               { "accessToken", token + "x" } }).value("code").toInt(0), 0);
}

TEST_F(CommunityRoutesTest, ACommentAndAReplyShowInTheDetail)
{
    const qint64 postId = feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=").first();
    const int comments = detail(postId).value("commentNum").toInt();
    // Under nine comments keeps the new comment within the ten the detail carries, so it can be
    // read as the last comment shown.
    ASSERT_LT(comments, 9);

    const QJsonObject comment = data(post("/seekhelp/comment/create", { { "content", "我也想知道" }, { "commentType", "main" },
                                                                        { "contentId", std::to_string(postId) },
                                                                        { "accessToken", kToken1002 } })).toObject();
    EXPECT_EQ(idOf(comment.value("cid")), postId);
    EXPECT_EQ(comment.value("content").toString(), "我也想知道");
    EXPECT_EQ(comment.value("memberName").toString(), "周禾");
    EXPECT_EQ(comment.value("commentType").toString(), "main");
    EXPECT_TRUE(comment.value("reply").toArray().isEmpty());

    // A vice comment replies to the main comment named by commentFid. It belongs to the same post
    // and shows nested in that comment's reply list.
    const QJsonObject reply = data(post("/seekhelp/comment/create", { { "content", "楼上说得对" }, { "commentType", "vice" },
                                                                      { "contentId", std::to_string(postId) },
                                                                      { "commentFid", std::to_string(idOf(comment.value("id"))) },
                                                                      { "accessToken", kToken1001 } })).toObject();
    EXPECT_EQ(idOf(reply.value("cid")), postId);
    EXPECT_EQ(idOf(reply.value("commentFid")), idOf(comment.value("id")));
    EXPECT_EQ(reply.value("commentType").toString(), "vice");

    const QJsonObject after = detail(postId);
    // The post's commentNum rises by one for the main comment only; the reply is counted under its
    // parent's commentNum.
    EXPECT_EQ(after.value("commentNum").toInt(), comments + 1);
    const QJsonObject shown = after.value("comment").toArray().last().toObject();
    EXPECT_EQ(shown.value("id"), comment.value("id"));
    EXPECT_EQ(shown.value("commentNum").toInt(), 1);
    ASSERT_EQ(shown.value("reply").toArray().size(), 1);
    EXPECT_EQ(shown.value("reply").toArray().first().toObject().value("content").toString(), "楼上说得对");
    EXPECT_EQ(shown.value("reply").toArray().first().toObject().value("memberName").toString(), "林乔");

    // Refusals come with a code and a message.
    for (const httplib::Params &form : std::initializer_list<httplib::Params> {
             { { "content", "x" }, { "commentType", "main" }, { "contentId", std::to_string(postId) } },
             { { "content", " " }, { "commentType", "main" }, { "contentId", std::to_string(postId) }, { "accessToken", kToken1002 } },
             { { "content", "x" }, { "commentType", "main" }, { "contentId", "999999" }, { "accessToken", kToken1002 } },
             { { "content", "x" }, { "commentType", "vice" }, { "contentId", std::to_string(postId) }, { "commentFid", "1" },
               { "accessToken", kToken1002 } } }) {
        // The four forms have no token, blank content, an unknown post, and a reply to commentFid
        // 1. Each must get code -1 and a message, and the post's count must not move.
        const QJsonObject refused = post("/seekhelp/comment/create", form);
        EXPECT_EQ(refused.value("code").toInt(), -1);
        EXPECT_FALSE(refused.value("msg").toString().isEmpty());
    }
    EXPECT_EQ(detail(postId).value("commentNum").toInt(), comments + 1);
}

TEST_F(CommunityRoutesTest, OnlyTheAuthorOrAModeratorDeletes)
{
    // Finds the first post by 1001 and the first by 1002, walking the newest feed and reading each
    // detail's memberId.
    qint64 by1001 = 0;
    qint64 by1002 = 0;
    for (qint64 id : feedIds("/seekhelp/1001/seekhelp", "/seekhelp/1001/seekhelp?start=")) {
        const qint64 author = idOf(detail(id).value("memberId"));
        if (author == 1001 && !by1001)
            by1001 = id;
        if (author == 1002 && !by1002)
            by1002 = id;
    }
    ASSERT_TRUE(by1001 && by1002);
    const qint64 total = data(get("/seekhelp/1001/seekhelp")).toObject().value("seekhelpTotal").toInteger();

    // 1002 may not delete a post by 1001. The reply carries a non-zero code and a message, and the
    // post still opens. An unknown token is refused as well.
    const QJsonObject refused = get("/seekhelp/delete/" + std::to_string(by1001) + "/" + kToken1002);
    EXPECT_NE(refused.value("code").toInt(0), 0);
    EXPECT_FALSE(refused.value("msg").toString().isEmpty());
    EXPECT_EQ(idOf(detail(by1001).value("id")), by1001);
    EXPECT_NE(get("/seekhelp/delete/" + std::to_string(by1001) + "/tok-unknown").value("code").toInt(0), 0);

    // 1001 deletes 1002's post. Afterwards that post's detail answers with a non-zero code and the
    // total drops by one.
    data(get("/seekhelp/delete/" + std::to_string(by1002) + "/" + kToken1001));
    EXPECT_NE(get("/seekhelp/1001?id=" + std::to_string(by1002)).value("code").toInt(0), 0);
    EXPECT_EQ(data(get("/seekhelp/1001/seekhelp")).toObject().value("seekhelpTotal").toInteger(), total - 1);

    // An author deletes their own post; the state starts again from the fixtures when cleared.
    data(get("/seekhelp/delete/" + std::to_string(by1001) + "/" + kToken1001));
    // clear() resets the state to the fixtures, so the total is back to its value before both
    // deletions.
    m_server->state().clear();
    EXPECT_EQ(data(get("/seekhelp/1001/seekhelp")).toObject().value("seekhelpTotal").toInteger(), total);
}

TEST_F(CommunityRoutesTest, RouteSwitchesApply)
{
    // setErrorReply takes a path pattern. Matching routes then answer with the given code and msg
    // instead of their data.
    m_server->setErrorReply("/seekhelp/([^/]+)/seekhelp", 1, "社区已关闭");
    const QJsonObject sealed = get("/seekhelp/1001/seekhelp");
    EXPECT_EQ(sealed.value("code").toInt(), 1);
    EXPECT_EQ(sealed.value("msg").toString(), "社区已关闭");
    // setEmptyData makes matching routes answer with empty data; here the section list's data
    // reads as empty.
    m_server->setEmptyData("/seekhelp/section/list/([^/]+)");
    EXPECT_TRUE(get("/seekhelp/section/list/7").value("data").toArray().isEmpty());
}

} // namespace
