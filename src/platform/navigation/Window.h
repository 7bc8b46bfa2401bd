#pragma once

#include "platform/input/TouchDispatcher.h"
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsView>

#include <map>

class QGraphicsScene;

namespace ui {

class View;

// The phone screen: a QGraphicsView of screenSize() points showing the root view, with named
// overlay containers above it. Mouse input becomes touches (TouchDispatcher) and the wheel goes
// to View::wheelScrolled() from the view under the pointer upward.
class Window : public QGraphicsView {
    Q_OBJECT
public:
    // Overlays in stacking order, bottom first; other names go above these.
    static const QStringList &standardOverlays();

    explicit Window(const QSizeF &screenSize = QSizeF(), QWidget *parent = nullptr);
    ~Window() override;

    static Window *forScene(const QGraphicsScene *scene);
    // The window that shows alerts and sheets: the last made key (or created).
    static Window *keyWindow();
    void makeKey();

    // The screen size used when none is given and the scale (pixels per point) of screenshots:
    // platform::Device's values unless set here (an empty size or 0 goes back to them).
    static QSizeF defaultScreenSize();
    static void setDefaultScreenSize(const QSizeF &size);
    static qreal defaultScreenScale();
    static void setDefaultScreenScale(qreal scale);

    QSizeF screenSize() const { return m_screenSize; }
    // Turns the screen: the root view and the overlays take the new size. The window follows
    // its top screen's orientation this way (ui::updateInterfaceOrientation).
    void setScreenSize(const QSizeF &size);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_screenSize); }
    qreal screenScale() const { return m_screenScale; }
    void setScreenScale(qreal scale) { m_screenScale = scale; }

    // The window owns the root view; a replaced root stays owned by the window.
    View *rootView() const { return m_rootView; }
    void setRootView(View *view);
    // The overlay container of that name, created on first use. Containers pass touches through
    // where none of their subviews is hit.
    View *overlay(const QString &name);
    QList<View *> overlays() const;

    // Hit view at a window point: overlays from the top, then the root view.
    View *hitTest(const QPointF &windowPoint);
    TouchDispatcher &touchDispatcher() { return m_dispatcher; }
    // Sends a wheel delta (see View::wheelScrolled) to the view under the point and upward.
    bool scrollWheel(const QPointF &windowPoint, const QPointF &delta);
    // Sends a pinch (see View::pinched) to the view under the point and upward.
    bool pinch(const QPointF &windowPoint, double factor);

    // Runs pending layouts (painting does this too).
    void layoutIfNeeded();
    // Draws the frame the window owes now (first shown, exposed or changed) instead of after
    // the work already queued: the window system's pending events other than input are
    // handled, and with them events posted to the main thread; timers and sockets wait.
    void displayIfNeeded();
    // Once a frame has been drawn: draws the changes made since, now, while everything already
    // queued on the main thread (replies, timers, posted calls) waits for the next turn. Before
    // the first frame it does nothing: that frame is displayIfNeeded()'s.
    void flush();
    // The layout passes the last layoutIfNeeded() ran over the window's own trees (root view
    // and overlays); a tree that keeps marking itself stops after a bounded number.
    int lastLayoutPassCount() const { return m_lastLayoutPassCount; }
    // The screen as pixels at `scale` (0: screenScale()); works without a display.
    QImage renderToImage(qreal scale = 0);
    // Paints the screen over the whole of `image` (its size sets the scale), after the pending
    // layouts; an image painted frame after frame is allocated once.
    void renderInto(QImage &image);
    bool saveScreenshot(const QString &path, qreal scale = 0);

    // The view tree: {"class", "tag", "frame" [x, y, w, h] in window coordinates, "hidden",
    // "alpha", "text" (when the view shows one), "children"}; the top object is the window with
    // the root view and the non-empty overlays as children.
    QJsonObject dumpTree();
    static QJsonObject dumpView(const View *view);
    bool saveTreeDump(const QString &path);

signals:
    // A frame has been painted; the view tree still shows what it painted.
    void framePainted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // Ctrl+Left and Ctrl+Right turn the device a quarter (platform::Device::turn).
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsScene *m_scene { nullptr };
    QSizeF m_screenSize;
    qreal m_screenScale { 2 };
    int m_lastLayoutPassCount { 0 };
    bool m_painted { false };
    QPointer<View> m_rootView;
    std::map<QString, QPointer<View>> m_overlays;
    TouchDispatcher m_dispatcher;
    platform::ObserverToken m_orientationObserver;
};

} // namespace ui
