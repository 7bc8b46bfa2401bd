/*
 * Implements the load-more footer. It keeps itself just under the scroll view's content, adds its
 * height to the bottom inset while attached, and starts refreshing from scroll notifications or a
 * tap. Entering Refreshing posts the refreshing callback to the scheduler; leaving Refreshing
 * resets the pulling percent and runs the end callback. endRefreshingWithNoMoreData() parks it in
 * NoMoreData, where neither the automatic start nor a tap applies until resetNoMoreData().
 */
#include "platform/tables/RefreshFooter.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>

namespace ui {

RefreshFooter::RefreshFooter(Callback callback) : RefreshComponent(DefaultHeight, std::move(callback))
{
    setTitle(QStringLiteral("上拉加载更多"), RefreshState::Idle);
    setTitle(QStringLiteral("上拉加载更多"), RefreshState::Pulling);
    setTitle(QStringLiteral("正在加载更多数据..."), RefreshState::Refreshing);
    setTitle(QStringLiteral("没有更多数据了"), RefreshState::NoMoreData);
    m_tap = new TapGestureRecognizer([this](GestureRecognizer &recognizer) {
        // A tap only starts loading from Idle, so it does nothing while loading or after the last
        // page.
        if (recognizer.state() == GestureState::Ended && state() == RefreshState::Idle)
            beginRefreshing();
    });
    addGestureRecognizer(m_tap);
}

RefreshFooter::~RefreshFooter() = default;

RefreshFooter *RefreshFooter::attach(ScrollView *scrollView, Callback callback)
{
    auto *footer = new RefreshFooter(std::move(callback));
    // Adding it as a subview is what attaches it, through didMoveToSuperview(); with a null scroll
    // view the footer is returned unattached.
    if (scrollView)
        scrollView->addSubview(footer);
    return footer;
}

RefreshFooter *RefreshFooter::attach(ScrollView *scrollView, QObject *target, Callback callback)
{
    return attach(scrollView, platform::guard(target, std::move(callback)));
}

void RefreshFooter::attachedToScrollView()
{
    ScrollView *scroll = scrollView();
    // m_insetAdded keeps the bottom inset from growing twice; detachingFromScrollView() subtracts
    // the same height and clears the flag.
    if (!m_insetAdded) {
        EdgeInsets insets = scroll->contentInset();
        insets.bottom += height();
        scroll->setContentInset(insets);
        m_insetAdded = true;
    }
    // Seeding the last offset makes the first notification compare against the real position
    // rather than 0.
    m_lastOffsetY = scroll->contentOffset().y();
    placeBelowContent();
}

void RefreshFooter::detachingFromScrollView()
{
    ScrollView *scroll = scrollView();
    // The inset is given back only if this footer added it, and the current height() is
    // subtracted, so the height should stay the same while attached.
    if (m_insetAdded && scroll) {
        EdgeInsets insets = scroll->contentInset();
        insets.bottom -= height();
        scroll->setContentInset(insets);
    }
    m_insetAdded = false;
}

void RefreshFooter::placeBelowContent()
{
    if (ScrollView *scroll = scrollView())
        setFrame(QRectF(0, scroll->contentSize().height(), scroll->width(), height()));
}

void RefreshFooter::scrollViewContentSizeChanged(ScrollView &scrollView)
{
    Q_UNUSED(scrollView);
    // The content grows as pages load, so the footer moves down with it.
    placeBelowContent();
}

void RefreshFooter::scrollViewContentOffsetChanged(ScrollView &scroll)
{
    const double offsetY = scroll.contentOffset().y();
    const double lastY = m_lastOffsetY;
    // The last offset is updated before the early returns, so the direction stays right even after
    // notifications that start nothing.
    m_lastOffsetY = offsetY;
    if (state() != RefreshState::Idle || !m_automaticallyRefresh || isHidden())
        return;
    const double contentHeight = scroll.contentSize().height();
    // Content that fits the view is left to scrollViewDraggingChanged(); for example, top inset 0,
    // content 400 and view 600 return here.
    if (contentHeight <= 0 || scroll.contentInset().top + contentHeight <= scroll.height())
        return;
    // Only on the way towards the end, so a bounce back does not trigger it again.
    if (offsetY <= lastY)
        return;
    // This fires once the view's bottom reaches the footer's bottom; for example, content 1000,
    // bottom inset 44 and view 600 need an offset of at least 444.
    if (offsetY >= contentHeight + scroll.contentInset().bottom - scroll.height())
        beginRefreshing();
}

void RefreshFooter::scrollViewDraggingChanged(ScrollView &scroll)
{
    // Acts only when a drag has just ended, the footer is idle, automatic refreshing is on and the
    // footer is visible.
    if (scroll.isDragging() || state() != RefreshState::Idle || !m_automaticallyRefresh || isHidden())
        return;
    const double contentHeight = scroll.contentSize().height();
    // This is the short-content case the offset handler skips, for example content 400 in a 600
    // view.
    if (contentHeight <= 0 || scroll.contentInset().top + contentHeight > scroll.height())
        return;
    // Any upward pull past the rest offset -top inset, released, starts loading.
    if (scroll.contentOffset().y() > -scroll.contentInset().top)
        beginRefreshing();
}

void RefreshFooter::beginRefreshing()
{
    if (state() == RefreshState::Refreshing)
        return;
    setState(RefreshState::Refreshing);
}

void RefreshFooter::endRefreshing()
{
    // From NoMoreData the footer stays put, so ending a load that never started does not reopen
    // it.
    if (state() == RefreshState::Refreshing)
        setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    // Works from any state; coming from Refreshing, stateChanged() still resets the percent and
    // runs the end callback.
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (state() == RefreshState::NoMoreData)
        setState(RefreshState::Idle);
}

void RefreshFooter::stateChanged(RefreshState oldState)
{
    if (state() == RefreshState::Refreshing) {
        // Set to 1 for a start by tap or code, which involves no pull.
        setPullingPercent(1);
        // Not from inside the scroll notification that started it.
        platform::Scheduler::instance().post(platform::guard(this, [this] {
            // Checked again on the posted turn: an endRefreshing() in between skips the call, and
            // the guard drops it if the footer is gone.
            if (isRefreshing())
                executeRefreshingCallback();
        }));
        return;
    }
    // Ending a load counts whether the footer goes to Idle or to NoMoreData.
    if (oldState == RefreshState::Refreshing) {
        setPullingPercent(0);
        executeEndRefreshingCallback();
    }
}

} // namespace ui
