/*
 * Tests the cancellable request handle and request set, first against a transfer the test drives
 * by hand, then against the in-process sample server through the shared KWRequest and the request
 * tool. A RequestHandle holds a cancel action that runs at most once: on cancel, when the handle
 * is destroyed, or when another handle is move-assigned over it. RequestHandle::delivering wraps
 * the completion so that a delivered request turns inactive and its cancel no longer reaches the
 * transfer. RequestSet collects handles, drops the delivered ones and cancels the rest on
 * cancelAll or when it ends. HeldRequestTest adds a gated route that blocks until the test opens
 * it, so a handle can be dropped, cancelled or replaced while its request is in flight, and an
 * answer route that replies with a body the test picks.
 */
#include "RequestFixture.h"

#include "core/net/BVHttpTool.h"
#include "core/net/KWRequest.h"
#include "core/net/RequestHandle.h"
#include "core/net/RequestSet.h"
#include "platform/storage/Paths.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace requesttest {
namespace {

using server::ServerReply;
using server::ServerRequest;
using server::ServerState;

// Move-assigning over an active handle runs the old handle's cancel at once. The moved-in cancel
// travels on to whichever handle ends up holding it and runs only when that handle dies: first is
// 1 after the assignment, and second stays 0 until the brace.
TEST(RequestHandleTest, MoveAssignCancelsTheOldRequestAndKeepsTheNew)
{
    int first = 0;
    int second = 0;
    {
        RequestHandle held([&] { ++first; });
        RequestHandle next([&] { ++second; });
        // This assignment cancels what `held` had, which takes first to 1.
        held = std::move(next);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
        EXPECT_TRUE(held.isActive());
        EXPECT_FALSE(next.isActive()); // NOLINT(bugprone-use-after-move): a moved-from handle is empty
        // Move construction hands the action to `moved` without running it; `moved`'s destruction
        // at the brace is what takes second to 1.
        RequestHandle moved(std::move(held));
        EXPECT_EQ(second, 0);
        EXPECT_FALSE(held.isActive()); // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// Explicit cancel runs the action, a repeated cancel finds nothing, destruction cancels a
// still-active handle, and a default-constructed handle never runs anything.
TEST(RequestHandleTest, DestroyCancelsOnce_EmptyHandlesCancelNothing)
{
    int cancels = 0;
    {
        RequestHandle held([&] { ++cancels; });
        held.cancel();
        EXPECT_FALSE(held.isActive());
        // Nothing is left to run, so cancels stays 1 and the closing brace adds nothing.
        held.cancel();
    }
    EXPECT_EQ(cancels, 1);

    {
        RequestHandle dropped([&] { ++cancels; });
        EXPECT_TRUE(dropped.isActive());
    }
    // Only the destructor cancelled `dropped`, taking the count from 1 to 2.
    EXPECT_EQ(cancels, 2);

    RequestHandle empty;
    EXPECT_FALSE(empty.isActive());
    empty.cancel();
    // Assigning one empty handle over another runs no action, so the count stays at 2.
    empty = RequestHandle();
    EXPECT_EQ(cancels, 2);
}

// A transfer of the test's own: `deliver` completes it, unless it was cancelled.
struct FakeTransfer {
    // Set by start; emptied by the handle's cancel or by deliver. Once empty, a later deliver does
    // nothing.
    std::function<void(int)> completion;
    // How many times the cancel action of a handle returned by start has run.
    int cancels { 0 };

    // The returned handle captures `this`, so the FakeTransfer must outlive every handle it hands
    // out.
    RequestHandle start(std::function<void(int)> delivered)
    {
        completion = std::move(delivered);
        return RequestHandle([this] {
            ++cancels;
            completion = {};
        });
    }
    void deliver(int result)
    {
        // std::exchange empties completion before calling it, so each start completes at most
        // once: a second deliver, or one after cancel, finds nothing to call.
        if (auto done = std::exchange(completion, {}))
            done(result);
    }
};

TEST(RequestHandleTest, ADeliveredRequestIsInactiveFromItsHandlerOn_CancellingItThenDoesNothing)
{
    FakeTransfer transfer;
    RequestHandle held;
    std::optional<bool> activeInHandler;
    // delivering passes a wrapped completion to the start function and keeps the handle it
    // returns. The handler stores isActive, which shows the handle is already inactive by the time
    // the handler runs.
    held = RequestHandle::delivering([&](int) { activeInHandler = held.isActive(); },
                                     [&](std::function<void(int)> delivered) { return transfer.start(std::move(delivered)); });
    EXPECT_TRUE(held.isActive());
    transfer.deliver(1);
    EXPECT_EQ(activeInHandler, false);
    EXPECT_FALSE(held.isActive());
    // Cancelling and resetting after delivery reach no transfer, so transfer.cancels stays 0.
    held.cancel();
    held = RequestHandle();
    EXPECT_EQ(transfer.cancels, 0);

    // Cancelled before its reply: the transfer is cancelled once and the handler never runs.
    int heard = 0;
    held = RequestHandle::delivering([&](int) { ++heard; }, [&](std::function<void(int)> delivered) {
        return transfer.start(std::move(delivered));
    });
    // The first cancel runs the transfer's action (cancels 1) and empties its completion. Because
    // of that, the second cancel and deliver(2) both find nothing, and the handler never runs.
    held.cancel();
    held.cancel();
    transfer.deliver(2);
    EXPECT_EQ(transfer.cancels, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(held.isActive());

    // Delivered before the start returned, or nothing sent: an inactive handle that cancels nothing.
    RequestHandle early = RequestHandle::delivering([&](int) { ++heard; }, [&](std::function<void(int)> delivered) {
        // This completes before the start function has returned its handle. The handler still runs
        // at once, and the returned handle comes back inactive, so cancelling it leaves
        // transfer.cancels alone.
        RequestHandle started = transfer.start(std::move(delivered));
        transfer.deliver(3);
        return started;
    });
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(early.isActive());
    early.cancel();
    // A start that sends nothing returns an empty handle, which is inactive; transfer.cancels is
    // still the 1 from the cancelled case.
    RequestHandle none = RequestHandle::delivering([&](int) { ++heard; }, [](std::function<void(int)>) { return RequestHandle(); });
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(transfer.cancels, 1);
}

TEST(RequestSetTest, ANewRequestCancelsNoOlderOne_DeliveredOnesGo_TheSetsEndCancelsTheRest)
{
    FakeTransfer first;
    FakeTransfer second;
    FakeTransfer third;
    int heard = 0;
    // Builds a delivering handle on a given transfer; every handler shares the `heard` counter.
    const auto held = [&](FakeTransfer &transfer) {
        return RequestHandle::delivering([&](int) { ++heard; }, [&](std::function<void(int)> delivered) {
            return transfer.start(std::move(delivered));
        });
    };
    {
        RequestSet set;
        set.add(held(first));
        set.add(held(second));
        // An empty handle is not kept, so three adds leave pending at 2.
        set.add(RequestHandle());
        EXPECT_EQ(set.pending(), 2);
        // A delivered request leaves the set: pending drops to 1. Adding `third` then cancels
        // neither older request, so the cancel sum stays 0.
        second.deliver(1);
        EXPECT_EQ(set.pending(), 1);
        set.add(held(third));
        EXPECT_EQ(set.pending(), 2);
        EXPECT_EQ(first.cancels + second.cancels + third.cancels, 0);
        // cancelAll cancels `first` and `third` once each. The set is left empty but can still
        // take handles.
        set.cancelAll();
        EXPECT_EQ(set.pending(), 0);
        EXPECT_EQ(first.cancels, 1);
        EXPECT_EQ(third.cancels, 1);
        // The set's destruction at the brace cancels this re-added request, which takes
        // first.cancels to 2. `second` was delivered and so is never cancelled, and it is the only
        // handler that ran (heard 1).
        set.add(held(first));
    }
    EXPECT_EQ(first.cancels, 2);
    EXPECT_EQ(second.cancels, 0);
    EXPECT_EQ(heard, 1);
}

// What a recorder handler last received, plus the number of times it was called.
struct Heard {
    int calls { 0 };
    ReplyEnvelope reply;
    HttpError error;
};

// The handler captures the shared_ptr by value, so the record outlives the request and can be read
// after the handle is gone. Each call overwrites the previous reply and error.
ReplyHandler recorder(const std::shared_ptr<Heard> &heard)
{
    return [heard](const ReplyEnvelope &reply, const HttpError &error) {
        ++heard->calls;
        heard->reply = reply;
        heard->error = error;
    };
}

class HeldRequestTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Answers once the test opens the gate, so a test can act while the request is on the way.
        m_server->addRoute(QStringLiteral("*"), QStringLiteral("/gated"), [this](ServerRequest &, ServerState &) {
            // Blocks the thread serving this route until m_gateOpen is true. The predicate makes
            // the wait return even if the gate opened before the wait began.
            std::unique_lock lock(m_gateMutex);
            m_gateChanged.wait(lock, [this] { return m_gateOpen; });
            // Once opened, every gated request gets a server error with code 3 and an extra "late"
            // field; tests check it through isServerError and msg.
            return server::error(3, QStringLiteral("拒绝"), QJsonObject { { "late", true } });
        });
        // Replies with the raw "body" query value as JSON, so a test controls the exact reply
        // text.
        m_server->addRoute(QStringLiteral("*"), QStringLiteral("/answer/(.*)"), [](ServerRequest &request, ServerState &) {
            return ServerReply::raw(request.query.value(QStringLiteral("body")).toUtf8(), QStringLiteral("application/json"));
        });
    }

    void TearDown() override
    {
        // Opens the gate before the base teardown stops the server, so no route is still blocked
        // when the server stops.
        openGate();
        ServerTest::TearDown();
    }

    // The flag is set under the lock and notify_all is called after the lock is released, which
    // wakes every waiting gated route.
    void openGate()
    {
        {
            std::lock_guard lock(m_gateMutex);
            m_gateOpen = true;
        }
        m_gateChanged.notify_all();
    }

    QString answering(const char *body) const
    {
        // The body is percent-encoded into the query: for example {"code":0} goes out as
        // %7B%22code%22%3A0%7D and reaches the route decoded.
        return url(QStringLiteral("/answer/x?body=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(body))));
    }

    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    // False at the start of each test, so every /gated request waits until openGate.
    bool m_gateOpen { false };
};

TEST_F(HeldRequestTest, TheHandlerHearsTheReplyReadUnderItsRuleOnce)
{
    struct Case {
        const char *body;
        ReplyRule rule;
        ReplyEnvelope::Verdict verdict;
    };
    // Missing code: Accepted under CodeOptional, no verdict under CodeRequired. A fractional code
    // "0.5" gets no verdict under WholeNumberCode. Code 7 is Refused under CodeRequired. A
    // top-level array is Accepted under RequestTool.
    const Case cases[] = {
        { R"({"msg":"m","data":{}})", ReplyRule::CodeOptional, ReplyEnvelope::Verdict::Accepted },
        { R"({"msg":"m","data":{}})", ReplyRule::CodeRequired, ReplyEnvelope::Verdict::None },
        { R"({"code":"0.5","msg":"m"})", ReplyRule::WholeNumberCode, ReplyEnvelope::Verdict::None },
        { R"({"code":7,"msg":"m"})", ReplyRule::CodeRequired, ReplyEnvelope::Verdict::Refused },
        { R"([1,2])", ReplyRule::RequestTool, ReplyEnvelope::Verdict::Accepted },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        auto heard = std::make_shared<Heard>();
        RequestHandle held = KWRequest::sharedRequestInstance().request(answering(c.body), QStringLiteral("GET"), {},
                                                                        c.rule, recorder(heard));
        ASSERT_TRUE(waitFor([&] { return heard->calls > 0; }));
        // Draining after the first call would let a second delivery raise calls above 1.
        drain();
        EXPECT_EQ(heard->calls, 1);
        EXPECT_FALSE(heard->error.isError());
        EXPECT_EQ(heard->reply.verdict, c.verdict);
        // Wrapping the body in brackets and taking element 0 parses it whether it is an object or
        // an array, so it can be compared with the whole reply.
        EXPECT_EQ(heard->reply.reply, QJsonDocument::fromJson(QByteArray("[") + c.body + "]").array().at(0));
    }
}

TEST_F(HeldRequestTest, ATransferThatFailsGivesTheErrorAndAnEmptyEnvelope)
{
    m_server->addRoute(QStringLiteral("*"), QStringLiteral("/png"), [](ServerRequest &, ServerState &) {
        return ServerReply::raw(R"({"code":0})", QStringLiteral("image/png"));
    });
    // A missing route gives HTTP status 404. A JSON body served as image/png fails with
    // kCannotDecodeContent.
    for (const auto &[path, code] : { std::pair { "/no/such/route", 404 }, std::pair { "/png", HttpError::kCannotDecodeContent } }) {
        SCOPED_TRACE(path);
        auto heard = std::make_shared<Heard>();
        RequestHandle held = KWRequest::sharedRequestInstance().request(url(path), QStringLiteral("POST"), {},
                                                                        ReplyRule::CodeOptional, recorder(heard));
        ASSERT_TRUE(waitFor([&] { return heard->calls > 0; }));
        drain();
        EXPECT_EQ(heard->calls, 1);
        EXPECT_TRUE(heard->error.isError());
        EXPECT_EQ(heard->error.code, code);
        // A failed transfer yields an envelope of kind Absent with no verdict.
        EXPECT_EQ(heard->reply.kind, ReplyEnvelope::Kind::Absent);
        EXPECT_FALSE(heard->reply.hasVerdict());
    }
}

// The screen that held the request is gone before its reply: nothing is called, whether the
// handle was destroyed, cancelled or replaced by the next request.
TEST_F(HeldRequestTest, NoCallbackOnceTheHandleIsGone)
{
    // One record for each way a handle can go away, plus one for the request that stays held.
    auto destroyed = std::make_shared<Heard>();
    auto cancelled = std::make_shared<Heard>();
    auto replaced = std::make_shared<Heard>();
    auto latest = std::make_shared<Heard>();
    {
        RequestHandle gone = KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("GET"), {},
                                                                        ReplyRule::CodeOptional, recorder(destroyed));
        // Waiting until the server has the request means the handle is destroyed while that
        // request is in flight.
        ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 1; }));
    }
    RequestHandle held = KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("POST"), {},
                                                                    ReplyRule::CodeOptional, recorder(cancelled));
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 2; }));
    held.cancel();
    // `held` was cancelled above, so this assignment only replaces an inactive handle.
    held = KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("GET"), {},
                                                      ReplyRule::CodeOptional, recorder(replaced));
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 3; }));
    // Assigning over the still-active `replaced` request cancels it.
    held = KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("GET"), {},
                                                      ReplyRule::CodeOptional, recorder(latest));
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 4; }));

    // All four gated requests answer now, but only the handler of the last held one runs.
    openGate();
    ASSERT_TRUE(waitFor([&] { return latest->calls > 0; }));
    drain();
    EXPECT_EQ(destroyed->calls, 0);
    EXPECT_EQ(cancelled->calls, 0);
    EXPECT_EQ(replaced->calls, 0);
    EXPECT_EQ(latest->calls, 1);
    // The gated route's code 3 reply is read as a server error.
    EXPECT_TRUE(latest->reply.isServerError());
    EXPECT_EQ(latest->reply.msg, QStringLiteral("拒绝"));
}

TEST_F(HeldRequestTest, AnAnsweredRequestIsInactive_CancelThenDoesNothing_ASetKeepsEachRequestToItsEnd)
{
    auto heard = std::make_shared<Heard>();
    RequestHandle held = KWRequest::sharedRequestInstance().request(answering(R"({"code":0})"), QStringLiteral("GET"), {},
                                                                    ReplyRule::CodeOptional, recorder(heard));
    // The handle stays active until its handler has run, and is inactive from then on.
    EXPECT_TRUE(held.isActive());
    ASSERT_TRUE(waitFor([&] { return heard->calls > 0; }));
    EXPECT_FALSE(held.isActive());
    // Cancels after the answer reach nothing, so the handler count stays 1.
    held.cancel();
    held.cancel();
    drain();
    EXPECT_EQ(heard->calls, 1);
    EXPECT_TRUE(heard->reply.isSuccess());

    auto older = std::make_shared<Heard>();
    auto newer = std::make_shared<Heard>();
    // Unlike assigning to a handle, adding to a set cancels no earlier request, so both gated
    // requests stay pending.
    RequestSet set;
    set.add(KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
                                                       recorder(older)));
    set.add(KWRequest::sharedRequestInstance().request(url("/gated"), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
                                                       recorder(newer)));
    EXPECT_EQ(set.pending(), 2);
    openGate();
    ASSERT_TRUE(waitFor([&] { return older->calls > 0 && newer->calls > 0; }));
    drain();
    EXPECT_EQ(older->calls, 1);
    EXPECT_EQ(newer->calls, 1);
    EXPECT_TRUE(older->reply.isServerError());
    // Both answers were delivered, so the set has nothing left pending.
    EXPECT_EQ(set.pending(), 0);
}

// A handler may start the next request on the very handle that held it.
TEST_F(HeldRequestTest, AHandlerMayReplaceItsOwnHandle)
{
    // Declared before the request so the handler can assign the next request to it.
    RequestHandle held;
    auto second = std::make_shared<Heard>();
    int first = 0;
    held = KWRequest::sharedRequestInstance().request(
        answering(R"({"code":0})"), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &, const HttpError &) {
            ++first;
            // The first request has already been delivered, so assigning over its handle cancels
            // nothing. The second request runs normally, as its code 2 reply shows.
            held = KWRequest::sharedRequestInstance().request(answering(R"({"code":2,"msg":"m"})"), QStringLiteral("GET"),
                                                              {}, ReplyRule::CodeOptional, recorder(second));
        });
    ASSERT_TRUE(waitFor([&] { return second->calls > 0; }));
    drain();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->reply.code, 2);
}

TEST_F(HeldRequestTest, UploadAndRequestToolAreHeldAndReadTheSameWay)
{
    m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/upload"), [](ServerRequest &request, ServerState &) {
        return server::ok(QJsonObject { { "files", int(request.files.size()) } });
    });
    auto uploaded = std::make_shared<Heard>();
    // Single mode with one image entry yields one file part, which the route counts.
    RequestHandle upload = KWRequest::sharedRequestInstance().upload(
        url("/upload"), {}, QVariantMap { { KWRequest::imageMediaTypeKey, QVariantMap { { "key", "pic" }, { "value", QByteArray("img") } } } },
        KWRequest::MediaMode::Single, {}, ReplyRule::CodeRequired, recorder(uploaded));
    ASSERT_TRUE(waitFor([&] { return uploaded->calls > 0; }));
    EXPECT_TRUE(uploaded->reply.isSuccess());
    EXPECT_EQ(uploaded->reply.data.toObject().value("files").toInt(), 1);

    auto tool = std::make_shared<Heard>();
    // Under RequestTool a null code still counts as success, and the data handed on is the whole
    // reply.
    RequestHandle toolRequest = BVHttpTool::request(QStringLiteral("GET"), answering(R"({"code":null,"msg":"m"})"), {},
                                                    ReplyRule::RequestTool, recorder(tool));
    ASSERT_TRUE(waitFor([&] { return tool->calls > 0; }));
    EXPECT_TRUE(tool->reply.isSuccess());
    EXPECT_EQ(tool->reply.data, tool->reply.reply);

    auto failed = std::make_shared<Heard>();
    RequestHandle failing = BVHttpTool::request(QStringLiteral("POST"), url("/no/such/route"), {}, ReplyRule::RequestTool,
                                                recorder(failed));
    ASSERT_TRUE(waitFor([&] { return failed->calls > 0; }));
    // A 404 maps to tool type 1 and its message text.
    EXPECT_EQ(BVHttpTool::messageOfType(BVHttpTool::typeOfError(failed->error)), QStringLiteral("请求失败(0x1)"));

    auto gone = std::make_shared<Heard>();
    {
        // A request-tool handle dropped while its request is in flight hears nothing once the gate
        // opens.
        RequestHandle dropped = BVHttpTool::request(QStringLiteral("GET"), url("/gated"), {}, ReplyRule::RequestTool,
                                                    recorder(gone));
        ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 1; }));
    }
    openGate();
    drain();
    EXPECT_EQ(gone->calls, 0);
}

// The request tool's upload and download are held like its requests: a dropped one hears nothing
// and a dropped download leaves no file.
TEST_F(HeldRequestTest, ADroppedToolUploadOrDownloadHearsNothing)
{
    // The download target; it must not exist after the dropped download.
    const QString target = platform::Paths::documents() + QStringLiteral("/gated.bin");
    int heard = 0;
    {
        // Both requests go to the gated route and are dropped at the brace while still in flight.
        RequestHandle upload = BVHttpTool::upload(
            url("/gated"), {}, [](BVFormData &form) { form.addFormDataWithData("abc", "file", "a.txt", "text/plain"); }, {},
            ReplyRule::RequestTool, [&](const ReplyEnvelope &, const HttpError &) { ++heard; });
        RequestHandle download = BVHttpTool::download(
            url("/gated"), [&](const QString &, const HttpResponse &) { return target; }, {},
            [&](const QString &, const HttpError &) { ++heard; });
        ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/gated")).size() == 2; }));
        EXPECT_TRUE(upload.isActive());
        EXPECT_TRUE(download.isActive());
    }
    openGate();
    drain();
    EXPECT_EQ(heard, 0);
    // The dropped download's destination callback result is never written.
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
} // namespace requesttest
