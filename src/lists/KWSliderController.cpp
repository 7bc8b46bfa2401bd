/*
 * A paged picture slider. build lays out a paging scroll view, a title label over a shade image
 * and an optional page indicator from the style. reloadData asks the data source for the page
 * count, titles and picture links, and rebuilds one button per page. Scrolling updates the current
 * index, indicator and title; when the style enables rolling, a repeating timer advances one page
 * at a time and wraps to the first. Taps report the page index to the delegate through the button
 * tag, and pictures come through the component factory's shared fetcher.
 */
#include "lists/KWSliderController.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "widgets/BrimvalePageController.h"
#include "lists/Component_Founction.h"
#include "platform/views/Animation.h"
#include "platform/controls/Button.h"
#include "platform/text/Font.h"
#include "platform/runtime/Guard.h"
#include "platform/images/Image.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>

#include <cmath>

using namespace ui;

namespace {
// A packaged image at the scale its file name implies, or an empty Image when it fails to load.
Image packaged(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? Image() : Image(image, UIImageExtend::scaleForFileName(name));
}
} // namespace

KWSliderController::KWSliderController(const QRectF &frame, const QJsonObject &configure)
    : KWSliderController(frame, SlideStyle::fromDictionary(configure))
{
}

KWSliderController::KWSliderController(const QRectF &frame, const SlideStyle &configure)
{
    // Only the three-argument constructor multiplies the vertical margins and picture height by
    // scale and shows the shade fully opaque; this one passes scale 1 and gets a 0.7 shade.
    build(frame, configure, 1, false);
}

KWSliderController::KWSliderController(const QRectF &frame, const QJsonObject &configure, double scale)
{
    build(frame, SlideStyle::fromDictionary(configure), scale, true);
}

KWSliderController::~KWSliderController()
{
    // Stops the repeating timer so it fires no more ticks once the controller is gone.
    if (m_timer)
        m_timer->invalidate();
}

void KWSliderController::build(const QRectF &frame, const SlideStyle &configure, double scale, bool scaled)
{
    const double width = frame.width();
    const double left = configure.marginLeft;
    const double right = configure.marginRight;
    const double top = configure.marginTop * scale;
    const double bottom = configure.marginBottom * scale;
    const double ratio = configure.whScale;
    const double textSize = configure.textSize;
    // Horizontal margins are not scaled; e.g. width 375, margins 10 and 10, whScale 0.5 and scale
    // 2 give a picture 355 wide and 355 tall.
    const double pictureWidth = width - left - right;
    const double pictureHeight = pictureWidth * ratio * scale;
    m_pictureFrame = QRectF(left, top, pictureWidth, pictureHeight);
    // The controller keeps its origin and width, and its height becomes the picture plus both
    // scaled margins.
    setFrame(QRectF(frame.x(), frame.y(), width, top + pictureHeight + bottom));

    m_scroller = new ScrollView();
    m_scroller->setFrame(m_pictureFrame);
    m_scroller->setBackgroundColor(Qt::transparent);
    m_scroller->setPagingEnabled(true);
    m_scroller->setShowsHorizontalScrollIndicator(false);
    m_scroller->setShowsVerticalScrollIndicator(false);
    m_scroller->setDelegate(this);
    // One page wide until applyPageCount widens the content to the number of pages.
    m_scroller->setContentSize(QSizeF(width, pictureHeight));
    addSubview(m_scroller);

    m_interval = configure.rollTime;
    // The interval is stored before setCanScrollerAuto, which reads it to decide whether to start
    // the timer.
    setCanScrollerAuto(configure.roll);

    // The title sits 10 points above the picture's bottom edge, two points taller than the text
    // size; e.g. top 0, picture height 200 and text size 14 give y 174.
    const double titleY = top + pictureHeight - 10 - (textSize + 2);
    m_titleLabel = new Label(QRectF(left + 10, titleY, pictureWidth - 20, textSize + 2));
    if (textSize > 0)
        m_titleLabel->setFont(Font::systemFont(textSize));
    m_titleLabel->setTextColor(Json_Decoder::get_colorWithDic(configure.textColor).color);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_titleLabel);

    m_shade = new ImageView(QRectF(left, top + pictureHeight - 44, pictureWidth, 44));
    m_shade->setImage(packaged(QStringLiteral("picflow_title_bg.png")));
    m_shade->setBackgroundColor(Qt::transparent);
    m_shade->setAlpha(scaled ? 1.0 : 0.7);
    // The shade covers the bottom 44 points of the picture, beneath the title.
    insertSubviewBelow(m_shade, m_titleLabel);

    const QString &content = configure.indexContent;
    // Index content "NULL" means no indicator, so every later use of the indicator checks it for
    // null.
    if (content == QLatin1String("NULL"))
        return;
    m_indicator = new BrimvalePageController(QRectF(width - right - 100, titleY, 100, 20));
    m_indicator->setPaddingScale(1.0);
    m_indicator->setBackgroundColor(Qt::transparent);
    m_indicator->setPageDominaStringSize(15);
    m_indicator->setCurrentPage(0);
    // "NUM" gives a narrow 50-point indicator of type 0 and a title 50 points short of the picture
    // width; any other text gives type 1 and a title 70 points short.
    if (content == QLatin1String("NUM")) {
        m_indicator->setFrame(QRectF(width - right - 50, titleY, 50, 20));
        m_titleLabel->setFrame(QRectF(left + 10, titleY, pictureWidth - 50, textSize + 2));
        m_indicator->setType(0);
    } else {
        m_titleLabel->setFrame(QRectF(left + 10, titleY, pictureWidth - 70, textSize + 2));
        m_indicator->setType(1);
    }
    m_indicator->setNorColor(Json_Decoder::get_colorWithDic(configure.indexNorBg).color);
    m_indicator->setCurColor(Json_Decoder::get_colorWithDic(configure.indexCurBg).color);
    m_indicator->setPageDominaString(content);
    m_indicator->reloadPageController();
    addSubview(m_indicator);
}

QString KWSliderController::titleAt(int index)
{
    if (!m_dataSource)
        return m_titleLabel->text();
    // When the data source returns no title for the index, the label keeps its current text.
    return m_dataSource->sliderViewControllerTitleWithIndex(*this, index).value_or(m_titleLabel->text());
}

void KWSliderController::reloadData()
{
    // When the data source returns no count, the previous page count stands.
    if (m_dataSource) {
        if (const std::optional<int> count = m_dataSource->numberOfImagesInSliderViewController(*this))
            applyPageCount(*count);
    }
    if (m_pageCount == 0)
        return;
    m_titleLabel->setText(titleAt(m_currentIndex));
    if (m_indicator)
        m_indicator->setCurrentPage(m_currentIndex);
    // Only Button subviews are pages; they are removed before the new set is added, and
    // deleteLater frees them on a later event-loop turn rather than inside this call.
    for (View *subview : m_scroller->subviews()) {
        if (qobject_cast<Button *>(subview)) {
            subview->removeFromSuperview();
            subview->deleteLater();
        }
    }
    if (!m_dataSource)
        return;
    // Pages sit side by side at multiples of the scroller's width; an index with no link is
    // skipped, which leaves a blank page in its place.
    const QSizeF page = m_scroller->size();
    for (int i = 0; i < m_pageCount; ++i) {
        const std::optional<QString> link = m_dataSource->sliderViewControllerImageLinkWithIndex(*this, i);
        if (!link)
            continue;
        m_scroller->addSubview(makePage(i, *link, page));
    }
}

void KWSliderController::applyPageCount(int count)
{
    m_pageCount = count;
    // A zero or negative count hides the title and shade but leaves the indicator and content size
    // as they were.
    if (m_pageCount < 1) {
        m_titleLabel->setHidden(true);
        m_shade->setHidden(true);
    } else {
        m_titleLabel->setHidden(false);
        m_shade->setHidden(false);
        const QRectF title = m_titleLabel->frame();
        if (m_indicator) {
            m_indicator->setPages(m_pageCount);
            // The indicator gets 20 points per page, right-aligned to the picture; e.g. 4 pages
            // give an 80-wide indicator ending at the picture's right edge.
            m_indicator->setFrame(QRectF(m_pictureFrame.left() + m_pictureFrame.width() - 20 * m_pageCount,
                                         title.y(), 20 * m_pageCount, 20));
        }
        // The title gives up the same 20 points per page plus 10 points of gap, measured from the
        // controller's width.
        m_titleLabel->setFrame(
            QRectF(title.x(), title.y(), width() - title.x() - 20 * m_pageCount - 10, title.height()));
        // When a smaller page count leaves the current page out of range, the slider returns to
        // the first page without animation.
        if (m_currentIndex >= m_pageCount) {
            m_currentIndex = 0;
            m_scroller->setContentOffset(QPointF(0, 0), false);
        }
        if (m_indicator)
            m_indicator->setCurrentPage(m_currentIndex);
        m_scroller->setContentSize(
            QSizeF(m_scroller->width() * m_pageCount, m_scroller->height()));
        if (m_indicator) {
            m_indicator->reloadPageController();
            // A single page hides the indicator.
            m_indicator->setHidden(m_pageCount == 1);
        }
    }
}

Button *KWSliderController::makePage(int i, const QString &link, const QSizeF &page)
{
    auto *button = new Button(QRectF(i * page.width(), 0, page.width(), page.height()));
    // The tag stores the page index as kButtonTag + i, which selectImage subtracts again.
    button->setTag(kButtonTag + i);
    QPointer<Button> guardButton(button);
    // The button is held through a QPointer, so a tap handled after the button is gone does
    // nothing.
    button->onTouchUpInside = platform::guard(this, [this, guardButton] {
        if (guardButton)
            selectImage(guardButton);
    });
    auto *picture = new ImageView(QRectF(QPointF(0, 0), page));
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setImage(packaged(QStringLiteral("400x250.png")));
    button->addSubview(picture);
    QPointer<ImageView> guardPicture(picture);
    // The fetch re-checks both pointers when it runs, since a posted fetch may run after
    // reloadData has removed the page.
    auto fetch = [link, guardButton, guardPicture] {
        if (!guardPicture || !guardButton)
            return;
        Component_Founction::imageFetcher()(link, [guardButton, guardPicture](const QImage &image, bool fromCache) {
            if (image.isNull() || !guardPicture || !guardButton)
                return;
            const QSizeF size = guardPicture->size();
            // The image is resized to twice the view's point size in each direction and shown at
            // scale 2.
            guardPicture->setImage(Image(UIImageExtend::resizeImageWithSize(image, size * 2), 2));
            // Only a fresh download fades in from transparent over half a second; a cached picture
            // shows at once.
            if (!fromCache) {
                guardButton->setAlpha(0);
                Button *target = guardButton;
                animate(0.5, [target] { target->setAlpha(1); });
            }
        });
    };
    // The picture on show first; decoding the others waits a turn of the loop, so a screen
    // being built does not wait for pictures nobody sees yet.
    if (i == m_currentIndex)
        fetch();
    else
        platform::Scheduler::instance().post(fetch);
    return button;
}

void KWSliderController::scrollViewDidScroll(ScrollView &scrollView)
{
    if (m_pageCount < 1)
        return;
    const double pageWidth = scrollView.width();
    if (pageWidth <= 0)
        return;
    // Rounds the offset to the nearest page: with 320-wide pages, offset 470 gives
    // floor(310/320)+1 = 1 and offset 490 gives floor(330/320)+1 = 2, so the switch falls at half
    // a page.
    int index = int(std::floor((scrollView.contentOffset().x() - pageWidth / 2) / pageWidth)) + 1;
    // Dragging beyond either end keeps the index on the row.
    index = qBound(0, index, m_pageCount - 1);
    if (m_indicator)
        m_indicator->setCurrentPage(index);
    m_currentIndex = index;
    if (m_dataSource) {
        // A missing title leaves the previous one on the label.
        if (const std::optional<QString> title = m_dataSource->sliderViewControllerTitleWithIndex(*this, index))
            m_titleLabel->setText(*title);
    }
}

void KWSliderController::selectImage(Button *button)
{
    // Tag minus kButtonTag gives back the page index the button was made for.
    if (m_delegate && button)
        m_delegate->sliderViewControllerDidSelectAtIndex(*this, button->tag() - kButtonTag);
}

void KWSliderController::setCanScrollerAuto(bool on)
{
    m_canScrollerAuto = on;
    // Any earlier timer is stopped first, so repeated calls never leave two timers running.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // A missing, zero or negative interval means no automatic advance.
    if (!on || m_interval <= 0)
        return;
    // The timer repeats every m_interval, and each tick advances one page.
    m_timer = platform::Timer::scheduled(m_interval, true, platform::guard(this, [this](platform::Timer &) { autoScroller(); }));
}

void KWSliderController::autoScroller()
{
    // Nothing advances without a data source or a delegate, or when there are no pages.
    if ((!m_dataSource && !m_delegate) || m_pageCount == 0)
        return;
    // Wraps from the last page to the first, e.g. with 3 pages the index runs 0, 1, 2, 0.
    const int next = m_currentIndex >= m_pageCount - 1 ? 0 : m_currentIndex + 1;
    m_currentIndex = next;
    // m_currentIndex was already set above, so the next tick advances from the new page even
    // before the animated scroll reports back.
    m_scroller->setContentOffset(QPointF(next * m_scroller->width(), 0), true);
}
