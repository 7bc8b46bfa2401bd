/*
 * Shows a progress box: a full-size, initially hidden and transparent view with a centred dark
 * box. The box holds an optional top item (an activity indicator, a custom view or a thin progress
 * bar) above a label and a wrapping details label. Every setter lays out again at once, and
 * layoutSubviews sizes and centres the box around what is present. show() fades the HUD in. hide()
 * fades it out and then calls done(), which hides it, optionally removes and deletes it, and runs
 * `completion`. The static helpers create and attach a HUD, find the frontmost one under a view,
 * and hide it.
 */
#include "platform/overlays/HUD.h"

#include "platform/controls/ProgressView.h"

#include <algorithm>

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

namespace ui {

namespace {
constexpr double FadeDuration = 0.3;
constexpr qreal Padding = 4;
}

// Starts with the bounds of `view`, or an empty frame when view is null.
HUD::HUD(View *view) : View(view ? view->bounds() : QRectF())
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_box = new View();
    m_box->setBackgroundColor(QColor(0, 0, 0, 204));
    m_box->setCornerRadius(10);
    m_box->setUserInteractionEnabled(false);
    addSubview(m_box);
    m_indicator = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_box->addSubview(m_indicator);
    m_label = new Label();
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(TextAlignment::Center);
    m_box->addSubview(m_label);
    m_detailsLabel = new Label();
    m_detailsLabel->setFont(Font::boldSystemFont(12));
    m_detailsLabel->setTextColor(Qt::white);
    m_detailsLabel->setTextAlignment(TextAlignment::Center);
    m_detailsLabel->setNumberOfLines(0);
    m_box->addSubview(m_detailsLabel);
    setAlpha(0);
    setHidden(true);
}

HUD::~HUD()
{
    // Cancels any delayed hide still pending.
    m_hideTimer.cancel();
}

HUD *HUD::showHUDAddedTo(View *view, bool animated)
{
    auto *hud = new HUD(view);
    // Marked to remove and delete itself once hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

HUD *HUD::HUDForView(View *view)
{
    const QList<View *> subviews = view->subviews();
    // Searches from the last subview back, so the frontmost HUD is found first.
    for (auto it = subviews.crbegin(); it != subviews.crend(); ++it) {
        if (auto *hud = qobject_cast<HUD *>(*it))
            return hud;
    }
    return nullptr;
}

bool HUD::hideHUDForView(View *view, bool animated)
{
    HUD *hud = HUDForView(view);
    if (!hud)
        return false;
    // Forces removal on hide even for a HUD made without showHUDAddedTo.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void HUD::setMode(Mode mode)
{
    m_mode = mode;
    setNeedsLayout();
    layoutSubviews();
}

QString HUD::labelText() const { return m_label->text(); }

void HUD::setLabelText(const QString &text)
{
    m_label->setText(text);
    layoutSubviews();
}

QString HUD::detailsLabelText() const { return m_detailsLabel->text(); }

void HUD::setDetailsLabelText(const QString &text)
{
    m_detailsLabel->setText(text);
    layoutSubviews();
}

void HUD::setMargin(qreal margin)
{
    m_margin = margin;
    layoutSubviews();
}

void HUD::setYOffset(qreal offset)
{
    m_yOffset = offset;
    layoutSubviews();
}

void HUD::setCustomView(View *view)
{
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = view;
    if (view)
        m_box->addSubview(view);
    layoutSubviews();
}

void HUD::setProgress(float progress)
{
    // For example 1.4 is stored as 1. The value is kept even without a bar, so a bar created later
    // starts at it.
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    if (m_progressBar)
        m_progressBar->setProgress(m_progress);
}

View *HUD::progressBar() const
{
    return m_progressBar;
}

void HUD::layoutSubviews()
{
    if (View *parent = superview(); parent && m_fillsSuperview)
        setFrame(parent->bounds());
    // The progress bar is made on the first Determinate layout and then kept, hidden in other
    // modes.
    if (m_mode == Mode::Determinate && !m_progressBar) {
        m_progressBar = new ProgressView(QRectF(0, 0, 37, 2));
        m_progressBar->setProgressTintColor(Qt::white);
        m_progressBar->setProgress(m_progress);
        m_box->addSubview(m_progressBar);
    }
    if (m_progressBar)
        m_progressBar->setHidden(m_mode != Mode::Determinate);
    const qreal maxWidth = width() - 4 * m_margin;
    View *top = nullptr;
    if (m_mode == Mode::Indeterminate)
        top = m_indicator;
    else if (m_mode == Mode::CustomView)
        top = m_customView;
    m_indicator->setHidden(m_mode != Mode::Indeterminate);
    // The spinner runs only while the HUD is showing, which is why show() sets m_showing before
    // laying out.
    if (m_mode == Mode::Indeterminate && m_showing)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    const QSizeF topSize = top ? top->frame().size() : QSizeF();
    const QSizeF labelSize = m_label->text().isEmpty()
        ? QSizeF()
        : m_label->sizeThatFits(QSizeF()).boundedTo(QSizeF(maxWidth, 1e6));
    const QSizeF detailsSize = m_detailsLabel->text().isEmpty()
        ? QSizeF()
        : m_detailsLabel->sizeThatFits(QSizeF(maxWidth, 0));
    qreal contentWidth = std::max({ topSize.width(), labelSize.width(), detailsSize.width() });
    qreal contentHeight = topSize.height() + labelSize.height() + detailsSize.height();
    // Padding is added only between items that are present. Example: margin 20, a 37×37 top view
    // and an 80×20 label give content 80×61 (37 + 20 + 4) and a 120×101 box, centred and moved
    // down by m_yOffset.
    if (!topSize.isEmpty() && !labelSize.isEmpty())
        contentHeight += Padding;
    if (!detailsSize.isEmpty() && (!labelSize.isEmpty() || !topSize.isEmpty()))
        contentHeight += Padding;
    const QSizeF boxSize(contentWidth + 2 * m_margin, contentHeight + 2 * m_margin);
    const QRectF boxRect(bounds().x() + (width() - boxSize.width()) / 2,
                         bounds().y() + (height() - boxSize.height()) / 2 + m_yOffset, boxSize.width(),
                         boxSize.height());
    m_box->setFrame(boxRect);
    qreal y = m_margin;
    if (top) {
        top->setFrame(QRectF((boxSize.width() - topSize.width()) / 2, y, topSize.width(), topSize.height()));
        y += topSize.height() + (labelSize.isEmpty() && detailsSize.isEmpty() ? 0 : Padding);
    }
    m_label->setFrame(QRectF((boxSize.width() - labelSize.width()) / 2, y, labelSize.width(), labelSize.height()));
    y += labelSize.height() + (labelSize.isEmpty() || detailsSize.isEmpty() ? 0 : Padding);
    m_detailsLabel->setFrame(
        QRectF((boxSize.width() - detailsSize.width()) / 2, y, detailsSize.width(), detailsSize.height()));
    if (m_mode == Mode::Determinate && m_progressBar) {
        // Under the label (or alone in the box), as wide as the box's content.
        const qreal barWidth = std::max<qreal>(37, contentWidth);
        const qreal barY = y + detailsSize.height() + (labelSize.isEmpty() && detailsSize.isEmpty() ? 0 : 4);
        m_progressBar->setFrame(QRectF((boxSize.width() - barWidth) / 2, barY, barWidth, 2));
        // When nothing else is in the box, the content is 0 high and the bar sits at y = margin.
        // The box then grows by the bar's 2 so that a margin stays below it.
        if (barY + 2 + m_margin > boxSize.height()) {
            QRectF box = m_box->frame();
            box.setHeight(barY + 2 + m_margin);
            m_box->setFrame(box);
        }
    }
}

void HUD::show(bool animated)
{
    // Cancels a pending delayed hide, so a show() after hide(animated, delay) keeps the HUD up.
    m_hideTimer.cancel();
    m_showing = true;
    setHidden(false);
    if (View *parent = superview())
        parent->bringSubviewToFront(this);
    layoutSubviews();
    if (animated)
        animate(FadeDuration, [this] { setAlpha(1); });
    else
        performWithoutAnimation([this] { setAlpha(1); });
}

void HUD::hide(bool animated)
{
    m_hideTimer.cancel();
    if (!m_showing)
        return;
    m_showing = false;
    m_indicator->stopAnimating();
    if (!animated) {
        performWithoutAnimation([this] { setAlpha(0); });
        done();
        return;
    }
    // If show() runs during the fade, m_showing is true again and the finished fade leaves the HUD
    // in place.
    animate(FadeDuration, [this] { setAlpha(0); }, platform::guard(this, [this](bool) {
        // Shown again while fading out: stay.
        if (!m_showing)
            done();
    }));
}

void HUD::hide(bool animated, double delay)
{
    m_hideTimer.cancel();
    // Replaces any earlier delayed hide, so only the latest delay counts.
    m_hideTimer = platform::Scheduler::instance().after(delay, platform::guard(this, [this, animated] { hide(animated); }));
}

void HUD::done()
{
    setHidden(true);
    // Copied before the HUD can be deleted. The HUD is removed from its superview first, but its
    // deletion is posted, so the completion runs while the HUD still exists.
    std::function<void()> callback = completion;
    QPointer<HUD> self(this);
    if (m_removeOnHide) {
        removeFromSuperview();
        platform::Scheduler::instance().post([self] { delete self.data(); });
    }
    if (callback)
        callback();
}

} // namespace ui
