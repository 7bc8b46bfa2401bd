#pragma once

#include "platform/views/View.h"

#include <QtGui/QColor>

namespace ui {

// A row of dots, one per page, the current one brighter, centred in the view. It shows where
// the reader is; it takes no touches of its own unless allowed.
class PageControl : public View {
    Q_OBJECT
public:
    static constexpr double kDotDiameter = 7;
    static constexpr double kDotSpacing = 9;

    explicit PageControl(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("PageControl"); }

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    // Clamped to the pages.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    // With one page (or none) nothing is drawn.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);
    // Whether the dots are drawn now.
    bool isShowingDots() const { return m_numberOfPages > (m_hidesForSinglePage ? 1 : 0); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    int m_numberOfPages { 0 };
    int m_currentPage { 0 };
    bool m_hidesForSinglePage { false };
    QColor m_tint { 255, 255, 255, 90 };
    QColor m_currentTint { Qt::white };
};

} // namespace ui
