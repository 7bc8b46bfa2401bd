/*
 * Draws a row of round page dots centred in the view, the current page in its own tint. Each
 * setter stores its value, keeps the current page inside the page range and asks for a redraw, and
 * draw() reads that state on the next paint.
 */
#include "platform/controls/PageControl.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace ui {

PageControl::PageControl(const QRectF &frame) : View(frame)
{
    setBackgroundColor(Qt::transparent);
}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Shrinking the page count pulls the current page back in range; with 0 pages the upper bound
    // is max(0, -1) = 0, so the page stays 0.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_tint = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentTint = color;
    setNeedsDisplay();
}

void PageControl::draw(QPainter *painter, const QRectF &rect)
{
    View::draw(painter, rect);
    if (!isShowingDots())
        return;
    // Row width is the dots plus the gaps between them, e.g. 3 pages: 3·7 + 2·9 = 39 points, so in
    // a 100-point view x starts at 30.5.
    const double rowWidth = m_numberOfPages * kDotDiameter + (m_numberOfPages - 1) * kDotSpacing;
    double x = (width() - rowWidth) / 2;
    const double y = (height() - kDotDiameter) / 2;
    // The painter state is saved so the antialiasing, pen and brush changes do not leak into later
    // drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < m_numberOfPages; ++i) {
        painter->setBrush(i == m_currentPage ? m_currentTint : m_tint);
        painter->drawEllipse(QRectF(x, y, kDotDiameter, kDotDiameter));
        x += kDotDiameter + kDotSpacing;
    }
    painter->restore();
}

} // namespace ui
