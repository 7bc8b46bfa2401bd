// Drawing from scaled copies: a size drawn again comes from a copy at that size, which must
// never show an old picture, must look like the picture scaled on the spot, and stays bounded.
#include "platform/controls/ImageView.h"
#include "platform/images/Image.h"
#include "platform/images/ImageCopies.h"
#include "platform/navigation/Window.h"
#include "platform/views/View.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace ui;

namespace {

QImage filled(const QSize &size, const QColor &color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(color);
    return image;
}

// A picture whose every pixel differs from its neighbours, so that a copy at a shifted place
// or a wrong scale shows.
QImage gradient(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 255 / size.width(), y * 255 / size.height(), (x + y) % 256,
                                             format == QImage::Format_RGB32 ? 255 : 120 + (x * y) % 120));
    return image.convertToFormat(format);
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({ largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                 std::abs(p.blue() - q.blue()) });
        }
    return largest;
}

// An image view in a white window, painted at 2x.
struct Painted {
    Window window { QSizeF(100, 100) };
    ImageView *view;

    Painted()
    {
        auto *root = new View();
        root->setBackgroundColor(Qt::white);
        window.setRootView(root);
        view = new ImageView(QRectF(10, 10, 40, 40));
        root->addSubview(view);
    }
    // Three frames: the first draws by scaling, the second makes the copy, the third uses it.
    QImage frames()
    {
        window.renderToImage(2);
        window.renderToImage(2);
        return window.renderToImage(2);
    }
};

} // namespace

TEST(ImageDrawing, ASizeDrawnAgainShowsThePictureItHasNow)
{
    struct Case {
        const char *what;
        // Shows a red picture in the view, then returns a step that makes it show a blue one.
        std::function<std::function<void()>(ImageView *)> change;
    };
    const Case cases[] = {
        { "another picture of the same size",
          [](ImageView *view) {
              view->setImage(Image(filled(QSize(20, 20), Qt::red)));
              return [view] { view->setImage(Image(filled(QSize(20, 20), Qt::blue))); };
          } },
        { "the same bitmap changed in place once the old picture is gone",
          [](ImageView *view) {
              auto pixels = std::make_shared<QImage>(filled(QSize(20, 20), Qt::red));
              view->setImage(Image(*pixels));
              return [view, pixels] {
                  view->setImage(Image());
                  pixels->fill(Qt::blue);
                  view->setImage(Image(*pixels));
              };
          } },
        { "the same pixels with other cap insets",
          [](ImageView *view) {
              // Red columns 0-14, blue 15-29. Caps of 2 points stretch the middle: 17 points into
              // the 40-point view is column 12.8 (red); a left cap of 25 points shows column 17
              // there (blue).
              QImage pixels(30, 30, QImage::Format_RGB32);
              pixels.fill(Qt::red);
              QPainter blue(&pixels);
              blue.fillRect(15, 0, 15, 30, Qt::blue);
              blue.end();
              const Image plain(pixels);
              view->setImage(plain.resizableImage(EdgeInsets(0, 2, 0, 2)));
              return [view, plain] { view->setImage(plain.resizableImage(EdgeInsets(0, 25, 0, 2))); };
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Painted painted;
        const std::function<void()> toBlue = c.change(painted.view);
        // In the view's middle row, 17 points from its left edge.
        const QPoint probe(2 * (10 + 17), 2 * 30);
        EXPECT_EQ(painted.frames().pixelColor(probe), QColor(Qt::red));
        toBlue();
        EXPECT_EQ(painted.frames().pixelColor(probe), QColor(Qt::blue));
    }
}

TEST(ImageDrawing, ACopyLooksLikeThePictureScaledOnTheSpot)
{
    struct Case {
        const char *what;
        Image image;
        QRectF rect;
    };
    const Case cases[] = {
        { "opaque, smaller", Image(gradient(QSize(90, 70), QImage::Format_RGB32)), QRectF(3, 4, 30, 25) },
        { "with alpha, larger", Image(gradient(QSize(30, 20), QImage::Format_ARGB32)), QRectF(5, 1.5, 45, 31) },
        { "premultiplied at 2x", Image(gradient(QSize(60, 60), QImage::Format_ARGB32_Premultiplied), 2),
          QRectF(2, 2, 30, 30) },
        { "nine-slice", Image(gradient(QSize(30, 30), QImage::Format_ARGB32), 2).resizableImage(EdgeInsets(5, 4, 3, 2)),
          QRectF(1, 2, 47, 33) },
        { "tiled nine-slice",
          Image(gradient(QSize(30, 30), QImage::Format_RGB32)).resizableImage(EdgeInsets(5, 5, 5, 5),
                                                                               Image::ResizingMode::Tile),
          QRectF(0, 0, 50, 40) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = [&c] {
            QImage target(120, 100, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::white);
            QPainter painter(&target);
            painter.scale(2, 2);
            c.image.draw(&painter, c.rect);
            return target;
        };
        const QImage scaledNow = frame();
        frame();
        EXPECT_LE(largestDifference(scaledNow, frame()), 2);
    }
}

TEST(ImageDrawing, CopiesStayWithinTheirBudget)
{
    // 60 pictures of 600 x 600 device pixels (1.4 MB each) drawn three times each.
    for (int i = 0; i < 60; ++i) {
        const Image image(filled(QSize(100, 100), QColor(i, 0, 0)));
        QImage target(600, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.scale(2, 2);
        for (int frame = 0; frame < 3; ++frame)
            image.draw(&painter, QRectF(0, 0, 300, 300));
    }
    EXPECT_GT(drawnImageCopiesBytes(), 0);
    EXPECT_LE(drawnImageCopiesBytes(), kDrawnImageCopiesBudget);
}

TEST(ImageDrawing, APictureAtItsOwnSizeIsCopiedAtItsFirstDrawAnyOtherSizeAtItsSecond)
{
    // A 2x picture of 50 x 40 points on a 1x target: at 50 x 40 (a splash, a backdrop) the
    // first frame already makes the copy the next ones blit; at 30 x 30 (a size a pinch or an
    // animation may never ask for again) only a second ask does.
    struct Case {
        QSizeF drawn;
        bool copiedAtFirst;
    };
    for (const Case &c : { Case { QSizeF(50, 40), true }, Case { QSizeF(30, 30), false } }) {
        SCOPED_TRACE(c.drawn.width());
        const Image image(gradient(QSize(100, 80), QImage::Format_RGB32), 2);
        QImage target(120, 120, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter painter(&target);
        const qsizetype before = drawnImageCopiesBytes();
        image.draw(&painter, QRectF(QPointF(5, 5), c.drawn));
        EXPECT_EQ(drawnImageCopiesBytes() - before >= c.drawn.width() * c.drawn.height() * 4 - 1024, c.copiedAtFirst);
        image.draw(&painter, QRectF(QPointF(5, 5), c.drawn));
        EXPECT_GE(drawnImageCopiesBytes() - before, c.drawn.width() * c.drawn.height() * 4 - 1024);
    }
}

TEST(ImageDrawing, AnotherThreadDrawsWithoutTheCopies)
{
    const Image image(filled(QSize(10, 10), Qt::green));
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    const qsizetype before = drawnImageCopiesBytes();
    std::thread painting([&] {
        QPainter painter(&target);
        painter.scale(2, 2);
        for (int frame = 0; frame < 3; ++frame)
            image.draw(&painter, QRectF(1, 1, 17, 13));
    });
    painting.join();
    EXPECT_EQ(drawnImageCopiesBytes(), before);
    EXPECT_EQ(target.pixelColor(20, 20), QColor(Qt::green));
}

TEST(ImageDrawing, AOnePixelPictureIsItsColourFilled)
{
    for (const QColor &colour : { QColor(255, 0, 0, 128), QColor(0, 0, 255), QColor(Qt::transparent) }) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        auto frame = [&colour](bool ours) {
            QImage target(60, 60, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::white);
            QPainter painter(&target);
            painter.scale(2, 2);
            const QImage pixel = filled(QSize(1, 1), colour, QImage::Format_ARGB32_Premultiplied);
            if (ours) {
                Image(pixel).draw(&painter, QRectF(5, 5, 20, 12));
            } else {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(5, 5, 20, 12), pixel);
            }
            return target;
        };
        EXPECT_LE(largestDifference(frame(false), frame(true)), 1);
    }
}
