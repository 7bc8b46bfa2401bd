/*
 * Tests the request layer end to end against the sample server. It covers how the shared KWRequest
 * and the request tool turn reply bodies into envelopes, and how transfer failures, HTTP statuses,
 * time-outs, offline state and refused connections are reported. It also checks what is actually
 * sent: user agent, URL escaping, global parameters and host, multipart uploads, headers and
 * masked log lines. Downloads are checked for being written atomically, including under injected
 * write faults. RequestLayerTest adds an echo route that returns what it received, and its helpers
 * toolRequest, sent and echoed each hold one request until it is answered. Time-outs are driven on
 * the scheduler's virtual clock.
 */
#include "RequestFixture.h"

#include "core/net/BVHttpTool.h"
#include "core/net/KWRequest.h"
#include "core/net/KWSystemInfoManager.h"
#include "core/net/UrlCoding.h"
#include "platform/web/WebUserAgent.h"
#include "support/StoreFaults.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>

#include <numeric>

namespace requesttest {
namespace {

using server::ServerReply;
using server::ServerRequest;
using server::ServerState;

// What a tool request reported. code stays -1 if no handler ran.
struct EnvelopeOutcome {
    int successes { 0 };
    int failures { 0 };
    int code { -1 };
    QString msg;
    QJsonValue data;
};

class RequestLayerTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Echoes what arrived, so tests can see exactly what was sent.
        m_server->addRoute(QStringLiteral("*"), QStringLiteral("/echo/(.*)"),
                           [](ServerRequest &request, ServerState &) {
                               QJsonObject query;
                               // Copies query and form values key by key, so the reply shows them
                               // after the server has decoded them.
                               for (auto it = request.query.begin(); it != request.query.end(); ++it)
                                   query.insert(it.key(), it.value());
                               QJsonObject form;
                               for (auto it = request.form.begin(); it != request.form.end(); ++it)
                                   form.insert(it.key(), it.value());
                               QJsonArray files;
                               // Reports each file part's field name, filename, content type and
                               // size.
                               for (const auto &file : request.files)
                                   files.append(QJsonObject { { "name", file.name },
                                                              { "filename", file.filename },
                                                              { "type", file.contentType },
                                                              { "size", int(file.size()) } });
                               // `target` is the raw request target as received, which lets tests
                               // see how the URL was escaped on the wire.
                               return server::ok(QJsonObject { { "method", request.method },
                                                               { "path", request.path },
                                                               { "target", request.target },
                                                               { "query", query },
                                                               { "form", form },
                                                               { "files", files },
                                                               { "ua", request.userAgent() } });
                           });
    }

    void addRawRoute(const QString &path, const QByteArray &body, const QString &type)
    {
        // Serves GET only. Body and type are captured by value, so the route keeps them after the
        // caller's arguments are gone.
        m_server->addRoute(QStringLiteral("GET"), path, [body, type](ServerRequest &, ServerState &) {
            return ServerReply::raw(body, type);
        });
    }

    // A request tool request, held until its one answer: a refusal counts as a failure with the
    // server's code and msg, a failed transfer as one with the tool's type and text.
    EnvelopeOutcome toolRequest(const QString &method, const QString &address)
    {
        // Shared so the handler's copy stays valid while the outcome is returned by value.
        auto outcome = std::make_shared<EnvelopeOutcome>();
        // Held until this function returns, so the request cannot be cancelled while it is being
        // waited for.
        const RequestHandle held = BVHttpTool::request(
            method, address, {}, ReplyRule::RequestTool, [outcome](const ReplyEnvelope &reply, const HttpError &error) {
                // A transfer error uses the tool's type and text, a server refusal uses the
                // reply's code and msg, and anything else counts as a success with its data.
                if (error.isError()) {
                    ++outcome->failures;
                    outcome->code = BVHttpTool::typeOfError(error);
                    outcome->msg = BVHttpTool::messageOfType(outcome->code);
                } else if (reply.isServerError()) {
                    ++outcome->failures;
                    outcome->code = int(reply.code);
                    outcome->msg = reply.msg;
                } else {
                    ++outcome->successes;
                    outcome->code = int(reply.code);
                    outcome->msg = reply.msg;
                    outcome->data = reply.data;
                }
            });
        // EXPECT rather than ASSERT because the function returns a value. The drain afterwards
        // would let a second report show up as a count of 2.
        EXPECT_TRUE(waitFor([&] { return outcome->successes + outcome->failures > 0; }));
        drain();
        return *outcome;
    }
    EnvelopeOutcome toolGet(const QString &path) { return toolRequest(QStringLiteral("GET"), url(path)); }

    // One KWRequest request, held until its answer: the whole reply, or the error.
    std::pair<QJsonValue, HttpError> sent(KWRequest &request, const QString &file, const QString &method,
                                          const QJsonObject &parameters)
    {
        // The handler writes these locals by reference. The handle is released on return, after
        // which the handler cannot run.
        QJsonValue reply;
        HttpError failure;
        bool done = false;
        const RequestHandle held = request.request(file, method, parameters, ReplyRule::CodeOptional,
                                                   [&](const ReplyEnvelope &envelope, const HttpError &error) {
                                                       reply = envelope.reply;
                                                       failure = error;
                                                       done = true;
                                                   });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return { reply, failure };
    }

    // What the echo route saw of one KWRequest request.
    QJsonObject echoed(KWRequest &request, const QString &file, const QString &method,
                       const QJsonObject &parameters)
    {
        // The echo route wraps what it saw in "data" of an ok reply.
        return sent(request, file, method, parameters).first.toObject().value("data").toObject();
    }
};

struct EnvelopeCase {
    const char *body;
    bool success;
    int code;
    const char *msg;
    // nullptr means the data handed on is not checked for that case.
    const char *data; // JSON of the payload handed on
};

TEST_F(RequestLayerTest, RequestTool_EnvelopeTable)
{
    // Traces: the string "0" counts as code 0. Code 3 is a failure carrying its msg. A null code
    // is a success with code 0, empty msg, and the whole object as data. A missing code is a
    // success that keeps msg and data. A top-level array is a success with code 0 and the array as
    // data.
    const EnvelopeCase cases[] = {
        { R"({"code":0,"msg":"好","data":{"a":1}})", true, 0, "好", R"({"a":1})" },
        { R"({"code":"0","msg":"M","data":[1,2]})", true, 0, "M", "[1,2]" },
        { R"({"code":3,"msg":"出错了","data":{}})", false, 3, "出错了", nullptr },
        { R"({"code":null,"msg":"M","data":{"a":1}})", true, 0, "", R"({"code":null,"data":{"a":1},"msg":"M"})" },
        { R"({"msg":"M","data":{"a":2}})", true, 0, "M", R"({"a":2})" },
        { R"([{"id":1},{"id":2}])", true, 0, "", R"([{"id":1},{"id":2}])" },
    };
    int index = 0;
    for (const EnvelopeCase &c : cases) {
        SCOPED_TRACE(c.body);
        // Each case gets its own path, so each raw route serves only its own body.
        const QString path = QStringLiteral("/envelope/%1").arg(index++);
        addRawRoute(path, c.body, QStringLiteral("application/json"));
        const EnvelopeOutcome outcome = toolGet(path);
        EXPECT_EQ(outcome.successes + outcome.failures, 1);
        EXPECT_EQ(outcome.successes == 1, c.success);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.msg, QString::fromUtf8(c.msg));
        if (c.data) {
            // Bracket-wrapping lets a bare object or array be parsed and compared.
            const QJsonDocument expected = QJsonDocument::fromJson('[' + QByteArray(c.data) + ']');
            EXPECT_EQ(outcome.data, expected.array().first());
        }
    }
}

TEST_F(RequestLayerTest, SharedRequest_HandsOnTheWholeReplyBesideItsReading)
{
    addRawRoute(QStringLiteral("/failing"), R"({"code":3,"msg":"M","data":{}})", QStringLiteral("application/json"));
    ReplyEnvelope heard;
    int calls = 0;
    const RequestHandle held = KWRequest::sharedRequestInstance().request(
        url("/failing"), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &reply, const HttpError &) { heard = reply; ++calls; });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    drain();
    EXPECT_EQ(calls, 1);
    // The handler gets the whole parsed reply alongside the reading, so code and msg can also be
    // read from the raw object.
    EXPECT_TRUE(heard.isServerError());
    EXPECT_EQ(heard.reply.toObject().value("code").toInt(), 3);
    EXPECT_EQ(heard.reply.toObject().value("msg").toString(), "M");
}

TEST_F(RequestLayerTest, JsonUnderHtmlAndPlainTextIsParsed_OtherTypesFail)
{
    // JSON served as text/html with a charset or as text/plain is parsed. The same kind of body
    // served as image/png is a decode failure.
    addRawRoute(QStringLiteral("/html"), R"({"code":0,"data":{"x":1}})", QStringLiteral("text/html; charset=utf-8"));
    addRawRoute(QStringLiteral("/plain"), R"({"code":0,"data":{"x":2}})", QStringLiteral("text/plain"));
    addRawRoute(QStringLiteral("/png"), R"({"code":0})", QStringLiteral("image/png"));
    for (const auto &[path, x] : { std::pair { "/html", 1 }, std::pair { "/plain", 2 } }) {
        const QJsonValue reply = sent(KWRequest::sharedRequestInstance(), url(path), QStringLiteral("GET"), {}).first;
        EXPECT_EQ(reply.toObject().value("data").toObject().value("x").toInt(), x) << path;
    }
    const HttpError error = sent(KWRequest::sharedRequestInstance(), url("/png"), QStringLiteral("GET"), {}).second;
    EXPECT_EQ(error.code, HttpError::kCannotDecodeContent);
}

TEST_F(RequestLayerTest, Http404_ReportedOnceAsRequestFailure)
{
    // Reported once, as tool type 1.
    const EnvelopeOutcome outcome = toolGet(QStringLiteral("/no/such/route"));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.msg, QStringLiteral("请求失败(0x1)"));

    // The KWRequest path keeps the HTTP status itself: 404.
    const HttpError error = sent(KWRequest::sharedRequestInstance(), url("/no/such/route"), QStringLiteral("GET"), {}).second;
    EXPECT_TRUE(error.isHttpStatus());
    EXPECT_EQ(error.code, 404);
}

TEST_F(RequestLayerTest, TimeOut_ReportedOnceAfterSixtySecondsOnTheClock)
{
    m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/slow"),
                       [](ServerRequest &, ServerState &) { return server::ok(); });
    // Delays the route so its reply is still pending when the virtual clock passes the 60 set by
    // the fixture's HttpTransfer::setTimeout.
    m_server->setDelay(QStringLiteral("/slow"), 3);
    int successes = 0;
    int failures = 0;
    int code = 0;
    QString msg;
    const RequestHandle held = BVHttpTool::request(
        QStringLiteral("GET"), url("/slow"), {}, ReplyRule::RequestTool, [&](const ReplyEnvelope &, const HttpError &error) {
            if (!error.isError()) {
                ++successes;
                return;
            }
            ++failures;
            code = BVHttpTool::typeOfError(error);
            msg = BVHttpTool::messageOfType(code);
        });
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/slow")).size() == 1; }));

    // The reply is still on its way (drain() would wait for it): only what is due runs.
    platform::Scheduler::instance().advance(59);
    QCoreApplication::processEvents();
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(failures, 0);
    // This takes the clock to 60.5, past the limit, so the time-out is reported as type 2.
    platform::Scheduler::instance().advance(1.5);
    ASSERT_TRUE(waitFor([&] { return failures > 0; }));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(msg, QStringLiteral("请求超时(0x2)"));
    // The server is stopped before draining. The counts then show that the time-out was the only
    // report.
    m_server->stop();
    drain();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
}

TEST_F(RequestLayerTest, Offline_ReportedOnceWithoutSending)
{
    // Marks the network as unreachable, so the request is refused without being sent.
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
    int failures = 0;
    HttpError error;
    const RequestHandle held = BVHttpTool::request(QStringLiteral("GET"), url("/health"), {}, ReplyRule::RequestTool,
                                                   [&](const ReplyEnvelope &, const HttpError &e) {
                                                       ++failures;
                                                       error = e;
                                                   });
    // The failure is not reported inside the call. The handle stays active until the posted report
    // runs.
    EXPECT_EQ(failures, 0) << "reported before the call returned";
    EXPECT_TRUE(held.isActive());
    // Runs what is due, drains, then runs again, so the report has every chance to run and a
    // duplicate would be counted.
    platform::Scheduler::instance().runPending();
    drain();
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(held.isActive());
    EXPECT_EQ(BVHttpTool::typeOfError(error), 4);
    EXPECT_EQ(BVHttpTool::messageOfType(BVHttpTool::typeOfError(error)), QStringLiteral("无法访问网络,请打开网络连接(0x4)"));
    // The server never saw the request.
    EXPECT_TRUE(m_server->requests(QStringLiteral("/health")).isEmpty());
}

TEST_F(RequestLayerTest, ConnectionRefused_ReportedOnceAsNoNetwork)
{
    // Listening on port 0 gets a free port. Closing it right away leaves a port where connections
    // are refused, and that is reported as type 4, like being offline.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    const EnvelopeOutcome outcome = toolRequest(QStringLiteral("POST"), QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.code, 4);
}

TEST_F(RequestLayerTest, SharedRequest_SendsTheRequestUserAgent)
{
    const QJsonObject seen = echoed(KWRequest::sharedRequestInstance(), url("/echo/ua"),
                                    QStringLiteral("GET"), {});
    // The default web user agent text followed by the app part; the shared manager and the echoed
    // header must both equal it.
    const QString expected = platform::WebUserAgent::defaultText() + QStringLiteral(" brimvale 1.0.0 (z3qapp Editor)");
    EXPECT_EQ(KWSystemInfoManager::sharedManager().userAgent(), expected);
    EXPECT_EQ(seen.value("ua").toString(), expected);
}

TEST(UserAgentTest, RoleDefaultsAndNonAsciiIsTransliterated)
{
    using platform::UrlType;
    // With a role, the role goes inside the parentheses.
    EXPECT_EQ(KWSystemInfoManager::composeUserAgent("W", { UrlType { { "myapp" }, QStringLiteral("Editor") } }, "2.1"),
              "W myapp 2.1 (z3qapp Editor)");
    // Without a role, the parentheses fall back to the fixed version text.
    EXPECT_EQ(KWSystemInfoManager::composeUserAgent("W", { UrlType { { "myapp" }, std::nullopt } }, "2.1"),
              "W myapp 2.1 (z3qapp 1.0.0)");
    // With no URL types the scheme part is empty, which leaves two spaces between "W" and the
    // version.
    EXPECT_EQ(KWSystemInfoManager::composeUserAgent("W", {}, "2.1"), "W  2.1 (z3qapp 1.0.0)");
    const QString chinese = KWSystemInfoManager::composeUserAgent(
        "W", { UrlType { { QStringLiteral("新闻") }, std::nullopt } }, QStringLiteral("版本2"));
    // Non-ASCII scheme and version text are romanised into space-separated ASCII syllables, so
    // every character is below 128.
    EXPECT_TRUE(std::all_of(chinese.begin(), chinese.end(), [](QChar c) { return c.unicode() < 128; }))
        << chinese.toStdString();
    EXPECT_TRUE(chinese.startsWith("W xin wen ban ben2")) << chinese.toStdString();
}

TEST_F(RequestLayerTest, MultipleUpload_SkipsNonDataElementsAndKeepsPositions)
{
    const QByteArray png("\x89PNG fake", 9);
    // Photos hold data, a string, data and an empty byte array. Voice holds one data item. The
    // video entry is not a map and yields no part.
    QVariantMap medias {
        { KWRequest::imageMediaTypeKey,
          QVariantMap { { "key", "photos" },
                        { "value", QVariantList { png, QStringLiteral("not data"), png, QByteArray() } } } },
        { KWRequest::audioMediaTypeKey,
          QVariantMap { { "key", "voice" }, { "value", QVariantList { QByteArray("caf") } } } },
        { KWRequest::videoMediaTypeKey, QStringLiteral("wrong shape") },
    };
    QJsonObject seen;
    bool done = false;
    std::vector<qint64> progress;
    const RequestHandle held = KWRequest::sharedRequestInstance().upload(
        url("/echo/upload"), QJsonObject { { "title", "标题" } }, medias, KWRequest::MediaMode::Multiple,
        [&](qint64 sent, qint64) { progress.push_back(sent); }, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &reply, const HttpError &) {
            seen = reply.data.toObject();
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const QJsonArray files = seen.value("files").toArray();
    // Only non-empty data becomes a part: photos[0], photos[2] and voice[0]. Each keeps its
    // original index in both the field name and the filename, so the skipped photos[1] leaves a
    // gap.
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].toObject().value("name").toString(), "photos[0]");
    EXPECT_EQ(files[0].toObject().value("filename").toString(), "image0.png");
    EXPECT_EQ(files[0].toObject().value("type").toString(), "image/png");
    EXPECT_EQ(files[1].toObject().value("name").toString(), "photos[2]");
    EXPECT_EQ(files[1].toObject().value("filename").toString(), "image2.png");
    EXPECT_EQ(files[2].toObject().value("name").toString(), "voice[0]");
    EXPECT_EQ(files[2].toObject().value("filename").toString(), "record0.caf");
    // Audio parts are named record<n>.caf and sent as video/quicktime.
    EXPECT_EQ(files[2].toObject().value("type").toString(), "video/quicktime");
    EXPECT_EQ(seen.value("form").toObject().value("title").toString(), "标题");
    EXPECT_FALSE(progress.empty());
}

TEST_F(RequestLayerTest, SingleUpload_OneFilePartPerKind)
{
    // In Single mode the field name is the bare key and the filename carries no index.
    QVariantMap medias { { KWRequest::imageMediaTypeKey,
                           QVariantMap { { "key", "pic" }, { "value", QByteArray("img") } } } };
    QJsonObject seen;
    bool done = false;
    const RequestHandle held = KWRequest::sharedRequestInstance().upload(
        url("/echo/single"), {}, medias, KWRequest::MediaMode::Single, {}, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &reply, const HttpError &) {
            seen = reply.data.toObject();
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const QJsonArray files = seen.value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value("name").toString(), "pic");
    EXPECT_EQ(files[0].toObject().value("filename").toString(), "image.png");
}

TEST_F(RequestLayerTest, NonAsciiUrl_EscapedExactlyOnce)
{
    KWRequest &request = KWRequest::sharedRequestInstance();
    // The path has a space and non-ASCII text and the URL already has a query; the parameter is
    // added to it.
    const QJsonObject plain = echoed(request, url("/echo/新闻 列表?q=中文"), QStringLiteral("GET"),
                                     QJsonObject { { "kw", "天气 晴" } });
    EXPECT_EQ(plain.value("path").toString(), QStringLiteral("/echo/新闻 列表"));
    EXPECT_EQ(plain.value("query").toObject().value("q").toString(), QStringLiteral("中文"));
    EXPECT_EQ(plain.value("query").toObject().value("kw").toString(), QStringLiteral("天气 晴"));
    // No %25 in the raw target means nothing was escaped twice.
    EXPECT_FALSE(plain.value("target").toString().contains("%25"));

    // An already-escaped path is not escaped again, so the server decodes it to the same text
    // once.
    const QJsonObject already = echoed(request, url("/echo/%E6%96%B0%E9%97%BB"), QStringLiteral("GET"), {});
    EXPECT_EQ(already.value("path").toString(), QStringLiteral("/echo/新闻"));
    // Space, & and = are escaped, and non-ASCII text becomes its UTF-8 bytes in hex.
    EXPECT_EQ(UrlCoding::encodeComponent(QStringLiteral("a b&c=中")), QByteArray("a%20b%26c%3D%E4%B8%AD"));
}

TEST_F(RequestLayerTest, GlobalParameters_RequestValueWinsAndLowerCaseGetPosts)
{
    // A separate instance, so its global parameters do not reach the shared one.
    auto request = KWRequest::initNewRequestInstance();
    request->setGlobalParam(QJsonObject { { "a", "global" }, { "g", "1" } });
    const QJsonObject get = echoed(*request, url("/echo/merge"), QStringLiteral("GET"),
                                   QJsonObject { { "a", "mine" } });
    EXPECT_EQ(get.value("method").toString(), "GET");
    // Both values of "a" are sent, global first. The server's parsed query keeps the request's
    // "mine", and the logged line shows the order.
    EXPECT_EQ(get.value("query").toObject().value("a").toString(), "mine");
    EXPECT_EQ(get.value("query").toObject().value("g").toString(), "1");
    EXPECT_TRUE(m_lines.contains(QStringLiteral("GET Method: %1?a=global&g=1&a=mine").arg(url("/echo/merge"))));

    // A lower-case "get" is not treated as GET: it goes out as POST, with the parameters in the
    // form body.
    const QJsonObject post = echoed(*request, url("/echo/lower"), QStringLiteral("get"),
                                    QJsonObject { { "b", "2" } });
    EXPECT_EQ(post.value("method").toString(), "POST");
    EXPECT_EQ(post.value("form").toObject().value("b").toString(), "2");

    request->setGlobalParam({});
    const QJsonObject bare = echoed(*request, url("/echo/bare"), QStringLiteral("GET"), {});
    // With no parameters of either kind, the target has no "?" at all.
    EXPECT_EQ(bare.value("target").toString(), "/echo/bare");
    EXPECT_TRUE(m_lines.contains(QStringLiteral("GET Method: %1").arg(url("/echo/bare"))));
}

TEST_F(RequestLayerTest, GlobalHost_PrefixesTheFile)
{
    auto request = KWRequest::initNewRequestInstance();
    // The global host is joined to the relative file with a "/", so "a/b" reaches /echo/a/b.
    request->setGlobalHost(m_server->baseUrl() + QStringLiteral("/echo"));
    const QJsonObject seen = echoed(*request, QStringLiteral("a/b"), QStringLiteral("GET"), {});
    EXPECT_EQ(seen.value("path").toString(), "/echo/a/b");
}

TEST_F(RequestLayerTest, RequestLogLine_MasksTheToken)
{
    // Once registered as a secret, the token must not appear in any collected log line, neither in
    // the URL nor in the parameters.
    platform::Log::addSecretValue(kToken1001);
    echoed(KWRequest::sharedRequestInstance(), url("/echo/t/") + kToken1001, QStringLiteral("POST"),
           QJsonObject { { "accessToken", kToken1001 } });
    ASSERT_FALSE(m_lines.isEmpty());
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(kToken1001)) << line.toStdString();
    EXPECT_TRUE(m_lines.last().startsWith(QStringLiteral("POST Method: ")));
}

TEST_F(RequestLayerTest, Download_WritesTheFileWhereTheCallerSays)
{
    // A 100000-byte body, large enough to check the progress callback's final count.
    addRawRoute(QStringLiteral("/file.bin"), QByteArray(100000, 'z'), QStringLiteral("application/octet-stream"));
    const QString target = platform::Paths::documents() + QStringLiteral("/file.bin");
    QString delivered;
    qint64 lastProgress = 0;
    bool done = false;
    // The destination callback decides where the body is written; the completion gets that path.
    const RequestHandle held = BVHttpTool::download(
        url("/file.bin"), [&](const QString &, const HttpResponse &) { return target; },
        [&](qint64 received, qint64) { lastProgress = received; },
        [&](const QString &file, const HttpError &error) {
            EXPECT_FALSE(error.isError());
            delivered = file;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(held.isActive());
    EXPECT_EQ(delivered, target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(100000, 'z'));
    EXPECT_EQ(lastProgress, 100000);
}

// A body cut short or a file that cannot be written is a failure, and the caller's old file
// stays as it was.
TEST_F(RequestLayerTest, Download_CutShortOrUnwritable_FailsAndKeepsTheOldFile)
{
    addRawRoute(QStringLiteral("/file.bin"), QByteArray(100000, 'z'), QStringLiteral("application/octet-stream"));
    const QString target = platform::Paths::documents() + QStringLiteral("/file.bin");
    // The old content that every failed attempt must leave in place.
    ASSERT_TRUE(testsupport::rewriteFile(target, "the old file"));
    // Returns whether the attempt failed. The completion's file is empty exactly when it reports
    // an error.
    auto attempt = [&] {
        bool failed = false;
        bool done = false;
        const RequestHandle held = BVHttpTool::download(
            url("/file.bin"), [&](const QString &, const HttpResponse &) { return target; }, {},
            [&](const QString &file, const HttpError &error) {
                failed = error.isError();
                EXPECT_EQ(file.isEmpty(), failed);
                done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return failed;
    };
    // The server cuts the body at 40000 of the 100000 bytes.
    m_server->setCutBody(QStringLiteral("/file.bin"), 40000);
    EXPECT_TRUE(attempt());
    EXPECT_EQ(testsupport::readBytes(target), "the old file");
    m_server->clearSwitches(QStringLiteral("/file.bin"));
    // Injects a fault at each atomic-write step for paths containing "/download-". Every attempt
    // must fail and keep the old file.
    for (platform::AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(platform::AtomicFile::stepName(step));
        testsupport::WriteFault fault(step, QStringLiteral("/download-"));
        EXPECT_TRUE(attempt());
        EXPECT_EQ(testsupport::readBytes(target), "the old file");
    }
    // Failed attempts leave no partial files in the app home or the temp directory.
    EXPECT_TRUE(testsupport::leftoverFiles(platform::Paths::home()).isEmpty());
    EXPECT_TRUE(QDir(platform::Paths::tmp()).entryList(QDir::Files).isEmpty());
    // With faults and switches cleared, the download succeeds and replaces the old file.
    EXPECT_FALSE(attempt());
    EXPECT_EQ(testsupport::readBytes(target), QByteArray(100000, 'z'));
}

TEST_F(RequestLayerTest, RequestTool_HeadersAreSetByNameAndUploadsParts)
{
    m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/headers"), [](ServerRequest &request, ServerState &) {
        // The route looks the header up in lower case, so the name set as X-Brimvale must arrive
        // under that header name.
        return server::ok(QJsonObject { { "x", request.header(QStringLiteral("x-brimvale")) } });
    });
    QJsonValue reply;
    bool done = false;
    RequestHandle held = BVHttpTool::request(QStringLiteral("GET"), url("/headers"), {}, ReplyRule::RequestTool,
                                             [&](const ReplyEnvelope &envelope, const HttpError &) {
                                                 reply = envelope.reply;
                                                 done = true;
                                             },
                                             BVHttpTool::Headers { { "X-Brimvale", "v1" } });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(reply.toObject().value("data").toObject().value("x").toString(), "v1");

    QJsonValue data;
    done = false;
    std::vector<qint64> written;
    held = BVHttpTool::upload(
        url("/echo/form"), QJsonObject { { "k", "v" } },
        [](BVFormData &form) { form.addFormDataWithData("abc", "file", "a.txt", "text/plain"); },
        [&](qint64 bytes, qint64 total, qint64) {
            written.push_back(bytes);
            EXPECT_EQ(std::accumulate(written.begin(), written.end(), qint64(0)), total);
        },
        ReplyRule::RequestTool,
        [&](const ReplyEnvelope &envelope, const HttpError &) {
            data = envelope.data;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(written.empty());
    // The file part keeps its filename, and the form field "k" arrives beside it.
    EXPECT_EQ(data.toObject().value("files").toArray().at(0).toObject().value("filename").toString(), "a.txt");
    EXPECT_EQ(data.toObject().value("form").toObject().value("k").toString(), "v");
}

TEST(RequestToolTest, QueryTextAndCodeTypes)
{
    // Parameters are appended with "&" when the URL already has a query, with "?" otherwise, and
    // not at all when there are none.
    EXPECT_EQ(BVHttpTool::urlFromHost("http://h/p?x=1", QJsonObject { { "a", "b" } }), "http://h/p?x=1&a=b");
    EXPECT_EQ(BVHttpTool::urlFromHost("http://h/p", QJsonObject { { "a", "b" } }), "http://h/p?a=b");
    EXPECT_EQ(BVHttpTool::urlFromHost("http://h/p", {}), "http://h/p");
    // Statuses 400 through 505 map to type 1 and 506 to type 4; a time-out maps to type 2.
    EXPECT_EQ(BVHttpTool::typeOfCode(400), 1);
    EXPECT_EQ(BVHttpTool::typeOfCode(505), 1);
    EXPECT_EQ(BVHttpTool::typeOfCode(506), 4);
    EXPECT_EQ(BVHttpTool::typeOfCode(HttpError::kTimedOut), 2);
    // The GET parameter string joins pairs with "&" and leaves the space in "x y" unescaped; no
    // parameters give an empty string.
    EXPECT_EQ(KWRequest::parametersStringForGetMethod(QJsonObject { { "a", 1 }, { "b", "x y" } }), "a=1&b=x y");
    EXPECT_EQ(KWRequest::parametersStringForGetMethod({}), "");
}

} // namespace
} // namespace requesttest
