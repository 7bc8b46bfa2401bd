/*
 * One zoomable page of the browser: a scroll view that zooms a tap-detecting image view layered
 * over a full-size background tap view. setPhoto asks the page delegate for the decoded image.
 * When there is one, the page shows it, plays its frames if animated, and fits the zoom to the
 * page. Otherwise it shows the photo's loading view and ignores touches until displayImageFailure.
 * Single taps go to the delegate, and double taps zoom in to the tap or back out to fit.
 */
#include "media/ZVZoomingScrollView.h"

#include "media/ZVPhoto.h"
#include "media/ZVPhotoLoadingView.h"

#include "platform/device/Device.h"
#include "platform/images/Image.h"

#include <cmath>

namespace {

// Wraps each decoded frame as an image at scale 1. A reduced copy is attached only to a still
// image, that is, exactly one frame with a non-null reduced image.
QList<ui::Image> framesOf(const KWDecodedImage &decoded)
{
    QList<ui::Image> frames;
    for (const QImage &frame : decoded.frames)
        frames.append(ui::Image(frame, 1));
    if (frames.size() == 1 && !decoded.reduced.isNull())
        frames.first() = frames.first().withReducedCopy(decoded.reduced);
    return frames;
}

} // namespace

ZVZoomingScrollView::ZVZoomingScrollView(ZVZoomingScrollViewDelegate *delegate) : m_pageDelegate(delegate)
{
    // Added before the image view, so it lies underneath and fills the page through its
    // autoresizing mask.
    m_tapView = new ZVTapDetectingView;
    m_tapView->tapDelegate = this;
    m_tapView->setBackgroundColor(Qt::transparent);
    m_tapView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_tapView);

    m_photoImageView = new ZVTapDetectingImageView;
    m_photoImageView->tapDelegate = this;
    m_photoImageView->setContentMode(ui::ContentMode::Center);
    m_photoImageView->setBackgroundColor(Qt::transparent);
    addSubview(m_photoImageView);

    setBackgroundColor(Qt::transparent);
    // Makes this page its own scroll delegate, so it supplies the zoomed view and relayouts on
    // zoom.
    setDelegate(this);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationTime(0.2);
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
}

ZVZoomingScrollView::~ZVZoomingScrollView() = default;

void ZVZoomingScrollView::setPhoto(ZVPhoto *photo)
{
    // The image must be cleared first: displayImage returns at once while the image view still
    // holds an image.
    m_photoImageView->setImage({});
    m_photoImageView->setAnimationImages({});
    releaseImages();
    m_photo = photo;
    displayImage();
}

void ZVZoomingScrollView::prepareForReuse()
{
    removeLoadingView();
    m_photo = nullptr;
    m_photoImageView->stopAnimating();
    m_photoImageView->setAnimationImages({});
    m_photoImageView->setImage({});
    releaseImages();
}

void ZVZoomingScrollView::releaseImages()
{
    // Collects the full image's pixels and its reduced copy before clearing m_fullImage, then
    // passes them to releasePixelsInBackground.
    QList<QImage> pixels { m_fullImage.image(), m_fullImage.reducedCopy() };
    m_fullImage = {};
    releasePixelsInBackground(std::move(pixels));
}

void ZVZoomingScrollView::displayImage()
{
    // Does nothing without a photo, or when an image is already shown.
    if (!m_photo || !m_photoImageView->image().isNull())
        return;
    // Resets the zoom to 1 and clears the content first, so the frames set below are unscaled
    // image sizes.
    setUserInteractionEnabled(true);
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize(QSizeF());

    const KWDecodedImage *image = m_pageDelegate ? m_pageDelegate->zoomingPageImageForPhoto(m_photo) : nullptr;
    if (image && !image->isNull()) {
        removeLoadingView();
        const QList<ui::Image> frames = framesOf(*image);
        m_fullImage = frames.first();
        m_photoImageView->setImage(m_fullImage);
        if (image->isAnimated()) {
            m_photoImageView->setAnimationImages(frames, image->duration());
            m_photoImageView->startAnimating();
        }
        m_photoImageView->setHidden(false);
        m_photoImageView->setTransform(QTransform());
        // At zoom 1 the image view and the content both take the first frame's size;
        // setMaxMinZoomScalesForCurrentBounds then scales that down to fit.
        m_photoImageView->setFrame(QRectF(QPointF(0, 0), frames.first().size()));
        setContentSize(frames.first().size());
        setMaxMinZoomScalesForCurrentBounds();
    } else {
        // No image yet: the photo's loading view shows instead, and the hidden image view takes no
        // taps.
        layoutPhotoLoadingView();
        m_photoImageView->setHidden(true);
    }
    setNeedsLayout();
}

void ZVZoomingScrollView::removeLoadingView()
{
    if (!m_loadingView)
        return;
    ZVPhotoLoadingView *old = m_loadingView;
    m_loadingView = nullptr;
    old->removeFromSuperview();
    // A photo that keeps its loading view gets it back only detached; otherwise, or with no photo,
    // it is deleted later.
    if (!old->photo() || !old->photo()->keepsLoadingView())
        old->deleteLater();
}

void ZVZoomingScrollView::layoutPhotoLoadingView()
{
    removeLoadingView();
    if (!m_photo)
        return;
    ZVPhotoLoadingView *loading = m_photo->photoLoadingView();
    if (!loading)
        return;
    loading->setSupportReload(m_supportReload);
    loading->setTag(kLoadingViewTag);
    const std::optional<QRectF> area = m_pageDelegate ? m_pageDelegate->zoomingPageLoadingArea() : std::nullopt;
    // Uses the delegate's area when it gives one, else the page's bounds.
    loading->setFrame(area.value_or(bounds()));
    loading->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                 | ui::FlexibleBottomMargin);
    m_loadingView = loading;
    addSubview(loading);
    // A loading page takes no taps (the pages still swipe: the paging view handles the drag).
    setUserInteractionEnabled(false);
}

void ZVZoomingScrollView::displayImageStartLoading()
{
    if (!m_loadingView)
        layoutPhotoLoadingView();
    if (m_loadingView)
        m_loadingView->displayLoading();
}

void ZVZoomingScrollView::displayImageFailure()
{
    if (!m_loadingView)
        layoutPhotoLoadingView();
    // Undoes the touch block that layoutPhotoLoadingView set, so the Reload button can be tapped.
    setUserInteractionEnabled(true);
    if (m_loadingView)
        m_loadingView->displayFailure();
}

void ZVZoomingScrollView::downImageInProgress(double progress)
{
    if (m_loadingView)
        m_loadingView->imageDownInProgress(progress);
}

void ZVZoomingScrollView::setMaxMinZoomScalesForCurrentBounds()
{
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    if (m_photoImageView->image().isNull())
        return;
    // These are unzoomed bounds, since the zoom was just set to 1. For a 320 by 480 page and a 640
    // by 480 image, xScale is 0.5 and yScale 1, so the fit scale is 0.5. For a 200 by 100 image
    // both scales exceed 1, so the scale stays 1 and the image is never enlarged to fit.
    const QSizeF imageSize = m_photoImageView->bounds().size();
    const double xScale = width() / imageSize.width();
    const double yScale = height() / imageSize.height();
    double minScale = std::min(xScale, yScale);
    if (xScale > 1 && yScale > 1)
        minScale = 1;
    const double screenScale = platform::Device::current().scale();
    // The deepest zoom depends on the screen scale: 3.0 / 2 gives 1.5 on a 2x screen; a scale of 0
    // or less falls back to 3.
    const double maxScale = screenScale > 0 ? 3.0 / screenScale : 3.0;
    setMaximumZoomScale(maxScale);
    setMinimumZoomScale(minScale);
    setZoomScale(minScale);
    m_zoomScaleAtFit = minScale;
    centreImage();
    setNeedsLayout();
}

void ZVZoomingScrollView::centreImage()
{
    // The image view may be scaled (zoom): it moves by its centre, its frame being its
    // transformed bounds.
    const QRectF frame = m_photoImageView->frame();
    const QSizeF page = bounds().size();
    // Centres along an axis only where the image is smaller than the page, rounding down. A 320 by
    // 240 frame in a 320 by 480 page gets x 0 and y 120.
    const double x = frame.width() < page.width() ? std::floor((page.width() - frame.width()) / 2) : 0;
    const double y = frame.height() < page.height() ? std::floor((page.height() - frame.height()) / 2) : 0;
    // Only moves the view when its origin differs, so a layout pass that changes nothing does not
    // set the centre again.
    if (frame.topLeft() != QPointF(x, y))
        m_photoImageView->setCenter(QPointF(x + frame.width() / 2, y + frame.height() / 2));
}

void ZVZoomingScrollView::layoutSubviews()
{
    m_tapView->setFrame(bounds());
    if (m_loadingView && m_pageDelegate) {
        // Keeps the loading view at the delegate's size but moves it to the bounds' top-left,
        // which is the page's current scroll offset.
        if (const std::optional<QRectF> area = m_pageDelegate->zoomingPageLoadingArea())
            m_loadingView->setFrame(QRectF(bounds().topLeft(), area->size()));
    }
    ui::ScrollView::layoutSubviews();
    // Centring runs after the base layout, so it uses the frame as the current zoom has set it.
    centreImage();
}

ui::View *ZVZoomingScrollView::viewForZoomingInScrollView(ui::ScrollView &)
{
    return m_photoImageView;
}

void ZVZoomingScrollView::scrollViewDidZoom(ui::ScrollView &)
{
    setNeedsLayout();
}

void ZVZoomingScrollView::imageViewSingleTapDetected(ZVTapDetectingImageView &, const QPointF &)
{
    if (m_pageDelegate)
        m_pageDelegate->zoomingPageSingleTapped(*this);
}

void ZVZoomingScrollView::imageViewDoubleTapDetected(ZVTapDetectingImageView &, const QPointF &point)
{
    // Zooms in from any scale below the maximum; at the maximum it goes back out. The delegate
    // hears of it before the zoom starts.
    const bool zoomingIn = zoomScale() != maximumZoomScale();
    if (m_pageDelegate)
        m_pageDelegate->zoomingPageWillZoom(*this, zoomingIn);
    if (zoomingIn)
        zoomToRect(QRectF(point, QSizeF(1, 1)), true);
    else
        setZoomScale(minimumZoomScale(), true);
}
