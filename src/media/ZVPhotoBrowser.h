#pragma once

#include "platform/images/Image.h"
#include "platform/navigation/ViewController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/views/ScrollView.h"

#include "media/ZVZoomingScrollViewDelegate.h"

#include <QtGui/QColor>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <limits>
#include <optional>
#include <vector>

namespace ui {
class NavigationController;
}

struct KWDecodedImage;
class ZVPhoto;
class ZVPhotoBrowser;
class ZVZoomingScrollView;

class ZVPhotoBrowserDataSource : public platform::WeakAnchor {
public:
    virtual ~ZVPhotoBrowserDataSource() = default;
    virtual unsigned numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &browser) = 0;
    virtual ZVPhoto *photoAtIndex(ZVPhotoBrowser &browser, unsigned index) = 0;
    virtual std::optional<double> heightForNavigationBar(bool landscape) { Q_UNUSED(landscape); return std::nullopt; }
    virtual std::optional<double> heightForToolBar(bool landscape) { Q_UNUSED(landscape); return std::nullopt; }
    // Custom bar views (the browser takes them); none: the plain bar views.
    virtual ui::View *browserNavigationBarView(ZVPhotoBrowser &, const QSizeF &) { return nullptr; }
    virtual ui::View *browserToolBarView(ZVPhotoBrowser &, const QSizeF &) { return nullptr; }
};

class ZVPhotoBrowserDelegate : public platform::WeakAnchor {
public:
    virtual ~ZVPhotoBrowserDelegate() = default;
    virtual void photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index) { Q_UNUSED(index); }
    virtual void didsingleTapRecognizerTouched() {}
    virtual std::optional<bool> supportReload() { return std::nullopt; }
};

// Pages through photos full screen: one zoomable page per photo in a horizontally paging scroll
// view, 10-point gaps between pages. Photos load lazily; only the current photo and its two
// neighbours keep decoded images; at most 2 pages are kept for reuse. A single tap toggles the
// bars 0.2 s later and tells the delegate; a double tap zooms in or back out.
//
// Its view is embedded by the host, which forwards the appearance events (viewWillAppear,
// viewDidAppear, viewWillDisappear) to it. Pushed on a navigation stack instead, it uses the
// stack's bar (unless the data source gives its own bar view): black and translucent while it
// shows, titled "n of m", with "Done" that dismisses the stack when it is the stack's first
// screen; the stack's appearance comes back when it leaves.
//
// Turning the view between portrait and landscape keeps the current page and rebuilds the bars
// for the new size; the browser allows every orientation.
class ZVPhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate, public ZVZoomingScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kPadding = 10;
    static constexpr double kToolbarHeight = 100;
    static constexpr double kBarFade = 0.35;
    static constexpr double kSingleTapDelay = 0.2;

    ZVPhotoBrowser(ZVPhotoBrowserDataSource *dataSource, ZVPhotoBrowserDelegate *delegate);
    ~ZVPhotoBrowser() override;

    void reloadData();
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;
    void setInitialPageIndex(unsigned index);
    unsigned photoCount();
    unsigned currentPageIndex() const { return m_currentPageIndex; }
    bool wantsFullScreenLayout() const { return m_fullScreenLayout; }
    void setWantsFullScreenLayout(bool on) { m_fullScreenLayout = on; }
    bool supportsReload() const { return m_supportReload; }

    void toggleControls();
    void setToolBarViewsHidden(bool hidden, bool animated);
    void setNavigationBarHidden(bool hidden, bool animated);
    void setToolBarHidden(bool hidden, bool animated);
    bool areControlsHidden() const;
    void reloadCurrentPhoto();

    const KWDecodedImage *imageForPhoto(ZVPhoto *photo);
    unsigned numberOfPhotos();
    ZVPhoto *photoAtIndex(unsigned index);
    void scheduleToggleControls();
    void cancelToggleControls();
    bool isToggleScheduled() const { return m_singleTapAction.isPending(); }

    ui::ScrollView *pagingScrollView() const { return m_pagingScrollView; }
    QList<ZVZoomingScrollView *> visiblePages() const;
    int recycledPageCount() const { return int(m_recycledPages.size()); }
    ZVZoomingScrollView *pageDisplayingPhoto(ZVPhoto *photo) const;
    ZVZoomingScrollView *pageAtIndex(unsigned index) const;
    ui::View *navigationBarView() const { return m_navigationBarView; }
    ui::View *toolBarView() const { return m_toolBarView; }
    bool isViewActive() const { return m_viewIsActive; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Before the view lays out: frames of the paging view and pages for the current size.
    void layoutForCurrentBounds();

    // ScrollViewDelegate (the paging view)
    void scrollViewDidScroll(ui::ScrollView &) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView &) override;
    void scrollViewDidEndDragging(ui::ScrollView &, bool willDecelerate) override;

    // ZVZoomingScrollViewDelegate (the pages)
    const KWDecodedImage *zoomingPageImageForPhoto(ZVPhoto *photo) override { return imageForPhoto(photo); }
    std::optional<QRectF> zoomingPageLoadingArea() override;
    void zoomingPageSingleTapped(ZVZoomingScrollView &) override { scheduleToggleControls(); }
    void zoomingPageWillZoom(ZVZoomingScrollView &page, bool zoomingIn) override;

private:
    static constexpr unsigned kCountNotFetched = std::numeric_limits<unsigned>::max();

    QRectF frameForPagingScrollView() const;
    QRectF frameForPageAtIndex(unsigned index) const;
    QSizeF contentSizeForPagingScrollView();
    QPointF contentOffsetForPageAtIndex(unsigned index) const;
    void performLayout();
    void tilePages();
    bool isDisplayingPageForIndex(unsigned index) const;
    void configurePage(ZVZoomingScrollView *page, unsigned index);
    void didStartViewingPageAtIndex(unsigned index);
    void loadAdjacentPhotosIfNecessary(ZVPhoto *photo);
    void changeToPageAtIndex(unsigned index);
    void currentPageDidUpdated();
    void releaseAllUnderlyingPhotos();
    void buildBars();
    ui::View *navigationBarForAlpha() const;
    void enterNavigationStack();
    void leaveNavigationStack();
    void updateNavigationTitle();
    void handlePhotoNotice(const platform::Notification &notice);

    platform::WeakSlot<ZVPhotoBrowserDataSource> m_dataSource;
    platform::WeakSlot<ZVPhotoBrowserDelegate> m_delegate;
    unsigned m_photoCount { kCountNotFetched };
    std::vector<QPointer<ZVPhoto>> m_photos;
    std::vector<bool> m_filled;
    ui::ScrollView *m_pagingScrollView { nullptr };
    QList<ZVZoomingScrollView *> m_visiblePages;
    QList<ZVZoomingScrollView *> m_recycledPages;
    unsigned m_currentPageIndex { 0 };
    ui::View *m_navigationBarView { nullptr };
    ui::View *m_toolBarView { nullptr };
    bool m_performingLayout { false };
    bool m_rotating { false };
    unsigned m_pageIndexBeforeRotation { 0 };
    std::optional<bool> m_barsLandscape;
    bool m_useDefaultNavigationBar { false };
    // The stack's bar as it was before the browser showed on it.
    struct SavedBarAppearance {
        QPointer<ui::NavigationController> stack;
        QColor barTintColor;
        QColor tintColor;
        ui::Image backgroundImage;
        bool translucent { false };
    };
    std::optional<SavedBarAppearance> m_savedBarAppearance;
    std::optional<int> m_savedStatusBarStyle;
    bool m_viewIsActive { false };
    bool m_supportReload { true };
    bool m_fullScreenLayout { true };
    platform::ScheduledHandle m_singleTapAction;
    std::vector<platform::ObserverToken> m_observers;
};
