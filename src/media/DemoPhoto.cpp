#include "media/DemoPhoto.h"

#include "core/image/KWImageCache.h"
#include "core/net/HeldRequest.h"

#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"

namespace {

// What the worker found for a URL.
struct CacheLookup {
    bool hit { false };
    KWDecodedImage image;
};

} // namespace

Q_DECLARE_METATYPE(CacheLookup)

DemoPhotoLoadingView::DemoPhotoLoadingView(ZVPhoto *photo) : ZVPhotoLoadingView(photo)
{
    m_progressHUD = new ui::HUD(this);
    m_progressHUD->setFillsSuperview(false);
    m_progressHUD->setMode(ui::HUD::Mode::Determinate);
    m_progressHUD->setLabelText(QStringLiteral("加载中..."));
    m_progressHUD->setFrame(QRectF(0, 0, 60, 60));
    addSubview(m_progressHUD);
    m_progressHUD->show(true);
}

void DemoPhotoLoadingView::layoutSubviews()
{
    if (m_progressHUD)
        m_progressHUD->setCenter(QPointF(width() / 2, height() / 2));
}

void DemoPhotoLoadingView::removeProgressHUD()
{
    if (!m_progressHUD)
        return;
    ui::HUD *hud = m_progressHUD;
    m_progressHUD = nullptr;
    hud->removeFromSuperview();
    hud->deleteLater();
}

void DemoPhotoLoadingView::loadWithReceivedSize(qint64 received, qint64 expected)
{
    if (!m_progressHUD)
        return;
    m_progressHUD->setFrame(QRectF(0, 0, 200, 20));
    m_progressHUD->setCenter(QPointF(width() / 2, height() / 2));
    addSubview(m_progressHUD);
    const float ratio = expected > 0 ? float(double(received) / double(expected)) : 0.0f;
    if (ratio == 1.0f)
        removeProgressHUD();
    else
        m_progressHUD->setProgress(ratio);
}

void DemoPhotoLoadingView::displayFailure()
{
    removeProgressHUD();
    ZVPhotoLoadingView::displayFailure();
}

DemoPhoto::~DemoPhoto()
{
    m_request.cancel();
    // A loading view a page shows belongs to that page; one no page holds is the photo's.
    if (m_photoLoadingView && !m_photoLoadingView->superview())
        delete m_photoLoadingView.data();
}

ZVPhotoLoadingView *DemoPhoto::photoLoadingView()
{
    if (!m_photoLoadingView)
        m_photoLoadingView = new DemoPhotoLoadingView(this);
    return m_photoLoadingView;
}

void DemoPhoto::removeIndicator()
{
    if (m_photoLoadingView && m_photoLoadingView->progressHUD()) {
        ui::HUD *hud = m_photoLoadingView->progressHUD();
        hud->removeFromSuperview();
        hud->deleteLater();
    }
}

void DemoPhoto::loadImageFromURLAsync(const QUrl &url)
{
    notifyImageDidStartLoad();
    const QString link = url.toString();
    runInBackground(
        [link]() -> QVariant {
            CacheLookup lookup;
            const std::optional<QByteArray> cached = KWImageCache::localImageDataWithLink(link);
            if (cached) {
                lookup.hit = true;
                lookup.image = decodePhotoData(*cached);
                if (lookup.image.isNull())
                    KWImageCache::removeFileWithLink(link); // fetched again on "Reload"
            }
            return QVariant::fromValue(lookup);
        },
        [this, url](const QVariant &answer) {
            const CacheLookup lookup = answer.value<CacheLookup>();
            if (lookup.hit) {
                platform::log(QStringLiteral("已经存在"));
                loadFinished();
                removeIndicator();
                if (lookup.image.isNull()) {
                    notifyImageDidFailLoadWithError(QStringLiteral("The cached picture does not decode."));
                    return;
                }
                setUnderlyingImage(lookup.image);
                notifyImageDidFinishLoad();
                return;
            }
            HttpCall call;
            call.url = url;
            call.timeout = kTimeout;
            call.downloadProgress = [this](qint64 received, qint64 total) {
                if (total <= 0)
                    return;
                platform::log(QStringLiteral("进度 = %1").arg(double(received) / double(total), 0, 'f', 6));
                if (m_photoLoadingView)
                    m_photoLoadingView->loadWithReceivedSize(received, total);
            };
            // Held: unloading or releasing the photo cancels the download.
            m_request = startHeldTransfer(
                std::move(call),
                [this, url](const HttpResponse &response, const HttpError &error) {
                    if (error.isError() || response.body.isEmpty()) {
                        loadFinished();
                        notifyImageDidFailLoadWithError(error.isError() ? error.description
                                                                        : QStringLiteral("The reply was empty."));
                        return;
                    }
                    const QByteArray body = response.body;
                    const QString link = url.toString();
                    runInBackground(
                        [body, link]() -> QVariant {
                            const KWDecodedImage image = decodePhotoData(body);
                            if (!image.isNull())
                                KWImageCache::saveFileWithLink(link, body);
                            return QVariant::fromValue(image);
                        },
                        [this](const QVariant &decoded) {
                            loadFinished();
                            removeIndicator();
                            const KWDecodedImage image = decoded.value<KWDecodedImage>();
                            if (image.isNull()) {
                                notifyImageDidFailLoadWithError(QStringLiteral("The picture does not decode."));
                                return;
                            }
                            setUnderlyingImage(image);
                            notifyImageDidFinishLoad();
                        });
                });
        },
        StaleWork::Skip);
}
