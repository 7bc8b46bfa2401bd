/*
 * Implements pull-to-refresh. Each offset change gives how far the content is pulled past its rest
 * position; while dragging, the state moves between Idle and Pulling around one header height, and
 * releasing while Pulling starts refreshing. Entering Refreshing animates the top inset up by the
 * header height and runs the callback when that animation ends; leaving it animates the inset
 * back, then runs the end callback. m_generation ties each animation's completion to the state
 * change that started it.
 */
#include "platform/tables/RefreshHeader.h"

#include "platform/runtime/Guard.h"
#include "platform/views/Animation.h"

#include <QtCore/QPointer>

namespace ui {

RefreshHeader::RefreshHeader(Callback callback) : RefreshComponent(DefaultHeight, std::move(callback))
{
    setTitle(QStringLiteral("下拉刷新"), RefreshState::Idle);
    setTitle(QStringLiteral("松开立即刷新"), RefreshState::Pulling);
    setTitle(QStringLiteral("正在刷新数据中..."), RefreshState::Refreshing);
    // Only the header draws the arrow; stateChanged() turns it.
    setShowsArrow(true);
}

RefreshHeader *RefreshHeader::attach(ScrollView *scrollView, Callback callback)
{
    auto *header = new RefreshHeader(std::move(callback));
    if (scrollView)
        scrollView->addSubview(header);
    return header;
}

RefreshHeader *RefreshHeader::attach(ScrollView *scrollView, QObject *target, Callback callback)
{
    return attach(scrollView, platform::guard(target, std::move(callback)));
}

void RefreshHeader::attachedToScrollView()
{
    m_originalInsetTop = scrollView()->contentInset().top;
    placeAboveContent();
}

void RefreshHeader::placeAboveContent()
{
    if (ScrollView *scroll = scrollView())
        setFrame(QRectF(0, -height(), scroll->width(), height()));
}

void RefreshHeader::scrollViewContentSizeChanged(ScrollView &scrollView)
{
    Q_UNUSED(scrollView);
    placeAboveContent();
}

void RefreshHeader::scrollViewContentOffsetChanged(ScrollView &scroll)
{
    // While refreshing, the inset already includes the header height, so it must not be taken as
    // the new baseline.
    if (state() == RefreshState::Refreshing)
        return;
    // The baseline is re-read on each notification outside refreshing, so an inset the app changed
    // is the one restored later.
    m_originalInsetTop = scroll.contentInset().top;
    const double offsetY = scroll.contentOffset().y();
    const double restY = -m_originalInsetTop;
    // At or below rest there is no pull, and Pulling falls back to Idle.
    if (offsetY >= restY) {
        setPullingPercent(0);
        if (state() == RefreshState::Pulling)
            setState(RefreshState::Idle);
        return;
    }
    // For example, top inset 0, height 54 and offset -81 give percent 1.5 and threshold -54, so
    // dragging there switches to Pulling.
    const double percent = (restY - offsetY) / height();
    const double threshold = restY - height();
    if (scroll.isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && offsetY < threshold)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && offsetY >= threshold)
            setState(RefreshState::Idle);
    } else if (state() == RefreshState::Pulling) {
        // Not dragging while still Pulling means the finger was lifted past the threshold. Either
        // this handler or scrollViewDraggingChanged() may see the release first, and
        // beginRefreshing() ignores the second call.
        beginRefreshing();
    } else {
        // The content is bouncing back without an armed pull, so only the percent is reported.
        setPullingPercent(percent);
    }
}

void RefreshHeader::scrollViewDraggingChanged(ScrollView &scroll)
{
    if (!scroll.isDragging() && state() == RefreshState::Pulling)
        beginRefreshing();
}

void RefreshHeader::beginRefreshing()
{
    if (state() == RefreshState::Refreshing)
        return;
    // Percent 1 also covers a start from code, which involves no pull.
    setPullingPercent(1);
    setState(RefreshState::Refreshing);
}

void RefreshHeader::endRefreshing()
{
    // Ignored unless refreshing, so stray calls start no closing animation and no end callback.
    if (state() != RefreshState::Refreshing)
        return;
    setState(RefreshState::Idle);
}

void RefreshHeader::stateChanged(RefreshState oldState)
{
    setArrowRotation(state() == RefreshState::Pulling ? 180 : 0);
    ScrollView *scroll = scrollView();
    // Every state change bumps the generation, so the completion of an older animation, such as a
    // refresh ended before its inset animation finished, sees a mismatch.
    const int generation = ++m_generation;
    if (state() == RefreshState::Refreshing) {
        // Without a scroll view there is no inset to animate, so the callback runs at once.
        if (!scroll) {
            executeRefreshingCallback();
            return;
        }
        // For example, an original inset of 0 and a height of 54 give a top inset of 54, which
        // keeps the header in view during the load.
        const double top = m_originalInsetTop + height();
        QPointer<ScrollView> target(scroll);
        ui::animate(
            InsetAnimationDuration,
            [target, top] {
                EdgeInsets insets = target->contentInset();
                insets.top = top;
                target->setContentInset(insets);
                // Released after a pull the scroll view settles by itself; started from code
                // (or from a drag that ended short) it scrolls the header into view.
                if (!target->isDragging() && !target->isDecelerating())
                    target->setContentOffset(QPointF(target->contentOffset().x(), -top));
            },
            platform::guard(this, [this, generation](bool) {
                // The guard drops this if the header is gone; the generation and state check skip
                // it if the state has moved on.
                if (m_generation == generation && isRefreshing())
                    executeRefreshingCallback();
            }));
        return;
    }
    // Only the end of a refresh gives the inset back; changes between Idle and Pulling leave it
    // alone.
    if (oldState == RefreshState::Refreshing && state() == RefreshState::Idle) {
        if (!scroll) {
            setPullingPercent(0);
            executeEndRefreshingCallback();
            return;
        }
        QPointer<ScrollView> target(scroll);
        // Restores the baseline taken before refreshing began.
        const double top = m_originalInsetTop;
        ui::animate(
            EndAnimationDuration,
            [target, top] {
                EdgeInsets insets = target->contentInset();
                insets.top = top;
                target->setContentInset(insets);
            },
            platform::guard(this, [this, generation](bool) {
                // If a new refresh started during this closing animation, its state change bumped
                // the generation and this completion does nothing.
                if (m_generation != generation)
                    return;
                setPullingPercent(0);
                executeEndRefreshingCallback();
            }));
    }
}

} // namespace ui
