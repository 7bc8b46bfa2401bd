/*
 * Tests CommonFun's picture-address builder, its loose integer reading, and its favourite create
 * and remove calls against the local test server from RequestFixture. FavouriteTest creates the
 * favourite table and signs in before each test. run() starts a call with a callback that records
 * how many times it fired and its last status and message, then waits and drains before returning
 * a copy. replyWith swaps the reply of the create route so that server codes other than success
 * can be tested.
 */
#include "RequestFixture.h"

#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/store/DataManage.h"

#include <mutex>

namespace requesttest {
namespace {

TEST(CommonFunImageRule, SizeSegmentIsTwiceThePointSize)
{
    // The size segment is twice the point size, truncated: 33.7 by 10 gives 66x20. A zero or
    // negative side leaves its number out but keeps the "x", zero by zero drops the segment, and
    // an empty dir yields only the host.
    struct Case {
        QSizeF size;
        const char *dir;
        const char *expected;
    } cases[] = {
        { { 140, 90 }, "d/", "h/d/280x180/p/f.jpg" },
        { { 0, 0 }, "d/", "h/d/p/f.jpg" },
        { { 100, 0 }, "d/", "h/d/200x/p/f.jpg" },
        { { -5, 40 }, "d/", "h/d/x80/p/f.jpg" },
        { { 33.7, 10 }, "d/", "h/d/66x20/p/f.jpg" },
        { { 140, 90 }, "", "h/" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommonFun::setImageUrl("h/", c.dir, "p/", "f.jpg", c.size), c.expected);
    // The object form takes its parts from the host, dir, filepath and filename keys; 80 by 80
    // points gives 160x160.
    EXPECT_EQ(CommonFun::setImageUrl(QJsonObject { { "host", "h/" }, { "dir", "d/" }, { "filepath", "p/" },
                                                   { "filename", "f.jpg" } },
                                     QSizeF(80, 80)),
              "h/d/160x160/p/f.jpg");
}

TEST(CommonFunIntValue, LooseIntegers)
{
    // Leading digits of text are read ("12abc" gives 12) and text without digits gives 0. The
    // second argument replaces only undefined and null values; an explicit 0 stays 0.
    EXPECT_EQ(CommonFun::intValue(QJsonValue("12abc")), 12);
    EXPECT_EQ(CommonFun::intValue(QJsonValue("abc")), 0);
    EXPECT_EQ(CommonFun::intValue(QJsonValue()), 0);
    EXPECT_EQ(CommonFun::intValue(QJsonValue(), 7), 7);
    EXPECT_EQ(CommonFun::intValue(QJsonValue(0), 7), 0);
    EXPECT_EQ(CommonFun::intValue(QJsonValue(QJsonValue::Null), 7), 7);
}

class FavouriteTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        DataManage::shareDataManage().createFavouriteTable();
        signIn("1001", kToken1001);
    }

    struct Result {
        int calls { 0 };
        int status { 0 };
        QString message;
    };

    template <class Start>
    Result run(Start start)
    {
        // The Result lives in a shared_ptr captured by value, so the callback stays valid even if
        // it fires after run has returned.
        auto result = std::make_shared<Result>();
        start([result](int status, const QString &message) {
            ++result->calls;
            result->status = status;
            result->message = message;
        });
        // The copy is taken after waiting for the first callback and draining, so tests can check
        // calls == 1 to catch a second invocation.
        EXPECT_TRUE(waitFor([&] { return result->calls > 0; }));
        drain();
        return *result;
    }

    static CommonFun::ArticleFavourite article(const QString &id)
    {
        // favouriteText sends these parts as "h/d/280x180/p/a.jpg", which matches the 140 by 90
        // case of the size rule.
        return { id, QStringLiteral("标题"), QStringLiteral("简介"), { "h/", "d/", "p/", "a.jpg" } };
    }

    Result addArticle(const QString &id)
    {
        return run([&](CommonFun::ResultBlock done) { CommonFun::favouriteText(article(id), "7", done); });
    }

    // Later replies of the create route are the given body (the route is added once).
    void replyWith(const QByteArray &body)
    {
        {
            // The body is shared with the route handler, and both sides lock m_bodyMutex, so a
            // later replyWith changes the reply between requests.
            std::lock_guard lock(m_bodyMutex);
            *m_body = body;
        }
        if (m_routeAdded)
            return;
        // The route is registered only on the first call; later calls only replace the shared
        // body.
        m_routeAdded = true;
        auto shared = m_body;
        // The handler holds a pointer to the fixture's mutex, which stays valid only while the
        // fixture exists.
        auto *mutex = &m_bodyMutex;
        m_server->addRoute("POST", "/member/collect/create", [shared, mutex](server::ServerRequest &, server::ServerState &) {
            std::lock_guard lock(*mutex);
            return server::ServerReply::raw(*shared, "application/json");
        });
    }

    std::shared_ptr<QByteArray> m_body = std::make_shared<QByteArray>();
    std::mutex m_bodyMutex;
    bool m_routeAdded { false };
};

TEST_F(FavouriteTest, Create_Code0_StoresTheRecordAndSucceeds)
{
    const Result result = addArticle("500");
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.status, CommonFun::Succeeded);
    EXPECT_EQ(result.message, "已收藏");
    const auto row = DataManage::shareDataManage().queryFavourite("500", "news");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("title").toString(), "标题");
    const auto sent = m_server->requests("/member/collect/create");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].param("picture"), "h/d/280x180/p/a.jpg");
    EXPECT_EQ(sent[0].param("templateId"), "7");
    EXPECT_EQ(sent[0].param("type"), "news");
}

// After the local row is deleted, the server still knows the first favourite. The second create
// then reports Failed with the server's message, yet the local row is stored again.
TEST_F(FavouriteTest, Create_Code5_FailsWithTheMessageButStoresTheRecord)
{
    addArticle("500");
    DataManage::shareDataManage().deleteFavourite(
        DataManage::shareDataManage().queryFavourite("500", "news")->value("id").toString());
    const Result again = addArticle("500");
    EXPECT_EQ(again.status, CommonFun::Failed);
    EXPECT_EQ(again.message, "已经收藏过了");
    EXPECT_TRUE(DataManage::shareDataManage().queryFavourite("500", "news").has_value());
}

// A non-zero code passes its msg through. A missing or null code, or a body that is not an object,
// gives the generic failure message, and in every case nothing is stored.
TEST_F(FavouriteTest, Create_OtherCodesAndMissingCodesStoreNothing)
{
    struct Case {
        const char *body;
        const char *message;
    } cases[] = {
        { R"({"code":3,"msg":"不行","data":{"id":"1","relationId":"500","type":"news"}})", "不行" },
        { R"({"msg":"?","data":{"id":"1","relationId":"500","type":"news"}})", "操作失败" },
        { R"({"code":null,"data":{"id":"1","relationId":"500","type":"news"}})", "操作失败" },
        { R"([1])", "操作失败" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        replyWith(c.body);
        const Result result = addArticle("500");
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.status, CommonFun::Failed);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(DataManage::shareDataManage().queryFavourite("500", "news").has_value());
    }
}

TEST_F(FavouriteTest, Create_TransportFailureIsNetworkTrouble)
{
    // A 502 transport failure gives the network message, which differs from the generic failure
    // message of the cases above.
    m_server->setFailureStatus("/member/collect/create", 502);
    const Result result = addArticle("500");
    EXPECT_EQ(result.status, CommonFun::Failed);
    EXPECT_EQ(result.message, "网络异常");
}

// Of five pictures, only the first three are sent, each followed by a comma, so the text ends with
// one. The type is "tuji" and templateId is left out.
TEST_F(FavouriteTest, Photos_SendAtMostThreeAddressesEachWithAComma)
{
    CommonFun::PhotosFavourite photos { "77", "图集", "b", {} };
    for (int i = 1; i <= 5; ++i)
        photos.dataArray.append({ "h/", "d/", "p/", QStringLiteral("a%1.jpg").arg(i) });
    const Result result = run([&](CommonFun::ResultBlock done) { CommonFun::favouritePhotos(photos, done); });
    EXPECT_EQ(result.status, CommonFun::Succeeded);
    const auto sent = m_server->requests("/member/collect/create");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].param("picture"), "h/d/280x180/p/a1.jpg,h/d/280x180/p/a2.jpg,h/d/280x180/p/a3.jpg,");
    EXPECT_EQ(sent[0].param("type"), "tuji");
    EXPECT_FALSE(sent[0].hasParam("templateId"));
}

// Remove looks up the local row's id, sends it as "id" to the delete route, and deletes the row
// only after the server succeeds.
TEST_F(FavouriteTest, Remove_DeletesTheLocalRowAfterTheServerAgrees)
{
    addArticle("500");
    const QString id = DataManage::shareDataManage().queryFavourite("500", "news")->value("id").toString();
    const Result removed = run([&](CommonFun::ResultBlock done) { CommonFun::removeFavourite("500", "news", done); });
    EXPECT_EQ(removed.status, CommonFun::Succeeded);
    EXPECT_EQ(removed.message, "已取消收藏");
    EXPECT_FALSE(DataManage::shareDataManage().queryFavourite("500", "news").has_value());
    EXPECT_EQ(m_server->requests("/member/collect/delete").last().param("id"), id);
}

// With no local row, the delete request has no "id" parameter and the call reports Failed.
TEST_F(FavouriteTest, Remove_WithoutLocalRowSendsNoIdAndDeletesNothing)
{
    const Result removed = run([&](CommonFun::ResultBlock done) { CommonFun::removeFavourite("404", "news", done); });
    EXPECT_EQ(removed.status, CommonFun::Failed);
    EXPECT_FALSE(m_server->requests("/member/collect/delete").last().hasParam("id"));
}

TEST_F(FavouriteTest, ChatModuleFollowsTheConfiguration)
{
    bool expected = false;
    // The expected value is true when any configured module has uiStr "im".
    for (const auto &module : Json_Decoder::get_modulesConfigure())
        expected = expected || module.uiStr() == "im";
    EXPECT_EQ(CommonFun::hasChatModule(), expected);
}

} // namespace
} // namespace requesttest
