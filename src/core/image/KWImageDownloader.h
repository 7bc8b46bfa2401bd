#pragma once

#include "core/image/KWImageCache.h"
#include "core/net/HttpTransfer.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include <atomic>
#include <functional>
#include <memory>

class KWImageDownloader;
class QNetworkAccessManager;
class QNetworkReply;

// Told about the downloads of downloadImage(url) (the delegate road).
class KWImageDownloadProgressDelegate {
public:
    virtual ~KWImageDownloadProgressDelegate() = default;
    // False when not answered.
    virtual bool KWImageDownloaderDidFinishDownloading(KWImageDownloader *, const QByteArray &) { return false; }
    virtual bool KWImageDownloaderWithProgress(KWImageDownloader *, float) { return false; }
};

// Fetches an image by its URL: from the image file cache when the file there decodes (the
// handler is called at once, on the calling thread, with no error reference and fromCache
// true), otherwise from the network (the handler is called later on the main thread through the
// scheduler, with a reference to the error variable and fromCache false). Only a whole body (as
// long as the reply said, or ended normally when it said nothing) that decodes as a complete
// image is stored; a body cut short gives no image and a lost-connection error. A stored file
// that is empty, cut short or does not decode is deleted and downloaded again. Nothing merges
// requests: two requests for one URL are two downloads.
//
// The downloader is its own operation queue: a QNetworkAccessManager on the main thread and a
// thread pool on which completions decode and store, one at a time under downloadLock.
class KWImageDownloader : public QObject {
    Q_OBJECT
public:
    // error: nullptr for an image from the cache; for a download the variable holding a copy of
    // the transport error (isError() false when the transfer itself succeeded; an HTTP error
    // status or a body that is not an image gives no image and no error). The handler may write
    // through it; nothing reads it afterwards.
    using DownloadHandler = std::function<void(const QImage &image, HttpError *error, bool fromCache)>;

    // Where a named folder lives: Removable under Library/Caches, Kept under Library.
    enum class CouldBeClean { Removable, Kept };

    static constexpr double kDefaultTimeout = 30.0;
    static constexpr double kDelegateRoadTimeout = 60.0;

    static std::unique_ptr<KWImageDownloader> initDownloader();
    KWImageDownloader();
    ~KWImageDownloader() override;

    void downloadImage(const QString &url, DownloadHandler handler);
    void downloadImage(const QString &url, const QString &pathName, DownloadHandler handler);
    // pathName null or empty with Removable: the shared folder Library/Caches/ImageCache.
    void downloadImage(const QString &url, const QString &pathName, CouldBeClean couldBeClean,
                       DownloadHandler handler);
    // The delegate road: the bytes go to progressDelegate(); no decoding on the way.
    void downloadImage(const QString &url);

    KWImageDownloadProgressDelegate *progressDelegate() const { return m_progressDelegate; }
    // Not owned; clear it before the delegate goes away.
    void setProgressDelegate(KWImageDownloadProgressDelegate *delegate) { m_progressDelegate = delegate; }

    // Downloads in flight (sent, or waiting for their completion on the queue).
    int downloadOperationCount() const { return m_operationCount.load(); }
    bool downloadFinished() const { return m_downloadIsFinished.load(); }

    double timeout() const { return m_timeout; }
    // 30 s unless changed (tests shorten it). Measured on the scheduler's clock.
    void setTimeout(double seconds) { m_timeout = seconds; }

    // The one network activity switch shared with the request layer.
    static void showNetworkActivityIndicator();
    static void hideNetworkActivityIndicator();
    // Off 0.5 s later, on the scheduler.
    static void hideNetworkActivityIndicatorAfterDelay();
    static bool isNetworkActivityIndicatorVisible();

    // At once when called on the main thread, else queued there without waiting
    // (Scheduler::postFromAnyThread).
    static void performBlockOnMainThread(const std::function<void()> &block);
    static void callBlock(const std::function<void()> &block);
    bool requestIsRunning(const QString &) const { return false; }
    void removeRequest(const QString &) {}

    // The lock completions hold while they decode, store and post.
    QRecursiveMutex &downloadLock() { return m_downloadLock; }

    // The error a body cut short is reported with.
    static HttpError cutShortError();

    // The pictures of the shared cache that a launch shows (found there by downloadImage(), or
    // downloaded and kept there) until rememberLaunchPictures() is called are listed in
    // `listPath` (no list when there were none); the next launch's
    // prefetchLaunchPictures() decodes them on workers from its start, and downloadImage() then
    // answers with a picture decoded there (or waits for the one being decoded) instead of
    // decoding it on the main thread. A list that is missing, unreadable or names pictures no
    // longer cached costs nothing. Pictures decoded ahead and not asked for by the time the list
    // is remembered are dropped.
    static void prefetchLaunchPictures(const QString &listPath);
    static void rememberLaunchPictures(const QString &listPath);

private:
    struct Road;
    struct Transfer;

    QNetworkReply *startTransfer(const QString &url, double timeout);
    void finishDownload(QNetworkReply *reply, const QString &url, const Road &road, DownloadHandler handler);
    void finishDelegateDownload(QNetworkReply *reply);
    // Cancels the downloads in flight; their handlers are never called. `now` deletes the
    // replies at once, otherwise they go with the next turn of the loop.
    void dropTransfers(bool now);

    QNetworkAccessManager *m_manager;
    QThreadPool m_queue;
    QRecursiveMutex m_downloadLock;
    QHash<QNetworkReply *, std::shared_ptr<Transfer>> m_transfers;
    KWImageDownloadProgressDelegate *m_progressDelegate { nullptr };
    std::atomic<int> m_operationCount { 0 };
    std::atomic<bool> m_downloadIsFinished { true };
    double m_timeout { kDefaultTimeout };
};
