/*
 * Builds a picture viewer view: one DemoPhoto per URL, a ZVPhotoBrowser whose view fills the
 * viewer, a tap recognizer on that view, and two 2-point strips along the bottom edge. The viewer
 * is the browser's data source and delegate, so page counts and photos come from its own photo
 * list, and each page change slides the marker to the page index times the marker width. The first
 * page is set after a short scheduled delay from whatever show index is set by then, which lets
 * showOver set the index after construction. A single tap fades the viewer out and deletes it,
 * once.
 */
#include "media/ShowFullImageViewController.h"

#include "media/DemoPhoto.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"

ShowFullImageViewController::ShowFullImageViewController(const QStringList &imageUrls, const QRectF &frame)
    : ui::View(frame)
{
    setBackgroundColor(Qt::black);
    // One photo per URL in the given order; a repeated URL becomes a separate page.
    for (const QString &url : imageUrls)
        m_photos.push_back(std::make_unique<DemoPhoto>(QUrl(url)));

    // The viewer is passed for both roles, data source and delegate, so the browser asks it for
    // counts and photos and reports page changes to it.
    m_browser = std::make_unique<ZVPhotoBrowser>(this, this);
    m_browser->view()->setFrame(QRectF(0, 0, width(), height()));
    m_browser->setWantsFullScreenLayout(false);
    addSubview(m_browser->view());

    // Only the Ended state closes, so a tap that is cancelled or fails does nothing.
    auto *tap = new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureState::Ended)
            didsingleTapRecognizerTouched();
    });
    m_browser->view()->addGestureRecognizer(tap);

    m_bottomLineLabel = new ui::View(QRectF(0, height() - 2, width(), 2));
    m_bottomLineLabel->setBackgroundColor(Qt::white);
    addSubview(m_bottomLineLabel);

    // The marker is one page's share of the width, e.g. 320 wide with 4 photos gives 80; with no
    // photos it is 0 wide and hidden, and no division by zero happens.
    const double markerWidth = m_photos.empty() ? 0 : width() / double(m_photos.size());
    m_bottomTagLabel = new ui::View(QRectF(0, height() - 2, markerWidth, 2));
    m_bottomTagLabel->setBackgroundColor(m_pageTmpColor);
    m_bottomTagLabel->setHidden(m_photos.empty());
    addSubview(m_bottomTagLabel);

    // The index is read when the delayed call runs, not now, so a setShowIndex made right after
    // construction is used; a negative index becomes 0, and an index past the end is passed on as
    // it is.
    platform::Scheduler::instance().after(kInitialPageDelay, platform::guard(this, [this] {
        m_browser->setInitialPageIndex(unsigned(std::max(0, m_showIndex)));
    }));
}

ShowFullImageViewController::~ShowFullImageViewController()
{
    // The browser's view is our subview: let the browser go first, without its view.
    if (m_browser && m_browser->isViewLoaded())
        m_browser->view()->setParent(nullptr);
    m_browser.reset();
}

DemoPhoto *ShowFullImageViewController::photo(int index) const
{
    // Any index outside the list, negative included, gives null.
    return index >= 0 && index < int(m_photos.size()) ? m_photos[size_t(index)].get() : nullptr;
}

void ShowFullImageViewController::setPageTmpColor(const QColor &color)
{
    m_pageTmpColor = color;
    // Updates the live marker too, so a colour set after construction shows at once.
    m_bottomTagLabel->setBackgroundColor(color);
}

ShowFullImageViewController *ShowFullImageViewController::showOver(ui::View *view, const QStringList &urls, int index,
                                                                   const QColor &marker)
{
    // Without a host view nothing is created.
    if (!view)
        return nullptr;
    auto *viewer = new ShowFullImageViewController(urls, QRectF(0, 0, view->width(), view->height()));
    viewer->setShowIndex(index);
    // An invalid colour keeps the default red marker.
    if (marker.isValid())
        viewer->setPageTmpColor(marker);
    view->addSubview(viewer);
    // Starts fully transparent so the animation fades in from nothing.
    viewer->setAlpha(0);
    ui::animate(kFade, [viewer] { viewer->setAlpha(1); });
    return viewer;
}

unsigned ShowFullImageViewController::numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &)
{
    return unsigned(m_photos.size());
}

ZVPhoto *ShowFullImageViewController::photoAtIndex(ZVPhotoBrowser &, unsigned index)
{
    return photo(int(index));
}

void ShowFullImageViewController::photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index)
{
    // With no photos the marker is hidden and has zero width, so there is nothing to move.
    if (m_photos.empty())
        return;
    ui::View *marker = m_bottomTagLabel;
    QRectF frame = marker->frame();
    // With an 80-point marker, page 2 puts its left edge at 160.
    frame.moveLeft(index * frame.width());
    ui::animate(kMarkerSlide, [marker, frame] { marker->setFrame(frame); });
}

void ShowFullImageViewController::didsingleTapRecognizerTouched()
{
    // The flag is never reset, so a second tap during or after the fade cannot start another fade
    // or a second delete.
    if (m_closing)
        return;
    m_closing = true;
    ui::animate(kFade, [this] { setAlpha(0); },
                platform::guard(this, [this](bool) {
                    removeFromSuperview();
                    deleteLater();
                }));
}

void ShowFullImageViewController::didMoveToWindow()
{
    // The shown flag makes each entry into a window send will-appear and did-appear once; leaving
    // sends only will-disappear.
    if (window() && !m_browserShown) {
        m_browserShown = true;
        m_browser->viewWillAppear(false);
        m_browser->viewDidAppear(false);
    } else if (!window() && m_browserShown) {
        m_browserShown = false;
        m_browser->viewWillDisappear(false);
    }
}
