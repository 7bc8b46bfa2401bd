/*
 * Declares the tap-detecting views a page is built from and the delegate interfaces they report
 * to. Every delegate method has an empty default, so an implementer overrides only the taps it
 * handles. It also declares the plain bar views that the browser uses when its data source gives
 * none.
 */
#pragma once

#include "platform/controls/ImageView.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QPointF>

namespace ui {
class TapGestureRecognizer;
}

class ZVTapDetectingImageView;
class ZVTapDetectingView;

// Receives taps on a ZVTapDetectingImageView, each with the tap point in that view's coordinates.
class ZVTapDetectingImageViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ZVTapDetectingImageViewDelegate() = default;
    virtual void imageViewSingleTapDetected(ZVTapDetectingImageView &, const QPointF &) {}
    virtual void imageViewDoubleTapDetected(ZVTapDetectingImageView &, const QPointF &) {}
    virtual void imageViewTripleTapDetected(ZVTapDetectingImageView &, const QPointF &) {}
};

// The delegate interface for ZVTapDetectingView, shaped the same as the image view's.
class ZVTapDetectingViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ZVTapDetectingViewDelegate() = default;
    virtual void viewSingleTapDetected(ZVTapDetectingView &, const QPointF &) {}
    virtual void viewDoubleTapDetected(ZVTapDetectingView &, const QPointF &) {}
    virtual void viewTripleTapDetected(ZVTapDetectingView &, const QPointF &) {}
};

// The page's picture: an image view that plays animated GIFs (its frames) and tells its
// delegate of single taps (after a double tap failed), double taps and long presses (ignored).
class ZVTapDetectingImageView : public ui::ImageView {
    Q_OBJECT
public:
    ZVTapDetectingImageView();
    QString className() const override { return QStringLiteral("ZVTapDetectingImageView"); }

    // Both recognizer handlers check this before calling, so with no delegate, taps are dropped.
    platform::WeakSlot<ZVTapDetectingImageViewDelegate> tapDelegate;
    ui::TapGestureRecognizer *singleTap() const { return m_singleTap; }
    ui::TapGestureRecognizer *doubleTap() const { return m_doubleTap; }

private:
    ui::TapGestureRecognizer *m_singleTap { nullptr };
    ui::TapGestureRecognizer *m_doubleTap { nullptr };
};

// The page's background: takes touches, does nothing with taps.
class ZVTapDetectingView : public ui::View {
    Q_OBJECT
public:
    ZVTapDetectingView() = default;
    QString className() const override { return QStringLiteral("ZVTapDetectingView"); }
    // Set by the page, but the shown code has nothing that calls it.
    platform::WeakSlot<ZVTapDetectingViewDelegate> tapDelegate;
};

class ZVPhotoBrowser;

// The plain bar views of the browser: empty, holding their browser.
class ZVBrowserNavBarView : public ui::View {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("ZVBrowserNavBarView"); }
    void assignPhotoBrowser(ZVPhotoBrowser *browser) { m_photoBrowser = browser; }
    ZVPhotoBrowser *photoBrowser() const { return m_photoBrowser; }

private:
    // Null until assignPhotoBrowser is called.
    ZVPhotoBrowser *m_photoBrowser { nullptr };
};

class ZVBrowserToolBarView : public ui::View {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("ZVBrowserToolBarView"); }
    void assignPhotoBrowser(ZVPhotoBrowser *browser) { m_photoBrowser = browser; }
    ZVPhotoBrowser *photoBrowser() const { return m_photoBrowser; }

private:
    // Null until assignPhotoBrowser is called.
    ZVPhotoBrowser *m_photoBrowser { nullptr };
};
