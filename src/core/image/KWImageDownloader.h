#pragma once

#include "core/image/KWImageCache.h"
#include "core/net/HttpTransfer.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <map>
#include <memory>

class KWImageDownloader;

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
// Downloads go through the one picture engine (ImageEngine: the one HTTP client, decoding and
// storing on the global thread pool); the downloader holds each download until its handler has
// run, and its end drops those still on their way. While a launch's LaunchPrefetch lives, the
// pictures of the shared cache it answers with (found there, or downloaded and kept there) are
// noted there, and one the prefetch has decoded ahead is taken from it.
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

    // Downloads in flight (sent, or being decoded and stored).
    int downloadOperationCount() const { return int(m_transfers.size()); }
    bool downloadFinished() const { return m_downloadIsFinished; }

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

private:
    struct Road;

    // Each download until its handler has run; dropping one cancels it.
    std::map<quint64, RequestHandle> m_transfers;
    quint64 m_nextTransfer { 0 };
    KWImageDownloadProgressDelegate *m_progressDelegate { nullptr };
    bool m_downloadIsFinished { true };
    double m_timeout { kDefaultTimeout };
};
