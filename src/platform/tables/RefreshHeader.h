#pragma once

#include "platform/tables/RefreshComponent.h"

namespace ui {

// Pull-to-refresh above the content of a scroll view. It sits just above the content (at
// y = -height()); pulling the content down past its height and letting go starts refreshing:
// the top inset grows by the header's height (animated), the callback runs when that
// animation ends, and endRefreshing() gives the inset back.
//
//   auto *header = ui::RefreshHeader::attach(tableView, this, [this] { loadFirstPage(); });
//   … when the load is done: header->endRefreshing();
class RefreshHeader : public RefreshComponent {
    Q_OBJECT
public:
    static constexpr double DefaultHeight = 54;
    static constexpr double InsetAnimationDuration = 0.25;
    static constexpr double EndAnimationDuration = 0.4;

    explicit RefreshHeader(Callback callback = {});
    // Makes a header, adds it to the scroll view and returns it (owned by the scroll view).
    static RefreshHeader *attach(ScrollView *scrollView, Callback callback);
    // The same with the refreshing action of `target`, dropped once the target is destroyed.
    static RefreshHeader *attach(ScrollView *scrollView, QObject *target, Callback callback);

    QString className() const override { return QStringLiteral("RefreshHeader"); }

    // Shows the header as if pulled and released: scrolls it into view and refreshes.
    void beginRefreshing() override;
    void endRefreshing() override;

    // ScrollViewObserver
    void scrollViewContentOffsetChanged(ScrollView &scrollView) override;
    void scrollViewDraggingChanged(ScrollView &scrollView) override;
    void scrollViewContentSizeChanged(ScrollView &scrollView) override;

protected:
    void attachedToScrollView() override;
    void stateChanged(RefreshState oldState) override;

private:
    void placeAboveContent();

    // The scroll view's top inset before the header added its height.
    double m_originalInsetTop { 0 };
    double m_insetDelta { 0 };
    int m_generation { 0 };
};

} // namespace ui
