// The one engine under the pictures: from the device or through the application's one HTTP
// client, decoded and stored off the main thread, answered on the main thread once, or never once
// cancelled.
#include "core/image/ImageEngine.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "SampleServer.h"
#include "support/Drain.h"
#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Each test starts from a reset scheduler and a fresh temporary home folder, so nothing stored by
// one test is seen by the next; the sample server is started on a port it picks itself.
class ImageEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        // start(0) asks for any free port; the assertion treats a return of 0 as a server that
        // failed to start.
        ASSERT_NE(m_server.start(0), 0);
    }

    void TearDown() override
    {
        // Outstanding worker tasks and queued completions are drained while the server still runs,
        // so none of them fires after it stops or after the scheduler is reset.
        testsupport::drain();
        m_server.stop();
        platform::Scheduler::instance().reset();
    }

    // Only the url is filled in, pointing at the sample server; each test sets store, local,
    // decode or mostBytes itself when it needs them.
    ImageEngine::Fetch fetchOf(const QString &path)
    {
        ImageEngine::Fetch fetch;
        fetch.url = QUrl(m_server.url(path));
        return fetch;
    }

    server::SampleServer m_server;
};

TEST_F(ImageEngineTest, APictureComesThroughTheOneClientAndIsStoredOffTheMainThread)
{
    ImageEngine::Fetch fetch = fetchOf(QStringLiteral("/images/generated/photo-120x80.jpg"));
    // Atomic because store runs on a worker thread while the main thread reads the flag
    // afterwards.
    std::atomic<bool> storedOffTheMainThread { false };
    fetch.store = [&](const ImageEngine::Fetched &fetched) {
        // Set true only when store runs off the main thread and already sees the decoded 120x80
        // picture, so decoding must come before storing.
        storedOffTheMainThread = QThread::currentThread() != qApp->thread() && fetched.picture.image().size() == QSize(120, 80);
        return true;
    };
    std::optional<ImageEngine::Fetched> done;
    RequestHandle handle = ImageEngine::fetch(std::move(fetch), [&](const ImageEngine::Fetched &fetched) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        done = fetched;
    });
    // The request is counted as in flight as soon as fetch returns, before any turn of the event
    // loop.
    EXPECT_EQ(testsupport::requestsInFlight(), 1);
    // Asserted so that the dereferences of done below never touch an empty optional.
    ASSERT_TRUE(testsupport::waitFor([&] { return done.has_value(); }));
    EXPECT_TRUE(storedOffTheMainThread);
    EXPECT_TRUE(done->stored);
    EXPECT_FALSE(done->error.isError());
    EXPECT_EQ(done->statusCode, 200);
    EXPECT_EQ(done->picture.image().size(), QSize(120, 80));
}

// A body cut short, one longer than the limit and one that is no picture are never stored.
TEST_F(ImageEngineTest, WhatIsNotAWholePictureIsNeverStored)
{
    const QString cut = QStringLiteral("/images/generated/photo-200x150.jpg");
    m_server.setCutBody(cut, 500);
    m_server.addRoute("GET", "/page.html", [](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::raw("<html><body>not a picture</body></html>", "text/html");
    });
    struct Case {
        const char *name;
        QString path;
        qint64 mostBytes;
        bool transferFails;
    };
    // The cut case has the server stop after 500 bytes, the too-long case caps the body at 1000
    // bytes, and both fail as transfers; the HTML page transfers without error but does not
    // decode, so only its picture is null.
    const Case cases[] = {
        { "cut short", cut, 0, true },
        { "too long", QStringLiteral("/images/generated/photo-300x200.png"), 1000, true },
        { "not a picture", QStringLiteral("/page.html"), 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageEngine::Fetch fetch = fetchOf(c.path);
        fetch.mostBytes = c.mostBytes;
        std::atomic<bool> storeAsked { false };
        // store would return true, but each case only checks that it was never asked.
        fetch.store = [&](const ImageEngine::Fetched &) { return storeAsked = true; };
        std::optional<ImageEngine::Fetched> done;
        RequestHandle handle = ImageEngine::fetch(std::move(fetch), [&](const ImageEngine::Fetched &fetched) { done = fetched; });
        ASSERT_TRUE(testsupport::waitFor([&] { return done.has_value(); }));
        EXPECT_EQ(done->error.isError(), c.transferFails);
        EXPECT_TRUE(done->picture.isNull());
        EXPECT_FALSE(done->stored);
        EXPECT_FALSE(storeAsked);
    }
}

// Cancelled while its picture is being decoded and stored, a download's completion never runs;
// a handle let go of on a worker thread cancels as well.
TEST_F(ImageEngineTest, ACancelledDownloadNeverAnswers)
{
    ImageEngine::Fetch fetch = fetchOf(QStringLiteral("/images/generated/photo-64x64.png"));
    // storing and release form a handshake: the worker parks inside store until the main thread
    // has cancelled, so the cancel lands mid-store.
    std::atomic<bool> storing { false };
    std::atomic<bool> release { false };
    fetch.store = [&](const ImageEngine::Fetched &) {
        storing = true;
        // A yield loop keeps the worker busy inside store rather than returning before cancel
        // runs.
        while (!release)
            std::this_thread::yield();
        return true;
    };
    bool answered = false;
    RequestHandle handle = ImageEngine::fetch(std::move(fetch), [&](const ImageEngine::Fetched &) { answered = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return storing.load(); }));
    handle.cancel();
    // store is let go only after cancel, and then returns true; the completion must still be
    // suppressed.
    release = true;
    // Draining gives any queued completion its chance to run, so answered staying false shows the
    // cancel suppressed it.
    testsupport::drain();
    EXPECT_FALSE(answered);

    const QString held = QStringLiteral("/images/generated/photo-65x65.png");
    // The reply for this path is held back so the transfer is still open when it is cancelled.
    m_server.setDelay(held, 5);
    RequestHandle onAWorker = ImageEngine::fetch(fetchOf(held), [&](const ImageEngine::Fetched &) { answered = true; });
    // Waits until the server has logged the request, so the cancel hits a transfer already sent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m_server.requests(held).isEmpty(); }));
    // The handle is moved into a lambda and cancelled on a separate std::thread that is joined at
    // once, checking cancel from a thread other than the main one.
    std::thread([transfer = std::move(onAWorker)]() mutable { transfer.cancel(); }).join();
    testsupport::drain();
    EXPECT_FALSE(answered);
    // Zero in flight means the held transfer was dropped rather than left waiting for the delayed
    // reply.
    EXPECT_EQ(testsupport::requestsInFlight(), 0);
}

// A front's own steps: the picture on the device answers without a request; one that is not is
// downloaded and kept; both are decoded by the front's decode step on a worker.
TEST_F(ImageEngineTest, TheFrontsLocalAndDecodeStepsServeThePictureWithoutASecondRequest)
{
    const QString path = QStringLiteral("/images/generated/photo-120x80.jpg");
    // Guards device, which local and store reach from worker threads.
    QMutex kept;
    // The copy kept on the device; empty until the first fetch stores it.
    std::optional<QByteArray> device;
    std::atomic<int> decodes { 0 };
    const auto fetchWithSteps = [&] {
        ImageEngine::Fetch fetch = fetchOf(path);
        // Returning false sends the engine to the network; returning true with body filled in
        // serves the picture without a request.
        fetch.local = [&](ImageEngine::Fetched &fetched) {
            QMutexLocker lock(&kept);
            if (!device)
                return false;
            fetched.body = *device;
            return true;
        };
        // Runs on a worker, counts its calls, decodes the body and sets reduced to a 60x40 scaled
        // copy, which the checks below look for.
        fetch.decode = [&](const QByteArray &body) {
            EXPECT_NE(QThread::currentThread(), qApp->thread());
            ++decodes;
            KWDecodedImage decoded = KWImageDecoder::decodeAll(body);
            decoded.reduced = decoded.image().scaled(60, 40);
            return decoded;
        };
        fetch.store = [&](const ImageEngine::Fetched &fetched) {
            QMutexLocker lock(&kept);
            device = fetched.body;
            return true;
        };
        return fetch;
    };

    // The first round finds nothing on the device, so it downloads and stores; the second finds
    // the stored body and answers from it, so the server's request count stays at 1 in both
    // rounds.
    for (const bool second : { false, true }) {
        SCOPED_TRACE(second ? "from the device" : "downloaded");
        std::optional<ImageEngine::Fetched> done;
        RequestHandle handle = ImageEngine::fetch(fetchWithSteps(), [&](const ImageEngine::Fetched &fetched) { done = fetched; });
        ASSERT_TRUE(testsupport::waitFor([&] { return done.has_value(); }));
        EXPECT_EQ(done->local, second);
        EXPECT_EQ(done->stored, !second) << "what came from the device is not kept again";
        EXPECT_EQ(done->picture.image().size(), QSize(120, 80));
        EXPECT_EQ(done->picture.reduced.size(), QSize(60, 40));
        EXPECT_EQ(m_server.requests(path).size(), 1);
    }
    // Decode ran once per round, for the local body and the downloaded one alike.
    EXPECT_EQ(decodes, 2);
    testsupport::drain();
    EXPECT_EQ(ImageEngine::running(), 0);
}

// Cancelled while its local step still waits for a worker, a fetch reads nothing, decodes
// nothing, sends nothing and never answers.
TEST_F(ImageEngineTest, AFetchCancelledBeforeItsLocalStepRanDoesNothing)
{
    // Every pool thread is blocked on gate, so the fetch's local step can only queue behind them
    // and cannot start.
    QThreadPool &pool = *QThreadPool::globalInstance();
    QSemaphore gate;
    // One blocking task per thread of maxThreadCount fills the pool exactly.
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        platform::startOnPool(pool, [&gate] { gate.acquire(); });
    ImageEngine::Fetch fetch = fetchOf(QStringLiteral("/images/generated/photo-64x64.png"));
    std::atomic<int> steps { 0 };
    fetch.local = [&](ImageEngine::Fetched &) {
        ++steps;
        return false;
    };
    fetch.decode = [&](const QByteArray &) {
        ++steps;
        return KWDecodedImage();
    };
    bool answered = false;
    RequestHandle handle = ImageEngine::fetch(std::move(fetch), [&](const ImageEngine::Fetched &) { answered = true; });
    // The fetch counts as running while its local step is still queued.
    EXPECT_EQ(ImageEngine::running(), 1);
    handle.cancel();
    // Releases every blocking task at once; the queued local step may then get a thread, yet must
    // see the cancel and do nothing.
    gate.release(pool.maxThreadCount());
    testsupport::drain();
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(answered);
    // No request of any path reached the server.
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(ImageEngine::running(), 0);
}

} // namespace
