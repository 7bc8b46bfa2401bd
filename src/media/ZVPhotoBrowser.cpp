/*
 * A paging photo browser: one zoomable page per photo on a horizontal paging scroll view, with
 * navigation and tool bars over it. The photo count and the photos come lazily from the data
 * source. m_photos holds one slot per photo, sized by reloadData. tilePages keeps pages only for
 * the slots in view and recycles the rest. Moving to a page drops photos two or more pages away
 * and preloads the neighbours once the current photo has its image. Every photo notice passes
 * through handlePhotoNotice to the page showing that photo. viewWillAppear must load the view
 * before building the bars and reloading the data, because both use the paging scroll view.
 */
#include "media/ZVPhotoBrowser.h"

#include "media/ZVPhoto.h"
#include "media/ZVPhotoLoadingView.h"
#include "media/ZVTapDetectingViews.h"
#include "media/ZVZoomingScrollView.h"

#include "platform/views/Animation.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/BarButtonItem.h"

#include "shell/AppDelegate.h"
#include "shell/Navigator.h"

#include <algorithm>
#include <cmath>

namespace {

// The browser's view: lays the pages out for its size before its subviews.
class PhotoBrowserView : public ui::View {
public:
    // The pointer to the browser is a QPointer, so once the browser is gone a layout pass does
    // nothing.
    explicit PhotoBrowserView(ZVPhotoBrowser *browser) : m_browser(browser) {}
    QString className() const override { return QStringLiteral("ZVPhotoBrowserView"); }
    void layoutSubviews() override
    {
        if (m_browser)
            m_browser->layoutForCurrentBounds();
    }

private:
    QPointer<ZVPhotoBrowser> m_browser;
};

// The navigation controller the browser is pushed on (not one an embedding host sits in), whose
// bar it colours while it shows.
ui::NavigationController *stackOf(const ui::ViewController *browser)
{
    // Null when the browser is not on a Navigator stack. Many callers use this to skip bar
    // colouring and the title.
    return Navigator::isOnStack(browser) ? browser->navigationController() : nullptr;
}

// Floors, then clamps to 0…count − 1, with 0 when there are no photos. For count 3: 2.7 → 2 and
// −0.3 → −1 → 0.
int clampIndex(double value, unsigned count)
{
    if (count == 0)
        return 0;
    return std::clamp(int(std::floor(value)), 0, int(count) - 1);
}

} // namespace

// Observes all five photo notices from any sender. handlePhotoNotice then ignores photos that no
// visible page shows.
ZVPhotoBrowser::ZVPhotoBrowser(ZVPhotoBrowserDataSource *dataSource, ZVPhotoBrowserDelegate *delegate)
    : m_dataSource(dataSource), m_delegate(delegate)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { ZVPhotoNotice::DidStartLoad, ZVPhotoNotice::DidInProgress, ZVPhotoNotice::DidFinishLoad,
                                 ZVPhotoNotice::DidFailLoadWithError, ZVPhotoNotice::DidStartReload }) {
        m_observers.push_back(center.addObserver(
            name, platform::guard(this, [this](const platform::Notification &notice) { handlePhotoNotice(notice); })));
    }
}

ZVPhotoBrowser::~ZVPhotoBrowser()
{
    // A pending single tap must not fire into a destroyed browser.
    m_singleTapAction.cancel();
}

void ZVPhotoBrowser::loadView()
{
    auto *view = new PhotoBrowserView(this);
    view->setBackgroundColor(Qt::transparent);
    view->setClipsToBounds(true);
    setView(view);
    // The paging view is wider than the view by kPadding on each side, so each page slot carries a
    // gap that is scrolled past with the page (see frameForPagingScrollView and
    // frameForPageAtIndex).
    m_pagingScrollView = new ui::ScrollView(frameForPagingScrollView());
    m_pagingScrollView->setPagingEnabled(true);
    m_pagingScrollView->setShowsHorizontalScrollIndicator(false);
    m_pagingScrollView->setShowsVerticalScrollIndicator(false);
    m_pagingScrollView->setBackgroundColor(Qt::transparent);
    m_pagingScrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_pagingScrollView->setDelegate(this);
    m_pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    view->addSubview(m_pagingScrollView);
}

QRectF ZVPhotoBrowser::frameForPagingScrollView() const
{
    // Before the view is loaded the bounds are empty, so the frame is just the padding.
    const QRectF bounds = isViewLoaded() ? const_cast<ZVPhotoBrowser *>(this)->view()->bounds() : QRectF();
    // With bounds 320 wide and kPadding 10, the paging frame starts at −10 and is 340 wide.
    return QRectF(bounds.x() - kPadding, bounds.y(), bounds.width() + 2 * kPadding, bounds.height());
}

QRectF ZVPhotoBrowser::frameForPageAtIndex(unsigned index) const
{
    const QRectF paging = m_pagingScrollView ? m_pagingScrollView->bounds() : QRectF();
    // Slot index × paging width, inset by kPadding on both sides. With paging width 340, kPadding
    // 10 and index 2, the page starts at 690 and is 320 wide.
    return QRectF(index * paging.width() + kPadding, 0, paging.width() - 2 * kPadding, paging.height());
}

QSizeF ZVPhotoBrowser::contentSizeForPagingScrollView()
{
    const QRectF paging = m_pagingScrollView ? m_pagingScrollView->bounds() : QRectF();
    return QSizeF(paging.width() * numberOfPhotos(), paging.height());
}

QPointF ZVPhotoBrowser::contentOffsetForPageAtIndex(unsigned index) const
{
    const double width = m_pagingScrollView ? m_pagingScrollView->bounds().width() : 0;
    return QPointF(width * index, 0);
}

unsigned ZVPhotoBrowser::numberOfPhotos()
{
    // The count is cached, and kCountNotFetched marks it as unasked. Without a data source it
    // becomes 0 and stays cached until reloadData resets it.
    if (m_photoCount == kCountNotFetched && m_dataSource)
        m_photoCount = m_dataSource->numberOfPhotosInPhotoBrowser(*this);
    if (m_photoCount == kCountNotFetched)
        m_photoCount = 0;
    return m_photoCount;
}

unsigned ZVPhotoBrowser::photoCount()
{
    return numberOfPhotos();
}

ZVPhoto *ZVPhotoBrowser::photoAtIndex(unsigned index)
{
    // The slots are sized by reloadData, so before the first reload every index answers null.
    if (index >= m_photos.size())
        return nullptr;
    if (m_photos[index])
        return m_photos[index];
    if (!m_dataSource)
        return nullptr;
    ZVPhoto *photo = m_dataSource->photoAtIndex(*this, index);
    if (photo) {
        // The slot is a QPointer, so a photo deleted elsewhere reads as empty and is asked for
        // again. Its display box is the view's size in device pixels, for its reduced copy.
        m_photos[index] = photo;
        photo->setDisplayBox((view()->bounds().size() * platform::Device::current().scale()).toSize());
    }
    return photo;
}

const KWDecodedImage *ZVPhotoBrowser::imageForPhoto(ZVPhoto *photo)
{
    if (!photo)
        return nullptr;
    if (photo->hasImage())
        return &photo->underlyingImage();
    // Without an image this only starts the load and answers null. The image arrives later through
    // the finish notice.
    photo->loadUnderlyingImageAndNotify();
    return nullptr;
}

void ZVPhotoBrowser::releaseAllUnderlyingPhotos()
{
    for (const QPointer<ZVPhoto> &photo : m_photos) {
        // Photos with a file or URL drop their pixels; in-memory images stay.
        if (photo)
            photo->unloadUnderlyingImage();
    }
}

void ZVPhotoBrowser::reloadData()
{
    m_photoCount = kCountNotFetched;
    if (m_delegate) {
        // The reload setting changes only when the delegate gives an answer; otherwise the earlier
        // value stays.
        if (const std::optional<bool> support = m_delegate->supportReload())
            m_supportReload = *support;
    }
    const unsigned count = numberOfPhotos();
    releaseAllUnderlyingPhotos();
    m_photos.assign(count, QPointer<ZVPhoto>());
    // Keeps the current page inside the new count: page 5 with 3 photos becomes page 2.
    if (m_currentPageIndex >= count)
        m_currentPageIndex = count > 0 ? count - 1 : 0;
    // Without a view, the index is applied at the next performLayout.
    if (isViewLoaded())
        performLayout();
}

void ZVPhotoBrowser::performLayout()
{
    // Suppresses scrollViewDidScroll while the frame and offset are set below. Otherwise the
    // offset change would tile and change the page mid-rebuild.
    m_performingLayout = true;
    for (ZVZoomingScrollView *page : std::as_const(m_visiblePages))
        page->deleteLater();
    for (ZVZoomingScrollView *page : std::as_const(m_recycledPages))
        page->deleteLater();
    // Recycled pages were already taken out of the paging view by tilePages; only visible ones are
    // still in it.
    for (ZVZoomingScrollView *page : std::as_const(m_visiblePages))
        page->removeFromSuperview();
    m_visiblePages.clear();
    m_recycledPages.clear();
    currentPageDidUpdated();
    m_pagingScrollView->setFrame(frameForPagingScrollView());
    m_pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    m_pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(m_currentPageIndex));
    // Builds fresh pages for the restored offset, after every old page is gone.
    tilePages();
    m_performingLayout = false;
    view()->setNeedsLayout();
}

ui::InterfaceOrientations ZVPhotoBrowser::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationPortrait | ui::InterfaceOrientationPortraitUpsideDown
        | ui::InterfaceOrientationLandscapeLeft | ui::InterfaceOrientationLandscapeRight;
}

void ZVPhotoBrowser::layoutForCurrentBounds()
{
    if (!m_pagingScrollView)
        return;
    const QSizeF size = view()->bounds().size();
    // A turn means bars were built before and the landscape state has changed since. The first
    // layout before buildBars never counts as a turn.
    const bool turned = m_barsLandscape && *m_barsLandscape != (size.width() > size.height());
    if (turned) {
        // A turn: the page stays and the bars are made again for the new size.
        m_rotating = true;
        m_pageIndexBeforeRotation = m_currentPageIndex;
    }
    m_performingLayout = true;
    const unsigned remembered = turned ? m_pageIndexBeforeRotation : m_currentPageIndex;
    m_pagingScrollView->setFrame(frameForPagingScrollView());
    m_pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    for (ZVZoomingScrollView *page : std::as_const(m_visiblePages)) {
        // A page's tag is its photo index plus kPageTagOffset, set in configurePage.
        const unsigned index = unsigned(page->tag() - ZVZoomingScrollView::kPageTagOffset);
        const QRectF frame = frameForPageAtIndex(index);
        if (page->frame() != frame) {
            page->setFrame(frame);
            // Zoom limits are reset only for pages whose frame really changed, so an unchanged
            // page keeps its zoom.
            page->setMaxMinZoomScalesForCurrentBounds();
        }
    }
    m_pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(remembered));
    tilePages();
    // Also unloads far photos and preloads the neighbours for the kept page.
    if (numberOfPhotos() > 0)
        didStartViewingPageAtIndex(remembered);
    m_currentPageIndex = remembered;
    m_performingLayout = false;
    if (turned) {
        // The bars are rebuilt for the new width and bar heights.
        buildBars();
        m_rotating = false;
    }
}

QList<ZVZoomingScrollView *> ZVPhotoBrowser::visiblePages() const
{
    return m_visiblePages;
}

ZVZoomingScrollView *ZVPhotoBrowser::pageDisplayingPhoto(ZVPhoto *photo) const
{
    for (ZVZoomingScrollView *page : m_visiblePages) {
        if (page->photo() == photo)
            return page;
    }
    return nullptr;
}

ZVZoomingScrollView *ZVPhotoBrowser::pageAtIndex(unsigned index) const
{
    for (ZVZoomingScrollView *page : m_visiblePages) {
        if (page->tag() == int(ZVZoomingScrollView::kPageTagOffset + index))
            return page;
    }
    return nullptr;
}

bool ZVPhotoBrowser::isDisplayingPageForIndex(unsigned index) const
{
    return pageAtIndex(index) != nullptr;
}

void ZVPhotoBrowser::tilePages()
{
    if (!m_pagingScrollView)
        return;
    const unsigned count = numberOfPhotos();
    const QRectF visible = m_pagingScrollView->bounds();
    if (count == 0 || visible.width() <= 0)
        return;
    // The first and last page with more than 2 × kPadding of their slot in view. Take width 340
    // and kPadding 10. At offset 680 both give 2, one page. At offset 850, first = 870 / 340 → 2
    // and last = 1169 / 340 → 3, two pages.
    const int first = clampIndex((visible.left() + 2 * kPadding) / visible.width(), count);
    const int last = clampIndex((visible.right() - 2 * kPadding - 1) / visible.width(), count);

    // Iterates over a copy, because pages are removed from the list in the loop.
    for (ZVZoomingScrollView *page : QList<ZVZoomingScrollView *>(m_visiblePages)) {
        const int index = page->tag() - ZVZoomingScrollView::kPageTagOffset;
        if (index < first || index > last) {
            m_visiblePages.removeOne(page);
            m_recycledPages.append(page);
            page->prepareForReuse();
            page->removeFromSuperview();
        }
    }
    // At most two spare pages are kept; the oldest go first.
    while (m_recycledPages.size() > 2)
        m_recycledPages.takeFirst()->deleteLater();

    for (int index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(unsigned(index)))
            continue;
        // Reuses the last recycled page before creating one.
        ZVZoomingScrollView *page = m_recycledPages.isEmpty() ? new ZVZoomingScrollView(this)
                                                              : m_recycledPages.takeLast();
        m_visiblePages.append(page);
        m_pagingScrollView->addSubview(page);
        configurePage(page, unsigned(index));
    }
}

void ZVPhotoBrowser::configurePage(ZVZoomingScrollView *page, unsigned index)
{
    page->setPhotoSupportedReload(m_supportReload);
    page->setFrame(frameForPageAtIndex(index));
    // The tag is set before the photo, so pageAtIndex and pageDisplayingPhoto find the page while
    // setPhoto runs.
    page->setTag(int(ZVZoomingScrollView::kPageTagOffset + index));
    page->setPhoto(photoAtIndex(index));
}

void ZVPhotoBrowser::didStartViewingPageAtIndex(unsigned index)
{
    const unsigned count = numberOfPhotos();
    for (unsigned i = 0; i < count; ++i) {
        // Photos two or more pages away are dropped and their slots cleared, so the data source is
        // asked again on return. For index 3: 0, 1 and 5 onwards go, and 2 to 4 stay. The index ≥
        // 2 test keeps index − 2 from wrapping below zero.
        if ((index >= 2 && i <= index - 2) || i >= index + 2) {
            if (m_photos[i]) {
                m_photos[i]->unloadUnderlyingImage();
                m_photos[i] = nullptr;
            }
        }
    }
    ZVPhoto *current = photoAtIndex(index);
    // Without an image yet, the neighbours load later, when the current photo's finish notice
    // calls loadAdjacentPhotosIfNecessary.
    if (current && current->hasImage())
        loadAdjacentPhotosIfNecessary(current);
}

void ZVPhotoBrowser::loadAdjacentPhotosIfNecessary(ZVPhoto *photo)
{
    ZVZoomingScrollView *page = pageDisplayingPhoto(photo);
    if (!page)
        return;
    const unsigned index = unsigned(page->tag() - ZVZoomingScrollView::kPageTagOffset);
    // Only the current page's photo preloads its neighbours. A late notice for a page beside it
    // starts nothing.
    if (index != m_currentPageIndex)
        return;
    const unsigned count = numberOfPhotos();
    if (index > 0) {
        ZVPhoto *before = photoAtIndex(index - 1);
        if (before && !before->hasImage())
            before->loadUnderlyingImageAndNotify();
    }
    if (index + 1 < count) {
        ZVPhoto *after = photoAtIndex(index + 1);
        if (after && !after->hasImage())
            after->loadUnderlyingImageAndNotify();
    }
}

void ZVPhotoBrowser::setInitialPageIndex(unsigned index)
{
    const unsigned count = numberOfPhotos();
    if (count == 0)
        return;
    if (index >= count)
        index = count - 1;
    m_currentPageIndex = index;
    if (isViewLoaded()) {
        changeToPageAtIndex(index);
        // While the view is not active, scrollViewDidScroll ignores the offset change, so the
        // pages are tiled here.
        if (!m_viewIsActive)
            tilePages();
    }
}

void ZVPhotoBrowser::changeToPageAtIndex(unsigned index)
{
    if (index >= numberOfPhotos())
        return;
    // The page's frame x minus kPadding equals index × paging width, the page's slot start.
    m_pagingScrollView->setContentOffset(QPointF(frameForPageAtIndex(index).x() - kPadding, 0));
    currentPageDidUpdated();
}

void ZVPhotoBrowser::currentPageDidUpdated()
{
    updateNavigationTitle();
    // The delegate hears nothing while there are no photos.
    if (m_delegate && numberOfPhotos() > 0)
        m_delegate->photoBrowserDidChangedToPageAtIndex(*this, m_currentPageIndex);
}

void ZVPhotoBrowser::scrollViewDidScroll(ui::ScrollView &)
{
    // Scrolling before viewDidAppear, during performLayout or during a turn neither tiles nor
    // changes the page.
    if (!m_viewIsActive || m_performingLayout || m_rotating)
        return;
    tilePages();
    const unsigned count = numberOfPhotos();
    if (count == 0)
        return;
    const QRectF visible = m_pagingScrollView->bounds();
    // The page under the centre is current, so the page changes halfway. With width 340, offset
    // 850 puts the centre at 1020 → page 3; offset 849 → 1019 / 340 → page 2.
    const unsigned index = unsigned(clampIndex(visible.center().x() / visible.width(), count));
    if (index != m_currentPageIndex) {
        m_currentPageIndex = index;
        // The title and delegate wait until the scroll ends (the three handlers below).
        didStartViewingPageAtIndex(index);
    }
}

void ZVPhotoBrowser::scrollViewDidEndDecelerating(ui::ScrollView &)
{
    currentPageDidUpdated();
}

void ZVPhotoBrowser::scrollViewDidEndScrollingAnimation(ui::ScrollView &)
{
    currentPageDidUpdated();
}

void ZVPhotoBrowser::scrollViewDidEndDragging(ui::ScrollView &, bool willDecelerate)
{
    // A drag that ends without momentum is the end of the scroll; otherwise deceleration ends it.
    if (!willDecelerate)
        currentPageDidUpdated();
}

void ZVPhotoBrowser::buildBars()
{
    ui::View *root = view();
    const QSizeF size = root->bounds().size();
    const bool landscape = size.width() > size.height();
    // layoutForCurrentBounds compares this to detect a turn.
    m_barsLandscape = landscape;
    // Rebuilt bars keep whether they were hidden.
    const qreal navAlpha = m_navigationBarView ? m_navigationBarView->alpha() : 1;
    const qreal toolAlpha = m_toolBarView ? m_toolBarView->alpha() : 1;
    if (m_navigationBarView)
        m_navigationBarView->removeFromSuperview();
    const bool phone = !platform::Device::current().isPad();
    const double navHeight = (m_dataSource ? m_dataSource->heightForNavigationBar(landscape) : std::nullopt)
                                 .value_or(landscape && phone ? 32 : 44);
    ui::View *nav = m_dataSource ? m_dataSource->browserNavigationBarView(*this, QSizeF(size.width(), navHeight)) : nullptr;
    // On a navigation stack the stack's own bar serves, unless the data source gives a bar view.
    m_useDefaultNavigationBar = !nav && stackOf(this);
    if (m_useDefaultNavigationBar) {
        if (m_navigationBarView)
            m_navigationBarView->deleteLater();
        m_navigationBarView = nullptr;
    } else if (!nav) {
        // Reuses the existing plain bar when it is one; otherwise makes a new one.
        auto *plain = qobject_cast<ZVBrowserNavBarView *>(m_navigationBarView);
        if (!plain)
            plain = new ZVBrowserNavBarView;
        plain->assignPhotoBrowser(this);
        nav = plain;
    }
    if (nav) {
        // A replaced bar view is deleted; the same view is only taken out and added again, which
        // puts it back on top.
        if (nav != m_navigationBarView && m_navigationBarView)
            m_navigationBarView->deleteLater();
        m_navigationBarView = nav;
        nav->setFrame(QRectF(0, 0, size.width(), navHeight));
        nav->setAlpha(navAlpha);
        root->addSubview(nav);
    }

    if (m_toolBarView)
        m_toolBarView->removeFromSuperview();
    const double toolHeight = (m_dataSource ? m_dataSource->heightForToolBar(landscape) : std::nullopt).value_or(kToolbarHeight);
    ui::View *tool = m_dataSource ? m_dataSource->browserToolBarView(*this, QSizeF(size.width(), toolHeight)) : nullptr;
    // There is always a tool bar: the data source's or a plain one.
    if (!tool) {
        auto *plain = qobject_cast<ZVBrowserToolBarView *>(m_toolBarView);
        if (!plain)
            plain = new ZVBrowserToolBarView;
        plain->assignPhotoBrowser(this);
        tool = plain;
    }
    if (tool != m_toolBarView && m_toolBarView)
        m_toolBarView->deleteLater();
    m_toolBarView = tool;
    tool->setFrame(QRectF(0, size.height() - toolHeight, size.width(), toolHeight));
    tool->setAlpha(toolAlpha);
    root->addSubview(tool);
}

void ZVPhotoBrowser::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Loads the view, so buildBars and reloadData's performLayout have a view and a paging scroll
    // view.
    view();
    buildBars();
    reloadData();
    enterNavigationStack();
}

void ZVPhotoBrowser::enterNavigationStack()
{
    ui::NavigationController *stack = stackOf(this);
    if (!stack)
        return;
    // Only a browser at the root of its stack gets a Done button, and only with the stack's bar
    // and no right item yet. The button dismisses through the stack, and only while the stack
    // still exists.
    const bool first = Navigator::stack(this).value(0) == this;
    if (first && m_useDefaultNavigationBar && !navigationItem()->rightBarButtonItem()) {
        QPointer<ui::NavigationController> owner(stack);
        navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(QStringLiteral("Done"), [owner] {
            if (owner)
                owner->dismissViewController(true);
        }));
    }
    updateNavigationTitle();
    ui::NavigationBar *bar = stack->navigationBar();
    // Only a browser pushed onto an existing stack saves that stack's colours, and only once, so
    // leaving can give them back. A root browser's stack needs no restore.
    if (!m_savedBarAppearance && !first)
        m_savedBarAppearance = SavedBarAppearance { stack, bar->barTintColor(), bar->tintColor(), bar->backgroundImage(), bar->isTranslucent() };
    bar->setTintColor(Qt::white);
    bar->setBarTintColor(Qt::black);
    bar->setBackgroundImage({});
    bar->setTranslucent(true);
    AppDelegate *app = AppDelegate::shared();
    // The status bar style is saved only when it is changed, and viewWillDisappear restores it.
    if (app && m_fullScreenLayout && !platform::Device::current().isPad()) {
        m_savedStatusBarStyle = int(app->statusBarStyle());
        app->setStatusBarStyle(AppDelegate::StatusBarStyle::LightContent);
    }
}

void ZVPhotoBrowser::leaveNavigationStack()
{
    // If the saved stack is gone, the saved appearance is dropped without restoring.
    ui::NavigationController *stack = m_savedBarAppearance ? m_savedBarAppearance->stack.data() : nullptr;
    if (!stack) {
        m_savedBarAppearance.reset();
        return;
    }
    ui::NavigationBar *bar = stack->navigationBar();
    bar->setBarTintColor(m_savedBarAppearance->barTintColor);
    bar->setTintColor(m_savedBarAppearance->tintColor);
    bar->setBackgroundImage(m_savedBarAppearance->backgroundImage);
    bar->setTranslucent(m_savedBarAppearance->translucent);
    m_savedBarAppearance.reset();
}

void ZVPhotoBrowser::updateNavigationTitle()
{
    if (!stackOf(this))
        return;
    const unsigned count = numberOfPhotos();
    // Page index 2 of 7 reads "3 of 7"; no photos leave an empty title.
    setTitle(count > 0 ? QStringLiteral("%1 of %2").arg(m_currentPageIndex + 1).arg(count) : QString());
}

void ZVPhotoBrowser::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // From here on, scrolling tiles pages and changes the current page.
    m_viewIsActive = true;
}

void ZVPhotoBrowser::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Covered by a screen pushed over it, or leaving with its whole stack, it keeps its state;
    // popped off the stack or taken out of its host, it gives the bar back.
    const bool keeps = Navigator::isOnStack(this);
    if (!keeps) {
        m_viewIsActive = false;
        leaveNavigationStack();
    }
    // Restored in every case; enterNavigationStack saves it again on the next appearance.
    if (AppDelegate *app = AppDelegate::shared(); app && m_savedStatusBarStyle)
        app->setStatusBarStyle(AppDelegate::StatusBarStyle(*m_savedStatusBarStyle));
    m_savedStatusBarStyle.reset();
    cancelToggleControls();
    // Shows both bars at once, so a browser seen again starts with its controls visible.
    setToolBarViewsHidden(false, false);
}

void ZVPhotoBrowser::setNavigationBarHidden(bool hidden, bool animated)
{
    // The stack's own bar when the default bar is used, else the browser's bar view.
    ui::View *bar = navigationBarForAlpha();
    if (!bar)
        return;
    const qreal alpha = hidden ? 0 : 1;
    if (animated)
        ui::animate(kBarFade, [bar, alpha] { bar->setAlpha(alpha); });
    else
        bar->setAlpha(alpha);
}

void ZVPhotoBrowser::setToolBarHidden(bool hidden, bool animated)
{
    if (!m_toolBarView)
        return;
    ui::View *bar = m_toolBarView;
    const qreal alpha = hidden ? 0 : 1;
    if (animated)
        ui::animate(kBarFade, [bar, alpha] { bar->setAlpha(alpha); });
    else
        bar->setAlpha(alpha);
}

void ZVPhotoBrowser::setToolBarViewsHidden(bool hidden, bool animated)
{
    setNavigationBarHidden(hidden, animated);
    setToolBarHidden(hidden, animated);
}

bool ZVPhotoBrowser::areControlsHidden() const
{
    const ui::View *bar = navigationBarForAlpha();
    // False when either bar is missing, so a toggle then hides the bars that exist.
    return bar && m_toolBarView && bar->alpha() == 0 && m_toolBarView->alpha() == 0;
}

ui::View *ZVPhotoBrowser::navigationBarForAlpha() const
{
    if (m_useDefaultNavigationBar) {
        ui::NavigationController *stack = stackOf(this);
        return stack ? stack->navigationBar() : nullptr;
    }
    return m_navigationBarView;
}

void ZVPhotoBrowser::toggleControls()
{
    setToolBarViewsHidden(!areControlsHidden(), true);
    if (m_delegate)
        m_delegate->didsingleTapRecognizerTouched();
}

void ZVPhotoBrowser::scheduleToggleControls()
{
    m_singleTapAction.cancel();
    // A single tap toggles only after kSingleTapDelay. A new tap restarts the wait, and a zoom
    // cancels it.
    m_singleTapAction = platform::Scheduler::instance().after(kSingleTapDelay, platform::guard(this, [this] {
        toggleControls();
    }));
}

void ZVPhotoBrowser::cancelToggleControls()
{
    m_singleTapAction.cancel();
}

std::optional<QRectF> ZVPhotoBrowser::zoomingPageLoadingArea()
{
    if (!isViewLoaded())
        return std::nullopt;
    return view()->bounds();
}

void ZVPhotoBrowser::zoomingPageWillZoom(ZVZoomingScrollView &, bool zoomingIn)
{
    cancelToggleControls();
    // Zooming in hides the bars and zooming out shows them.
    setToolBarViewsHidden(zoomingIn, true);
}

void ZVPhotoBrowser::reloadCurrentPhoto()
{
    // A photo that has an image posts only its finish notice, which shows the image again.
    if (ZVPhoto *photo = photoAtIndex(m_currentPageIndex))
        photo->loadUnderlyingImageAndNotify();
}

void ZVPhotoBrowser::handlePhotoNotice(const platform::Notification &notice)
{
    // Every observed notice is a photo notice whose sender is the photo. It is only compared by
    // address until a visible page is found that holds it.
    auto *photo = static_cast<ZVPhoto *>(const_cast<void *>(notice.sender));
    if (notice.name == ZVPhotoNotice::DidStartReload) {
        ZVZoomingScrollView *page = pageDisplayingPhoto(photo);
        // A reload is acted on only for the photo shown on the current page.
        if (page && page == pageAtIndex(m_currentPageIndex)) {
            page->displayImageStartLoading();
            reloadCurrentPhoto();
        }
        return;
    }
    ZVZoomingScrollView *page = pageDisplayingPhoto(photo);
    if (!page)
        return;
    if (notice.name == ZVPhotoNotice::DidStartLoad) {
        // A load-start notice for a photo that already has its image shows it at once and preloads
        // the neighbours.
        if (photo->hasImage()) {
            page->displayImage();
            loadAdjacentPhotosIfNecessary(photo);
        } else {
            page->displayImageStartLoading();
        }
    } else if (notice.name == ZVPhotoNotice::DidInProgress) {
        // A notice without a progress value counts as 0.
        page->downImageInProgress(notice.userInfo.value(QStringLiteral("progress"), 0.0).toDouble());
    } else if (notice.name == ZVPhotoNotice::DidFinishLoad) {
        if (photo->hasImage()) {
            page->displayImage();
            loadAdjacentPhotosIfNecessary(photo);
        } else {
            // A finish without an image, as for a photo with no source, shows the failure view.
            page->displayImageFailure();
        }
    } else if (notice.name == ZVPhotoNotice::DidFailLoadWithError) {
        platform::log(QStringLiteral("error:%1").arg(notice.userInfo.value(QStringLiteral("error")).toString()));
        page->displayImageFailure();
    }
}
