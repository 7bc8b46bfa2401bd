/*
 * Shows a post's pictures as a square, horizontally paged scroll view on black, with one button
 * page per picture. setImages removes the previous pages before building new ones. Each page shows
 * a placeholder until its download callback sets the image, and only then does the page become
 * tappable, reporting its index to the delegate.
 */
#include "community/detail/HelpEachDetailSlideView.h"

#include "community/common/ImageModel.h"
#include "core/MarginFunction.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"

using namespace community::cells;

HelpEachDetailSlideView::HelpEachDetailSlideView(const QRectF &frame) : ui::View(frame)
{
    // The scroller is a screen-wide square whatever frame the view itself is given.
    const double W = platform::Device::current().screenSize().width();
    m_scrollerView = new ui::ScrollView(QRectF(0, 0, W, W));
    m_scrollerView->setPagingEnabled(true);
    m_scrollerView->setBackgroundColor(Qt::black);
    addSubview(m_scrollerView);
}

void HelpEachDetailSlideView::setImages(const QList<ImageModel> &images)
{
    for (ui::Button *page : std::as_const(m_pages)) {
        m_pictures.forget(page);
        page->removeFromSuperview();
        page->deleteLater();
    }
    m_pages.clear();
    // An empty list leaves the view with an empty frame, after the old pages are gone.
    if (images.isEmpty()) {
        setFrame(QRectF());
        return;
    }
    const double W = platform::Device::current().screenSize().width();
    const ui::Image placeholder = packaged(QStringLiteral("400x250.png"));
    for (int i = 0; i < images.size(); ++i) {
        // Page i sits at x = i * W. At W = 375, the third page starts at 750 and three pictures
        // make the content 1125 wide.
        auto *page = new ui::Button(QRectF(i * W, 0, W, W));
        page->setTag(i);
        page->setContentMode(ui::ContentMode::ScaleAspectFit);
        page->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
        MarginFunction::marginViewInSupView(page->imageView(), page, 0, 0, 0, 0);
        page->setImage(placeholder);
        m_scrollerView->addSubview(page);
        m_pages.append(page);
        m_pictures.request(page, pictureAddress(images.at(i), QSizeF(0, 0)), [this, page](const QImage &image, bool fromCache) {
            page->setImage(ui::Image(image));
            // Removing first keeps a repeated delivery from adding a second tap action.
            page->removeActions(ui::ControlEvent::TouchUpInside);
            page->addAction(ui::ControlEvent::TouchUpInside, [this, page] { showFullScreenImage(page); });
            // Only pictures from the network fade in, over 0.5 seconds.
            if (!fromCache) {
                page->setAlpha(0);
                ui::animate(0.5, [page] { page->setAlpha(1); });
            }
        });
    }
    m_scrollerView->setContentSize(QSizeF(images.size() * W, W));
}

void HelpEachDetailSlideView::showFullScreenImage(ui::Button *button)
{
    if (button && m_delegate)
        m_delegate->showFullImage(button->tag());
}
