#include "core/image/KWImageDownloader.h"

#include "core/image/KWImageDecoder.h"
#include "core/net/UrlCoding.h"
#include "platform/LaunchList.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/ThreadHandoff.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// The cached pictures of a launch: those found in or downloaded to the shared cache until
// stop(), and those decoded ahead from the last launch's list until they are taken or stop()
// drops them.
class LaunchPictures {
public:
    static constexpr qsizetype kMostLinks = 24;
    static constexpr int kWorkers = 2;

    static LaunchPictures &shared()
    {
        static LaunchPictures s_pictures;
        return s_pictures;
    }

    // At the program's exit, after the workers are done: under the lock, so that what they
    // stored is seen whole.
    ~LaunchPictures()
    {
        std::lock_guard lock(m_mutex);
        m_ahead.clear();
        m_links.clear();
    }

    void note(const QString &link)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped || m_links.size() >= kMostLinks || m_links.contains(link))
            return;
        // The list is a plain file: a link that carries a secret (a token in its query) stays out.
        if (platform::Log::redact(link) != link)
            return;
        m_links.append(link);
    }

    void expect(const QStringList &links)
    {
        std::lock_guard lock(m_mutex);
        for (const QString &link : links)
            m_ahead.insert(link, std::nullopt);
    }

    void decoded(const QString &link, const QImage &image)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            m_ahead.remove(link);
        else if (m_ahead.contains(link))
            m_ahead.insert(link, image);
        m_done.notify_all();
    }

    // The picture decoded ahead for `link`, waiting while it is being decoded; nothing when none
    // was expected (or it was not in the cache, or did not decode).
    std::optional<QImage> take(const QString &link)
    {
        std::unique_lock lock(m_mutex);
        auto it = m_ahead.find(link);
        if (it == m_ahead.end())
            return std::nullopt;
        m_done.wait(lock, [&] {
            it = m_ahead.find(link);
            return it == m_ahead.end() || it->has_value();
        });
        if (it == m_ahead.end())
            return std::nullopt;
        const QImage image = **it;
        m_ahead.erase(it);
        if (image.isNull())
            return std::nullopt;
        return image;
    }

    QStringList stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        // Those still being decoded are left for their workers to finish; decoded() drops them.
        for (auto it = m_ahead.begin(); it != m_ahead.end();)
            it = it->has_value() ? m_ahead.erase(it) : std::next(it);
        return m_links;
    }

private:
    // Standard locks, as for the packaged images: ThreadSanitizer sees them.
    std::mutex m_mutex;
    std::condition_variable m_done;
    QStringList m_links;
    QHash<QString, std::optional<QImage>> m_ahead;
    bool m_stopped { false };
};

std::atomic<bool> s_networkActivityIndicatorVisible { false };

constexpr int kUnsupportedUrl = -1002;
constexpr int kCannotFindHost = -1003;
constexpr int kConnectionLost = -1005;
constexpr int kSecureConnectionFailed = -1200;

// The transport error of a finished reply, as the URL-loading codes callers know. A reply that
// carries an HTTP status came through: its status is not a transport error.
HttpError transportError(QNetworkReply *reply, bool timedOut)
{
    HttpError error;
    if (timedOut) {
        error.domain = HttpError::networkDomain();
        error.code = HttpError::kTimedOut;
        error.description = QStringLiteral("The request timed out.");
        return error;
    }
    if (reply->error() == QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return error;
    error.domain = HttpError::networkDomain();
    error.description = reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::TimeoutError: error.code = HttpError::kTimedOut; break;
    case QNetworkReply::OperationCanceledError: error.code = HttpError::kCancelled; break;
    case QNetworkReply::ConnectionRefusedError: error.code = HttpError::kCannotConnect; break;
    case QNetworkReply::HostNotFoundError: error.code = kCannotFindHost; break;
    case QNetworkReply::RemoteHostClosedError: error.code = kConnectionLost; break;
    case QNetworkReply::SslHandshakeFailedError: error.code = kSecureConnectionFailed; break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: error.code = kUnsupportedUrl; break;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: error.code = HttpError::kNotConnected; break;
    default: error.code = HttpError::kUnknown; break;
    }
    return error;
}

} // namespace

HttpError KWImageDownloader::cutShortError()
{
    HttpError error;
    error.domain = HttpError::networkDomain();
    error.code = kConnectionLost;
    error.description = QStringLiteral("The network connection was lost.");
    return error;
}

// The cache a request reads and fills: the shared folder through the class operations, or an
// instance for a named folder.
struct KWImageDownloader::Road {
    bool shared { true };
    KWImageCache cache;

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

struct KWImageDownloader::Transfer {
    platform::ScheduledHandle timeout;
    bool timedOut { false };
};

std::unique_ptr<KWImageDownloader> KWImageDownloader::initDownloader()
{
    return std::make_unique<KWImageDownloader>();
}

KWImageDownloader::KWImageDownloader()
    : m_manager(new QNetworkAccessManager(this))
{
    // A downloader that outlives the application (a shared one, destroyed with the program's
    // statics) drops its downloads when the application quits: the network thread then still
    // has time to close them before the manager stops it, and leaves nothing behind.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { dropTransfers(true); });
}

KWImageDownloader::~KWImageDownloader()
{
    dropTransfers(false);
    m_queue.clear();
    platform::waitForPool(m_queue);
}

void KWImageDownloader::dropTransfers(bool now)
{
    const auto transfers = m_transfers;
    m_transfers.clear();
    for (auto it = transfers.cbegin(); it != transfers.cend(); ++it) {
        it.value()->timeout.cancel();
        it.key()->disconnect(this);
        it.key()->abort();
        if (now)
            delete it.key();
        else
            it.key()->deleteLater();
    }
}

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
    if (road.shared) {
        if (const std::optional<QImage> ahead = LaunchPictures::shared().take(url)) {
            LaunchPictures::shared().note(url);
            if (handler)
                handler(*ahead, nullptr, true);
            return;
        }
    }
    if (const std::optional<QByteArray> stored = road.read(url)) {
        const QImage image = KWImageDecoder::decode(*stored);
        if (!image.isNull()) {
            if (road.shared)
                LaunchPictures::shared().note(url);
            if (handler)
                handler(image, nullptr, true);
            return;
        }
        // Never shown: deleted and fetched again.
        road.remove(url);
    }

    showNetworkActivityIndicator();
    m_downloadIsFinished = false;
    ++m_operationCount;
    QNetworkReply *reply = startTransfer(url, m_timeout);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, road, handler = std::move(handler)]() {
        finishDownload(reply, url, road, handler);
    });
}

void KWImageDownloader::prefetchLaunchPictures(const QString &listPath)
{
    const QStringList links = platform::launchlist::read(listPath, LaunchPictures::kMostLinks);
    if (links.isEmpty())
        return;
    LaunchPictures::shared().expect(links);
    // The workers share the list in its order, so that the first pictures shown are decoded first.
    for (int worker = 0; worker < LaunchPictures::kWorkers; ++worker) {
        QStringList share;
        for (qsizetype i = worker; i < links.size(); i += LaunchPictures::kWorkers)
            share.append(links.at(i));
        platform::startOnPool(*QThreadPool::globalInstance(), [share] {
            for (const QString &link : share) {
                const std::optional<QByteArray> stored = KWImageCache::localImageDataWithLink(link);
                LaunchPictures::shared().decoded(link, stored ? KWImageDecoder::decode(*stored) : QImage());
            }
        });
    }
}

void KWImageDownloader::rememberLaunchPictures(const QString &listPath)
{
    platform::launchlist::write(listPath, LaunchPictures::shared().stop(), QStringLiteral("launch picture list"));
}

QNetworkReply *KWImageDownloader::startTransfer(const QString &url, double timeout)
{
    QNetworkReply *reply = m_manager->get(QNetworkRequest(UrlCoding::urlFromText(url)));
    auto transfer = std::make_shared<Transfer>();
    m_transfers.insert(reply, transfer);
    QPointer<QNetworkReply> guard(reply);
    transfer->timeout = platform::Scheduler::instance().after(timeout, [guard, transfer]() {
        if (guard && guard->isRunning()) {
            transfer->timedOut = true;
            guard->abort();
        }
    });
    return reply;
}

void KWImageDownloader::finishDownload(QNetworkReply *reply, const QString &url, const Road &road,
                                       DownloadHandler handler)
{
    const std::shared_ptr<Transfer> transfer = m_transfers.take(reply);
    if (!transfer)
        return;
    transfer->timeout.cancel();
    HttpError error = transportError(reply, transfer->timedOut);
    QByteArray data = error.isError() ? QByteArray() : reply->readAll();
    if (!error.isError() && !HttpTransfer::isWholeBody(reply, data.size())) {
        error = cutShortError();
        data.clear();
    }
    reply->deleteLater();

    platform::startOnPool(m_queue, [this, data, url, road, error, handler = std::move(handler)]() {
        QMutexLocker lock(&m_downloadLock);
        const QImage image = KWImageDecoder::decode(data);
        const bool kept = !image.isNull() && KWImageDecoder::isComplete(data) && road.save(url, data);
        // The next launch finds it in the shared cache, as it finds those read from there.
        if (kept && road.shared)
            LaunchPictures::shared().note(url);
        if (kept && m_operationCount.load() == 1)
            m_downloadIsFinished = true;
        // Done before the handler hears of it, so the handler sees its own download counted out.
        --m_operationCount;
        platform::Scheduler::instance().postFromAnyThread([handler, image, error]() {
            HttpError variable = error;
            if (handler)
                handler(image, &variable, false);
            hideNetworkActivityIndicatorAfterDelay();
        });
    });
}

void KWImageDownloader::downloadImage(const QString &url)
{
    if (const std::optional<QByteArray> stored = KWImageCache::localImageDataWithLink(url)) {
        if (m_progressDelegate)
            m_progressDelegate->KWImageDownloaderDidFinishDownloading(this, *stored);
        return;
    }
    ++m_operationCount;
    QNetworkReply *reply = startTransfer(url, kDelegateRoadTimeout);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0 && m_progressDelegate)
            m_progressDelegate->KWImageDownloaderWithProgress(this, float(double(received) / double(total)));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { finishDelegateDownload(reply); });
}

void KWImageDownloader::finishDelegateDownload(QNetworkReply *reply)
{
    const std::shared_ptr<Transfer> transfer = m_transfers.take(reply);
    if (!transfer)
        return;
    transfer->timeout.cancel();
    --m_operationCount;
    reply->deleteLater();
    if (transportError(reply, transfer->timedOut).isError())
        return;
    const QByteArray data = reply->readAll();
    // Keyed by the address the reply finally came from; only whole pictures are kept.
    if (HttpTransfer::isWholeBody(reply, data.size()) && !KWImageDecoder::decode(data).isNull() && KWImageDecoder::isComplete(data)
        && !KWImageCache::saveFileWithLink(reply->url().toString(), data))
        platform::Log::line(QStringLiteral("Progress save failed."));
    if (m_progressDelegate)
        m_progressDelegate->KWImageDownloaderDidFinishDownloading(this, data);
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
    if (platform::Scheduler::isMainThread()) {
        block();
        return;
    }
    platform::Scheduler::instance().postFromAnyThread(block);
}

void KWImageDownloader::callBlock(const std::function<void()> &block)
{
    if (block)
        block();
}
