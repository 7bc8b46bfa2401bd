#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

// The images shipped in the package's "Images" folder, and the few transforms the screens need.
// An image's scale is its devicePixelRatio: its size in points is deviceIndependentSize().
// Every operation returns a new image (a null QImage for "nothing"). Decoded package images
// are kept in memory (a bounded cache checked against each file's size and time) since screens
// ask for the same icons, placeholders and backgrounds over and over. While a launch's
// LaunchPrefetch lives, the package images asked for are noted there, and one it has decoded
// ahead is taken from it.
class UIImageExtend {
public:
    // The packaged image best suited to the screen height: on screens taller than 667 points
    // B@3x.png, B@2x.png, then the name itself; otherwise B@2x.png, then the name. A name
    // without ".png" in it gets ".png" appended first.
    static QImage imageFromContentWithFileName(const QString &name);
    // The same for a given screen height; safe on any thread.
    static QImage imageFromContentWithFileName(const QString &name, qreal screenHeight);
    // The file names imageFromContentWithFileName() tries, in order, for a screen height.
    static QStringList candidateFileNames(const QString &name, qreal screenHeight);
    // The first of those that is a file under Images/; empty when none is.
    static QString packagedFileName(const QString &name, qreal screenHeight);
    // A file at the top level of the package, scale 1.
    static QImage imageWithFileName(const QString &fileName);
    // Decodes Images/<fileName> with the scale its "@2x"/"@3x" suffix declares.
    static QImage loadPackagedImage(const QString &fileName);
    static qreal scaleForFileName(const QString &fileName);

    static QImage imageWithImage(const QImage &image, const QSizeF &size);
    // A 1 x 1 image filled with the colour.
    static QImage createImageWithColor(const QColor &color);

    // The whole image stretched into exactly that size, scale 1.
    static QImage rescaleImageToSize(const QImage &image, const QSizeF &size);
    // Scaled to fill the size with the aspect kept, centred and cut to the size, scale 1.
    static QImage imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &size);
    // Where imageByScalingAndCroppingForSize() draws an image of imageSize into target.
    static QRectF aspectFillRect(const QSizeF &imageSize, const QSizeF &target);
    // The centre part with the target's aspect ratio, unscaled, scale 1.
    static QImage resizeImageWithSize(const QImage &image, const QSizeF &size);
    // The rectangle resizeImageWithSize() cuts from an image of imageSize (points).
    static QRectF centreCropRect(const QSizeF &imageSize, const QSizeF &target);
    // As resizeImageWithSize() for packaged 2x images: the rectangle is doubled before cutting.
    static QImage resizeLocalImageWithSize(const QImage &image, const QSizeF &size);
    // The part inside the rectangle (points, origin top left), scale 1.
    static QImage cropImageToRect(const QImage &image, const QRectF &rect);
    static QSizeF calculateNewSizeForCroppingBox(const QImage &image, const QSizeF &size);
    static QSizeF calculateNewSizeForCroppingBox(const QSizeF &imageSize, const QSizeF &size);
    static QImage cropCenterAndScaleImageToSize(const QImage &image, const QSizeF &size);
    static QImage cropCenterAndScaleImageToSize2(const QImage &image, const QSizeF &size);
    // Fitted inside the maximum size with its aspect kept; an image that fits is redrawn as is.
    static QImage scaleImageDown(const QImage &image, const QSizeF &maxSize);
    static QImage imageRotatedByDegrees(const QImage &image, qreal degrees);
    static QImage imageRotatedByRadians(const QImage &image, qreal radians);

    // The size of an image in points.
    static QSizeF pointSize(const QImage &image);
};
