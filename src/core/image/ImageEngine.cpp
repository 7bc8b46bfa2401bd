#include "core/image/ImageEngine.h"

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QThreadPool>

#include <atomic>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// Decoding is background work: a large picture must not take the cores from the main thread's
// frames. On Linux the nice value belongs to the thread, and Qt's priorities below normal change
// nothing there but the idle class, which could starve decoding on a busy machine. The pool's
// threads only ever run picture work, and an unprivileged thread cannot lower its nice value
// again, so a worker is lowered once, the first time it reads or decodes.
constexpr int kWorkerNice = 10;

void lowerWorkerPriority()
{
#ifdef Q_OS_LINUX
    thread_local bool s_lowered = false;
    if (!s_lowered) {
        s_lowered = true;
        setpriority(PRIO_PROCESS, 0, kWorkerNice);
    }
#endif
}

std::atomic<int> s_running { 0 };

// One fetch. The transfer's handle and the completion belong to the main thread; a worker holds
// the job only while it reads or decodes, and hands it back with the result.
struct Job {
    Job() { ++s_running; }
    ~Job() { --s_running; }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    std::atomic<bool> cancelled { false };
    RequestHandle transfer;
    ImageEngine::Fetch fetch;
    ImageEngine::Done done;
};

void deliver(std::shared_ptr<Job> job, ImageEngine::Fetched fetched)
{
    platform::Scheduler::instance().postFromAnyThread([job = std::move(job), fetched = std::move(fetched)] {
        if (job->cancelled.exchange(true))
            return;
        if (const ImageEngine::Done done = std::move(job->done))
            done(fetched);
    });
}

// On a worker: decodes the body, keeps a whole downloaded picture and hands the result back.
void decodeAndStoreHere(std::shared_ptr<Job> job, ImageEngine::Fetched fetched)
{
    lowerWorkerPriority();
    if (!fetched.error.isError() && !job->cancelled.load()) {
        const ImageEngine::Fetch &fetch = job->fetch;
        if (fetch.decode)
            fetched.picture = fetch.decode(fetched.body);
        else if (fetch.frames == ImageEngine::Frames::All)
            fetched.picture = KWImageDecoder::decodeAll(fetched.body);
        else if (const QImage first = KWImageDecoder::decode(fetched.body); !first.isNull())
            fetched.picture.frames = { first };
        if (!fetched.local && !fetched.picture.isNull() && KWImageDecoder::isComplete(fetched.body) && fetch.store)
            fetched.stored = fetch.store(fetched);
    }
    // Nobody takes a cancelled job's picture: its pixels are let go here rather than on the
    // main thread.
    if (job->cancelled.load())
        fetched = {};
    // A cancelled job still goes back, so that what its completion holds ends on the main thread.
    deliver(std::move(job), std::move(fetched));
}

void decodeAndStore(std::shared_ptr<Job> job, ImageEngine::Fetched fetched)
{
    platform::startOnPool(*QThreadPool::globalInstance(), [job = std::move(job), fetched = std::move(fetched)]() mutable {
        decodeAndStoreHere(std::move(job), std::move(fetched));
    });
}

void download(const std::shared_ptr<Job> &job)
{
    HttpCall call;
    call.url = job->fetch.url;
    call.timeout = job->fetch.timeout;
    const std::weak_ptr<Job> weak = job;
    if (job->fetch.progress || job->fetch.mostBytes > 0) {
        call.downloadProgress = [weak](qint64 received, qint64 expected) {
            const std::shared_ptr<Job> job = weak.lock();
            if (!job || job->cancelled.load())
                return;
            const qint64 most = job->fetch.mostBytes;
            if (most > 0 && (received > most || expected > most)) {
                job->transfer.cancel();
                ImageEngine::Fetched fetched;
                fetched.url = job->fetch.url;
                fetched.error = ImageEngine::tooLongError();
                deliver(job, fetched);
                return;
            }
            if (job->fetch.progress)
                job->fetch.progress(received, expected);
        };
    }
    job->transfer = HttpTransfer::shared().start(std::move(call), [job](const HttpResponse &response, const HttpError &error) {
        // The transfer has ended: its handle goes here, on the main thread, rather than with the
        // job on whichever thread lets the job go last (cancelling it now does nothing).
        job->transfer.cancel();
        if (job->cancelled.load())
            return;
        ImageEngine::Fetched fetched;
        fetched.url = response.url.isEmpty() ? job->fetch.url : response.url;
        fetched.statusCode = response.statusCode;
        fetched.error = error;
        if (!error.isError() && !response.wholeBody)
            fetched.error = { HttpError::networkDomain(), HttpError::kCannotConnect,
                              QStringLiteral("The network connection was lost.") };
        if (!fetched.error.isError())
            fetched.body = response.body;
        decodeAndStore(job, std::move(fetched));
    });
}

// On a worker: the front's local step; the download starts on the main thread when the picture
// is not on the device.
void readLocallyOrDownload(std::shared_ptr<Job> job)
{
    platform::startOnPool(*QThreadPool::globalInstance(), [job = std::move(job)]() mutable {
        if (job->cancelled.load()) {
            deliver(std::move(job), {});
            return;
        }
        ImageEngine::Fetched fetched;
        fetched.url = job->fetch.url;
        if (job->fetch.local(fetched)) {
            fetched.local = true;
            if (fetched.error.isError())
                fetched.body.clear();
            decodeAndStoreHere(std::move(job), std::move(fetched));
            return;
        }
        platform::Scheduler::instance().postFromAnyThread([job = std::move(job)] {
            if (!job->cancelled.load())
                download(job);
        });
    });
}

} // namespace

HttpError ImageEngine::tooLongError()
{
    return { HttpError::networkDomain(), HttpError::kUnknown, QStringLiteral("The reply is too long.") };
}

int ImageEngine::running()
{
    return s_running.load();
}

RequestHandle ImageEngine::fetch(Fetch fetch, Done done)
{
    auto job = std::make_shared<Job>();
    job->fetch = std::move(fetch);
    job->done = std::move(done);
    const std::weak_ptr<Job> weak = job;
    if (job->fetch.local)
        readLocallyOrDownload(std::move(job));
    else
        download(job);

    return RequestHandle([weak] {
        const std::shared_ptr<Job> job = weak.lock();
        if (!job || job->cancelled.exchange(true))
            return;
        if (platform::Scheduler::isMainThread())
            job->transfer.cancel();
        else
            platform::Scheduler::instance().postFromAnyThread([job] { job->transfer.cancel(); });
    });
}
