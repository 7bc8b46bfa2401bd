#include "weather/WeatherBackgroundQueue.h"

#include "weather/WeatherView.h"

#include "core/image/KWImageCache.h"
#include "core/net/UrlCoding.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/ThreadHandoff.h"

#include <QtCore/QBuffer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <atomic>

namespace {

std::atomic<int> s_running { 0 };
std::atomic<bool> s_quitting { false };

QThreadPool &serialQueue();

// The program is ending: the download running is cut short and waited for, so the worker never
// encodes a picture while the image plugins are unloaded.
void finishBeforeQuit()
{
    s_quitting = true;
    platform::waitForPool(serialQueue());
    s_quitting = false;
}

// One serial queue: downloads run one after another on a single worker.
QThreadPool &serialQueue()
{
    static QThreadPool *queue = [] {
        auto *pool = new QThreadPool;
        pool->setObjectName(WeatherBackgroundQueue::kQueueLabel);
        pool->setMaxThreadCount(1);
        qAddPostRoutine(finishBeforeQuit);
        return pool;
    }();
    return *queue;
}

} // namespace

QImage WeatherBackgroundQueue::fetchAndStore(const QString &address)
{
    const QUrl url = UrlCoding::urlFromText(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply, &tooLarge](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer quitWatch;
    quitWatch.setInterval(50);
    QObject::connect(&quitWatch, &QTimer::timeout, reply, [reply] {
        if (s_quitting)
            reply->abort();
    });
    quitWatch.start();
    if (!reply->isFinished())
        loop.exec();
    quitWatch.stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = (reply->error() == QNetworkReply::NoError && !tooLarge && status >= 200 && status < 300)
        ? reply->readAll()
        : QByteArray();
    delete reply;
    if (data.isEmpty() || s_quitting)
        return {};
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const KWImageCache cache = KWImageCache::initImageCache();
    cache.saveDataWithLink(address, data);
    cache.saveDataWithLink(address + WeatherView::kBlurSuffix, png);
    return image;
}

void WeatherBackgroundQueue::load(const QString &address, std::function<void(const QImage &)> done)
{
    ++s_running;
    platform::startOnPool(serialQueue(), [address, done = std::move(done)]() mutable {
        QThread::currentThread()->setObjectName(kQueueLabel);
        const QImage image = fetchAndStore(address);
        platform::Scheduler::instance().postFromAnyThread([done = std::move(done), image] { done(image); });
        --s_running;
    });
}

int WeatherBackgroundQueue::runningCount()
{
    return s_running.load();
}

bool WeatherBackgroundQueue::waitForIdle(int ms)
{
    return platform::waitForPool(serialQueue(), ms) && s_running.load() == 0;
}
