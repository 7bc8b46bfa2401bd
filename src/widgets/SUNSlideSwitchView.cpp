/*
 * Builds a tab bar over horizontally paged views: a scrolling strip of title buttons sits above a
 * paging scroll view that holds one page per tab. buildUI asks the delegate for the pages, keeps
 * only tables and grids, makes one button per kept page and tells the delegate which tab is
 * selected. layoutSubviews then places the pages side by side and scrolls both views to that tab.
 * A tap on a button or the end of a swipe leads to selectNameButton, which animates the marker
 * under the selected title, pages to the tab when a tap started it, and reports the tab. The
 * selection is stored as its button's tag (FirstButtonTag plus the tab index), which layout,
 * selection and the marker all read.
 */
#include "widgets/SUNSlideSwitchView.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/TMQuiltView.h"
#include "platform/views/Animation.h"
#include "platform/controls/Button.h"
#include "platform/text/Font.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/images/Image.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The strip sits under the status bar and a 44-point top bar.
constexpr double StripTop = 64;

} // namespace

SUNSlideSwitchView::SUNSlideSwitchView(const QRectF &frame)
    : ui::View(frame)
{
    // The strip's height is m_columnHeight, still 0 here; setColumnHeight gives the strip and its
    // line their real frames.
    const double w = frame.width();
    m_topScrollView = new ui::ScrollView(QRectF(0, StripTop, w, m_columnHeight));
    m_topScrollView->setBackgroundColor(Qt::transparent);
    m_topScrollView->setPagingEnabled(false);
    m_topScrollView->setShowsHorizontalScrollIndicator(false);
    m_topScrollView->setShowsVerticalScrollIndicator(false);
    m_topScrollView->setAutoresizingMask(ui::FlexibleWidth);
    m_topScrollView->setAlpha(0.95);
    // Both scroll views have this view as their delegate, so each delegate method first checks
    // which one is calling.
    m_topScrollView->setDelegate(this);
    addSubview(m_topScrollView);

    m_topLine = new ui::View(QRectF(0, m_columnHeight - 0.5, w, 0.5));
    QColor line(Qt::black);
    line.setAlphaF(0.1f);
    m_topLine->setBackgroundColor(line);
    addSubview(m_topLine);

    m_rootScrollView = new ui::ScrollView(QRectF(0, 0, w, frame.height()));
    m_rootScrollView->setDelegate(this);
    m_rootScrollView->setPagingEnabled(true);
    m_rootScrollView->setUserInteractionEnabled(true);
    m_rootScrollView->setBounces(false);
    m_rootScrollView->setShowsHorizontalScrollIndicator(false);
    m_rootScrollView->setShowsVerticalScrollIndicator(false);
    m_rootScrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleBottomMargin);
    // Every pan of the pages also goes to scrollHandlePan, which reports drags past the first or
    // last page.
    m_rootScrollView->panGestureRecognizer()->addAction([this](ui::GestureRecognizer &pan) { scrollHandlePan(pan); });
    // Placed below the strip, so the titles draw over the top of the pages.
    insertSubviewBelow(m_rootScrollView, m_topScrollView);
}

// The two scroll views hold this view weakly as their delegate: it is forgotten before they go.
SUNSlideSwitchView::~SUNSlideSwitchView() = default;

// Only the strip and its line are resized; buttons and marker keep the height they were built
// with, so set the height before buildUI.
void SUNSlideSwitchView::setColumnHeight(double height)
{
    m_columnHeight = height;
    const double w = frame().width();
    m_topScrollView->setFrame(QRectF(0, StripTop, w, height));
    m_topLine->setFrame(QRectF(0, StripTop + height - 0.5, w, 0.5));
}

ui::View *SUNSlideSwitchView::markerView() const
{
    return m_shadowImageView;
}

ui::Button *SUNSlideSwitchView::buttonForTab(int index) const
{
    // Tab index i is the button tagged FirstButtonTag + i; nullptr when there is no such button,
    // as before buildUI.
    return qobject_cast<ui::Button *>(m_topScrollView->viewWithTag(FirstButtonTag + index));
}

namespace {

// The tab title a page supplies; a null text for a view that cannot be a page.
QString pageTitle(const ui::View *page)
{
    if (const auto *table = qobject_cast<const KWCoveredTableView *>(page))
        return table->title().isNull() ? QStringLiteral("") : table->title();
    if (const auto *grid = qobject_cast<const TMQuiltView *>(page))
        return grid->titleStr().isNull() ? QStringLiteral("") : grid->titleStr();
    return QString();
}

} // namespace

void SUNSlideSwitchView::buildUI()
{
    // Only the previous pages are taken off; any other subview of the page scroller stays.
    for (ui::View *page : m_rootScrollView->subviews()) {
        if (m_viewArray.contains(page))
            page->removeFromSuperview();
    }
    m_viewArray.clear();

    const unsigned count = m_delegate ? m_delegate->numberOfTab(this) : 0;
    for (unsigned i = 0; i < count; ++i) {
        ui::View *page = m_delegate->slideSwitchViewViewOfTab(this, i);
        // Only tables and grids carry a tab title; anything else is left out.
        if (pageTitle(page).isNull())
            continue;
        // Tab indexes count the kept pages only, so they equal the delegate's indexes only when no
        // page is left out.
        m_viewArray.append(page);
        m_rootScrollView->addSubview(page);
    }
    // A rebuild keeps the selected tab; with fewer pages now it falls back to the last one.
    if (!m_viewArray.isEmpty())
        m_userSelectedChannelID = std::clamp<qint64>(m_userSelectedChannelID, FirstButtonTag,
                                                     FirstButtonTag + m_viewArray.size() - 1);
    // The buttons read the clamped tag to mark the selected one, so the clamp comes first; for
    // example tag 104 with three pages becomes 102.
    createNameButtons();
    if (m_delegate)
        m_delegate->slideSwitchViewDidselectTab(this, static_cast<unsigned>(m_userSelectedChannelID - FirstButtonTag));
    // Until now layoutSubviews did nothing; the layout asked for here places the pages and scrolls
    // to the selected tab.
    m_built = true;
    setNeedsLayout();
}

void SUNSlideSwitchView::createNameButtons()
{
    // Everything on the strip goes except its scroll indicators, the previous marker included,
    // which is made again just below.
    for (ui::View *view : m_topScrollView->subviews()) {
        if (m_topScrollView->isScrollIndicator(view))
            continue;
        view->removeFromSuperview();
        view->deleteLater();
    }

    m_shadowImageView = new ui::ImageView;
    m_shadowImageView->setImage(ui::Image::fromColor(shadowImageColor, QSizeF(1, 2)));
    m_topScrollView->addSubview(m_shadowImageView);

    // An even layout sets itemMargin itself, overriding what the owner set.
    if (averageLayout)
        itemMargin = shadowImagePosition == Underline ? 0 : 8;

    const QFont font = ui::Font::systemFont(itemTextSize);
    const double stripWidth = m_topScrollView->frame().width();
    const int pageCount = static_cast<int>(m_viewArray.size());
    double x = itemMargin;
    double total = itemMargin;
    for (int i = 0; i < pageCount; ++i) {
        const QString title = pageTitle(m_viewArray.at(i));
        double w = std::min(ui::Label::measure(title, font, stripWidth, 1).width(), stripWidth);
        // Even layout gives every button the same share; for example a 320-wide view, 4 pages and
        // margin 8 give (320 - 64) / 4 = 64 each.
        if (averageLayout)
            w = (frame().width() - 2 * itemMargin * pageCount) / pageCount;

        auto *button = new ui::Button;
        button->setFrame(QRectF(x, 0, w, m_columnHeight));
        button->setTag(FirstButtonTag + i);
        button->setTitle(title, ui::ControlStateNormal);
        button->titleLabel()->setFont(font);
        button->setTitleColor(tabItemNormalColor, ui::ControlStateNormal);
        button->setTitleColor(tabItemSelectedColor, ui::ControlStateSelected);
        // The handler checks the guard, so it never passes on a button that has been deleted.
        QPointer<ui::Button> guard(button);
        button->onTouchUpInside = [this, guard] {
            if (guard)
                selectNameButton(guard);
        };
        m_topScrollView->addSubview(button);
        // The selected tab's button gets the marker at once, without animation.
        if (FirstButtonTag + i == m_userSelectedChannelID) {
            placeMarker(button);
            button->setSelected(true);
        }
        // Each button takes its width plus itemMargin on each side.
        x += w + 2 * itemMargin;
        total += w + 2 * itemMargin;
    }
    m_topScrollView->setContentSize(QSizeF(total, m_columnHeight));
    const QRectF line = m_topLine->frame();
    // The line spans at least the whole view, even when the titles are narrower.
    m_topLine->setFrame(QRectF(line.x(), line.y(), std::max(total, frame().width()), line.height()));
}

void SUNSlideSwitchView::placeMarker(ui::Button *button)
{
    const QRectF b = button->frame();
    // Any value other than the three leaves the marker's frame as it was.
    switch (shadowImagePosition) {
    case NoShadow:
        m_shadowImageView->setFrame(QRectF());
        break;
    case Underline:
        // Underline is 2 high on the strip's bottom edge, widened by itemMargin on both sides; a
        // button at x 20, 60 wide, with margin 8 gives x 12 and width 76.
        m_shadowImageView->setFrame(QRectF(b.x() - itemMargin, m_columnHeight - 2, b.width() + 2 * itemMargin, 2));
        break;
    case Block:
        // Block is centred vertically and 3 wider than the button on each side.
        m_shadowImageView->setFrame(QRectF(b.x() - 3, (m_columnHeight - shadowImageHeight) / 2, b.width() + 6, shadowImageHeight));
        m_shadowImageView->setClipsToBounds(true);
        m_shadowImageView->setCornerRadius(1.5);
        break;
    default:
        break;
    }
}

void SUNSlideSwitchView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // Before the first buildUI there are no pages to place.
    if (!m_built)
        return;
    const double w = frame().width();
    const QSizeF pages = m_rootScrollView->frame().size();
    // One view width per page; 3 pages in a 320-wide view give 960.
    m_rootScrollView->setContentSize(QSizeF(w * m_viewArray.size(), 0));
    for (int i = 0; i < m_viewArray.size(); ++i)
        m_viewArray.at(i)->setFrame(QRectF(i * pages.width(), 0, pages.width(), pages.height()));
    // Jumps without animation to the selected tab, so a resize or rebuild keeps the page that was
    // shown.
    m_rootScrollView->setContentOffset(QPointF((m_userSelectedChannelID - FirstButtonTag) * w, 0), false);
    if (ui::Button *selected = qobject_cast<ui::Button *>(m_topScrollView->viewWithTag(m_userSelectedChannelID)))
        adjustScrollViewContentX(selected);
}

void SUNSlideSwitchView::selectNameButton(ui::Button *button)
{
    // Taps and swipes that land while the marker moves are dropped.
    if (m_inAnimation || !button)
        return;
    adjustScrollViewContentX(button);
    if (button->tag() != m_userSelectedChannelID) {
        if (auto *old = qobject_cast<ui::Button *>(m_topScrollView->viewWithTag(m_userSelectedChannelID)))
            old->setSelected(false);
        m_userSelectedChannelID = button->tag();
    }
    // Already selected (a second tap, or a swipe back to the same tab): no animation and no
    // report, and the swipe flag is cleared.
    if (button->isSelected()) {
        m_fromPages = false;
        return;
    }
    button->setSelected(true);
    m_inAnimation = true;
    // The pages are locked while the marker moves, so no swipe starts a second selection.
    m_rootScrollView->setUserInteractionEnabled(false);
    QPointer<ui::Button> target(button);
    ui::animate(MarkerAnimationDuration, [this, button] { placeMarker(button); }, platform::guard(this, [this, target](bool finished) {
        m_rootScrollView->setUserInteractionEnabled(true);
        m_inAnimation = false;
        // An interrupted animation neither pages nor reports the tab.
        if (!finished)
            return;
        // A tap pages to its tab here; after a swipe the pages are already there.
        if (!m_fromPages && target)
            m_rootScrollView->setContentOffset(QPointF((target->tag() - FirstButtonTag) * frame().width(), 0), true);
        m_fromPages = false;
        if (m_delegate)
            m_delegate->slideSwitchViewDidselectTab(this, static_cast<unsigned>(m_userSelectedChannelID - FirstButtonTag));
    }));
}

void SUNSlideSwitchView::adjustScrollViewContentX(ui::Button *button)
{
    const QRectF b = button->frame();
    const double stripX = m_topScrollView->contentOffset().x();
    // d is the button's left edge measured from the strip's visible left edge.
    const double d = b.x() - stripX;
    // When the button plus one margin would pass the right edge, the strip scrolls it in; with
    // width 320, a button at 400 that is 60 wide, margin 8 and offset 0: 400 > 252, so the offset
    // becomes 148 and the button ends 8 short of the edge.
    if (d > frame().width() - (itemMargin + b.width()))
        m_topScrollView->setContentOffset(QPointF(b.x() - (m_topScrollView->frame().width() - (itemMargin + b.width())), 0), true);
    // Then a button less than one margin from the left edge is scrolled to sit one margin in.
    if (itemMargin > b.x() - m_topScrollView->contentOffset().x())
        m_topScrollView->setContentOffset(QPointF(b.x() - itemMargin, 0), true);
}

void SUNSlideSwitchView::scrollViewWillBeginDragging(ui::ScrollView &scrollView)
{
    if (&scrollView == m_rootScrollView)
        m_userContentOffsetX = scrollView.contentOffset().x();
}

void SUNSlideSwitchView::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    // A zero width would divide by zero below.
    if (&scrollView != m_rootScrollView || frame().width() <= 0)
        return;
    // Marks the selection as coming from the pages, so selectNameButton does not page again.
    m_fromPages = true;
    // Rounds down: an offset of 639.6 in a 320-wide view gives trunc(639 / 320) = 1, the second
    // tab.
    const int page = static_cast<int>(std::trunc(std::trunc(scrollView.contentOffset().x()) / frame().width()));
    selectNameButton(buttonForTab(page));
}

void SUNSlideSwitchView::scrollHandlePan(ui::GestureRecognizer &gesture)
{
    auto *pan = dynamic_cast<ui::PanGestureRecognizer *>(&gesture);
    // Only pans count, and only when there is a delegate to tell.
    if (!pan || !m_delegate)
        return;
    const double offset = m_rootScrollView->contentOffset().x();
    const double translation = pan->translationInView(m_rootScrollView).x();
    // On the first page a rightward drag of more than EdgePanDistance reports the left edge; on
    // the last page (never the first, as the offset must be above 0) a drag of more than that in
    // either direction reports the right edge.
    if (offset <= 0 && translation > EdgePanDistance)
        m_delegate->slideSwitchViewPanLeftEdge(this, gesture);
    else if (offset > 0 && offset >= m_rootScrollView->contentSize().width() - m_rootScrollView->frame().width()
             && std::fabs(translation) > EdgePanDistance)
        m_delegate->slideSwitchViewPanRightEdge(this, gesture);
}
