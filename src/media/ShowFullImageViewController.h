#pragma once

#include "media/ZVPhotoBrowser.h"

#include "platform/views/View.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <memory>
#include <vector>

class DemoPhoto;

// The full-screen picture viewer: a view (not a screen) over the current screen showing the
// given pictures one per page on black, with a thin white line along the bottom edge and a
// marker that slides to the current page. A tap fades it out (0.8 s) and removes it.
//
// Its browser is sent will-appear and did-appear when the viewer is put in a window, and
// will-disappear when it leaves it. With no pictures it shows black without a marker.
class ShowFullImageViewController : public ui::View,
                                    public ZVPhotoBrowserDataSource,
                                    public ZVPhotoBrowserDelegate {
    Q_OBJECT
public:
    static constexpr double kFade = 0.8;
    static constexpr double kInitialPageDelay = 0.03;
    static constexpr double kMarkerSlide = 0.3;

    ShowFullImageViewController(const QStringList &imageUrls, const QRectF &frame);
    ~ShowFullImageViewController() override;
    QString className() const override { return QStringLiteral("ShowFullImageViewController"); }

    int showIndex() const { return m_showIndex; }
    void setShowIndex(int index) { m_showIndex = index; }
    QColor pageTmpColor() const { return m_pageTmpColor; }
    void setPageTmpColor(const QColor &color);

    ZVPhotoBrowser *browser() const { return m_browser.get(); }
    ui::View *bottomLineLabel() const { return m_bottomLineLabel; }
    ui::View *bottomTagLabel() const { return m_bottomTagLabel; }
    int photoCount() const { return int(m_photos.size()); }
    DemoPhoto *photo(int index) const;

    // Shows a viewer over `view` as every caller does: the view's bounds, the index, the marker
    // colour (invalid: red), added and faded in over 0.8 s.
    static ShowFullImageViewController *showOver(ui::View *view, const QStringList &urls, int index,
                                                 const QColor &marker = QColor());

    // Data source and delegate of the browser.
    unsigned numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &) override;
    ZVPhoto *photoAtIndex(ZVPhotoBrowser &, unsigned index) override;
    void photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index) override;
    void didsingleTapRecognizerTouched() override;
    std::optional<bool> supportReload() override { return true; }

protected:
    void didMoveToWindow() override;

private:
    std::vector<std::unique_ptr<DemoPhoto>> m_photos;
    std::unique_ptr<ZVPhotoBrowser> m_browser;
    ui::View *m_bottomLineLabel { nullptr };
    ui::View *m_bottomTagLabel { nullptr };
    int m_showIndex { 0 };
    QColor m_pageTmpColor { Qt::red };
    bool m_browserShown { false };
    bool m_closing { false };
};
