#include "weather/WeatherBackgroundQueue.h"

#include "weather/WeatherView.h"

#include "core/image/ImageEngine.h"
#include "core/image/KWImageCache.h"
#include "core/net/UrlCoding.h"

#include "platform/Scheduler.h"

#include <QtCore/QBuffer>

namespace {

int s_running = 0;

} // namespace

void WeatherBackgroundQueue::load(const QString &address, std::function<void(const QImage &)> done)
{
    const QUrl url = UrlCoding::urlFromText(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        platform::Scheduler::instance().post([done = std::move(done)] { done(QImage()); });
        return;
    }
    ++s_running;
    ImageEngine::Fetch fetch;
    fetch.url = url;
    fetch.timeout = kTimeoutSeconds;
    fetch.mostBytes = kMaxBytes;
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
    // Every picture's download is seen to its end: the screen's own guard drops what comes late.
    ImageEngine::fetch(std::move(fetch), [done = std::move(done)](const ImageEngine::Fetched &fetched) {
        --s_running;
        done(fetched.isSuccessStatus() ? fetched.picture.image() : QImage());
    }).release();
}

int WeatherBackgroundQueue::runningCount()
{
    return s_running;
}
