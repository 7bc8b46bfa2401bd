#include "media/ZVPhoto.h"

#include "media/ZVPhotoLoadingView.h"

#include "platform/images/ImageReading.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QThreadPool>
#include <QtGui/QImageReader>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

constexpr int kLongestDecodedSide = 4096;
// A still picture with more than four times the pixels of this square gets a copy of this
// longest side, drawn while the picture is shown fitted to the screen instead of the whole.
constexpr int kReducedSide = 1600;
constexpr double kURLTimeout = 15;
// The pixel releaser's niceness: well below the main thread.
constexpr int kReleaserNice = 10;

// Lowers the calling thread below the main thread. On Linux the nice value belongs to the
// thread; Qt's thread priorities below normal change nothing there but the idle class, which
// could starve the thread on a busy machine.
void lowerThreadPriority()
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, 0, kReleaserNice);
#endif
}

// Lets go of pictures on a thread of its own below the main thread's priority. Unmapping a
// 4000 x 3000 picture takes milliseconds, and handing it to a thread pool is no cure: starting
// a pool task waited as long on the pool's lock (measured: 3 to 6 ms on the main thread).
class PixelReleaser {
public:
    static PixelReleaser &shared()
    {
        static PixelReleaser s_releaser;
        return s_releaser;
    }
    ~PixelReleaser() { stop(); }

    void release(QList<QImage> images)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return; // the program is ending: let go here
        m_queue.append(std::move(images));
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            // Ended with the application object, while the image plug-ins are still loaded.
            qAddPostRoutine([] { PixelReleaser::shared().stop(); });
        }
        lock.unlock();
        m_wake.notify_one();
    }
    // Waits until everything handed over is let go.
    void drain()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.isEmpty() && !m_busy; });
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        lowerThreadPriority();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopped || !m_queue.isEmpty(); });
            if (m_queue.isEmpty())
                return;
            QList<QImage> batch = std::exchange(m_queue, {});
            m_busy = true;
            lock.unlock();
            batch.clear();
            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QList<QImage> m_queue;
    bool m_busy { false };
    bool m_stopped { false };
    std::thread m_thread;
};

} // namespace

void releasePixelsInBackground(QList<QImage> images)
{
    images.removeIf([](const QImage &image) { return image.isNull(); });
    if (!images.isEmpty())
        PixelReleaser::shared().release(std::move(images));
}

namespace {

KWDecodedImage withReducedCopy(KWDecodedImage decoded, QSize box)
{
    if (decoded.frames.size() != 1)
        return decoded;
    if (box.isEmpty())
        box = QSize(kReducedSide, kReducedSide);
    const QImage &full = decoded.frames.first();
    // Rounded up, so that the copy covers the fitted picture's last partial pixel.
    const QSizeF fittedF = QSizeF(full.size()).scaled(QSizeF(box), Qt::KeepAspectRatio);
    const QSize fitted(int(std::ceil(fittedF.width() - 1e-6)), int(std::ceil(fittedF.height() - 1e-6)));
    // Worth it only where the copy is much smaller than the whole.
    if (qint64(full.width()) * full.height() <= 4 * qint64(fitted.width()) * fitted.height())
        return decoded;
    decoded.reduced = full.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

KWDecodedImage decodeWhole(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageReader> readerOfContent = platform::imageReaderFor(buffer);
    QImageReader &reader = *readerOfContent;
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) {
        const QSize scaled = size.scaled(kLongestDecodedSide, kLongestDecodedSide, Qt::KeepAspectRatio);
        reader.setScaledSize(scaled);
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        KWDecodedImage decoded;
        decoded.frames.append(image);
        decoded.frameDelaysMs.append(0);
        return decoded;
    }
    return KWImageDecoder::decodeAll(data);
}

} // namespace

KWDecodedImage decodePhotoData(const QByteArray &data, const QSize &displayBox)
{
    return withReducedCopy(decodeWhole(data), displayBox);
}

ZVPhoto::ZVPhoto(const QImage &image) : m_memoryImage(image)
{
    if (!image.isNull()) {
        m_image.frames.append(image);
        m_image.frameDelaysMs.append(0);
    }
}

ZVPhoto *ZVPhoto::photoWithFilePath(const QString &path)
{
    auto *photo = new ZVPhoto;
    photo->m_path = path;
    return photo;
}

ZVPhoto *ZVPhoto::photoWithURL(const QUrl &url)
{
    auto *photo = new ZVPhoto;
    photo->m_url = url;
    return photo;
}

ZVPhoto::~ZVPhoto() = default;

bool ZVPhoto::waitForBackgroundWork(int msecs)
{
    const bool idle = platform::waitForPool(*QThreadPool::globalInstance(), msecs);
    PixelReleaser::shared().drain();
    return idle;
}

void ZVPhoto::loadUnderlyingImageAndNotify()
{
    if (hasImage()) {
        notifyImageDidFinishLoad();
        return;
    }
    if (m_loading)
        return;
    if (!m_path.isEmpty()) {
        m_loading = true;
        loadImageFromFileAsync(m_path);
    } else if (!m_url.isEmpty()) {
        m_loading = true;
        loadImageFromURLAsync(m_url);
    } else {
        notifyImageDidFinishLoad();
    }
}

ZVPhotoLoadingView *ZVPhoto::photoLoadingView()
{
    return new ZVPhotoLoadingView(this);
}

ImageEngine::Fetch ZVPhoto::photoFetch() const
{
    ImageEngine::Fetch fetch;
    fetch.decode = [box = m_displayBox](const QByteArray &data) { return decodePhotoData(data, box); };
    return fetch;
}

void ZVPhoto::loadImageFromFileAsync(const QString &path)
{
    ImageEngine::Fetch fetch = photoFetch();
    fetch.local = [path](ImageEngine::Fetched &fetched) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            fetched.body = file.readAll();
        else
            fetched.error = { HttpError::networkDomain(), HttpError::kUnknown, file.errorString() };
        return true;
    };
    m_request = ImageEngine::fetch(std::move(fetch), [this](const ImageEngine::Fetched &fetched) {
        loadFinished();
        if (fetched.error.isError()) {
            notifyImageDidFailLoadWithError(fetched.error.description);
            return;
        }
        setUnderlyingImage(fetched.picture);
        notifyImageDidFinishLoad();
    });
}

void ZVPhoto::loadImageFromURLAsync(const QUrl &url)
{
    notifyImageDidStartLoad();
    ImageEngine::Fetch fetch = photoFetch();
    fetch.url = url;
    fetch.timeout = kURLTimeout;
    m_request = ImageEngine::fetch(std::move(fetch), [this](const ImageEngine::Fetched &fetched) {
        loadFinished();
        if (fetched.error.isError()) {
            notifyImageDidFailLoadWithError(fetched.error.description);
            return;
        }
        if (!fetched.picture.isNull())
            setUnderlyingImage(fetched.picture);
        notifyImageDidFinishLoad();
    });
}

void ZVPhoto::unloadImage()
{
    if (m_path.isEmpty() && m_url.isEmpty())
        return;
    m_loading = false;
    m_request.cancel();
    KWDecodedImage released = std::exchange(m_image, {});
    QList<QImage> pixels = std::move(released.frames);
    pixels.append(std::move(released.reduced));
    releasePixelsInBackground(std::move(pixels));
}

void ZVPhoto::setUnderlyingImage(const KWDecodedImage &image)
{
    m_image = image;
}

void ZVPhoto::postNotice(const QString &name, const QVariantMap &userInfo)
{
    platform::Scheduler::instance().post(platform::guard(this, [this, name, userInfo] {
        platform::NotificationCenter::defaultCenter().post(name, this, userInfo);
    }));
}

void ZVPhoto::notifyImageDidStartLoad() { postNotice(ZVPhotoNotice::DidStartLoad); }
void ZVPhoto::notifyImageDidFinishLoad() { postNotice(ZVPhotoNotice::DidFinishLoad); }
void ZVPhoto::notifyImageDidFailLoadWithError(const QString &error)
{
    postNotice(ZVPhotoNotice::DidFailLoadWithError, { { QStringLiteral("error"), error } });
}
void ZVPhoto::notifyImageDidStartReload() { postNotice(ZVPhotoNotice::DidStartReload); }
void ZVPhoto::notifyImageDidInProgress(const QVariantMap &userInfo)
{
    postNotice(ZVPhotoNotice::DidInProgress, userInfo);
}
