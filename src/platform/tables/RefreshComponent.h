#pragma once

#include "platform/runtime/Guard.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <map>

namespace ui {

class ActivityIndicator;
class Label;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

// The common part of the pull-to-refresh header and the load-more footer: a view that lives
// inside a scroll view (added as its subview), watches it, and runs a callback when the user
// asks for data. Add it with scrollView->addSubview(); it follows the scroll view's width.
class RefreshComponent : public View, public ScrollViewObserver {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    ~RefreshComponent() override;

    ScrollView *scrollView() const { return m_scrollView.data(); }
    RefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    // 0 at rest, 1 at the point where releasing starts a refresh (may exceed 1).
    double pullingPercent() const { return m_pullingPercent; }

    void setRefreshingCallback(Callback callback) { m_refreshingCallback = std::move(callback); }
    // The refreshing action of `target`, held weakly: dropped once the target is destroyed.
    void setRefreshingTarget(QObject *target, Callback callback)
    {
        m_refreshingCallback = platform::guard(target, std::move(callback));
    }
    // Runs after endRefreshing() has finished hiding the component.
    void setEndRefreshingCallback(Callback callback) { m_endRefreshingCallback = std::move(callback); }
    // Called on every state change with the new state.
    std::function<void(RefreshState)> onStateChanged;

    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    // The status text of each state.
    QString title(RefreshState state) const;
    void setTitle(const QString &title, RefreshState state);
    Label *stateLabel() const { return m_stateLabel; }
    ActivityIndicator *activityIndicator() const { return m_activity; }

    void layoutSubviews() override;

protected:
    explicit RefreshComponent(double height, Callback callback);

    void setState(RefreshState state);
    void setPullingPercent(double percent) { m_pullingPercent = percent; }
    void executeRefreshingCallback();
    void executeEndRefreshingCallback();
    // Called once the component watches a scroll view, and before it stops watching it.
    virtual void attachedToScrollView() {}
    virtual void detachingFromScrollView() {}
    virtual void stateChanged(RefreshState oldState) { Q_UNUSED(oldState); }
    // Where the status text and spinner sit.
    void layoutContent();

    void didMoveToSuperview() override;
    void draw(QPainter *painter, const QRectF &rect) override;

    bool showsArrow() const { return m_showsArrow; }
    void setShowsArrow(bool shows) { m_showsArrow = shows; }
    // The arrow points down at 0 degrees, up at 180.
    double arrowRotation() const { return m_arrowRotation; }
    void setArrowRotation(double degrees);

private:
    void attach(ScrollView *scrollView);
    void detach();
    void applyStateLook();

    QPointer<ScrollView> m_scrollView;
    RefreshState m_state { RefreshState::Idle };
    double m_pullingPercent { 0 };
    Callback m_refreshingCallback;
    Callback m_endRefreshingCallback;
    std::map<RefreshState, QString> m_titles;
    Label *m_stateLabel { nullptr };
    ActivityIndicator *m_activity { nullptr };
    bool m_showsArrow { false };
    double m_arrowRotation { 0 };
};

} // namespace ui
