#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <optional>

namespace ui {
class ActivityIndicator;
class Label;
class ScrollView;
class ShapeLayer;
} // namespace ui

class KWRefreshTableHeaderView;

// The screen that hosts a refresh view. Each answer is optional: a delegate that does not
// answer returns std::nullopt (is-loading then counts as false, last-updated leaves the line
// empty).
class KWRefreshTableHeaderDelegate : public platform::WeakAnchor {
public:
    virtual ~KWRefreshTableHeaderDelegate() = default;
    virtual void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) { Q_UNUSED(view); }
    virtual std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
    {
        Q_UNUSED(view);
        return std::nullopt;
    }
    virtual std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view)
    {
        Q_UNUSED(view);
        return std::nullopt;
    }
};

// Pull down to refresh (direction Head, above the content) or pull up to load more (direction
// Foot, under the content). It never watches the scroll view: the screen forwards scroll and
// drag-end events and says when loading has finished.
class KWRefreshTableHeaderView : public ui::View {
    Q_OBJECT
public:
    enum PullDirection { Head = 0, Foot = 1 };
    enum State { Pulling = 0, Normal = 1, Loading = 2 };

    static constexpr double Threshold = 72;
    static constexpr double LoadingInsetLimit = 60;
    static inline const QString DefaultKeyPrefix = QStringLiteral("KWRefreshTableView_LastRefresh");
    static inline const QString RotationAnimationKey = QStringLiteral("rotationAnimation");

    KWRefreshTableHeaderView(const QRectF &frame, int direction, const QString &moduleId);
    ~KWRefreshTableHeaderView() override;

    QString className() const override { return QStringLiteral("KWRefreshTableHeaderView"); }

    // Held weakly: a delegate that goes away is no longer asked.
    KWRefreshTableHeaderDelegate *delegate() const;
    void setDelegate(KWRefreshTableHeaderDelegate *delegate);

    int pullDirection() const { return m_pullDirection; }
    QString lastLoadedKey() const { return m_lastLoadedKey; }
    State state() const { return m_state; }

    bool isHorizontalTable() const { return m_isHorizontalTable; }
    void setIsHorizontalTable(bool horizontal);
    QColor circleColor() const { return m_circleColor; }
    void setCircleColor(const QColor &color);
    QColor topTextColor() const { return m_topTextColor; }
    void setTopTextColor(const QColor &color);
    QColor bottomTextColor() const { return m_bottomTextColor; }
    void setBottomTextColor(const QColor &color);
    double refreshViewGapToBottom() const { return m_gapToBottom; }
    void setRefreshViewGapToBottom(double gap);

    void refreshScrollViewDidScroll(ui::ScrollView *scrollView);
    void refreshScrollViewDidEndDragging(ui::ScrollView *scrollView);
    void refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView);
    void refreshLastUpdatedDate();
    void refreshLastUpdatedDateFromLocal();

    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Label *lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    ui::ShapeLayer *circleLayer() const { return m_circleLayer; }
    ui::ActivityIndicator *activityIndicator() const { return m_activityView; }
    bool isRotating() const { return m_rotating; }
    // The sweep of the drawn arc in degrees (0 when no path), for checks of the pull feedback.
    double arcEndDegrees() const { return m_arcEndDegrees; }
    double rotationDegrees() const { return m_rotationDegrees; }

    // The last-update line for `date` seen at `now`: "最后更新:   今天 HH:mm" on the same day.
    static QString lastUpdatedText(const QDateTime &date, const QDateTime &now);

private:
    void setState(State state);
    QString normalText() const;
    bool delegateIsLoading();
    void setRefreshImageViewWith(double offsetY);
    void startRotation();
    void stopRotation();

    int m_pullDirection { Head };
    QString m_lastLoadedKey;
    State m_state { Normal };
    bool m_isHorizontalTable { false };
    QColor m_circleColor;
    QColor m_topTextColor;
    QColor m_bottomTextColor;
    double m_gapToBottom { 0 };
    bool m_rotating { false };
    double m_arcEndDegrees { 0 };
    double m_rotationDegrees { 0 };
    platform::WeakSlot<KWRefreshTableHeaderDelegate> m_delegate;
    ui::Label *m_statusLabel { nullptr };
    ui::Label *m_lastUpdatedLabel { nullptr };
    ui::ShapeLayer *m_circleLayer { nullptr };
    ui::ActivityIndicator *m_activityView { nullptr };
};
