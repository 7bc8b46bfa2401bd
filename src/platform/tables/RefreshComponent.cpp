/*
 * Implements the shared machinery of the refresh header and footer: a centred status label with a
 * spinner, a drawn arrow, the state with its per-state titles, and the link to the scroll view
 * that is its superview. didMoveToSuperview() attaches the component as an observer of that scroll
 * view. setState() updates the look, then calls the subclass hook stateChanged(), then
 * onStateChanged. The subclasses drive the state from scroll notifications.
 */
#include "platform/tables/RefreshComponent.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace ui {

namespace {

const QColor kTextColor(0x66, 0x66, 0x66);
constexpr qreal kSpinnerOffset = 80; // from the centre to the spinner and the arrow

} // namespace

RefreshComponent::RefreshComponent(double height, Callback callback)
    : View(QRectF(0, 0, 320, height))
    , m_refreshingCallback(std::move(callback))
{
    // It starts 320 wide; attach() then takes the scroll view's width.
    setAutoresizingMask(FlexibleWidth);
    setBackgroundColor(Qt::transparent);
    m_stateLabel = new Label(QRectF(0, 0, 320, height));
    m_stateLabel->setFont(QFont(QString(), 14, QFont::Bold));
    m_stateLabel->setTextColor(kTextColor);
    m_stateLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_stateLabel);
    m_activity = new ActivityIndicator(ActivityIndicator::Style::Gray);
    m_activity->setHidesWhenStopped(true);
    addSubview(m_activity);
}

RefreshComponent::~RefreshComponent()
{
    // m_scrollView is a QPointer, so a scroll view destroyed first reads as null here and is left
    // alone.
    if (m_scrollView)
        m_scrollView->removeObserver(this);
}

QString RefreshComponent::title(RefreshState state) const
{
    const auto it = m_titles.find(state);
    // A state with no title gives an empty string, which clears the label.
    return it == m_titles.end() ? QString() : it->second;
}

void RefreshComponent::setTitle(const QString &title, RefreshState state)
{
    m_titles[state] = title;
    // Only the title being shown needs applying now; other titles are picked up when setState()
    // reaches their state.
    if (state == m_state)
        applyStateLook();
}

void RefreshComponent::setState(RefreshState state)
{
    // Repeating the current state returns here, so stateChanged() and onStateChanged only ever see
    // real transitions.
    if (state == m_state)
        return;
    const RefreshState old = m_state;
    m_state = state;
    // The look is applied before the hooks run, and stateChanged() gets the old state so
    // subclasses can tell which transition happened.
    applyStateLook();
    stateChanged(old);
    if (onStateChanged)
        onStateChanged(state);
}

void RefreshComponent::applyStateLook()
{
    m_stateLabel->setText(title(m_state));
    // The spinner runs only while Refreshing; stopping also hides it, since the constructor set
    // hidesWhenStopped.
    if (m_state == RefreshState::Refreshing)
        m_activity->startAnimating();
    else
        m_activity->stopAnimating();
    setNeedsDisplay();
}

void RefreshComponent::setArrowRotation(double degrees)
{
    if (degrees == m_arrowRotation)
        return;
    m_arrowRotation = degrees;
    setNeedsDisplay();
}

void RefreshComponent::executeRefreshingCallback()
{
    if (m_refreshingCallback)
        m_refreshingCallback();
}

void RefreshComponent::executeEndRefreshingCallback()
{
    if (m_endRefreshingCallback)
        m_endRefreshingCallback();
}

void RefreshComponent::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // qobject_cast gives null when the new superview is not a ScrollView or when the component is
    // removed; in that case it only detaches.
    auto *scroll = qobject_cast<ScrollView *>(superview());
    // Being re-added to the same scroll view keeps the current registration instead of running the
    // detach and attach hooks again.
    if (scroll == m_scrollView)
        return;
    // The old scroll view is let go first, so the subclass undoes its changes there before it
    // watches a new one.
    detach();
    if (scroll)
        attach(scroll);
}

void RefreshComponent::attach(ScrollView *scrollView)
{
    m_scrollView = scrollView;
    setFrame(QRectF(frame().x(), frame().y(), scrollView->width(), height()));
    // Vertical bounce lets content shorter than the view still be pulled.
    scrollView->setAlwaysBounceVertical(true);
    scrollView->addObserver(this);
    // The hook runs after m_scrollView is set and the observer is added, so subclasses can use
    // scrollView() inside it.
    attachedToScrollView();
}

void RefreshComponent::detach()
{
    if (!m_scrollView)
        return;
    // The hook runs while scrollView() still returns the old view, so a subclass can take back
    // what it changed.
    detachingFromScrollView();
    m_scrollView->removeObserver(this);
    m_scrollView = nullptr;
}

void RefreshComponent::layoutSubviews()
{
    layoutContent();
}

void RefreshComponent::layoutContent()
{
    m_stateLabel->setFrame(QRectF(0, 0, width(), height()));
    const QSizeF spinner = m_activity->size();
    // The spinner is centred vertically, with its centre kSpinnerOffset left of the middle; for
    // example, width 320 and a 20-wide spinner give x = 160 - 80 - 10 = 70.
    m_activity->setFrame(QRectF(width() / 2 - kSpinnerOffset - spinner.width() / 2,
                                (height() - spinner.height()) / 2, spinner.width(), spinner.height()));
}

void RefreshComponent::draw(QPainter *painter, const QRectF &rect)
{
    View::draw(painter, rect);
    // No arrow is drawn while refreshing, where the spinner shows instead, or with no more data.
    if (!m_showsArrow || m_state == RefreshState::Refreshing || m_state == RefreshState::NoMoreData)
        return;
    // A simple arrow: a shaft with a head, pointing down (rotated to point up when pulling).
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The origin moves to the arrow's centre so rotate() turns it about that point; 180 degrees
    // makes it point up.
    painter->translate(rect.left() + rect.width() / 2 - kSpinnerOffset, rect.top() + rect.height() / 2);
    painter->rotate(m_arrowRotation);
    QPen pen(kTextColor, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    QPainterPath path;
    // The shaft runs from 11 above the centre to 11 below, and the head sits at the lower end.
    path.moveTo(0, -11);
    path.lineTo(0, 11);
    path.moveTo(-6, 5);
    path.lineTo(0, 11);
    path.lineTo(6, 5);
    painter->drawPath(path);
    painter->restore();
}

} // namespace ui
