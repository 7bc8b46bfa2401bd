#include "media/ZVPhoto.h"

#include "media/ZVPhotoLoadingView.h"

#include "core/net/HttpTransfer.h"

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtGui/QImageReader>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

constexpr int kLongestDecodedSide = 4096;
constexpr double kURLTimeout = 15;
// Two workers decode the current picture and a neighbour at once and leave the other cores to
// the main thread; niceness 10 puts them well below it.
constexpr int kDecodingThreads = 2;
constexpr int kDecodingNice = 10;

// Lowers the calling worker below the main thread, once per thread. On Linux the nice value
// belongs to the thread; Qt's thread priorities below normal change nothing there but the idle
// class, which could starve decoding on a busy machine.
void lowerWorkerPriority()
{
#ifdef Q_OS_LINUX
    thread_local bool s_lowered = false;
    if (!s_lowered) {
        s_lowered = true;
        setpriority(PRIO_PROCESS, 0, kDecodingNice);
    }
#endif
}

} // namespace

QThreadPool &photoDecodingPool()
{
    // Owned by the application object, so it is drained while image plug-ins are still loaded.
    // Made on the main thread (the photos start their work there).
    static QPointer<QThreadPool> s_pool;
    if (!s_pool) {
        s_pool = new QThreadPool(QCoreApplication::instance());
        s_pool->setMaxThreadCount(kDecodingThreads);
        s_pool->setObjectName(QStringLiteral("photo decoding"));
    }
    return *s_pool;
}

void releasePixelsInBackground(QList<QImage> images)
{
    images.removeIf([](const QImage &image) { return image.isNull(); });
    if (images.isEmpty())
        return;
    // The task, and with it the images, is destroyed on the worker once run.
    QThreadPool::globalInstance()->start([images = std::move(images)]() mutable { Q_UNUSED(images); });
}

KWDecodedImage decodePhotoData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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

ZVPhoto::~ZVPhoto()
{
    ++*m_generation;
}

bool ZVPhoto::waitForBackgroundWork(int msecs)
{
    const bool decoded = photoDecodingPool().waitForDone(msecs);
    return QThreadPool::globalInstance()->waitForDone(msecs) && decoded;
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

void ZVPhoto::loadImageFromFileAsync(const QString &path)
{
    runInBackground(
        [path]() -> QVariant {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QVariant(file.errorString());
            return QVariant::fromValue(decodePhotoData(file.readAll()));
        },
        [this](const QVariant &result) {
            loadFinished();
            if (result.userType() == QMetaType::QString) {
                notifyImageDidFailLoadWithError(result.toString());
                return;
            }
            setUnderlyingImage(result.value<KWDecodedImage>());
            notifyImageDidFinishLoad();
        },
        StaleWork::Skip);
}

void ZVPhoto::loadImageFromURLAsync(const QUrl &url)
{
    notifyImageDidStartLoad();
    HttpCall call;
    call.url = url;
    call.timeout = kURLTimeout;
    const quint64 started = generation();
    m_request = HttpTransfer::shared().start(
        std::move(call), platform::guard(this, [this, started](const HttpResponse &response, const HttpError &error) {
            if (started != generation())
                return;
            if (error.isError()) {
                loadFinished();
                notifyImageDidFailLoadWithError(error.description);
                return;
            }
            decodeInBackground(response.body, [this](bool) {
                loadFinished();
                notifyImageDidFinishLoad();
            });
        }));
}

void ZVPhoto::unloadImage()
{
    if (m_path.isEmpty() && m_url.isEmpty())
        return;
    ++*m_generation;
    m_loading = false;
    m_request.cancel();
    QList<QImage> pixels = std::exchange(m_image, {}).frames;
    releasePixelsInBackground(std::move(pixels));
}

void ZVPhoto::runInBackground(std::function<QVariant()> work, std::function<void(const QVariant &)> result,
                              StaleWork stale)
{
    QPointer<ZVPhoto> self(this);
    const std::shared_ptr<std::atomic<quint64>> generation = m_generation;
    const quint64 started = *generation;
    photoDecodingPool().start([self, generation, started, stale, work = std::move(work), result = std::move(result)] {
        if (stale == StaleWork::Skip && *generation != started)
            return;
        lowerWorkerPriority();
        // Shared by every copy of the callback, so a dropped answer is let go on a worker: the
        // pixels of a big picture take milliseconds to unmap.
        auto answer = std::make_shared<QVariant>(work());
        platform::Scheduler::instance().postFromAnyThread([self, started, answer, result] {
            if (!self || *self->m_generation != started) {
                QThreadPool::globalInstance()->start([held = std::exchange(*answer, QVariant())] { Q_UNUSED(held); });
                return;
            }
            result(*answer);
        });
    });
}

void ZVPhoto::decodeInBackground(const QByteArray &data, std::function<void(bool decoded)> done)
{
    runInBackground([data]() -> QVariant { return QVariant::fromValue(decodePhotoData(data)); },
                    [this, done = std::move(done)](const QVariant &result) {
                        const KWDecodedImage image = result.value<KWDecodedImage>();
                        if (!image.isNull())
                            setUnderlyingImage(image);
                        done(!image.isNull());
                    },
                    StaleWork::Skip);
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
