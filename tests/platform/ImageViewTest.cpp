/*
 * Checks how ImageView places, clips, animates and cross-dissolves pictures, how Image values take
 * their scale, share or copy pixels and pick a reduced copy, and how Switch, Slider and
 * ProgressView answer input and values. Animation and dissolve tests move time only through
 * platform::Scheduler::instance().advance, so each frame or blend step follows from the seconds
 * passed. Touches come from the test::tap, drag, press and cancel helpers, and rendered pixels are
 * read back from Window::renderToImage or a QPainter on a plain QImage.
 */
#include "platform/images/Image.h"
#include "platform/controls/ImageView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/controls/ProgressView.h"

#include "support/TestSupport.h"

#include <QtGui/QPainter>

#include <memory>

#include <gtest/gtest.h>

using namespace ui;

// One content mode and the rect, in view points, that its image should fill.
struct ContentModeCase {
    ContentMode mode;
    QRectF expected;
};

class ImageViewContentMode : public ::testing::TestWithParam<ContentModeCase> {};

TEST_P(ImageViewContentMode, PlacesTheImage)
{
    // A 40 x 20 point image (80 x 40 pixels at 2x) in a 100 x 100 view.
    ImageView view(QRectF(0, 0, 100, 100));
    // Scale 2 halves the 80 x 40 pixels to a 40 x 20 point image, the size every expected rect
    // below is worked from.
    view.setImage(Image(QImage(80, 40, QImage::Format_ARGB32), 2));
    view.setContentMode(GetParam().mode);
    EXPECT_EQ(view.imageRect(), GetParam().expected);
}

// Fit takes the smaller factor, min(100/40, 100/20) = 2.5, giving 100 x 50 centred at y 25; Fill
// takes the larger, 5, giving 200 x 100 at x -50; Center puts 40 x 20 at ((100-40)/2, (100-20)/2)
// = (30, 40).
INSTANTIATE_TEST_SUITE_P(
    ImageView, ImageViewContentMode,
    ::testing::Values(ContentModeCase { ContentMode::ScaleToFill, QRectF(0, 0, 100, 100) },
                      ContentModeCase { ContentMode::ScaleAspectFit, QRectF(0, 25, 100, 50) },
                      ContentModeCase { ContentMode::ScaleAspectFill, QRectF(-50, 0, 200, 100) },
                      ContentModeCase { ContentMode::Center, QRectF(30, 40, 40, 20) },
                      ContentModeCase { ContentMode::TopLeft, QRectF(0, 0, 40, 20) }));

TEST(ImageView, AspectFillStaysInsideTheBoundsWhenClipping)
{
    // A 4:3 picture filling a 2:1 view spills above and below unless the view clips.
    Window window(QSizeF(100, 100));
    auto *root = new View();
    root->setBackgroundColor(Qt::white);
    window.setRootView(root);
    // Each view is 40 x 20 at y 40, and its 40 x 30 picture needs factor max(40/40, 20/30) = 1 to
    // fill, so it stays 40 x 30 and spans y 35 to 65.
    auto makePicture = [root](qreal x, bool clips) {
        auto *picture = new ImageView(QRectF(x, 40, 40, 20));
        picture->setImage(Image::fromColor(Qt::blue, QSizeF(40, 30)));
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(clips);
        root->addSubview(picture);
    };
    makePicture(0, true);
    makePicture(50, false);
    const QImage image = window.renderToImage(1);
    // Row 35 lies in the spill above the view: white where the left view clips, blue where the
    // right one does not.
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(20, 35), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(70, 35), QColor(Qt::blue));
}

TEST(Image, ScaleFromTheFileNameAndNineSliceDrawing)
{
    const QString dir = testsupport::makeTempDir();
    QImage pixels(30, 30, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    // Only the @2x file exists, and it is loaded under the plain name below, so the scale must
    // come from that suffix: 30 pixels at 2x make 15 points.
    ASSERT_TRUE(pixels.save(dir + "/bubble@2x.png"));
    const Image image = Image::fromFile(dir + "/bubble.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.scale(), 2);
    EXPECT_EQ(image.size(), QSizeF(15, 15));
    // Five-point insets keep the corners and stretch the middle; since the whole source is blue,
    // both the centre and the far corner of the 100 x 40 canvas must come out blue.
    const Image stretchable = image.resizableImage(EdgeInsets(5, 5, 5, 5));
    QImage canvas(100, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    stretchable.draw(&painter, QRectF(0, 0, 100, 40));
    painter.end();
    EXPECT_EQ(QColor(canvas.pixel(50, 20)), QColor(Qt::blue));
    EXPECT_EQ(QColor(canvas.pixel(99, 39)), QColor(Qt::blue));
}

TEST(Image, ScaledImageOfASharedPictureKeepsItsPixelsWhenTheOriginalChanges)
{
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const ui::Image image(picture, 2);
    EXPECT_EQ(image.size(), QSizeF(20, 10));
    EXPECT_EQ(image.image().devicePixelRatio(), 2);
    EXPECT_EQ(picture.devicePixelRatio(), 1);

    // Repainting the original after the Image was made must leave the Image red, and its ratio of
    // 2 must not have reached the original's ratio of 1.
    picture.fill(Qt::blue);
    EXPECT_EQ(image.image().pixelColor(5, 5), QColor(Qt::red));
    // A QImage taken from image() and edited must not change the Image, yet it keeps the ratio of
    // 2.
    QImage edited = image.image();
    edited.fill(Qt::green);
    EXPECT_EQ(image.image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(edited.devicePixelRatio(), 2);
}

TEST(Image, SharedAreaHasTheCopysPixelsAndOutlivesItsSource)
{
    // shares tells whether the result should point into the source's own buffer; readAs, when set,
    // is the format the area is read in.
    struct Case {
        QImage::Format format;
        QRect area;
        bool shares;
        QImage::Format readAs = QImage::Format_Invalid;
    };
    // Whether pixels are shared depends on format and start: an RGB888 area at x 4 shares and one
    // at x 1 is copied, and a Mono area starting at bit 3 is copied.
    const Case cases[] = {
        { QImage::Format_ARGB32_Premultiplied, QRect(3, 2, 10, 5), true },
        { QImage::Format_RGB32, QRect(0, 0, 16, 8), true },
        { QImage::Format_RGB888, QRect(4, 1, 8, 4), true },
        { QImage::Format_RGB888, QRect(1, 1, 8, 4), false },
        { QImage::Format_Mono, QRect(3, 0, 5, 5), false },
        { QImage::Format_ARGB32, QRect(10, 4, 20, 20), true }, // clipped to 6 x 4
        // Opaque premultiplied pixels read as RGB32 in place; another depth is converted.
        { QImage::Format_ARGB32_Premultiplied, QRect(0, 0, 16, 8), true, QImage::Format_RGB32 },
        { QImage::Format_ARGB32_Premultiplied, QRect(2, 2, 4, 4), false, QImage::Format_RGB888 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.format));
        auto source = std::make_unique<QImage>(16, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                source->setPixelColor(x, y, QColor(x * 15, y * 30, 0));
        *source = source->convertToFormat(c.format);
        // The area is clipped to the 16 x 8 source first, which is what makes the 20 x 20 area at
        // (10, 4) a 6 x 4 one.
        QImage expected = source->copy(c.area.intersected(source->rect()));
        if (c.readAs != QImage::Format_Invalid)
            expected = expected.convertToFormat(c.readAs);
        QImage shared = ui::Image::sharedArea(*source, c.area, c.readAs);
        const uchar *begin = source->constBits();
        // A result shares exactly when its first byte falls inside the source's byte range.
        EXPECT_EQ(shared.constBits() >= begin && shared.constBits() < begin + source->sizeInBytes(), c.shares);

        // Changing the result's ratio must not reach the source, so the result has its own header
        // even when it shares bytes.
        shared.setDevicePixelRatio(2);
        EXPECT_EQ(source->devicePixelRatio(), 1);
        // The source is freed before the comparison, so a sharing result must still hold its
        // pixels.
        source.reset();
        shared.setDevicePixelRatio(1);
        EXPECT_EQ(shared, expected);
    }
    // An area wholly outside a 4 x 4 picture gives a null image.
    EXPECT_TRUE(ui::Image::sharedArea(QImage(4, 4, QImage::Format_RGB32), QRect(5, 5, 2, 2)).isNull());
}

TEST(Image, AReducedCopyIsDrawnWhereItHasPixelsEnough)
{
    QImage full(400, 400, QImage::Format_RGB32);
    full.fill(Qt::red);
    QImage reduced(100, 100, QImage::Format_RGB32);
    reduced.fill(Qt::blue);
    // The reduced copy is 100 pixels square, so it may serve any draw needing at most 100 device
    // pixels a side.
    const ui::Image image = ui::Image(full).withReducedCopy(reduced);
    const struct {
        double painterScale;
        double side;
        QColor expected;
    } cases[] = {
        { 1, 100, Qt::blue },  // the copy's own size
        { 1, 60, Qt::blue },   // smaller
        { 2, 50, Qt::blue },   // 100 device pixels
        { 2, 60, Qt::red },    // 120 device pixels: the whole picture
        { 1, 300, Qt::red },
    };
    for (const auto &c : cases) {
        // The traced value is the side in device pixels, side times painter scale, which decides
        // the choice: 2 x 50 = 100 takes the copy, 2 x 60 = 120 takes the full picture.
        SCOPED_TRACE(c.side * c.painterScale);
        QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::black);
        QPainter painter(&target);
        painter.scale(c.painterScale, c.painterScale);
        image.draw(&painter, QRectF(0, 0, c.side, c.side));
        painter.end();
        EXPECT_EQ(QColor(target.pixel(10, 10)), c.expected);
    }
}

TEST(ImageView, AnimationImagesStepWithTheClock)
{
    ImageView view(QRectF(0, 0, 10, 10));
    // 0.2 seconds covers both frames, so each shows for 0.1: at 0.11 the index is 1 and at 0.21 it
    // wraps back to 0.
    view.setAnimationImages({ Image::fromColor(Qt::red), Image::fromColor(Qt::green) }, 0.2);
    view.startAnimating();
    EXPECT_EQ(view.currentFrameIndex(), 0);
    platform::Scheduler::instance().advance(0.11);
    EXPECT_EQ(view.currentFrameIndex(), 1);
    platform::Scheduler::instance().advance(0.1);
    EXPECT_EQ(view.currentFrameIndex(), 0);
    view.stopAnimating();
    EXPECT_FALSE(view.isAnimating());
}

TEST(Switch, TapTogglesAndReportsTheValue)
{
    View root(QRectF(0, 0, 200, 200));
    // A zero-size frame is given the switch's own 51 x 31 size once it joins a view.
    auto *toggle = new Switch(QRectF(10, 10, 0, 0));
    root.addSubview(toggle);
    EXPECT_EQ(toggle->frame().size(), QSizeF(51, 31));
    int changes = 0;
    toggle->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
    test::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

TEST(Slider, DraggingTheThumbSetsTheValue)
{
    View root(QRectF(0, 0, 300, 100));
    auto *slider = new Slider(QRectF(0, 0, 228, 30));
    slider->setMaximumValue(10);
    root.addSubview(slider);
    QList<qreal> values;
    slider->addAction(ControlEvent::ValueChanged, [&] { values << slider->value(); });
    // Dragging 100 points from x 14 gives 5 of a maximum of 10, so the thumb's centre travels 200
    // points from x 14.
    test::drag(slider, QPointF(14, 15), QPointF(114, 15), 4);
    EXPECT_NEAR(slider->value(), 5, 0.01);
    EXPECT_FALSE(values.isEmpty());
}

TEST(Slider, DragEndsAreReportedAsTheirTouchEvents)
{
    View root(QRectF(0, 0, 300, 100));
    auto *slider = new Slider(QRectF(0, 0, 228, 30));
    root.addSubview(slider);
    QStringList events;
    const std::pair<ControlEvent, const char *> names[] = {
        { ControlEvent::TouchDown, "down" }, { ControlEvent::TouchUpInside, "up-inside" },
        { ControlEvent::TouchUpOutside, "up-outside" }, { ControlEvent::TouchCancel, "cancel" },
    };
    // Each name is copied into its lambda so the action still has it after the loop.
    for (const auto &[event, name] : names)
        slider->addAction(event, [&events, name = QString::fromLatin1(name)] { events << name; });
    test::drag(slider, QPointF(14, 15), QPointF(114, 15), 2);
    // The second drag ends at y 90, below the 30-point slider, so it ends as up-outside; a press
    // then cancel ends as cancel.
    test::drag(slider, QPointF(14, 15), QPointF(200, 90), 2);
    test::press(slider, QPointF(30, 15));
    test::cancel(slider);
    EXPECT_EQ(events, QStringList({ "down", "up-inside", "down", "up-outside", "down", "cancel" }));
}

TEST(Slider, TrackAndThumbImagesSetItsHeightAndReach)
{
    QImage thumb(40, 36, QImage::Format_ARGB32);
    thumb.fill(Qt::red);
    auto *slider = new Slider(QRectF(0, 0, 240, 36));
    View root(QRectF(0, 0, 300, 100));
    root.addSubview(slider);
    // Without images the height is 31; a 2x thumb of 40 x 36 pixels is only 18 points tall, so 31
    // stays.
    EXPECT_EQ(slider->intrinsicContentSize().height(), 31);
    slider->setThumbImage(Image(thumb, 2));
    slider->setMinimumTrackImage(Image::fromColor(Qt::blue, QSizeF(4, 3)));
    slider->setMaximumTrackImage(Image::fromColor(Qt::gray, QSizeF(4, 3)));
    EXPECT_EQ(slider->intrinsicContentSize().height(), 31);
    // At 1x the thumb is 40 x 36 points, which sets the height to 36, and the width is left as
    // NoIntrinsicMetric.
    slider->setThumbImage(Image(thumb, 1));
    EXPECT_EQ(slider->intrinsicContentSize(), QSizeF(View::NoIntrinsicMetric, 36));
    // The thumb's centre travels from half its width to the width less half of it.
    test::drag(slider, QPointF(20, 18), QPointF(120, 18), 2);
    EXPECT_NEAR(slider->value(), 0.5, 0.01);

    QImage shot(240, 36, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    slider->paint(&painter, nullptr, nullptr);
    painter.end();
    // At 0.5 the thumb's centre is at 20 + 0.5 x 200 = 120, with the minimum track to its left and
    // the maximum track to its right.
    EXPECT_EQ(shot.pixelColor(120, 18), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(30, 18), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(200, 18), QColor(Qt::gray));
}

TEST(ProgressView, ClampsProgress)
{
    ProgressView progress(QRectF(0, 0, 100, 2));
    // 1.5 is clamped to 1.
    progress.setProgress(1.5f, true);
    EXPECT_EQ(progress.progress(), 1.0f);
}

TEST(ImageView, CrossDissolveShowsBothPicturesHalfWayAndTheNewOneAtItsEnd)
{
    platform::Scheduler &scheduler = platform::Scheduler::instance();
    Window window(QSizeF(20, 20));
    auto *root = new View();
    root->setBackgroundColor(Qt::white);
    window.setRootView(root);
    auto *picture = new ImageView(QRectF(0, 0, 20, 20));
    picture->setImage(Image::fromColor(Qt::red, QSizeF(20, 20)));
    root->addSubview(picture);
    const Image blue = Image::fromColor(Qt::blue, QSizeF(20, 20));

    picture->transitionToImage(blue, 1.0);
    EXPECT_TRUE(picture->isTransitioning());
    // image() already reports the new picture while the dissolve runs; only drawing blends.
    EXPECT_EQ(picture->image().image().pixelColor(0, 0), QColor(Qt::blue));
    // Half way through the one-second dissolve, red and blue are each near 128.
    scheduler.advance(0.5);
    const QColor halfWay = window.renderToImage(1).pixelColor(10, 10);
    EXPECT_NEAR(halfWay.red(), 128, 8);
    EXPECT_NEAR(halfWay.blue(), 128, 8);
    EXPECT_NEAR(halfWay.green(), 0, 8);

    // 0.5 + 0.6 = 1.1 seconds passes the end, so the dissolve is over and only blue is drawn.
    scheduler.advance(0.6);
    EXPECT_FALSE(picture->isTransitioning());
    EXPECT_EQ(window.renderToImage(1).pixelColor(10, 10), QColor(Qt::blue));
}

TEST(ImageView, SetImageDuringACrossDissolveEndsIt)
{
    ImageView picture(QRectF(0, 0, 20, 20));
    picture.setImage(Image::fromColor(Qt::red, QSizeF(20, 20)));
    picture.transitionToImage(Image::fromColor(Qt::blue, QSizeF(20, 20)), 1.0);
    platform::Scheduler::instance().advance(0.3);
    // A plain setImage 0.3 seconds in ends the dissolve at progress 1, and later clock steps must
    // not bring the blue target back.
    picture.setImage(Image::fromColor(Qt::green, QSizeF(20, 20)));
    EXPECT_FALSE(picture.isTransitioning());
    EXPECT_DOUBLE_EQ(picture.transitionProgress(), 1.0);
    platform::Scheduler::instance().advance(1.0);
    EXPECT_EQ(picture.image().image().pixelColor(0, 0), QColor(Qt::green));
}
