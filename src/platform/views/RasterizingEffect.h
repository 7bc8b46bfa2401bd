#pragma once

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsEffect>

class QGraphicsItem;

namespace ui {

// Keeps a view and its subviews as one picture in device pixels, so that moving the whole
// (a page sliding in with its neighbours) costs one copy instead of drawing every label and
// image again. After a change that followed a frame with none (a page loaded anew as it
// slides in) the picture is taken at the next frame; a subtree that changes every frame (a
// scroll or an animation inside it) is drawn as usual until it has stayed the same from one
// frame to the next, with no picture taken and thrown away each time. Any change inside drops
// the picture, and so does any change of the view's scale, rotation, perspective or opacity
// (its own or an ancestor's); a move keeps it. A view of more than about four screens' pixels
// is always drawn as usual.
//
// Views and layers announce their changes at once (subtreeChanged). A repaint asked of an item
// inside in any other way (QGraphicsItem::update through a base pointer, Qt's own items) is
// caught when the picture is next drawn: Qt keeps a copy of the view's pixels that it drops at
// any such repaint, so a copy of its own that Qt made anew replaces the picture. (A frame that
// both moves the view and scales it, which only a scaled render by hand does, relies on the
// announcements alone.)
class RasterizingEffect : public QGraphicsEffect {
public:
    explicit RasterizingEffect(QObject *parent = nullptr);
    ~RasterizingEffect() override;

    // Drops the pictures of the rasterized views that hold `item` (and of `item` itself when
    // `includingItself`): what they show has changed. Views and layers call it at each change
    // they make, so a picture is out of date at once, not when the scene next goes through
    // its changed items (a later turn of the event loop). Costs nothing while no view of the
    // program rasterizes.
    static void subtreeChanged(QGraphicsItem *item, bool includingItself);

    // Pictures taken so far (a new one after each change that was then kept for a frame).
    int picturesTaken() const { return m_picturesTaken; }

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    void dropPicture();
    // Keeps `source` (Qt's copy of the view's pixels, its top-left at `origin`) as the picture.
    void keepPicture(const QPixmap &source, const QPoint &origin, const QPainter *painter);

    QImage m_picture;
    qint64 m_sourceKey { 0 }; // Qt's copy the picture was made from
    QTransform m_lastDrawnUnder; // the painter's transform at the last frame
    QPoint m_pictureOrigin;   // where the picture's top-left went, in device pixels
    QTransform m_takenUnder;  // the painter's transform when it was taken
    qreal m_takenAtOpacity { 1 };
    bool m_changedSinceLastFrame { true };
    bool m_changedAtLastDraw { true }; // a view's first frame counts as a change
    int m_picturesTaken { 0 };
};

} // namespace ui
