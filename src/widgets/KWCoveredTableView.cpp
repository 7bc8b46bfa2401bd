/*
 * Keeps a table's decorations in step with it: a pull-down refresh view whose bottom edge meets
 * the top colour band, and a load-more view under the rows above a bottom band held in the
 * background view. Each show setter creates its pair once, parented to the table, and afterwards
 * only attaches or detaches the pair, so hiding frees nothing. Height and colour setters store the
 * value and forward it to whatever already exists, so they work before or after showing.
 */
#include "widgets/KWCoveredTableView.h"

#include "widgets/KWRefreshTableHeaderView.h"

#include <algorithm>

// Runs the full constructor first, so the background view exists before the table is marked
// horizontal.
KWCoveredTableView::KWCoveredTableView(const QRectF &frame)
    : KWCoveredTableView(frame, ui::TableViewStyle::Plain)
{
    m_isHorizontalTable = true;
}

KWCoveredTableView::KWCoveredTableView(const QRectF &frame, ui::TableViewStyle style)
    : ui::TableView(frame, style)
{
    // setShowBottom puts the bottom cover in this view; without a background view that cover is
    // never attached.
    auto *background = new ui::View(QRectF(0, 0, frame.width(), frame.height()));
    background->setBackgroundColor(Qt::transparent);
    setBackgroundView(background);
}

// The covers and refresh views are owned by the table even while detached, so they are parented
// to it when created and only leave the view tree when hidden.
void KWCoveredTableView::setShowTop(bool show)
{
    m_showTop = show;
    const double w = frame().width();
    const double h = frame().height();
    if (!show) {
        if (m_viewTopRefresh && m_viewTopRefresh->superview())
            m_viewTopRefresh->removeFromSuperview();
        if (m_viewTopCover && m_viewTopCover->superview())
            m_viewTopCover->removeFromSuperview();
        return;
    }
    if (!m_viewTopRefresh) {
        // The refresh view's bottom edge lies on the cover's bottom. A 320x480 frame with cover
        // height 60 gives (0, -420, 320, 480). A sideways table swaps width and height.
        const QRectF rect = m_isHorizontalTable ? QRectF(0, m_topCoverHeight - h, w, h)
                                                : QRectF(0, m_topCoverHeight - w, h, w);
        // The empty module id gives the default key prefix, so every covered table stores its
        // last-update line under the same key.
        m_viewTopRefresh = new KWRefreshTableHeaderView(rect, KWRefreshTableHeaderView::Head, QString());
        m_viewTopRefresh->setParent(this);
        m_viewTopRefresh->setIsHorizontalTable(m_isHorizontalTable);
        m_viewTopRefresh->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleBottomMargin);
    }
    if (!m_viewTopRefresh->superview())
        addSubview(m_viewTopRefresh);
    if (!m_viewTopCover) {
        m_viewTopCover = new ui::View(QRectF(0, 0, w, m_topCoverHeight));
        m_viewTopCover->setParent(this);
        m_viewTopCover->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleBottomMargin);
        m_viewTopCover->setBackgroundColor(m_topCoverColor);
    }
    if (!m_viewTopCover->superview())
        addSubview(m_viewTopCover);
}

// Content 1000, cover 40 and frame 480 give 960. Content 300 gives 480, so short content still
// puts the load-more view just below the visible area.
double KWCoveredTableView::bottomRefreshY() const
{
    return std::max(contentSize().height() - m_bottomCoverHeight, frame().height());
}

void KWCoveredTableView::setShowBottom(bool show)
{
    m_showBottom = show;
    const double w = frame().width();
    const double h = frame().height();
    if (!show) {
        if (m_viewBottomRefresh && m_viewBottomRefresh->superview())
            m_viewBottomRefresh->removeFromSuperview();
        if (m_viewBottomCover && m_viewBottomCover->superview())
            m_viewBottomCover->removeFromSuperview();
        return;
    }
    const double y = bottomRefreshY();
    // An existing load-more view is moved on every call, unlike the top one, and this is how
    // reloads keep it under the content.
    if (m_viewBottomRefresh) {
        m_viewBottomRefresh->setFrame(QRectF(0, y, w, h));
    } else {
        const QRectF rect = m_isHorizontalTable ? QRectF(0, y, w, h) : QRectF(0, y, h, w);
        m_viewBottomRefresh = new KWRefreshTableHeaderView(rect, KWRefreshTableHeaderView::Foot, QString());
        m_viewBottomRefresh->setParent(this);
        m_viewBottomRefresh->setIsHorizontalTable(m_isHorizontalTable);
        m_viewBottomRefresh->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    }
    if (!m_viewBottomRefresh->superview())
        addSubview(m_viewBottomRefresh);
    if (!m_viewBottomCover) {
        // Pinned to the table's bottom edge in the background view rather than among the rows. The
        // flexible top margin keeps it there when the table resizes.
        m_viewBottomCover = new ui::View(QRectF(0, h - m_bottomCoverHeight, w, m_bottomCoverHeight));
        m_viewBottomCover->setParent(this);
        m_viewBottomCover->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        m_viewBottomCover->setBackgroundColor(m_bottomCoverColor);
    }
    if (!m_viewBottomCover->superview() && backgroundView())
        backgroundView()->addSubview(m_viewBottomCover);
}

void KWCoveredTableView::setTopCoverHeight(double height)
{
    m_topCoverHeight = height;
    if (m_viewTopRefresh) {
        QRectF r = m_viewTopRefresh->frame();
        // Keeps the refresh view's bottom edge on the cover's new bottom.
        r.moveTop(height - r.height());
        m_viewTopRefresh->setFrame(r);
    }
    if (m_viewTopCover) {
        QRectF r = m_viewTopCover->frame();
        r.setHeight(height);
        m_viewTopCover->setFrame(r);
    }
}

void KWCoveredTableView::setBottomCoverHeight(double height)
{
    // Stored first because bottomRefreshY reads it.
    m_bottomCoverHeight = height;
    if (m_viewBottomRefresh) {
        QRectF r = m_viewBottomRefresh->frame();
        r.moveTop(bottomRefreshY());
        m_viewBottomRefresh->setFrame(r);
    }
    if (m_viewBottomCover) {
        const QRectF r = m_viewBottomCover->frame();
        m_viewBottomCover->setFrame(QRectF(r.x(), frame().height() - height, r.width(), height));
    }
}

void KWCoveredTableView::setTopCoverColor(const QColor &color)
{
    m_topCoverColor = color;
    if (m_viewTopCover)
        m_viewTopCover->setBackgroundColor(color);
}

void KWCoveredTableView::setBottomCoverColor(const QColor &color)
{
    m_bottomCoverColor = color;
    if (m_viewBottomCover)
        m_viewBottomCover->setBackgroundColor(color);
}

void KWCoveredTableView::setTopTextColor(const QColor &color)
{
    m_topTextColor = color;
    if (m_viewTopRefresh)
        m_viewTopRefresh->setTopTextColor(color);
}

void KWCoveredTableView::setBottomTextColor(const QColor &color)
{
    m_bottomTextColor = color;
    if (m_viewBottomRefresh)
        m_viewBottomRefresh->setBottomTextColor(color);
}

// Only the pull-down view takes the circle colour; the same holds for the gap below.
void KWCoveredTableView::setRefreshCircleColor(const QColor &color)
{
    m_refreshCircleColor = color;
    if (m_viewTopRefresh)
        m_viewTopRefresh->setCircleColor(color);
}

void KWCoveredTableView::setRefreshGapToCoverBottom(double gap)
{
    m_refreshGapToCoverBottom = gap;
    if (m_viewTopRefresh)
        m_viewTopRefresh->setRefreshViewGapToBottom(gap);
}

void KWCoveredTableView::reloadData()
{
    // The base reload comes first so setShowBottom sees the new contentSize. With the bottom
    // hidden, the call just leaves the pair detached.
    ui::TableView::reloadData();
    setShowBottom(m_showBottom);
}

void KWCoveredTableView::reloadTableViewRowsAtIndexPaths(const QList<ui::IndexPath> &indexPaths,
                                                         ui::TableViewRowAnimation animation)
{
    // Changed rows can change the content height, so the load-more view is placed again.
    reloadRows(indexPaths, animation);
    setShowBottom(m_showBottom);
}
