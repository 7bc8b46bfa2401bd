#pragma once

#include "platform/tables/RefreshComponent.h"

namespace ui {

class TapGestureRecognizer;

// Load-more below the content of a scroll view. It sits right under the content and adds its
// height to the bottom inset, so it shows when the user reaches the end. It starts refreshing
// (the callback runs on the next turn of the scheduler) when, while the content moves towards
// its end, the footer comes fully into view; when the content is shorter than the view, when
// the user drags the content up and lets go; or on a tap on it.
//
//   auto *footer = ui::RefreshFooter::attach(tableView, this, [this] { loadNextPage(); });
//   … footer->endRefreshing(), or footer->endRefreshingWithNoMoreData() after the last page.
class RefreshFooter : public RefreshComponent {
    Q_OBJECT
public:
    static constexpr double DefaultHeight = 44;

    explicit RefreshFooter(Callback callback = {});
    ~RefreshFooter() override;
    static RefreshFooter *attach(ScrollView *scrollView, Callback callback);
    // The same with the refreshing action of `target`, dropped once the target is destroyed.
    static RefreshFooter *attach(ScrollView *scrollView, QObject *target, Callback callback);

    QString className() const override { return QStringLiteral("RefreshFooter"); }

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    // Off: only a tap or beginRefreshing() starts it.
    bool automaticallyRefresh() const { return m_automaticallyRefresh; }
    void setAutomaticallyRefresh(bool automatic) { m_automaticallyRefresh = automatic; }

    // ScrollViewObserver
    void scrollViewContentOffsetChanged(ScrollView &scrollView) override;
    void scrollViewContentSizeChanged(ScrollView &scrollView) override;
    void scrollViewDraggingChanged(ScrollView &scrollView) override;

protected:
    void attachedToScrollView() override;
    void detachingFromScrollView() override;
    void stateChanged(RefreshState oldState) override;

private:
    void placeBelowContent();

    bool m_automaticallyRefresh { true };
    bool m_insetAdded { false };
    double m_lastOffsetY { 0 };
    TapGestureRecognizer *m_tap { nullptr };
};

} // namespace ui
