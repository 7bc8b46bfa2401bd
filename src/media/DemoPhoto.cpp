/*
 * Loads a viewer photo through the picture engine, with a determinate progress indicator in its
 * loading view. A fetch first tries the image file cache; otherwise it downloads with progress
 * reports, stores only bytes that decode, and finishes by setting the picture or reporting a
 * failure. The photo owns the pending request and its loading view while no page holds that view,
 * and the destructor cancels the request before the progress step can reach a dead photo.
 */
#include "media/DemoPhoto.h"

#include "core/image/KWImageCache.h"

#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"

DemoPhotoLoadingView::DemoPhotoLoadingView(ZVPhoto *photo) : ZVPhotoLoadingView(photo)
{
    m_progressHUD = new ui::HUD(this);
    // Not filling the superview lets the HUD keep the small frame set below.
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
    // The member is cleared before the HUD is removed, so re-entrant calls and later progress find
    // null and do nothing; deleteLater defers the deletion to the event loop.
    ui::HUD *hud = m_progressHUD;
    m_progressHUD = nullptr;
    hud->removeFromSuperview();
    hud->deleteLater();
}

void DemoPhotoLoadingView::loadWithReceivedSize(qint64 received, qint64 expected)
{
    if (!m_progressHUD)
        return;
    // On the first progress report the square indicator turns into a 200x20 bar.
    m_progressHUD->setFrame(QRectF(0, 0, 200, 20));
    m_progressHUD->setCenter(QPointF(width() / 2, height() / 2));
    addSubview(m_progressHUD);
    // Example: 512 of 1024 bytes gives 0.5, which becomes the shown progress; 1024 of 1024 gives
    // 1.0 and removes the HUD; an unknown or zero expected size gives 0.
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
    // Cancelled first, because the progress callback captures this.
    m_request.cancel();
    // A loading view a page shows belongs to that page; one no page holds is the photo's.
    if (m_photoLoadingView && !m_photoLoadingView->superview())
        delete m_photoLoadingView.data();
}

ZVPhotoLoadingView *DemoPhoto::photoLoadingView()
{
    // Created on first request and kept, since keepsLoadingView() is true.
    if (!m_photoLoadingView)
        m_photoLoadingView = new DemoPhotoLoadingView(this);
    return m_photoLoadingView;
}

void DemoPhoto::removeIndicator()
{
    if (m_photoLoadingView && m_photoLoadingView->progressHUD()) {
        // The loading view's QPointer becomes null only after the deferred deletion runs.
        ui::HUD *hud = m_photoLoadingView->progressHUD();
        hud->removeFromSuperview();
        hud->deleteLater();
    }
}

void DemoPhoto::loadImageFromURLAsync(const QUrl &url)
{
    notifyImageDidStartLoad();
    const QString link = url.toString();
    ImageEngine::Fetch fetch = photoFetch();
    fetch.url = url;
    fetch.timeout = kTimeout;
    // Returning false means there is no cached copy, so the engine goes to the network.
    fetch.local = [link](ImageEngine::Fetched &fetched) {
        std::optional<QByteArray> cached = KWImageCache::localImageDataWithLink(link);
        if (!cached)
            return false;
        fetched.body = std::move(*cached);
        return true;
    };
    fetch.progress = [this](qint64 received, qint64 total) {
        // A reply with no known length gives no progress rather than dividing by zero.
        if (total <= 0)
            return;
        platform::log(QStringLiteral("进度 = %1").arg(double(received) / double(total), 0, 'f', 6));
        if (m_photoLoadingView)
            m_photoLoadingView->loadWithReceivedSize(received, total);
    };
    // Only bytes that decode are kept.
    fetch.store = [link](const ImageEngine::Fetched &fetched) { return KWImageCache::saveFileWithLink(link, fetched.body); };
    // Held: unloading or releasing the photo cancels the load.
    m_request = ImageEngine::fetch(std::move(fetch), [this, link](const ImageEngine::Fetched &fetched) {
        loadFinished();
        // A cache hit skips the network error checks; a cached file that does not decode is
        // deleted, so the next load downloads it.
        if (fetched.local) {
            platform::log(QStringLiteral("已经存在"));
            removeIndicator();
            if (fetched.picture.isNull()) {
                KWImageCache::removeFileWithLink(link); // fetched again on "Reload"
                notifyImageDidFailLoadWithError(QStringLiteral("The cached picture does not decode."));
                return;
            }
            setUnderlyingImage(fetched.picture);
            notifyImageDidFinishLoad();
            return;
        }
        // An error description takes precedence; an empty body without an error is reported on its
        // own.
        if (fetched.error.isError() || fetched.body.isEmpty()) {
            notifyImageDidFailLoadWithError(fetched.error.isError() ? fetched.error.description
                                                                    : QStringLiteral("The reply was empty."));
            return;
        }
        removeIndicator();
        if (fetched.picture.isNull()) {
            notifyImageDidFailLoadWithError(QStringLiteral("The picture does not decode."));
            return;
        }
        setUnderlyingImage(fetched.picture);
        notifyImageDidFinishLoad();
    });
}
