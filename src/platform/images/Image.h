#pragma once

#include "platform/views/Geometry.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtCore/QString>

class QPainter;

namespace ui {

// A bitmap with its scale (pixels per point) and, for stretchable images, cap insets in points:
// the caps keep their size and the middle stretches (or tiles) when drawn larger.
class Image {
public:
    enum class ResizingMode { Stretch, Tile };

    Image() = default;
    explicit Image(const QImage &image, qreal scale = 1);

    // Loads a file; "name@2x.png"/"@3x" files get that scale; a missing "@2x" variant of a plain
    // name is looked up too. A null image when nothing loads.
    static Image fromFile(const QString &path);
    // An image over the pixels of `area` (clipped to the image) that keeps `image` alive: no
    // pixel is copied, and its own metadata (such as its device pixel ratio) can be set without
    // touching `image`. An area whose rows cannot start there (packed sub-byte pixels, or an
    // unaligned start) is copied instead. `readAs`, a format of the same depth, reads the pixels
    // in that format (premultiplied pixels known to be opaque read as RGB32); by default the
    // image's own.
    static QImage sharedArea(const QImage &image, const QRect &area,
                             QImage::Format readAs = QImage::Format_Invalid);
    // A 1-point (scaled) image of one colour, for backgrounds per state.
    static Image fromColor(const QColor &color, const QSizeF &size = QSizeF(1, 1));

    bool isNull() const { return m_image.isNull(); }
    QImage image() const { return m_image; }
    // The same picture with a smaller copy of its pixels, drawn instead of them wherever the
    // drawing needs no more pixels than the copy has (a big photo shown fitted to the screen).
    Image withReducedCopy(const QImage &reduced) const;
    QImage reducedCopy() const { return m_reduced; }
    qreal scale() const { return m_scale; }
    // Size in points.
    QSizeF size() const;
    EdgeInsets capInsets() const { return m_capInsets; }
    ResizingMode resizingMode() const { return m_resizingMode; }
    Image resizableImage(const EdgeInsets &capInsets, ResizingMode mode = ResizingMode::Stretch) const;
    // The older form: left cap width and top cap height; the right and bottom caps are the
    // width minus left minus one point (and likewise for the height).
    Image stretchableImage(qreal leftCapWidth, qreal topCapHeight) const;

    // Draws the image into `rect` (nine-slice when it has cap insets).
    void draw(QPainter *painter, const QRectF &rect) const;
    // The bitmap in pixels (device pixel ratio 1); scale it by 1/scale() to tile in points.
    QPixmap patternPixmap() const;

    bool operator==(const Image &other) const
    {
        return m_image.cacheKey() == other.m_image.cacheKey() && m_scale == other.m_scale
            && m_capInsets == other.m_capInsets;
    }

private:
    QImage m_image;
    QImage m_reduced;
    qreal m_scale { 1 };
    EdgeInsets m_capInsets;
    ResizingMode m_resizingMode { ResizingMode::Stretch };
};

} // namespace ui
