/*
 * Runs the first-launch guide: packaged guide images become full-screen pages in a paging scroll
 * view, with optional backgrounds, an optional page indicator and per-drag foreground transitions.
 * Settings come from the "guide" object of the system configuration, read once at construction.
 * Images load lazily around the visible page. A drag records its start page and offset; each
 * scroll step animates that page and its two neighbours relative to the start, and deceleration
 * resets the page landed on. A tap or left swipe on the last page, or dragging past the end, fades
 * the view out and detaches the controller.
 */
#include "shell/GuidanceViewController.h"

#include "core/Theme.h"
#include "platform/runtime/Guard.h"
#include "shell/GuidePageIndicator.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/views/Animation.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// These helpers accept null, since the first and last pages lack a neighbour on one side.
void setScale(ui::View *view, double scale)
{
    if (view)
        view->setTransform(QTransform::fromScale(scale, scale));
}

void setAlpha(ui::View *view, double alpha)
{
    if (view)
        view->setAlpha(alpha);
}

void setFrame(ui::View *view, double x, double width)
{
    if (view)
        view->setFrame(QRectF(x, 0, width, view->height()));
}

} // namespace

GuidanceViewController::GuidanceViewController()
{
    m_guideDic = Json_Decoder::get_systemConfigure().value(QLatin1String("guide")).toObject();
}

GuidanceViewController::~GuidanceViewController() = default;

int GuidanceViewController::pageIndex(double offsetX, double pageWidth)
{
    if (pageWidth <= 0)
        return 0;
    // Rounds to the nearest page. With a width of 320, offsets below 160 give 0, and offset 480
    // gives floor(320/320)+1 = 2; a zero or negative width gives 0.
    return int(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
}

QTransform GuidanceViewController::cubeTransform(double radians, double distance)
{
    // Converts radians to degrees for the perspective rotation about Y; the call sites pass the
    // page width as the distance.
    return ui::View::perspectiveRotationY(radians * 180.0 / kPi, distance);
}

int GuidanceViewController::guideType() const
{
    return int(platform::json::integerValue(m_guideDic.value(QLatin1String("guideType"))));
}

int GuidanceViewController::foregroundAnimation() const
{
    return int(platform::json::integerValue(m_guideDic.value(QLatin1String("guideForgroundAnim"))));
}

ui::Image GuidanceViewController::scaledPackagedImage(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    if (image.isNull())
        return ui::Image();
    const QSizeF size = view()->size();
    // Scaled and cropped to twice the view size, then marked as scale 2 so it fills the view at
    // point size.
    return ui::Image(UIImageExtend::imageByScalingAndCroppingForSize(image, size * 2), 2);
}

ui::Image GuidanceViewController::backgroundImage(int number)
{
    return scaledPackagedImage(QStringLiteral("guide_bg_%1.png").arg(number));
}

void GuidanceViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    getAllGuideImage();
    configureGuideView();
    if (m_imageArray.isEmpty()) {
        // With no page there is nothing to leave by, so a guide opened anyway closes at once.
        platform::Scheduler::instance().post(platform::guard(this, [this] { detach(); }));
    }
}

int GuidanceViewController::packagedPageCount()
{
    const qreal screenHeight = platform::Device::current().screenSize().height();
    auto exists = [screenHeight](int number) {
        return !UIImageExtend::packagedFileName(QStringLiteral("guide_%1.png").arg(number), screenHeight).isEmpty();
    };
    int count = 0;
    // Counts consecutive images from guide_1 upward, stopping at the first gap or at kMaxPages;
    // with guide_1, guide_2 and guide_4 packaged, the count is 2.
    while (count < kMaxPages && exists(count + 1))
        ++count;
    return count;
}

void GuidanceViewController::getAllGuideImage()
{
    view()->setBackgroundColor(theme::pageBackground());
    const int count = packagedPageCount();
    // One empty image and one false flag per page; at first only pages 0 and 1 are loaded, and the
    // rest load as scrolling nears them.
    m_imageArray = QList<ui::Image>(count);
    m_pageTried = QList<bool>(count, false);
    loadPagesAround(0);
}

void GuidanceViewController::loadPagesAround(int page)
{
    const int count = int(m_imageArray.size());
    // Clamped to the page range; with no pages the loop does nothing, and for page 3 of 5 it tries
    // pages 2, 3 and 4.
    for (int n = std::max(0, page - 1); n <= std::min(count - 1, page + 1); ++n) {
        // Each page is tried once, so a page whose image came back empty is not loaded again.
        if (m_pageTried.at(n))
            continue;
        m_pageTried[n] = true;
        m_imageArray[n] = scaledPackagedImage(QStringLiteral("guide_%1.png").arg(n + 1));
        // Before configureGuideView builds the scroller, only the array is filled; the page views
        // take the images from it when they are made.
        if (m_scrollerView) {
            if (auto *pageView = dynamic_cast<ui::ImageView *>(m_scrollerView->viewWithTag(kPageTagBase + n)))
                pageView->setImage(m_imageArray.at(n));
        }
    }
}

void GuidanceViewController::configureGuideView()
{
    const double W = view()->width();
    const double H = view()->height();
    const int count = int(m_imageArray.size());

    m_scrollerView = new ui::ScrollView(QRectF(0, 0, W, H));
    m_scrollerView->setPagingEnabled(true);
    m_scrollerView->setShowsHorizontalScrollIndicator(false);
    m_scrollerView->setShowsVerticalScrollIndicator(false);
    m_scrollerView->setBackgroundColor(Qt::transparent);
    m_scrollerView->setDelegate(this);
    // A content height of 0 keeps scrolling horizontal, and a width of W times count gives one
    // screen per page.
    m_scrollerView->setContentSize(QSizeF(W * count, 0));
    view()->addSubview(m_scrollerView);

    m_backgroundView = new ui::ImageView(QRectF(0, 0, W, H));
    m_backgroundView->setBackgroundColor(Qt::transparent);
    m_backgroundView->setImage(backgroundImage(1));
    // Both backgrounds sit behind the scroller; the second starts invisible and serves the
    // per-page cross-fade.
    view()->insertSubviewBelow(m_backgroundView, m_scrollerView);

    m_secBackgroundView = new ui::ImageView(QRectF(0, 0, W, H));
    m_secBackgroundView->setBackgroundColor(Qt::transparent);
    m_secBackgroundView->setAlpha(0);
    view()->insertSubviewBelow(m_secBackgroundView, m_scrollerView);

    const int mode = guideType();
    if (mode == BackgroundNone) {
        m_backgroundView->setImage(ui::Image());
    } else if (mode == BackgroundParallax) {
        const QImage wide = UIImageExtend::imageFromContentWithFileName(QStringLiteral("guide_bg.png"));
        if (!wide.isNull()) {
            const QSizeF pixels = wide.deviceIndependentSize();
            // Keeps the image's aspect at full height; a 1200×400 image on a 600-high view becomes
            // 1800 wide, and a zero height gives zero width.
            const double width = pixels.height() > 0 ? H * pixels.width() / pixels.height() : 0;
            auto *background = new ui::ImageView(QRectF(0, 0, width, H));
            background->setImage(ui::Image(wide, wide.devicePixelRatio()));
            background->setTag(kWideBackgroundTag);
            // Index 0 puts it under every page inside the scroller, so it moves with the content.
            m_scrollerView->insertSubview(background, 0);
        }
    }

    for (int n = 0; n < count; ++n) {
        auto *page = new ui::ImageView(QRectF(n * W, 0, W, H));
        page->setImage(m_imageArray.at(n));
        page->setTag(kPageTagBase + n);
        page->setBackgroundColor(Qt::transparent);
        m_scrollerView->addSubview(page);
        // Only the last page takes taps and left swipes, and either one ends the guide.
        if (n == count - 1) {
            page->setUserInteractionEnabled(true);
            page->addGestureRecognizer(new ui::TapGestureRecognizer(platform::guard(this, [this](ui::GestureRecognizer &) { endGuide(); })));
            auto *swipe = new ui::SwipeGestureRecognizer(platform::guard(this, [this](ui::GestureRecognizer &) { endGuide(); }));
            swipe->setDirection(ui::SwipeLeft);
            page->addGestureRecognizer(swipe);
        }
    }

    const QString content = platform::json::textOrEmpty(m_guideDic.value(QLatin1String("guideIndexContent")));
    // The literal "NULL" turns the indicator off; any other text, empty included, goes on to make
    // one.
    if (content == QLatin1String("NULL"))
        return;
    m_pageController = GuidePageIndicator::create(QRectF(80, H - 40, W - 160, 30));
    if (!m_pageController)
        return;
    m_pageIndicatorView = m_pageController->indicatorView();
    m_pageController->setPaddingScale(2);
    m_pageController->indicatorView()->setBackgroundColor(Qt::transparent);
    m_pageController->setPages(count);
    m_pageController->setPageDominaStringSize(15);
    m_pageController->setCurrentPage(0);
    // "NUM" selects type 0, and any other content selects type 1.
    m_pageController->setType(content == QLatin1String("NUM") ? 0 : 1);
    m_pageController->setNorColor(Json_Decoder::plainColorWithDic(m_guideDic.value(QLatin1String("guideIndexNorColor"))));
    m_pageController->setCurColor(Json_Decoder::plainColorWithDic(m_guideDic.value(QLatin1String("guideIndexCurColor"))));
    m_pageController->setPageDominaString(content);
    m_pageController->reloadPageController();
    view()->addSubview(m_pageController->indicatorView());
}

void GuidanceViewController::scrollViewWillBeginDragging(ui::ScrollView &scrollView)
{
    const double x = scrollView.contentOffset().x();
    const double W = scrollView.width();
    const int P = pageIndex(x, W);
    // The start page and offset are kept for the whole drag; scrollViewDidScroll measures movement
    // from them, not from the page now shown.
    m_startScrollerPageNum = P;
    m_startScrollerOffset_x = float(x);
    platform::Log::line(QStringLiteral("page = %1 +++++ offset = %2 ").arg(P).arg(x, 0, 'f', 6));

    // Lookups by tag can come back null at either end, which the helpers tolerate.
    ui::View *prev = scrollView.viewWithTag(kPageTagBase - 1 + P);
    ui::View *cur = scrollView.viewWithTag(kPageTagBase + P);
    ui::View *next = scrollView.viewWithTag(kPageTagBase + 1 + P);
    const double x0 = m_startScrollerOffset_x;
    // Puts the three pages into the transition's starting state, so each drag begins from a
    // settled look.
    switch (foregroundAnimation()) {
    case TransitionFade:
        setAlpha(prev, 0);
        setAlpha(cur, 1);
        setAlpha(next, 0);
        break;
    case TransitionZoom:
        setScale(prev, 0.2);
        setScale(cur, 1);
        setScale(next, 1);
        break;
    case TransitionSqueeze:
        setFrame(prev, x0, 0);
        setFrame(cur, x0, W);
        setFrame(next, x0 + W, 0);
        break;
    case TransitionCube:
        for (ui::View *page : { prev, cur, next }) {
            if (page)
                page->setTransform(cubeTransform(0, page->width()));
        }
        break;
    default:
        break;
    }
    // The wide background's origin is recorded so each scroll step can move it relative to where
    // the drag began.
    if (guideType() == BackgroundParallax) {
        if (ui::View *background = scrollView.viewWithTag(kWideBackgroundTag))
            m_startBg_Orgin_x = float(background->frame().x());
    }
}

void GuidanceViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    const double x = scrollView.contentOffset().x();
    const double W = scrollView.width();
    const float x0 = m_startScrollerOffset_x;
    const int P = m_startScrollerPageNum;
    const float d = float(x) - x0;
    const float a = std::fabs(d);
    // t runs from 0 to 1 as the drag covers one page width in either direction; W 320 and d −80
    // give t 0.25.
    const double t = W > 0 ? a / W : 0;

    const int shownPage = pageIndex(x, W);
    if (GuidePageIndicator *indicator = pageController())
        indicator->setCurrentPage(shownPage);
    // The neighbours of the page in view are ready before a drag reaches them.
    loadPagesAround(shownPage);

    ui::View *prev = scrollView.viewWithTag(kPageTagBase - 1 + P);
    ui::View *cur = scrollView.viewWithTag(kPageTagBase + P);
    ui::View *next = scrollView.viewWithTag(kPageTagBase + 1 + P);

    switch (foregroundAnimation()) {
    case TransitionFade:
        setAlpha(prev, t);
        setAlpha(cur, 1 - t);
        setAlpha(next, t);
        break;
    case TransitionZoom:
        setScale(prev, 0.8 * t + 0.2);
        // Dragging back (d < 0) keeps the current page full size while the previous page grows
        // from 0.2.
        setScale(cur, d < 0 ? 1 : 1 - 0.8 * t);
        setScale(next, 1);
        break;
    case TransitionSqueeze:
        // d > 0 is a drag toward the next page: the current page narrows while the next widens
        // from zero. The other way, the previous page widens from zero at the scroll position.
        if (d > 0) {
            setFrame(prev, x, 0);
            setFrame(cur, x, W - a);
            if (next)
                setFrame(next, next->frame().x(), a);
        } else {
            setFrame(prev, x, a);
            if (cur)
                setFrame(cur, cur->frame().x(), W - a);
            setFrame(next, x0 + W, 0);
        }
        break;
    case TransitionCube: {
        // k maps one page width of drag to a quarter turn: at a = W the current page has turned
        // π/4 and the incoming neighbour reaches 0.
        const float k = float(kPi / 4) / float(W);
        if (prev && d < 0)
            prev->setTransform(cubeTransform(kPi / 4 - k * a, prev->width()));
        if (cur)
            cur->setTransform(cubeTransform(d < 0 ? -k * a : k * a, cur->width()));
        if (next && d > 0)
            next->setTransform(cubeTransform(k * a - kPi / 4, next->width()));
        break;
    }
    default:
        break;
    }

    const int mode = guideType();
    if (mode == BackgroundParallax) {
        ui::View *background = scrollView.viewWithTag(kWideBackgroundTag);
        const double contentWidth = scrollView.contentSize().width();
        // Moves only while the offset stays strictly inside the content and the background is
        // wider than a page. With a background of 1800, content of 1920 and W 640, factor is |1 −
        // 1160/1280| ≈ 0.094.
        if (background && background->width() > W && x > 0 && x < contentWidth - W) {
            const float factor = std::fabs(1.0f - float((background->width() - W) / (contentWidth - W)));
            QRectF frame = background->frame();
            frame.moveLeft(m_startBg_Orgin_x + d * factor);
            background->setFrame(frame);
        }
    } else if (mode == BackgroundPerPage) {
        crossFadeBackgrounds(P, d, prev, cur, next);
    }
}

void GuidanceViewController::crossFadeBackgrounds(int page, float offsetDelta, ui::View *prev, ui::View *cur,
                                                  ui::View *next)
{
    const double W = m_scrollerView->width();
    const float a = std::fabs(offsetDelta);
    // Even start pages use the first background view and odd ones the second, so the two views
    // alternate between neighbouring pages.
    ui::ImageView *own = page % 2 == 0 ? m_backgroundView : m_secBackgroundView;
    ui::ImageView *other = page % 2 == 0 ? m_secBackgroundView : m_backgroundView;
    // The guards let the completion callbacks check that the views still exist when the animation
    // ends.
    QPointer<ui::ImageView> ownGuard(own);
    QPointer<ui::ImageView> otherGuard(other);

    if (cur) {
        // Each step first shows the start page's background at full opacity and empties the other
        // view.
        own->setImage(backgroundImage(page + 1));
        own->setAlpha(1);
        other->setImage(ui::Image());
        other->setAlpha(0);
    }
    if (offsetDelta < 0 && prev) {
        // Dragging back: the other view takes the start page's background while own switches,
        // hidden, to the previous page's; backgroundImage is 1-based, so page + 1 is the start
        // page and page the one before.
        other->setImage(backgroundImage(page + 1));
        other->setAlpha(1);
        own->setImage(ui::Image());
        own->setImage(backgroundImage(page));
        own->setAlpha(0);
        // The fade runs only when the drag has covered exactly one page width.
        if (a == float(W)) {
            ui::animate(
                0.5,
                [&] {
                    other->setAlpha(0.2);
                    own->setAlpha(1);
                },
                [otherGuard](bool) {
                    if (otherGuard)
                        otherGuard->setImage(ui::Image());
                });
        }
    } else if (offsetDelta >= 0 && next) {
        own->setImage(backgroundImage(page + 1));
        if (a == float(W)) {
            other->setImage(ui::Image());
            other->setImage(backgroundImage(page + 2));
            // The fade takes 0.3 s from odd start pages and 0.5 s from even ones.
            ui::animate(
                page % 2 != 0 ? 0.3 : 0.5,
                [&] {
                    own->setAlpha(0.2);
                    other->setAlpha(1);
                },
                [ownGuard](bool) {
                    if (ownGuard)
                        ownGuard->setImage(ui::Image());
                });
        }
    }
}

void GuidanceViewController::scrollViewWillEndDragging(ui::ScrollView &scrollView, QPointF velocity,
                                                       QPointF *targetContentOffset)
{
    Q_UNUSED(velocity);
    Q_UNUSED(targetContentOffset);
    // Passing the last page's offset by more than kOverScrollLimit ends the guide; m_isAndmite
    // keeps a second end from starting while one is fading out.
    const double limit = (m_imageArray.size() - 1) * view()->width() + kOverScrollLimit;
    if (scrollView.contentOffset().x() > limit && !m_isAndmite)
        endGuide();
}

void GuidanceViewController::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    const double x = scrollView.contentOffset().x();
    ui::View *page = scrollView.viewWithTag(kPageTagBase + pageIndex(x, scrollView.width()));
    if (!page)
        return;
    // Undoes whatever the transition left on the landed page: full opacity, an identity transform
    // and a full-width frame at the current offset.
    page->setAlpha(1);
    page->setTransform(QTransform());
    page->setFrame(QRectF(x, 0, scrollView.width(), page->height()));
}

void GuidanceViewController::endGuide()
{
    // Held for the fade's duration, so an over-scroll during it does not start a second close.
    m_isAndmite = true;
    ui::animate(
        kCloseSeconds, [this] { view()->setAlpha(0); },
        platform::guard(this, [this](bool) {
            m_isAndmite = false;
            detach();
        }));
}

void GuidanceViewController::detach()
{
    view()->removeFromSuperview();
    removeFromParentViewController();
    // deleteLater rather than delete, because detach runs from this object's own posted work and
    // animation callbacks.
    deleteLater();
}
