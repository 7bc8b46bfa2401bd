/*
 * Fetches a background picture and reports it once to a callback, while keeping a count of
 * requests whose callback is still due. A Running object is shared by the callback and the
 * returned handle. It raises the count when made and lowers it at most once: when the callback
 * runs, when the handle cancels, or when the last holder releases it.
 */
#include "weather/WeatherBackgroundQueue.h"

#include "weather/WeatherView.h"

#include "core/image/ImageEngine.h"
#include "core/image/KWImageCache.h"
#include "core/net/UrlCoding.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QBuffer>

#include <memory>
#include <utility>

namespace {

// Raised by each Running made and lowered by its end(); runningCount returns it.
int s_running = 0;

// Counts a picture asked for until its `done` has run or its download was cancelled.
class Running {
public:
    Running() { ++s_running; }
    ~Running() { end(); }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;
    // False once the picture's `done` ran or its download was cancelled.
    bool counted() const { return m_counted; }
    void end()
    {
        // std::exchange returns the old flag and clears it. A cancel after done ran, or the
        // destructor after either, then does not lower the count a second time.
        if (std::exchange(m_counted, false))
            --s_running;
    }

private:
    bool m_counted { true };
};

} // namespace

RequestHandle WeatherBackgroundQueue::load(const QString &address, std::function<void(const QImage &)> done)
{
    const QUrl url = UrlCoding::urlFromText(address);
    // An address that does not parse, or is not http or https, never reaches the engine. Its done
    // still runs later with a null image, posted to the scheduler rather than run inside load.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        auto running = std::make_shared<Running>();
        platform::Scheduler::instance().post([running, done = std::move(done)] {
            // A handle cancelled before this task runs has already ended the Running, so done is
            // skipped.
            if (!running->counted())
                return;
            running->end();
            done(QImage());
        });
        return RequestHandle([running] { running->end(); });
    }
    auto running = std::make_shared<Running>();
    ImageEngine::Fetch fetch;
    fetch.url = url;
    fetch.timeout = kTimeoutSeconds;
    fetch.mostBytes = kMaxBytes;
    // On a non-success reply this stores nothing. Otherwise it saves the raw body under the
    // address, then a PNG of the decoded picture under the address plus the blur suffix. It
    // answers true only if both saves succeed; a failed first save skips the second.
    fetch.store = [address](const ImageEngine::Fetched &fetched) {
        if (!fetched.isSuccessStatus())
            return false;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        fetched.picture.image().save(&buffer, "PNG");
        const KWImageCache cache = KWImageCache::initImageCache();
        return cache.saveDataWithLink(address, fetched.body)
            && cache.saveDataWithLink(address + WeatherView::kBlurSuffix, png);
    };
    // Held in a shared_ptr so the copyable handle returned below can cancel the fetch.
    auto fetching = std::make_shared<RequestHandle>(
        ImageEngine::fetch(std::move(fetch), [running, done = std::move(done)](const ImageEngine::Fetched &fetched) {
            // Ended before done runs, so runningCount called from inside done no longer counts
            // this picture.
            running->end();
            done(fetched.isSuccessStatus() ? fetched.picture.image() : QImage());
        }));
    return RequestHandle([running, fetching] {
        fetching->cancel();
        running->end();
    });
}

int WeatherBackgroundQueue::runningCount()
{
    return s_running;
}
