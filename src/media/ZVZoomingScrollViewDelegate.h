#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QRectF>

#include <optional>

struct KWDecodedImage;
class ZVPhoto;
class ZVZoomingScrollView;

// What a page asks of the browser that shows it.
class ZVZoomingScrollViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ZVZoomingScrollViewDelegate() = default;
    // The photo's decoded image, or none while it loads (asking starts the load).
    virtual const KWDecodedImage *zoomingPageImageForPhoto(ZVPhoto *photo) = 0;
    // The area a page's loading view covers; none: the page's own bounds.
    virtual std::optional<QRectF> zoomingPageLoadingArea() = 0;
    virtual void zoomingPageSingleTapped(ZVZoomingScrollView &page) = 0;
    // A double tap zooms the page in (`zoomingIn`) or back out to fit.
    virtual void zoomingPageWillZoom(ZVZoomingScrollView &page, bool zoomingIn) = 0;
};
