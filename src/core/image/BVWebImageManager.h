#pragma once

#include "core/image/KWImageDecoder.h"
#include "core/net/HttpTransfer.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QCache>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

// Where a loaded image came from.
enum class BVImageCacheType { None, Disk, Memory };

// One running load of BVWebImageManager; cancel() drops it (its completion is never called).
class BVWebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // True once its completion has been called.
    bool isFinished() const { return m_finished.load(); }

private:
    friend class BVWebImageManager;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_finished { false };
    // The download, once the disk had nothing; main thread.
    RequestHandle m_transfer;
};

// The image-loading facility behind BVImageLoader: loads a URL through a memory cache of decoded
// images, a disk cache (Library/Caches/BVWebImageCache, files named by the MD5 of the URL text)
// and the network, and keeps one running load per view.
//
// A memory hit completes at once, on the calling (main) thread. Disk reads and decoding run on
// the global thread pool, downloads through the one picture engine (ImageEngine); their results
// come back through the scheduler. A download that answers a non-2xx status, comes short of its
// length, does not decode or takes longer than timeout() fails; only whole pictures are stored.
// A disk file that is empty, cut short or does not decode is deleted and downloaded again.
class BVWebImageManager : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 expected)>;
    using Completion = std::function<void(const KWDecodedImage &image, const HttpError &error,
                                          BVImageCacheType cacheType, bool finished, const QUrl &url)>;

    static constexpr double kDefaultTimeout = 15.0;

    // Made on first use and never destroyed.
    static BVWebImageManager &sharedManager();

    std::shared_ptr<BVWebImageOperation> load(const QUrl &url, Progress progress, Completion completion);

    // The per-view slot: one running load and the URL last asked for. A view's slot is
    // dropped (and its load cancelled) when the view is destroyed.
    void cancelLoadForView(const QObject *view);
    void setLoadForView(QObject *view, const QString &url, std::shared_ptr<BVWebImageOperation> operation);
    QString urlForView(const QObject *view) const;
    bool hasRunningLoadForView(const QObject *view) const;

    QString diskCachePath() const;
    void clearMemory();
    void clearDisk(const std::function<void()> &completion);
    // Removes the image of that key (the URL text) from memory and disk.
    void removeImage(const QString &key, const std::function<void()> &completion);
    // The disk cache's file count and total size in bytes.
    void calculateSize(const std::function<void(int fileCount, qint64 totalSize)> &completion);

    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    // Cancels everything, forgets the memory cache and the slots, and lets the work already on
    // the thread pool end.
    void resetForTesting();

private:
    struct ViewSlot {
        QString url;
        std::shared_ptr<BVWebImageOperation> operation;
        QMetaObject::Connection destroyed;
    };

    BVWebImageManager();
    void download(const std::shared_ptr<BVWebImageOperation> &operation, const QUrl &url, Progress progress,
                  Completion completion);
    QString diskPath(const QString &key) const;
    // Runs on the main thread, through the scheduler, unless the load was cancelled meanwhile.
    static void deliver(const std::shared_ptr<BVWebImageOperation> &operation, std::function<void()> work);

    QCache<QString, KWDecodedImage> m_memory;
    std::map<const QObject *, ViewSlot> m_slots;
    double m_timeout { kDefaultTimeout };
};
