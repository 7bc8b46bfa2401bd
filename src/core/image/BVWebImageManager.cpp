/*
 * Serves images by URL from three sources in turn: a memory cache with a cost limit in kilobytes,
 * a disk folder whose file names come from KWImageCache::md5String of the URL text, and the
 * network through ImageEngine. load() answers memory hits synchronously. Otherwise a pool task
 * reads and decodes the disk file, and deliver() posts the result back through the scheduler. A
 * disk miss then starts download(), which writes successful bodies to disk and fills the memory
 * cache. The view slots map each view to its URL and current operation; when a view is destroyed,
 * its operation is cancelled and its slot erased.
 */
#include "core/image/BVWebImageManager.h"

#include "core/image/ImageEngine.h"
#include "core/image/KWImageCache.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

namespace {

// The limit is in kilobytes, the unit costKb() returns, so it comes to 64 MB of decoded frames.
constexpr int kMemoryLimitKb = 64 * 1024;

int costKb(const KWDecodedImage &image)
{
    qint64 bytes = 0;
    for (const QImage &frame : image.frames)
        bytes += frame.sizeInBytes();
    // A 100 by 100 frame at 4 bytes per pixel is 40000 bytes and costs 39. An image under 1 KB
    // still costs 1, so no entry is free.
    return int(qMax<qint64>(1, bytes / 1024));
}

HttpError failure(const QString &domain, int code, const QString &description)
{
    HttpError error;
    error.domain = domain;
    error.code = code;
    error.description = description;
    return error;
}

QThreadPool &pool()
{
    return *QThreadPool::globalInstance();
}

} // namespace

void BVWebImageOperation::cancel()
{
    m_cancelled = true;
    m_transfer.cancel();
}

BVWebImageManager &BVWebImageManager::sharedManager()
{
    // The manager is allocated once and never deleted, so the reference stays valid until the
    // process ends.
    static BVWebImageManager *s_manager = new BVWebImageManager();
    return *s_manager;
}

BVWebImageManager::BVWebImageManager()
{
    m_memory.setMaxCost(kMemoryLimitKb);
}

QString BVWebImageManager::diskCachePath() const
{
    return platform::Paths::caches() + QStringLiteral("/BVWebImageCache");
}

QString BVWebImageManager::diskPath(const QString &key) const
{
    // The key is the full URL text, so two spellings of the same resource are stored as two files.
    return diskCachePath() + u'/' + KWImageCache::md5String(key);
}

void BVWebImageManager::deliver(const std::shared_ptr<BVWebImageOperation> &operation, std::function<void()> work)
{
    // Cancellation is checked when the posted work runs, not when it is posted, so a cancel that
    // comes in between still suppresses it.
    platform::Scheduler::instance().postFromAnyThread([operation, work = std::move(work)]() {
        if (!operation->isCancelled())
            work();
    });
}

std::shared_ptr<BVWebImageOperation> BVWebImageManager::load(const QUrl &url, Progress progress, Completion completion)
{
    auto operation = std::make_shared<BVWebImageOperation>();
    const QString key = url.toString();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        deliver(operation, [operation, completion, url]() {
            operation->m_finished = true;
            completion(KWDecodedImage(), failure(HttpError::networkDomain(), -1002, QStringLiteral("unsupported URL")),
                       BVImageCacheType::None, true, url);
        });
        return operation;
    }
    // A memory hit calls the completion before load() returns, and the returned operation is
    // already finished; BVImageLoader relies on this order.
    if (const KWDecodedImage *cached = m_memory.object(key)) {
        operation->m_finished = true;
        completion(*cached, HttpError(), BVImageCacheType::Memory, true, url);
        return operation;
    }
    const QString path = diskPath(key);
    QPointer<BVWebImageManager> self(this);
    platform::startOnPool(pool(), [self, operation, path, key, url, progress, completion]() {
        // An operation cancelled before the pool task starts gets no completion at all.
        if (operation->isCancelled())
            return;
        KWDecodedImage decoded;
        // A missing file leaves the image null, which leads to a download.
        if (const std::optional<QByteArray> stored = KWImageCache::readFile(path)) {
            decoded = KWImageDecoder::decodeAll(*stored);
            // Never shown: deleted and fetched again.
            if (decoded.isNull())
                QFile::remove(path);
        }
        deliver(operation, [self, operation, decoded, key, url, progress, completion]() {
            if (!self)
                return;
            if (!decoded.isNull()) {
                // The cache is given its own heap copy, with the cost computed from the frames.
                self->m_memory.insert(key, new KWDecodedImage(decoded), costKb(decoded));
                operation->m_finished = true;
                completion(decoded, HttpError(), BVImageCacheType::Disk, true, url);
            } else {
                // The download is started from the delivered work, so it runs only if the
                // operation was not cancelled in the meantime.
                self->download(operation, url, progress, completion);
            }
        });
    });
    return operation;
}

void BVWebImageManager::download(const std::shared_ptr<BVWebImageOperation> &operation, const QUrl &url,
                                 Progress progress, Completion completion)
{
    const QString key = url.toString();
    ImageEngine::Fetch fetch;
    fetch.url = url;
    // The timeout is per manager; resetForTesting() puts it back to kDefaultTimeout.
    fetch.timeout = m_timeout;
    fetch.frames = ImageEngine::Frames::All;
    if (progress) {
        fetch.progress = [operation, progress](qint64 received, qint64 total) {
            if (!operation->isCancelled())
                progress(received, total);
        };
    }
    // Only success statuses are written. The body is not checked as an image here, but one that
    // later fails to decode is removed at its next disk read.
    fetch.store = [path = diskPath(key)](const ImageEngine::Fetched &fetched) {
        return fetched.isSuccessStatus() && KWImageCache::writeFile(path, fetched.body);
    };
    QPointer<BVWebImageManager> self(this);
    operation->m_transfer = ImageEngine::fetch(std::move(fetch), [self, operation, key, url, completion](const ImageEngine::Fetched &fetched) {
        // Delivered: the operation no longer holds a transfer (cancelling it now does nothing).
        operation->m_transfer.cancel();
        HttpError error = fetched.error;
        // A transport error wins. Otherwise a failing status becomes an HTTP-domain error (404
        // gives "Request failed: status 404"), and a success status with no picture becomes a
        // cannot-decode error.
        if (!error.isError() && !fetched.isSuccessStatus())
            error = failure(HttpError::httpDomain(), fetched.statusCode,
                            QStringLiteral("Request failed: status %1").arg(fetched.statusCode));
        else if (!error.isError() && fetched.picture.isNull())
            error = failure(HttpError::networkDomain(), HttpError::kCannotDecodeContent,
                            QStringLiteral("The downloaded data is not an image."));
        const KWDecodedImage decoded = error.isError() ? KWDecodedImage() : fetched.picture;
        // If the manager is gone, the image is still delivered but not cached.
        if (self && !decoded.isNull())
            self->m_memory.insert(key, new KWDecodedImage(decoded), costKb(decoded));
        operation->m_finished = true;
        completion(decoded, error, BVImageCacheType::None, true, url);
    });
}

void BVWebImageManager::cancelLoadForView(const QObject *view)
{
    // The slot itself, with its URL and its destroyed connection, stays; only the operation is
    // dropped.
    auto it = m_slots.find(view);
    if (it == m_slots.end())
        return;
    if (it->second.operation)
        it->second.operation->cancel();
    it->second.operation.reset();
}

void BVWebImageManager::setLoadForView(QObject *view, const QString &url, std::shared_ptr<BVWebImageOperation> operation)
{
    // The slot is created on first use. An operation different from the stored one cancels the
    // stored one; passing the same operation again keeps it running.
    ViewSlot &slot = m_slots[view];
    if (slot.operation && slot.operation != operation)
        slot.operation->cancel();
    slot.url = url;
    slot.operation = std::move(operation);
    // One destroyed connection per view; later loads for the same view reuse it.
    if (!slot.destroyed) {
        // The captured pointer is used only as a map key and is never dereferenced after the view
        // is destroyed.
        slot.destroyed = connect(view, &QObject::destroyed, this, [this, view]() {
            auto it = m_slots.find(view);
            if (it == m_slots.end())
                return;
            if (it->second.operation)
                it->second.operation->cancel();
            m_slots.erase(it);
        });
    }
}

QString BVWebImageManager::urlForView(const QObject *view) const
{
    auto it = m_slots.find(view);
    return it == m_slots.end() ? QString() : it->second.url;
}

bool BVWebImageManager::hasRunningLoadForView(const QObject *view) const
{
    auto it = m_slots.find(view);
    // An operation from a memory hit is already finished, so a view loaded from memory reports no
    // running load.
    return it != m_slots.end() && it->second.operation && !it->second.operation->isCancelled()
        && !it->second.operation->isFinished();
}

void BVWebImageManager::clearMemory()
{
    m_memory.clear();
}

void BVWebImageManager::clearDisk(const std::function<void()> &completion)
{
    const QString folder = diskCachePath();
    // This operation is never cancelled; it exists only because deliver() needs one.
    auto done = std::make_shared<BVWebImageOperation>();
    platform::startOnPool(pool(), [folder, done, completion]() {
        // The folder is removed and then made again, so later writes find it in place.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (completion)
            deliver(done, completion);
    });
}

void BVWebImageManager::removeImage(const QString &key, const std::function<void()> &completion)
{
    m_memory.remove(key);
    const QString path = diskPath(key);
    auto done = std::make_shared<BVWebImageOperation>();
    platform::startOnPool(pool(), [path, done, completion]() {
        QFile::remove(path);
        if (completion)
            deliver(done, completion);
    });
}

void BVWebImageManager::calculateSize(const std::function<void(int, qint64)> &completion)
{
    const QString folder = diskCachePath();
    auto done = std::make_shared<BVWebImageOperation>();
    platform::startOnPool(pool(), [folder, done, completion]() {
        int count = 0;
        qint64 size = 0;
        // Hidden files and files in subfolders are counted too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++count;
            size += it.fileInfo().size();
        }
        deliver(done, [completion, count, size]() { completion(count, size); });
    });
}

void BVWebImageManager::resetForTesting()
{
    for (auto &[view, slot] : m_slots) {
        if (slot.operation)
            slot.operation->cancel();
        // Disconnecting keeps views destroyed later from calling into the manager after their
        // slots are erased.
        disconnect(slot.destroyed);
    }
    m_slots.clear();
    m_memory.clear();
    // Waiting for the pool lets no earlier disk task run into the next test; work those tasks
    // already posted may still arrive.
    platform::waitForPool(pool());
    m_timeout = kDefaultTimeout;
}
