/*
 * Checks offscreen rendering: snapshotView draws one view and its subtree into an Image at a
 * scale, and the tests read pixels from it. pixelAt turns a point into a pixel by multiplying by
 * the image's scale. Further tests cover pending layout before drawing, blurring with a tint and
 * saturation through applyBlur, and a Label's text shadow.
 */
#include "platform/controls/Label.h"
#include "platform/images/ImageEffects.h"
#include "platform/images/ViewSnapshot.h"
#include "platform/navigation/Window.h"
#include "platform/views/View.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace ui;

namespace {

QRgb pixelAt(const Image &image, QPointF point)
{
    // At scale 2, the point (75, 10) reads pixel (150, 20).
    return image.image().pixel((point * image.scale()).toPoint());
}

TEST(ViewSnapshot, DrawsOneSubtreeAsItLooks)
{
    Window window(QSizeF(200, 200));
    auto *root = new View(QRectF(0, 0, 200, 200));
    root->setBackgroundColor(Qt::white);
    window.setRootView(root);

    auto *panel = new View(QRectF(20, 20, 100, 60));
    panel->setBackgroundColor(Qt::blue);
    // The snapshotted view's own alpha is ignored: its blue is read at full 255.
    panel->setAlpha(0.5); // the view itself is drawn whole
    panel->setClipsToBounds(true);
    root->addSubview(panel);
    auto *half = new View(QRectF(0, 0, 50, 60));
    half->setBackgroundColor(Qt::red);
    half->setAlpha(0.5);
    panel->addSubview(half);
    auto *clipped = new View(QRectF(90, 50, 40, 40)); // runs past the panel's corner
    clipped->setBackgroundColor(Qt::green);
    panel->addSubview(clipped);
    auto *hidden = new View(QRectF(60, 0, 20, 20));
    hidden->setBackgroundColor(Qt::black);
    hidden->setHidden(true);
    panel->addSubview(hidden);
    // A sibling above the panel is not part of its picture.
    auto *cover = new View(QRectF(0, 0, 200, 200));
    cover->setBackgroundColor(Qt::yellow);
    root->addSubview(cover);

    // 100 by 60 points at scale 2 gives 200 by 120 pixels.
    const Image shot = snapshotView(*panel, 2);
    EXPECT_EQ(shot.scale(), 2);
    EXPECT_EQ(shot.image().size(), QSize(200, 120));
    EXPECT_EQ(shot.size(), QSizeF(100, 60));
    // This point lies inside the hidden view's rectangle, so pure blue shows that hidden views are
    // skipped, and that the yellow sibling drawn above the panel is left out.
    EXPECT_EQ(pixelAt(shot, { 75, 10 }), qRgb(0, 0, 255));
    const QRgb mixed = pixelAt(shot, { 10, 10 });
    // Half-transparent red over opaque blue gives about 128 red and 127 blue.
    EXPECT_NEAR(qRed(mixed), 128, 2);
    EXPECT_NEAR(qBlue(mixed), 127, 2);
    // Green survives only in the part of the clipped view that lies inside the panel's 100 by 60
    // bounds.
    EXPECT_EQ(pixelAt(shot, { 95, 55 }), qRgb(0, 255, 0));
    EXPECT_EQ(pixelAt(shot, { 70, 10 }), qRgb(0, 0, 255));

    // Without a window, with the screen's scale and a transparent start.
    View loose(QRectF(0, 0, 10, 10));
    // A scale of 0 takes the default screen scale.
    const Image transparent = snapshotView(loose, 0, SnapshotBackground::Transparent);
    EXPECT_EQ(transparent.scale(), Window::defaultScreenScale());
    EXPECT_EQ(qAlpha(transparent.image().pixel(0, 0)), 0);
    // The default background starts opaque black, and the bare view paints nothing over it.
    EXPECT_EQ(snapshotView(loose, 1).image().pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ViewSnapshot, TakesPendingLayoutsFirst)
{
    class Stretching : public View {
    public:
        using View::View;
        // The 1 by 1 child is stretched to the full 20 by 20 bounds, so the red at (15, 15)
        // appears only if layout runs before drawing.
        void layoutSubviews() override { subviews().first()->setFrame(bounds()); }
    };
    Stretching parent(QRectF(0, 0, 20, 20));
    auto *child = new View(QRectF(0, 0, 1, 1));
    child->setBackgroundColor(Qt::red);
    parent.addSubview(child);
    parent.setNeedsLayout();
    EXPECT_EQ(pixelAt(snapshotView(parent, 1), { 15, 15 }), qRgb(255, 0, 0));
}

TEST(ImageEffects, BlurKeepsAFlatPictureFlatAndTintsIt)
{
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(100, 100, 100));
    // Scale 2 and the pixel size pass through unchanged; the tint is 0.6 grey (153) at 20 percent.
    const Image blurred = applyBlur(Image(flat, 2), 5, QColor::fromRgbF(0.6, 0.6, 0.6, 0.2));
    EXPECT_EQ(blurred.scale(), 2);
    EXPECT_EQ(blurred.image().size(), QSize(40, 30));
    // 100 * 0.8 + 153 * 0.2, edges included: they do not fade towards transparency.
    for (const QPoint point : { QPoint(0, 0), QPoint(20, 15), QPoint(39, 29) }) {
        const QRgb pixel = blurred.image().pixel(point);
        EXPECT_NEAR(qRed(pixel), 111, 2);
        EXPECT_EQ(qAlpha(pixel), 255);
    }
    // Saturation 0 makes grey.
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    // A radius of 0 with a last argument of 0 turns the red into equal red, green and blue.
    const QRgb grey = applyBlur(Image(red), 0, QColor(), 0).image().pixel(5, 5);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    // A null image gives a null result.
    EXPECT_TRUE(applyBlur(Image(), 5, Qt::white).isNull());
}

TEST(LabelShadow, IsDrawnUnderTheText)
{
    Label label(QRectF(0, 0, 60, 30));
    label.setText("|");
    label.setFont(QFont(label.font().family(), 20));
    label.setTextColor(Qt::white);
    label.setShadowColor(Qt::black);
    label.setShadowOffset(QSizeF(4, 0));
    // White text on a transparent start yields no dark opaque pixels, so any that appear come from
    // the shadow.
    const QImage with = snapshotView(label, 1, SnapshotBackground::Transparent).image();
    label.setShadowColor(QColor());
    const QImage without = snapshotView(label, 1, SnapshotBackground::Transparent).image();
    int blackWith = 0;
    int blackWithout = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            // Counts dark, mostly opaque pixels.
            blackWith += qAlpha(a) > 200 && qRed(a) < 50;
            blackWithout += qAlpha(b) > 200 && qRed(b) < 50;
        }
    }
    EXPECT_GT(blackWith, 10);
    EXPECT_EQ(blackWithout, 0);
}

} // namespace
