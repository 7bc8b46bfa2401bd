#pragma once

#include "media/ZVTapDetectingViews.h"
#include "media/ZVZoomingScrollViewDelegate.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QPointer>

class ZVPhoto;
class ZVPhotoLoadingView;

// One page of the photo browser: a zooming scroll view over the photo's image, which it centres
// when smaller than the page; the photo's loading view while it loads or failed.
class ZVZoomingScrollView : public ui::ScrollView,
                            public ui::ScrollViewDelegate,
                            public ZVTapDetectingImageViewDelegate,
                            public ZVTapDetectingViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageTagOffset = 1000;
    static constexpr int kLoadingViewTag = 35271;

    explicit ZVZoomingScrollView(ZVZoomingScrollViewDelegate *delegate);
    ~ZVZoomingScrollView() override;
    QString className() const override { return QStringLiteral("ZVZoomingScrollView"); }

    ZVPhoto *photo() const { return m_photo; }
    void setPhoto(ZVPhoto *photo);
    bool isPhotoSupportedReload() const { return m_supportReload; }
    void setPhotoSupportedReload(bool support) { m_supportReload = support; }

    void displayImage();
    void displayImageStartLoading();
    void displayImageFailure();
    void downImageInProgress(double progress);
    void setMaxMinZoomScalesForCurrentBounds();
    void prepareForReuse();
    void layoutPhotoLoadingView();

    ZVTapDetectingImageView *photoImageView() const { return m_photoImageView; }
    ZVTapDetectingView *tapView() const { return m_tapView; }
    ZVPhotoLoadingView *loadingView() const { return m_loadingView; }
    double zoomScaleAtFit() const { return m_zoomScaleAtFit; }

    void layoutSubviews() override;

    // ScrollViewDelegate
    ui::View *viewForZoomingInScrollView(ui::ScrollView &) override;
    void scrollViewDidZoom(ui::ScrollView &) override;
    // Taps on the picture.
    void imageViewSingleTapDetected(ZVTapDetectingImageView &, const QPointF &point) override;
    void imageViewDoubleTapDetected(ZVTapDetectingImageView &, const QPointF &point) override;

private:
    void removeLoadingView();
    void centreImage();
    // Once the image view shows nothing: lets go of the pictures off the main thread.
    void releaseImages();

    platform::WeakSlot<ZVZoomingScrollViewDelegate> m_pageDelegate;
    QPointer<ZVPhoto> m_photo;
    ZVTapDetectingView *m_tapView { nullptr };
    ZVTapDetectingImageView *m_photoImageView { nullptr };
    QPointer<ZVPhotoLoadingView> m_loadingView;
    ui::Image m_fullImage;
    double m_zoomScaleAtFit { 1 };
    bool m_supportReload { true };
};
