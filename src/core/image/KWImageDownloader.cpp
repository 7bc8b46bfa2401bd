/*
 * Answers image requests for handlers and a progress delegate, trying the launch prefetch, then
 * the disk cache a Road picks, then ImageEngine. The engine's store step writes through the Road
 * on a worker; the completion runs on the main thread, where its handle is taken out of
 * m_transfers before the handler hears of it. Transfers are keyed by a growing id, and a handle
 * dropped from m_transfers keeps its completion from running. A process-wide flag stands for the
 * network activity indicator: set for each handler download, cleared half a second after one ends.
 */
#include "core/image/KWImageDownloader.h"

#include "core/image/ImageEngine.h"
#include "core/image/KWImageDecoder.h"
#include "core/image/LaunchPrefetch.h"
#include "core/net/UrlCoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <atomic>
#include <optional>

namespace {

std::atomic<bool> s_networkActivityIndicatorVisible { false };

void noteLaunchPicture(const QString &link)
{
    if (LaunchPrefetch *launch = LaunchPrefetch::current())
        launch->notePicture(link);
}

} // namespace

// The cache a request reads and fills: the shared folder through the class operations, or an
// instance for a named folder.
struct KWImageDownloader::Road {
    bool shared { true };
    KWImageCache cache;

    // Removable with an empty name is the shared folder, Removable with a name is that name under
    // Caches, and otherwise the name under Library: initImageCache's own name is replaced, so an
    // empty name there means Library itself.
    static Road forRequest(const QString &pathName, CouldBeClean couldBeClean)
    {
        Road road;
        if (couldBeClean == CouldBeClean::Removable) {
            if (!pathName.isEmpty()) {
                road.shared = false;
                road.cache.setPathName(pathName);
                road.cache.setShouldBeClean(true);
            }
        } else {
            road.shared = false;
            road.cache = KWImageCache::initImageCache();
            road.cache.setPathName(pathName);
            road.cache.setShouldBeClean(false);
        }
        return road;
    }

    std::optional<QByteArray> read(const QString &link) const
    {
        return shared ? KWImageCache::localImageDataWithLink(link) : cache.dataWithLink(link);
    }

    bool save(const QString &link, const QByteArray &data) const
    {
        return shared ? KWImageCache::saveFileWithLink(link, data) : cache.saveDataWithLink(link, data);
    }

    // The link's file only (an instance's removal with an empty link would take its folder).
    void remove(const QString &link) const
    {
        if (shared)
            KWImageCache::removeFileWithLink(link);
        else
            QFile::remove(cache.dataPath(link));
    }
};

std::unique_ptr<KWImageDownloader> KWImageDownloader::initDownloader()
{
    return std::make_unique<KWImageDownloader>();
}

KWImageDownloader::KWImageDownloader()
{
    // A downloader that outlives the application's loop (one made on first use for the whole
    // process) drops its downloads when the application quits, while the client can still end
    // them.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_transfers.clear(); });
}

KWImageDownloader::~KWImageDownloader() = default;

void KWImageDownloader::downloadImage(const QString &url, DownloadHandler handler)
{
    downloadImage(url, QString(), CouldBeClean::Removable, std::move(handler));
}

void KWImageDownloader::downloadImage(const QString &url, const QString &pathName, DownloadHandler handler)
{
    downloadImage(url, pathName, CouldBeClean::Removable, std::move(handler));
}

void KWImageDownloader::downloadImage(const QString &url, const QString &pathName, CouldBeClean couldBeClean,
                                      DownloadHandler handler)
{
    const Road road = Road::forRequest(pathName, couldBeClean);
    // Prefetched pictures answer only the shared road; one taken is noted again, like a cache hit.
    if (LaunchPrefetch *launch = LaunchPrefetch::current(); launch && road.shared) {
        if (const QImage ahead = launch->takePicture(url); !ahead.isNull()) {
            launch->notePicture(url);
            if (handler)
                handler(ahead, nullptr, true);
            return;
        }
    }
    if (const std::optional<QByteArray> stored = road.read(url)) {
        const QImage image = KWImageDecoder::decode(*stored);
        if (!image.isNull()) {
            if (road.shared)
                noteLaunchPicture(url);
            if (handler)
                handler(image, nullptr, true);
            return;
        }
        // Never shown: deleted and fetched again.
        road.remove(url);
    }

    showNetworkActivityIndicator();
    // Set true again only when a download was stored with no other transfer left, so a failed last
    // download leaves it false.
    m_downloadIsFinished = false;
    const quint64 id = m_nextTransfer++;
    ImageEngine::Fetch fetch;
    fetch.url = UrlCoding::urlFromText(url);
    fetch.timeout = m_timeout;
    // Runs on a worker, only for a whole decoded download; the Road is captured by value.
    fetch.store = [url, road](const ImageEngine::Fetched &fetched) { return road.save(url, fetched.body); };
    // Capturing this is bounded by m_transfers: destroying the downloader destroys the handles,
    // and a destroyed handle's completion never runs.
    m_transfers.emplace(id, ImageEngine::fetch(std::move(fetch), [this, id, url, road, handler = std::move(handler)](
                                                                   const ImageEngine::Fetched &fetched) {
        // Counted out before the handler hears of it, so the handler sees its own download done.
        m_transfers.erase(id);
        if (fetched.stored && m_transfers.empty())
            m_downloadIsFinished = true;
        // The next launch finds it in the shared cache, as it finds those read from there.
        if (fetched.stored && road.shared)
            noteLaunchPicture(url);
        // The handler gets a pointer to this copy, valid during the call; a whole reply has no
        // error whatever its status, so a failing status shows only as a null image.
        HttpError variable = fetched.error;
        if (handler)
            handler(fetched.picture.image(), &variable, false);
        // Each end schedules its own hide with no count, so the flag clears even while another
        // download still runs.
        hideNetworkActivityIndicatorAfterDelay();
    }));
}

void KWImageDownloader::downloadImage(const QString &url)
{
    // Any stored bytes are passed on undecoded; readFile has already deleted empty or cut-short
    // files.
    if (const std::optional<QByteArray> stored = KWImageCache::localImageDataWithLink(url)) {
        if (m_progressDelegate)
            m_progressDelegate->KWImageDownloaderDidFinishDownloading(this, *stored);
        return;
    }
    const quint64 id = m_nextTransfer++;
    ImageEngine::Fetch fetch;
    fetch.url = UrlCoding::urlFromText(url);
    fetch.timeout = kDelegateRoadTimeout;
    fetch.progress = [this](qint64 received, qint64 total) {
        // An unknown or zero total gives no progress, avoiding a division by zero.
        if (total > 0 && m_progressDelegate)
            m_progressDelegate->KWImageDownloaderWithProgress(this, float(double(received) / double(total)));
    };
    // Keyed by the address the reply finally came from.
    fetch.store = [](const ImageEngine::Fetched &fetched) {
        // After a redirect the file is stored under a name other than the one read at the start.
        const bool saved = KWImageCache::saveFileWithLink(fetched.url.toString(), fetched.body);
        if (!saved)
            platform::Log::line(QStringLiteral("Progress save failed."));
        return saved;
    };
    m_transfers.emplace(id, ImageEngine::fetch(std::move(fetch), [this, id](const ImageEngine::Fetched &fetched) {
        m_transfers.erase(id);
        // Any whole reply reaches the delegate whatever its status; a failed one tells it nothing.
        if (!fetched.error.isError() && m_progressDelegate)
            m_progressDelegate->KWImageDownloaderDidFinishDownloading(this, fetched.body);
    }));
}

void KWImageDownloader::showNetworkActivityIndicator()
{
    s_networkActivityIndicatorVisible = true;
}

void KWImageDownloader::hideNetworkActivityIndicator()
{
    s_networkActivityIndicatorVisible = false;
}

void KWImageDownloader::hideNetworkActivityIndicatorAfterDelay()
{
    platform::Scheduler::instance().after(0.5, []() { hideNetworkActivityIndicator(); });
}

bool KWImageDownloader::isNetworkActivityIndicatorVisible()
{
    return s_networkActivityIndicatorVisible.load();
}

void KWImageDownloader::performBlockOnMainThread(const std::function<void()> &block)
{
    // On the main thread the block runs at once; from elsewhere it is posted and runs later.
    if (platform::Scheduler::isMainThread()) {
        block();
        return;
    }
    platform::Scheduler::instance().postFromAnyThread(block);
}

void KWImageDownloader::callBlock(const std::function<void()> &block)
{
    // An empty function is not called.
    if (block)
        block();
}
