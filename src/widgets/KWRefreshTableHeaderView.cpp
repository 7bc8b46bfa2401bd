/*
 * Drives a pull indicator from events the screen forwards. Drags move it between Normal and
 * Pulling while an arc grows with the pull. A drag-end past the 72-point threshold tells the
 * delegate and enters Loading, which spins the arc and holds the scroll inset open. The
 * finished-loading call resets the arc, spin and inset and returns to Normal. Entering Normal asks
 * the delegate for the last update and saves the formatted line in user defaults under a key built
 * from module and direction.
 */
#include "widgets/KWRefreshTableHeaderView.h"

#include "core/DateExtend.h"
#include "core/Theme.h"
#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/Layer.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QLocale>

#include <cmath>

namespace {

// The arc sweeps 320 degrees. Radius 11.5 plus half the 2-point stroke is 12.5, so the circle
// fills its 25-point layer.
constexpr double ArcStartDegrees = -70;
constexpr double FullArcEndDegrees = 250;
constexpr QPointF ArcCenter(12.5, 12.5);
constexpr double ArcRadius = 11.5;

} // namespace

KWRefreshTableHeaderView::KWRefreshTableHeaderView(const QRectF &frame, int direction, const QString &moduleId)
    : ui::View(frame)
    , m_pullDirection(direction)
{
    const double w = frame.width();
    const double h = frame.height();
    // A width of 320 puts the labels at x 128, the circle at 93 and the spinner at 103. A foot
    // view lays out from its top edge, where the content ends; a head view lays out from its
    // bottom edge.
    const double x = w / 5 * 2;

    setHidden(true);
    setAutoresizingMask(ui::FlexibleWidth);
    setBackgroundColor(Qt::transparent);

    m_lastUpdatedLabel = new ui::Label(direction == Foot ? QRectF(x, 28, w, 20) : QRectF(x, h - 30, w / 2, 20));
    m_lastUpdatedLabel->setFont(ui::Font::systemFont(9));
    m_lastUpdatedLabel->setTextColor(theme::tertiaryText());
    m_lastUpdatedLabel->setBackgroundColor(Qt::transparent);
    m_lastUpdatedLabel->setTextAlignment(ui::TextAlignment::Left);
    m_lastUpdatedLabel->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(m_lastUpdatedLabel);

    m_statusLabel = new ui::Label(direction == Foot ? QRectF(x, 10, w, 20) : QRectF(x, h - 48, w / 2, 20));
    m_statusLabel->setFont(ui::Font::boldSystemFont(11));
    m_statusLabel->setTextColor(theme::bodyText());
    m_statusLabel->setBackgroundColor(Qt::transparent);
    m_statusLabel->setTextAlignment(ui::TextAlignment::Left);
    m_statusLabel->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(m_statusLabel);

    m_circleLayer = new ui::ShapeLayer(direction == Foot ? QRectF(x - 35, 8, 25, 25) : QRectF(x - 35, h - 41, 25, 25));
    m_circleLayer->setFillColor(Qt::transparent);
    m_circleLayer->setStrokeColor(m_circleColor);
    m_circleLayer->setLineCap(Qt::RoundCap);
    m_circleLayer->setLineWidth(2);
    addSublayer(m_circleLayer);

    m_activityView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    m_activityView->setFrame(direction == Foot ? QRectF(x - 25, 18, 20, 20) : QRectF(x - 25, h - 38, 20, 20));
    addSubview(m_activityView);

    // This runs before the key is set, which is harmless: with no delegate yet,
    // refreshLastUpdatedDate blanks the line and returns before writing.
    setState(Normal);
    const QString prefix = moduleId.isEmpty() ? DefaultKeyPrefix : moduleId;
    m_lastLoadedKey = prefix + (direction == Foot ? QStringLiteral("BottomSuffix") : QStringLiteral("TopSuffix"));
}

KWRefreshTableHeaderView::~KWRefreshTableHeaderView()
{
    // Drops every keyed animation still registered for the circle layer.
    ui::KeyedAnimations::instance().removeAll(m_circleLayer);
}

KWRefreshTableHeaderDelegate *KWRefreshTableHeaderView::delegate() const
{
    return m_delegate;
}

void KWRefreshTableHeaderView::setDelegate(KWRefreshTableHeaderDelegate *delegate)
{
    m_delegate = delegate;
}

void KWRefreshTableHeaderView::setIsHorizontalTable(bool horizontal)
{
    m_isHorizontalTable = horizontal;
    m_statusLabel->setText(normalText());
}

void KWRefreshTableHeaderView::setCircleColor(const QColor &color)
{
    m_circleColor = color;
    m_circleLayer->setStrokeColor(color);
}

void KWRefreshTableHeaderView::setTopTextColor(const QColor &color)
{
    m_topTextColor = color;
    m_statusLabel->setTextColor(color);
    m_lastUpdatedLabel->setTextColor(color);
}

void KWRefreshTableHeaderView::setBottomTextColor(const QColor &color)
{
    m_bottomTextColor = color;
    m_statusLabel->setTextColor(color);
    m_lastUpdatedLabel->setTextColor(color);
}

void KWRefreshTableHeaderView::setRefreshViewGapToBottom(double gap)
{
    m_gapToBottom = gap;
    const double w = frame().width();
    const double h = frame().height();
    const double x = w / 5 * 2;
    // Uses the head layout whatever the direction. h 480 and gap 10 put the status line at 422 and
    // the last-updated line at 440.
    m_lastUpdatedLabel->setFrame(QRectF(x, h - 30 - gap, w / 2, 20));
    m_statusLabel->setFrame(QRectF(x, h - 48 - gap, w / 2, 20));
    m_circleLayer->setFrame(QRectF(x - 35, h - 46 - gap, 25, 25));
    m_activityView->setFrame(QRectF(x - 25, h - 38 - gap, 20, 20));
}

QString KWRefreshTableHeaderView::normalText() const
{
    if (m_pullDirection == Foot)
        return m_isHorizontalTable ? QStringLiteral("上拉即可加载更多...") : QStringLiteral("左拉即可加载更多...");
    return m_isHorizontalTable ? QStringLiteral("下拉即可刷新...") : QStringLiteral("右拉即可刷新...");
}

void KWRefreshTableHeaderView::setState(State state)
{
    switch (state) {
    case Pulling:
        m_statusLabel->setText(QStringLiteral("释放即可更新..."));
        break;
    case Normal:
        m_statusLabel->setText(normalText());
        // Only a head view hides on Normal.
        if (m_pullDirection != Foot)
            setHidden(true);
        m_activityView->stopAnimating();
        refreshLastUpdatedDate();
        break;
    case Loading:
        m_statusLabel->setText(QStringLiteral("加载中..."));
        // Both directions spin the arc; only a foot view also runs the activity indicator.
        startRotation();
        if (m_pullDirection == Foot)
            m_activityView->startAnimating();
        break;
    }
    m_state = state;
}

QString KWRefreshTableHeaderView::lastUpdatedText(const QDateTime &date, const QDateTime &now)
{
    // The time is printed in the scheduler's zone, but the same-day test compares the unconverted
    // dates. The C locale keeps the format fixed. On the same day the line reads "最后更新:   今天
    // 09:05"; otherwise MM-dd precedes the time.
    const QTimeZone zone = platform::Scheduler::instance().timeZone();
    const QDateTime local = date.toTimeZone(zone);
    const bool sameDay = DateExtend::isSameDayWithDate(date, now);
    const QString formatted = QLocale::c().toString(local, sameDay ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
    const QString timePart = sameDay ? QStringLiteral("今天 %1").arg(formatted) : formatted;
    return QStringLiteral("最后更新:   %1").arg(timePart);
}

void KWRefreshTableHeaderView::refreshLastUpdatedDate()
{
    KWRefreshTableHeaderDelegate *d = delegate();
    const std::optional<QDateTime> date = d ? d->refreshTableHeaderDataSourceLastUpdated(this) : std::nullopt;
    // No delegate or no answer blanks the line and stores nothing.
    if (!date) {
        m_lastUpdatedLabel->setText(QString());
        return;
    }
    const QString text = lastUpdatedText(*date, platform::Scheduler::instance().currentDateTime());
    m_lastUpdatedLabel->setText(text);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(m_lastLoadedKey, text);
    // Written at once so refreshLastUpdatedDateFromLocal, in any view with this key, finds the
    // line.
    defaults.synchronize();
}

void KWRefreshTableHeaderView::refreshLastUpdatedDateFromLocal()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // A stored line wins. The delegate is asked only when none is stored, and its answer is then
    // stored too.
    if (defaults.hasStoredValue(m_lastLoadedKey))
        m_lastUpdatedLabel->setText(defaults.stringForKey(m_lastLoadedKey));
    else
        refreshLastUpdatedDate();
}

bool KWRefreshTableHeaderView::delegateIsLoading()
{
    KWRefreshTableHeaderDelegate *d = delegate();
    if (!d)
        return false;
    return d->refreshTableHeaderDataSourceIsLoading(this).value_or(false);
}

void KWRefreshTableHeaderView::setRefreshImageViewWith(double offsetY)
{
    const float a = std::fabs(static_cast<float>(offsetY));
    // Within the threshold in Normal, the arc end is a·40/9 − 70: a pull of 0 gives −70 (no
    // sweep), 36 gives 90, and 72 gives the full 250.
    if (a <= 72.0f && m_state == Normal) {
        const float end = a * (40.0f / 9.0f) - 70.0f;
        m_circleLayer->setPath(ui::ShapeLayer::arcPath(ArcCenter, ArcRadius, ArcStartDegrees, end));
        m_arcEndDegrees = end;
        return;
    }
    if (m_rotating)
        return;
    // Past the threshold the layer turns 5 degrees per extra point, so a pull of 90 turns it 90
    // degrees. In Pulling under 72 points the angle comes out negative.
    const float beyond = a - 72.0f;
    m_rotationDegrees = beyond * 5;
    m_circleLayer->setLayerTransform(QTransform().rotate(m_rotationDegrees));
}

void KWRefreshTableHeaderView::refreshScrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (!scrollView)
        return;
    const double y = scrollView->contentOffset().y();
    if (y < 0)
        setRefreshImageViewWith(y);

    if (m_state == Loading) {
        if (m_pullDirection == Foot) {
            scrollView->setContentInset(ui::EdgeInsets(0, 0, Threshold, 0));
        } else {
            // Holds the top inset at the pull distance clamped to 0..60. An offset of −100 gives
            // 60, and scrolling down to 20 gives 0.
            const double m = std::min(std::max(-y, 0.0), LoadingInsetLimit);
            scrollView->setContentInset(ui::EdgeInsets(m, 0, 0, 0));
        }
        return;
    }
    // Momentum after release changes no state.
    if (!scrollView->isDragging())
        return;

    const bool loading = delegateIsLoading();
    if (m_pullDirection == Foot) {
        // Frame 480, content 1000 and offset 600 give a visible bottom of 1080, which is past
        // 1072, so Normal becomes Pulling.
        const double bottom = y + scrollView->frame().height();
        const double contentHeight = scrollView->contentSize().height();
        if (m_state == Pulling && bottom < contentHeight + Threshold && y > 0 && !loading)
            setState(Normal);
        else if (m_state == Normal && bottom > contentHeight + Threshold && !loading)
            setState(Pulling);
    } else {
        setHidden(false);
        if (m_state == Pulling && y > -Threshold && y < 0 && !loading)
            setState(Normal);
        else if (m_state == Normal && y < -Threshold && !loading)
            setState(Pulling);
    }
    // Outside Loading, a top inset left over from an earlier load is cleared.
    if (scrollView->contentInset().top != 0)
        scrollView->setContentInset(ui::EdgeInsets());
}

void KWRefreshTableHeaderView::refreshScrollViewDidEndDragging(ui::ScrollView *scrollView)
{
    if (!scrollView)
        return;
    const bool loading = delegateIsLoading();
    const double y = scrollView->contentOffset().y();
    const bool triggered = m_pullDirection == Foot
        ? y + scrollView->frame().height() > scrollView->contentSize().height() + Threshold
        : y <= -Threshold;
    if (!triggered || loading)
        return;

    // The delegate callback may destroy the scroll view, so it is watched across the call.
    QPointer<ui::ScrollView> guard(scrollView);
    if (KWRefreshTableHeaderDelegate *d = delegate())
        d->refreshTableHeaderDidTriggerRefresh(this);
    // Loading starts after the delegate is told. The inset then opens by 72 points on the pulled
    // side over 0.2 seconds.
    setState(Loading);
    if (!guard)
        return;
    const ui::EdgeInsets inset = m_pullDirection == Foot ? ui::EdgeInsets(0, 0, Threshold, 0)
                                                         : ui::EdgeInsets(Threshold, 0, 0, 0);
    ui::animate(0.2, [guard, inset] {
        if (guard)
            guard->setContentInset(inset);
    });
}

void KWRefreshTableHeaderView::refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView)
{
    m_circleLayer->setPath(QPainterPath());
    m_arcEndDegrees = 0;
    // A null scroll view skips only the inset reset.
    if (scrollView) {
        QPointer<ui::ScrollView> guard(scrollView);
        ui::animate(0.3, [guard] {
            if (guard)
                guard->setContentInset(ui::EdgeInsets());
        });
    }
    m_circleLayer->setLayerTransform(QTransform());
    m_rotationDegrees = 0;
    stopRotation();
    // Normal comes last, so the head view hides and the last-update line is re-read after the spin
    // stops.
    setState(Normal);
}

void KWRefreshTableHeaderView::startRotation()
{
    m_rotating = true;
    m_circleLayer->setPath(ui::ShapeLayer::arcPath(ArcCenter, ArcRadius, ArcStartDegrees, FullArcEndDegrees));
    m_arcEndDegrees = FullArcEndDegrees;
    // Repeats 100000 times under RotationAnimationKey; stopRotation removes it by that key, and
    // until then setRefreshImageViewWith leaves the transform alone.
    ui::LayerAnimation spin(QStringLiteral("transform.rotation.z"), 0, 360, 1);
    spin.setRepeatCount(100000);
    m_circleLayer->addAnimation(RotationAnimationKey, spin);
}

void KWRefreshTableHeaderView::stopRotation()
{
    m_circleLayer->removeAnimation(RotationAnimationKey);
    m_rotating = false;
}
