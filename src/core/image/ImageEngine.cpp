#include "core/image/ImageEngine.h"

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QThreadPool>

#include <atomic>
#include <memory>

namespace {

// One download. The transfer's handle and the completion belong to the main thread; a worker
// holds the job only while it decodes, and hands it back with the result.
struct Job {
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

void decodeAndStore(std::shared_ptr<Job> job, ImageEngine::Fetched fetched)
{
    platform::startOnPool(*QThreadPool::globalInstance(), [job = std::move(job), fetched = std::move(fetched)]() mutable {
        // A cancelled job still goes back, so that what its completion holds ends on the main thread.
        if (!fetched.error.isError() && !job->cancelled.load()) {
            if (job->fetch.frames == ImageEngine::Frames::All)
                fetched.picture = KWImageDecoder::decodeAll(fetched.body);
            else if (const QImage first = KWImageDecoder::decode(fetched.body); !first.isNull())
                fetched.picture.frames = { first };
            if (!fetched.picture.isNull() && KWImageDecoder::isComplete(fetched.body) && job->fetch.store)
                fetched.stored = job->fetch.store(fetched);
        }
        deliver(std::move(job), std::move(fetched));
    });
}

} // namespace

HttpError ImageEngine::tooLongError()
{
    return { HttpError::networkDomain(), HttpError::kUnknown, QStringLiteral("The reply is too long.") };
}

RequestHandle ImageEngine::fetch(Fetch fetch, Done done)
{
    auto job = std::make_shared<Job>();
    job->fetch = std::move(fetch);
    job->done = std::move(done);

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
                Fetched fetched;
                fetched.url = job->fetch.url;
                fetched.error = tooLongError();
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
        Fetched fetched;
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
