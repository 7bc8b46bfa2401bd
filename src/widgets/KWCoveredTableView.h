#pragma once

#include "platform/tables/TableView.h"

#include <QtGui/QColor>

class KWRefreshTableHeaderView;

// A table with a pull-down refresh view and a top colour band above its rows, and a pull-up
// load-more view and a bottom colour band below them. The table decides nothing about loading:
// the owning screen is the refresh views' delegate and keeps the two loading flags here.
class KWCoveredTableView : public ui::TableView {
    Q_OBJECT
public:
    // Upright table: isHorizontalTable() is true.
    explicit KWCoveredTableView(const QRectF &frame);
    // The full set-up; isHorizontalTable() stays false (a table turned on its side).
    KWCoveredTableView(const QRectF &frame, ui::TableViewStyle style);

    QString className() const override { return QStringLiteral("KWCoveredTableView"); }

    bool showTop() const { return m_showTop; }
    void setShowTop(bool show);
    bool showBottom() const { return m_showBottom; }
    void setShowBottom(bool show);
    bool topReloading() const { return m_topReloading; }
    void setTopReloading(bool reloading) { m_topReloading = reloading; }
    bool bottomReloading() const { return m_bottomReloading; }
    void setBottomReloading(bool reloading) { m_bottomReloading = reloading; }
    bool isHorizontalTable() const { return m_isHorizontalTable; }
    void setIsHorizontalTable(bool horizontal) { m_isHorizontalTable = horizontal; }

    KWRefreshTableHeaderView *viewTopRefresh() const { return m_viewTopRefresh; }
    KWRefreshTableHeaderView *viewBottomRefresh() const { return m_viewBottomRefresh; }
    ui::View *viewTopCover() const { return m_viewTopCover; }
    ui::View *viewBottomCover() const { return m_viewBottomCover; }

    double topCoverHeight() const { return m_topCoverHeight; }
    void setTopCoverHeight(double height);
    double bottomCoverHeight() const { return m_bottomCoverHeight; }
    void setBottomCoverHeight(double height);
    QColor topCoverColor() const { return m_topCoverColor; }
    void setTopCoverColor(const QColor &color);
    QColor bottomCoverColor() const { return m_bottomCoverColor; }
    void setBottomCoverColor(const QColor &color);
    QColor topTextColor() const { return m_topTextColor; }
    void setTopTextColor(const QColor &color);
    QColor bottomTextColor() const { return m_bottomTextColor; }
    void setBottomTextColor(const QColor &color);
    QColor refreshCircleColor() const { return m_refreshCircleColor; }
    void setRefreshCircleColor(const QColor &color);
    double refreshGapToCoverBottom() const { return m_refreshGapToCoverBottom; }
    void setRefreshGapToCoverBottom(double gap);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Reloads the rows, then places the load-more view under the new content (every reload does).
    void reloadData() override;
    void reloadTableView() { reloadData(); }
    void reloadTableViewRowsAtIndexPaths(const QList<ui::IndexPath> &indexPaths, ui::TableViewRowAnimation animation);

private:
    double bottomRefreshY() const;

    bool m_showTop { false };
    bool m_showBottom { false };
    bool m_topReloading { false };
    bool m_bottomReloading { false };
    bool m_isHorizontalTable { false };
    KWRefreshTableHeaderView *m_viewTopRefresh { nullptr };
    KWRefreshTableHeaderView *m_viewBottomRefresh { nullptr };
    ui::View *m_viewTopCover { nullptr };
    ui::View *m_viewBottomCover { nullptr };
    double m_topCoverHeight { 0 };
    double m_bottomCoverHeight { 0 };
    QColor m_topCoverColor { Qt::transparent };
    QColor m_bottomCoverColor { Qt::transparent };
    QColor m_topTextColor;
    QColor m_bottomTextColor;
    QColor m_refreshCircleColor;
    double m_refreshGapToCoverBottom { 0 };
    QString m_title;
};
