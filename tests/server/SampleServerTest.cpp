/*
 * Tests the sample HTTP server that stands in for the app's backend. The fixture writes JSON
 * fixture files into a temporary folder and registers fixture routes and one handler route. It
 * then starts the server on a free port, and each test drives it through an httplib client or a Qt
 * network client. The tests check the code/msg/data envelope, the {{base}} fill-in, lookup of
 * routes from the process-wide registry and from the instance, and the request log. They also
 * check the shared ServerState and the switches that force failures, empty data, malformed bodies,
 * dropped connections and delays, by exact path or by route pattern, optionally for a limited
 * number of times.
 */
#include "RouteRegistry.h"
#include "SampleServer.h"
#include "ServerState.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

using namespace server;

namespace {

// A route this test executable adds to the process-wide registry through the macro, exactly as
// a route file does.
BV_ROUTE("GET", "/registry-probe/(\\w+)")(ServerRequest &request, ServerState &)
{
    // pathParam(1) is the first capture group of the pattern, so /registry-probe/hello yields
    // "hello".
    return ok(QJsonObject { { QStringLiteral("word"), request.pathParam(1) } });
}

// Has a void return because gtest's ASSERT_TRUE can only be used in functions that return void.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QJsonObject parseObject(const std::string &body)
{
    // Invalid or non-object JSON gives an empty object, so a later value(...).toInt() reads 0
    // instead of failing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

class SampleServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dataDir = testsupport::makeTempDir();
        // {{base}} is replaced with the running server's address when the file is served, as the
        // fill-in test checks against m_server->url().
        writeFile(m_dataDir + "/columns.json", R"([{"id":1,"name":"要闻","icon":"{{base}}/images/generated/icon-60x60.png"}])");
        writeFile(m_dataDir + "/about.json", R"({"title":"关于我们"})");
        writeFile(m_dataDir + "/reply.json", R"({"code":0,"msg":"","data":{"list":[1,2]},"extra":true})");
        QDir(m_dataDir).mkpath("content");
        writeFile(m_dataDir + "/content/7.json", R"({"id":7})");
        m_server = std::make_unique<SampleServer>(m_dataDir);
        m_server->addFixtureRoute("GET", "/columns", "columns.json");
        m_server->addFixtureRoute("GET", "/about", "about.json");
        // WholeReply sends the file as the whole body. The other fixture routes wrap the file's
        // JSON as the data of an envelope.
        m_server->addFixtureRoute("GET", "/whole", "reply.json", FixtureReply::WholeReply);
        // {1} in the file name is filled from the first capture, so /content/7 reads
        // content/7.json.
        m_server->addFixtureRoute("GET", "/content/([^/]+)", "content/{1}.json");
        m_server->addRoute("POST", "/echo", [](ServerRequest &request, ServerState &) {
            return ok(QJsonObject { { "name", request.param("name") } });
        });
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        // The read timeout covers the delay and drop tests, where the server holds or withholds a
        // reply.
        m_client->set_read_timeout(10, 0);
    }

    QString m_dataDir;
    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(SampleServerTest, HealthAnswersTheEnvelope)
{
    const auto reply = m_client->Get("/health");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const QJsonObject envelope = parseObject(reply->body);
    EXPECT_EQ(envelope.value("code").toInt(-1), 0);
    EXPECT_EQ(envelope.value("msg").toString("x"), "");
    EXPECT_EQ(envelope.value("data").toObject().value("status").toString(), "ok");
}

TEST_F(SampleServerTest, EnvelopeHelpersWriteCodeMsgAndData)
{
    // The keys come out in the order code, data, msg, because QJsonObject keeps its keys sorted.
    // error() sets data to an empty object, and ServerReply::json writes the bare value with no
    // envelope.
    EXPECT_EQ(ok(QJsonArray { 1 }).body(), R"({"code":0,"data":[1],"msg":""})");
    EXPECT_EQ(error(3, "失败").body(), QByteArray(R"({"code":3,"data":{},"msg":"失败"})"));
    EXPECT_EQ(ok(QJsonValue()).body(), R"({"code":0,"data":null,"msg":""})");
    EXPECT_EQ(ServerReply::json(QJsonValue(5)).body(), "5");
}

TEST_F(SampleServerTest, FixtureIsTheDataWithTheServersBaseFilledIn)
{
    const auto reply = m_client->Get("/columns");
    ASSERT_TRUE(reply);
    const QJsonArray data = parseObject(reply->body).value("data").toArray();
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data.at(0).toObject().value("name").toString(), "要闻");
    EXPECT_EQ(data.at(0).toObject().value("icon").toString(), m_server->url("/images/generated/icon-60x60.png"));
}

TEST_F(SampleServerTest, WholeReplyFixtureIsSentAsItStands)
{
    const auto reply = m_client->Get("/whole");
    ASSERT_TRUE(reply);
    const QJsonObject body = parseObject(reply->body);
    EXPECT_TRUE(body.value("extra").toBool());
    EXPECT_EQ(body.value("data").toObject().value("list").toArray().size(), 2);
}

TEST_F(SampleServerTest, FixtureNamedByCaptureServesThatFileAndRefusesOthers)
{
    const auto found = m_client->Get("/content/7");
    ASSERT_TRUE(found);
    EXPECT_EQ(parseObject(found->body).value("data").toObject().value("id").toInt(), 7);

    // Percent-decoded, the last two captures would name a file outside content/. Like a missing
    // file, they must give 404 with 404 also as the envelope code.
    for (const char *path : { "/content/8", "/content/..%2Fcolumns", "/content/%2E%2E" }) {
        SCOPED_TRACE(path);
        const auto missing = m_client->Get(path);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 404);
        EXPECT_EQ(parseObject(missing->body).value("code").toInt(), 404);
    }
}

TEST_F(SampleServerTest, UnknownPathAndWrongMethodAreReported)
{
    const auto unknown = m_client->Get("/nothing/here");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(parseObject(unknown->body).value("code").toInt(), 404);

    // The path exists for GET only, so a POST gets 405 rather than 404.
    const auto wrongMethod = m_client->Post("/columns", "", "text/plain");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
}

TEST_F(SampleServerTest, RepeatedSlashesMatchTheRouteAndTheLogKeepsWhatWasSent)
{
    // The doubled slash still matches /columns. The log filter uses the normalized path, while
    // target keeps the raw request target.
    const auto reply = m_client->Get("//columns");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const QList<ServerRequest> log = m_server->requests("/columns");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).target, "//columns");
}

TEST_F(SampleServerTest, RouteFromTheRegistryMacroAnswersWithItsCapture)
{
    const auto reply = m_client->Get("/registry-probe/hello");
    ASSERT_TRUE(reply);
    EXPECT_EQ(parseObject(reply->body).value("data").toObject().value("word").toString(), "hello");
    // pathParams holds only the capture groups, not the whole match, and route records the pattern
    // that matched.
    ASSERT_EQ(m_server->requests().size(), 1);
    EXPECT_EQ(m_server->requests().at(0).route, "/registry-probe/(\\w+)");
    EXPECT_EQ(m_server->requests().at(0).pathParams, QStringList { "hello" });
}

TEST_F(SampleServerTest, InstanceRouteOverridesTheRegistry)
{
    // The instance route uses the same method and pattern as the registry's /health route, and the
    // instance one is chosen.
    m_server->addRoute("GET", "/health", [](ServerRequest &, ServerState &) { return error(9, "down"); });
    const auto reply = m_client->Get("/health");
    ASSERT_TRUE(reply);
    EXPECT_EQ(parseObject(reply->body).value("code").toInt(), 9);
}

TEST_F(SampleServerTest, RegistryHasNoMethodAndPatternTwice)
{
    QSet<QString> seen;
    for (const Route &route : RouteRegistry::global().routes()) {
        // A route is identified by method plus pattern, so the same pattern under two methods is
        // allowed.
        const QString key = route.method + ' ' + route.pattern;
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
}

TEST_F(SampleServerTest, LogRecordsQueryFormHeadersAndTime)
{
    // The one-second margin absorbs clock granularity between this read and the server's
    // timestamp.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    httplib::Headers headers { { "User-Agent", "BrimvaleTest/1.0" } };
    // The repeated tag must keep both values, and the percent-encoded name must arrive decoded.
    ASSERT_TRUE(m_client->Get("/columns?module_id=3&name=%E8%A6%81%E9%97%BB&tag=1&tag=2", headers));
    // The POST sends form fields only. The space and plus in the value must survive encoding and
    // decoding, and the query must stay empty.
    ASSERT_TRUE(m_client->Post("/echo", headers, httplib::Params { { "name", "小明 +1" }, { "accessToken", "t" } }));

    const QList<ServerRequest> log = m_server->requests();
    ASSERT_EQ(log.size(), 2);
    const ServerRequest &get = log.at(0);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/columns");
    EXPECT_EQ(get.query.value("module_id"), "3");
    EXPECT_EQ(get.query.value("name"), "要闻");
    EXPECT_EQ(get.query.values("tag").size(), 2);
    EXPECT_EQ(get.userAgent(), "BrimvaleTest/1.0");
    EXPECT_GE(get.receivedAt, before);
    EXPECT_LE(get.receivedAt, QDateTime::currentDateTimeUtc());

    const ServerRequest &post = log.at(1);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.form.value("name"), "小明 +1");
    EXPECT_EQ(post.form.value("accessToken"), "t");
    EXPECT_TRUE(post.query.isEmpty());
    EXPECT_EQ(post.header("User-Agent"), "BrimvaleTest/1.0");

    m_server->clearLog();
    EXPECT_TRUE(m_server->requests().isEmpty());
}

TEST_F(SampleServerTest, LogRecordsMultipartFieldsAndFiles)
{
    const std::string png(1234, 'x');
    // Each item lists field name, content, file name and content type. The title has no file name,
    // so it lands in form, not files.
    httplib::MultipartFormDataItems parts {
        { "title", "标题", "", "" },
        { "photos[0]", png, "image0.png", "image/png" },
        { "photos[2]", "ab", "image2.png", "image/png" },
        { "video", std::string(10, 'v'), "sample.mov", "video/quicktime" },
    };
    ASSERT_TRUE(m_client->Post("/upload?accessToken=t", parts));

    const QList<ServerRequest> log = m_server->requests("/upload");
    ASSERT_EQ(log.size(), 1);
    const ServerRequest &upload = log.at(0);
    EXPECT_EQ(upload.form.value("title"), "标题");
    EXPECT_EQ(upload.query.value("accessToken"), "t");
    // Three files are expected: photos[0], photos[2] and video. There is no photos[1], so file()
    // must return nullptr for it instead of shifting indexes.
    ASSERT_EQ(upload.files.size(), 3);
    const UploadedFile *first = upload.file("photos[0]");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->filename, "image0.png");
    EXPECT_EQ(first->contentType, "image/png");
    EXPECT_EQ(first->size(), 1234);
    ASSERT_NE(upload.file("photos[2]"), nullptr);
    EXPECT_EQ(upload.file("photos[2]")->content, "ab");
    EXPECT_EQ(upload.file("video")->contentType, "video/quicktime");
    EXPECT_EQ(upload.file("photos[1]"), nullptr);
}

TEST_F(SampleServerTest, StateIsKeptBetweenRequests)
{
    m_server->addRoute("POST", "/content/(\\d+)/comment", [](ServerRequest &request, ServerState &state) {
        const QString contentId = request.pathParam(1);
        // nextId hands out numbers per key, so the second comment of the run gets id 2.
        const QJsonObject comment { { "id", state.nextId("comment") }, { "content", request.param("content") } };
        // Comments live in the comments area, keyed by content id, each with an array that grows
        // on every post.
        state.update("comments", [&](QJsonObject &area) {
            QJsonArray list = area.value(contentId).toArray();
            list.append(comment);
            area.insert(contentId, list);
        });
        return ok(comment);
    });
    m_server->addRoute("GET", "/content/(\\d+)/comments", [](ServerRequest &request, ServerState &state) {
        return ok(state.value("comments", request.pathParam(1)).toArray());
    });

    ASSERT_TRUE(m_client->Post("/content/5/comment", httplib::Params { { "content", "第一" } }));
    const auto second = m_client->Post("/content/5/comment", httplib::Params { { "content", "第二" } });
    ASSERT_TRUE(second);
    EXPECT_EQ(parseObject(second->body).value("data").toObject().value("id").toInt(), 2);

    const auto list = m_client->Get("/content/5/comments");
    ASSERT_TRUE(list);
    const QJsonArray comments = parseObject(list->body).value("data").toArray();
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments.at(1).toObject().value("content").toString(), "第二");
    EXPECT_EQ(m_server->state().value("comments", "5").toArray().size(), 2);

    // After clear() the lookup finds no value, and toArray() of a missing value is an empty array.
    m_server->state().clear();
    const auto cleared = m_client->Get("/content/5/comments");
    EXPECT_TRUE(parseObject(cleared->body).value("data").toArray().isEmpty());
}

TEST_F(SampleServerTest, HandlerExceptionAnswers500)
{
    m_server->addRoute("GET", "/throws", [](ServerRequest &, ServerState &) -> ServerReply {
        // A handler that throws gets a 500 whose envelope msg is the exception's text.
        throw std::runtime_error("broken fixture");
    });
    const auto reply = m_client->Get("/throws");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(parseObject(reply->body).value("msg").toString(), "broken fixture");
}

TEST_F(SampleServerTest, FailureStatusSwitchAnswersThatStatusWithoutRunningTheHandler)
{
    // The failure switch answers with a plain-text body, not the JSON envelope.
    for (int status : { 404, 500, 503 }) {
        m_server->setFailureStatus("/columns", status);
        const auto reply = m_client->Get("/columns");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
    int calls = 0;
    m_server->addRoute("POST", "/count", [&calls](ServerRequest &, ServerState &) {
        ++calls;
        return ok();
    });
    m_server->setFailureStatus("/count", 500);
    // The handler counter stays 0, so the switch answers before the handler runs.
    ASSERT_TRUE(m_client->Post("/count", "", "text/plain"));
    EXPECT_EQ(calls, 0);
}

TEST_F(SampleServerTest, ErrorReplySwitchSendsCodeAndMsgWithStatus200)
{
    // Unlike a failure status, an error reply keeps HTTP 200 and puts the failure into the
    // envelope code and msg.
    m_server->setErrorReply("/columns", 1001, "登录已过期");
    const auto reply = m_client->Get("/columns");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const QJsonObject envelope = parseObject(reply->body);
    EXPECT_EQ(envelope.value("code").toInt(), 1001);
    EXPECT_EQ(envelope.value("msg").toString(), "登录已过期");
}

struct EmptyCase {
    const char *path;
    EmptyData kind;
    QJsonValue expected;
};

TEST_F(SampleServerTest, EmptyDataSwitchEmptiesTheDataByItsKind)
{
    // Auto follows the shape of the fixture's data: /columns holds an array and gives [], while
    // /about holds an object and gives {}. The other kinds force null, [] or {} whatever the data
    // is.
    const EmptyCase cases[] = {
        { "/columns", EmptyData::Auto, QJsonArray() },
        { "/about", EmptyData::Auto, QJsonObject() },
        { "/columns", EmptyData::Null, QJsonValue() },
        { "/about", EmptyData::EmptyArray, QJsonArray() },
        { "/columns", EmptyData::EmptyObject, QJsonObject() },
    };
    for (const EmptyCase &emptyCase : cases) {
        SCOPED_TRACE(emptyCase.path);
        m_server->resetSwitches();
        m_server->setEmptyData(emptyCase.path, emptyCase.kind);
        const auto reply = m_client->Get(emptyCase.path);
        ASSERT_TRUE(reply);
        const QJsonObject envelope = parseObject(reply->body);
        EXPECT_EQ(envelope.value("code").toInt(-1), 0);
        ASSERT_TRUE(envelope.contains("data"));
        EXPECT_EQ(envelope.value("data"), emptyCase.expected);
    }

    // On a whole-reply fixture only the data member is emptied, and other top-level members such
    // as extra are kept.
    m_server->setEmptyData("/whole");
    const QJsonObject whole = parseObject(m_client->Get("/whole")->body);
    EXPECT_EQ(whole.value("data"), QJsonObject());
    EXPECT_TRUE(whole.value("extra").toBool());
}

TEST_F(SampleServerTest, MalformedSwitchSendsInvalidJson)
{
    // The Content-Type still claims JSON, so a client has to cope with a parse error rather than a
    // type mismatch.
    m_server->setMalformedBody("/about");
    const auto reply = m_client->Get("/about");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
    QJsonParseError parseError;
    QJsonDocument::fromJson(QByteArray::fromStdString(reply->body), &parseError);
    EXPECT_NE(parseError.error, QJsonParseError::NoError);
}

TEST_F(SampleServerTest, DropSwitchClosesWithoutAReply)
{
    m_server->setDropConnection("/about");
    const auto reply = m_client->Get("/about");
    // No reply reaches the client, yet the request is logged, and clearing the switches restores a
    // normal answer.
    EXPECT_FALSE(reply);
    EXPECT_EQ(m_server->requests("/about").size(), 1);
    m_server->clearSwitches("/about");
    EXPECT_TRUE(m_client->Get("/about"));
}

TEST_F(SampleServerTest, DelaySwitchHoldsTheReplyInRealTime)
{
    m_server->setDelay("/about", 0.3);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto reply = m_client->Get("/about");
    ASSERT_TRUE(reply);
    // The 280 ms bound leaves 20 ms of slack below the 0.3 s delay for timer granularity.
    EXPECT_GE(elapsed.elapsed(), 280);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(SampleServerTest, SwitchByPatternAppliesToEveryPathOfTheRoute)
{
    // A switch keyed by a route pattern applies to every path that matches it, here both
    // /content/7 and /content/8.
    m_server->setFailureStatus("/content/([^/]+)", 502);
    EXPECT_EQ(m_client->Get("/content/7")->status, 502);
    EXPECT_EQ(m_client->Get("/content/8")->status, 502);
    m_server->resetSwitches();
    EXPECT_EQ(m_client->Get("/content/7")->status, 200);
}

TEST_F(SampleServerTest, ExactPathSwitchWinsOverThePatterns)
{
    m_server->setFailureStatus("/content/([^/]+)", 502);
    m_server->setErrorReply("/content/7", 5, "gone");
    // The exact-path error reply takes over for /content/7, while /content/8 still falls to the
    // pattern's 502.
    EXPECT_EQ(parseObject(m_client->Get("/content/7")->body).value("code").toInt(), 5);
    EXPECT_EQ(m_client->Get("/content/8")->status, 502);
}

TEST_F(SampleServerTest, SwitchWithTimesWearsOff)
{
    RouteSwitches twice;
    twice.httpStatus = 500;
    // times counts the replies the switch affects, so the third request gets the fixture again.
    twice.times = 2;
    m_server->setSwitches("/about", twice);
    EXPECT_EQ(m_client->Get("/about")->status, 500);
    EXPECT_EQ(m_client->Get("/about")->status, 500);
    EXPECT_EQ(m_client->Get("/about")->status, 200);
}

TEST_F(SampleServerTest, StopIsPromptWhileADelayedRequestIsPending)
{
    m_server->setDelay("/about", 30);
    // It starts true so the test can tell the client thread really finished with no reply.
    bool answered = true;
    std::thread caller([this, &answered] { answered = bool(m_client->Get("/about")); });
    // Waiting until the request is logged makes sure stop() runs while the 30 s delay is holding
    // the reply.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !m_server->requests("/about").isEmpty(); }));

    QElapsedTimer elapsed;
    elapsed.start();
    m_server->stop();
    EXPECT_LT(elapsed.elapsed(), 2000);
    caller.join();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(m_server->isRunning());
}

TEST_F(SampleServerTest, SecondServerCannotTakeABusyPort)
{
    SampleServer other(m_dataDir);
    EXPECT_EQ(other.start(m_server->port()), 0);
}

TEST_F(SampleServerTest, ControlRoutesSetSwitchesAndReadTheLog)
{
    // times=1 limits the error reply to one request, so the next /about is back to code 0.
    ASSERT_TRUE(m_client->Get("/__control/switch?route=/about&code=7&msg=%E5%A4%B1%E8%B4%A5&times=1"));
    EXPECT_EQ(m_server->switches("/about").code.value_or(0), 7);
    EXPECT_EQ(parseObject(m_client->Get("/about")->body).value("msg").toString(), "失败");
    EXPECT_EQ(parseObject(m_client->Get("/about")->body).value("code").toInt(), 0);

    ASSERT_TRUE(m_client->Get("/__control/switch?route=/columns&empty=array"));
    EXPECT_EQ(m_server->switches("/columns").emptyData, EmptyData::EmptyArray);
    ASSERT_TRUE(m_client->Get("/__control/reset"));
    EXPECT_TRUE(m_server->switches("/columns").isEmpty());

    const auto log = m_client->Get("/__control/requests");
    ASSERT_TRUE(log);
    const QJsonArray entries = parseObject(log->body).value("data").toArray();
    // Two entries means only the /about requests were logged, and the control requests are kept
    // out of the log.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toObject().value("path").toString(), "/about");
    ASSERT_TRUE(m_client->Get("/__control/clear-log"));
    EXPECT_TRUE(m_server->requests().isEmpty());
}

TEST_F(SampleServerTest, QtClientSeesEnvelopeUserAgentAndDroppedConnection)
{
    QNetworkAccessManager manager;
    // In the query, + must decode to a space and %2B to a plus, giving "a b+".
    QNetworkRequest request(QUrl(m_server->url("/columns?module_id=2&q=a+b%2B")));
    request.setHeader(QNetworkRequest::UserAgentHeader, "Brimvale/2.0 (z3qapp Editor)");
    QNetworkReply *reply = manager.get(request);
    ASSERT_TRUE(testsupport::waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    EXPECT_EQ(envelope.value("data").toArray().size(), 1);
    EXPECT_EQ(m_server->requests("/columns").at(0).userAgent(), "Brimvale/2.0 (z3qapp Editor)");
    EXPECT_EQ(m_server->requests("/columns").at(0).query.value("q"), "a b+");
    reply->deleteLater();

    m_server->setDropConnection("/about");
    QNetworkReply *dropped = manager.get(QNetworkRequest(QUrl(m_server->url("/about"))));
    ASSERT_TRUE(testsupport::waitUntil([dropped] { return dropped->isFinished(); }));
    EXPECT_EQ(dropped->error(), QNetworkReply::RemoteHostClosedError);
    // Qt resends once a request whose connection closed before any reply: both reach the log.
    EXPECT_GE(m_server->requests("/about").size(), 1);
    dropped->deleteLater();
}

} // namespace
