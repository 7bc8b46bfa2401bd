/*
 * Checks that a page set to rasterize renders exactly like the same page drawn normally, while
 * keeping a picture of itself. Each test builds two identical Pages scenes, one with
 * shouldRasterize on and one with it off, applies the same scrolling or change to both, and
 * requires no differing pixels. CountingView's draw count and RasterizingEffect::picturesTaken
 * show whether a page was drawn again, taken as a new picture or copied from its picture. A page
 * is expected to be taken after an unchanged frame, and to show any change at once. A page that
 * changes every frame, is huge, or is rendered at a new scale is drawn normally.
 */
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/views/Layer.h"
#include "platform/views/RasterizingEffect.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsRectItem>

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

class CountingView : public View {
public:
    using View::View;
    // Rises only when the panel is really painted, not when its page is copied from a picture.
    int draws = 0;
    // A corner mark drawn when set; changing it tells nobody.
    QColor mark;

protected:
    void draw(QPainter *painter, const QRectF &rect) override
    {
        ++draws;
        View::draw(painter, rect);
        // The mark is painted after the base view so it sits on top of the background.
        if (mark.isValid())
            painter->fillRect(QRectF(0, 0, 12, 12), mark);
    }
};

// Two pages side by side in a paging scroll view narrower than both; the second page starts
// half out of view. Each page: a background, a label, a panel that counts its draws and a
// colour layer.
struct Pages {
    Window window { QSizeF(100, 80) };
    ScrollView *scroll = nullptr;
    View *page[2] {};
    Label *label[2] {};
    CountingView *panel[2] {};
    Layer *stripe[2] {};

    explicit Pages(bool rasterize)
    {
        auto *root = new View(QRectF(0, 0, 100, 80));
        root->setBackgroundColor(Qt::black);
        window.setRootView(root);
        scroll = new ScrollView(QRectF(0, 0, 100, 80));
        // Content 240 wide in a viewport 100 wide allows offsets from 0 to 140.
        scroll->setContentSize(QSizeF(240, 80));
        root->addSubview(scroll);
        for (int i = 0; i < 2; ++i) {
            // x = 60 + 120 * i - 60 works out to 0 for page 0 and 120 for page 1, so the two pages
            // abut across the content.
            page[i] = new View(QRectF(60 + 120 * i - 60, 0, 120, 80));
            page[i]->setBackgroundColor(i ? QColor(30, 90, 160) : QColor(200, 120, 40));
            label[i] = new Label(QRectF(8, 10, 100, 24));
            label[i]->setText(i ? QStringLiteral("第二页 two") : QStringLiteral("第一页 one"));
            label[i]->setTextColor(Qt::white);
            page[i]->addSubview(label[i]);
            panel[i] = new CountingView(QRectF(10, 40, 30, 30));
            panel[i]->setBackgroundColor(QColor(20, 200, 90));
            panel[i]->setCornerRadius(6);
            page[i]->addSubview(panel[i]);
            // A sublayer rather than a subview, so the tests also cover changes made to layers.
            stripe[i] = new Layer(QRectF(60, 44, 40, 8));
            stripe[i]->setBackgroundColor(Qt::cyan);
            page[i]->addSublayer(stripe[i]);
            // The only difference between the two scenes. When it is true the page gets a
            // RasterizingEffect, which the tests fetch through graphicsEffect.
            page[i]->setShouldRasterize(rasterize);
            scroll->addSubview(page[i]);
        }
    }

    // Renders the whole window at scale 2. AnotherScaleDrawsAgain shows that a picture is tied to
    // the scale it was taken at.
    QImage frame() { return window.renderToImage(2); }
};

// Pixels that differ by more than a level or two (text edges may round apart).
int differingPixels(const QImage &a, const QImage &b)
{
    // A size mismatch gives -1, which fails every comparison with 0.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A pixel counts once if any channel differs by more than 2.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                ++count;
        }
    }
    return count;
}

TEST(Rasterize, AMovedPageIsCopiedNotDrawnAgainAndLooksTheSame)
{
    Pages kept(true);
    Pages plain(false);
    // The first frame draws; the second, unchanged, takes the picture.
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    // These draws were counted after the pictures exist, and scrolling must not add to them.
    const int drawsBefore = kept.panel[0]->draws + kept.panel[1]->draws;
    // Swipe steps, each bringing more of the second page into view.
    for (double x : { 10.0, 35.5, 70.0, 120.0, 3.0 }) {
        kept.scroll->setContentOffset(QPointF(x, 0));
        plain.scroll->setContentOffset(QPointF(x, 0));
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << "offset " << x;
    }
    // Neither panel was painted during the swipe, so every frame copied the pages' pictures.
    EXPECT_EQ(kept.panel[0]->draws + kept.panel[1]->draws, drawsBefore);
}

TEST(Rasterize, AChangeInsideShowsAtTheNextFrame)
{
    // Each change goes through a view or layer setter: text, colour, visibility, position, adding
    // and removing a subview, alpha on the page and on the scroll view, and the stripe layer.
    const std::vector<std::pair<const char *, std::function<void(Pages &)>>> changes {
        { "text", [](Pages &p) { p.label[0]->setText(QStringLiteral("换了 changed")); } },
        { "colour", [](Pages &p) { p.panel[0]->setBackgroundColor(Qt::red); } },
        { "hidden", [](Pages &p) { p.panel[0]->setHidden(true); } },
        { "moved", [](Pages &p) { p.panel[0]->setOrigin(QPointF(50, 30)); } },
        { "added",
          [](Pages &p) {
              auto *dot = new View(QRectF(70, 50, 12, 12));
              dot->setBackgroundColor(Qt::yellow);
              p.page[0]->addSubview(dot);
          } },
        { "removed", [](Pages &p) { p.label[0]->removeFromSuperview(); } },
        { "page alpha", [](Pages &p) { p.page[0]->setAlpha(0.5); } },
        { "scroll view alpha", [](Pages &p) { p.scroll->setAlpha(0.5); } },
        { "layer colour", [](Pages &p) { p.stripe[0]->setBackgroundColor(Qt::magenta); } },
        { "layer hidden", [](Pages &p) { p.stripe[0]->setHidden(true); } },
    };
    for (const auto &[name, change] : changes) {
        // Fresh scenes for each change keep earlier changes from carrying over. The two frames
        // before the change let the kept page take its picture.
        Pages kept(true);
        Pages plain(false);
        kept.frame();
        kept.frame();
        change(kept);
        change(plain);
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << name;
        // Kept for a frame, then taken as the new picture and moved.
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << name;
        // Scrolling after the retake checks that the new picture is the one copied, not the old
        // one.
        kept.scroll->setContentOffset(QPointF(40, 0));
        plain.scroll->setContentOffset(QPointF(40, 0));
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << name;
    }
}

TEST(Rasterize, AChangeThatBypassesTheViewsStillShowsAtTheNextFrame)
{
    // Repaints asked of an item as a plain QGraphicsItem: through a base pointer, and by Qt's
    // own items inside a page.
    using Change = std::function<void(Pages &, QGraphicsRectItem *)>;
    const std::vector<std::pair<const char *, Change>> changes {
        { "view repainted through QGraphicsItem*",
          [](Pages &p, QGraphicsRectItem *) {
              p.panel[0]->mark = Qt::magenta;
              // QGraphicsItem::update is not virtual, so through the base pointer it runs without
              // any View code. The mark set above changed without notice.
              static_cast<QGraphicsItem *>(p.panel[0])->update();
          } },
        { "Qt item recoloured", [](Pages &, QGraphicsRectItem *item) { item->setBrush(Qt::magenta); } },
        { "Qt item moved", [](Pages &, QGraphicsRectItem *item) { item->setPos(-30, 20); } },
    };
    for (const auto &[name, change] : changes) {
        Pages kept(true);
        Pages plain(false);
        const auto addItem = [](Pages &pages) {
            // A plain QGraphicsRectItem parented to page 0, so it is drawn inside the page's
            // picture and changes through Qt alone.
            auto *item = new QGraphicsRectItem(QRectF(80, 10, 20, 20), pages.page[0]);
            item->setBrush(Qt::white);
            item->setPen(Qt::NoPen);
            return item;
        };
        QGraphicsRectItem *keptItem = addItem(kept);
        QGraphicsRectItem *plainItem = addItem(plain);
        kept.frame();
        kept.frame();
        // The effect's picture count tells whether the page was taken again.
        const auto *effect = dynamic_cast<const RasterizingEffect *>(kept.page[0]->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        const int taken = effect->picturesTaken();
        ASSERT_GE(taken, 1) << name;
        change(kept, keptItem);
        change(plain, plainItem);
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << name;
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << name;
        // The change showed at once, and the page was taken exactly once more.
        EXPECT_EQ(effect->picturesTaken(), taken + 1) << name;

        // On the screen (no scaling) the same holds for a page that moves in that frame.
        kept.window.renderToImage(1);
        // Two frames at scale 1 give the kept page a picture at that scale before the next step.
        kept.window.renderToImage(1);
        for (Pages *pages : { &kept, &plain }) {
            pages->scroll->setContentOffset(QPointF(20, 0));
            // The scroll, the change and a recolour of the item all happen before one render, so
            // the moved page must also carry its new contents.
            change(*pages, pages == &kept ? keptItem : plainItem);
            (pages == &kept ? keptItem : plainItem)->setBrush(Qt::darkGreen);
        }
        EXPECT_EQ(differingPixels(kept.window.renderToImage(1), plain.window.renderToImage(1)), 0) << name;
    }
}

TEST(Rasterize, APageThatChangesEveryFrameTakesNoPicture)
{
    Pages kept(true);
    auto *effect = kept.page[0]->graphicsEffect();
    ASSERT_NE(effect, nullptr);
    for (int i = 0; i < 5; ++i) {
        // The panel moves every frame, so the page never stays still for a frame and nothing is
        // kept.
        kept.panel[0]->setOrigin(QPointF(10 + i, 40));
        kept.frame();
    }
    // Five frames gave five draws: the page was drawn once per frame and never again into a
    // picture.
    EXPECT_EQ(kept.panel[0]->draws, 5);
    kept.page[0]->setShouldRasterize(false);
    // Turning rasterizing off removes the effect from the page.
    EXPECT_EQ(kept.page[0]->graphicsEffect(), nullptr);
    EXPECT_FALSE(kept.page[0]->shouldRasterize());
}

TEST(Rasterize, APageChangedOnceIsTakenAtOnceAndOneChangingAgainIsNot)
{
    // A page loaded anew as it comes into view is drawn once, into its new picture; one that
    // changes again at the next frame is drawn as usual until it stays the same.
    Pages kept(true);
    Pages plain(false);
    const auto *effect = dynamic_cast<const RasterizingEffect *>(kept.page[0]->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    kept.frame();
    kept.frame();
    const int taken = effect->picturesTaken();
    const int draws = kept.panel[0]->draws;
    for (Pages *pages : { &kept, &plain })
        pages->panel[0]->setBackgroundColor(Qt::red);
    // One frame after a single change, the page is drawn once and that draw becomes the new
    // picture.
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    EXPECT_EQ(effect->picturesTaken(), taken + 1);
    EXPECT_EQ(kept.panel[0]->draws, draws + 1);
    // Changing again on the next frames keeps the page drawn normally, with no further picture.
    for (Pages *pages : { &kept, &plain })
        pages->panel[0]->setBackgroundColor(Qt::blue);
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    for (Pages *pages : { &kept, &plain })
        pages->panel[0]->setBackgroundColor(Qt::yellow);
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    EXPECT_EQ(effect->picturesTaken(), taken + 1);
    // Still, then moved: taken once more and copied.
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    EXPECT_EQ(effect->picturesTaken(), taken + 2);
    const int drawsStill = kept.panel[0]->draws;
    for (Pages *pages : { &kept, &plain })
        pages->scroll->setContentOffset(QPointF(30, 0));
    // The scroll copies the picture, so the panel count stays at drawsStill.
    EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0);
    EXPECT_EQ(kept.panel[0]->draws, drawsStill);
}

TEST(Rasterize, AHugeViewIsDrawnWithoutAPicture)
{
    // A post thousands of points tall: drawn as usual, never held as tens of megabytes.
    Pages kept(true);
    Pages plain(false);
    for (Pages *pages : { &kept, &plain }) {
        // At the frame scale of 2, a picture of this page would be 240 by 60000 pixels.
        pages->page[0]->setSize(QSizeF(120, 30000));
        pages->scroll->setContentSize(QSizeF(240, 30000));
    }
    const auto *effect = dynamic_cast<const RasterizingEffect *>(kept.page[0]->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // The repeated 0 gives the unchanged frame after which a normal page would be taken, yet none
    // is.
    for (double y : { 0.0, 0.0, 40.0, 12000.0 }) {
        kept.scroll->setContentOffset(QPointF(0, y));
        plain.scroll->setContentOffset(QPointF(0, y));
        EXPECT_EQ(differingPixels(kept.frame(), plain.frame()), 0) << "offset " << y;
    }
    EXPECT_EQ(effect->picturesTaken(), 0);
    // The page beside it, of one screen, is kept.
    const auto *beside = dynamic_cast<const RasterizingEffect *>(kept.page[1]->graphicsEffect());
    ASSERT_NE(beside, nullptr);
    // Offset 60 shows the right half of page 0 and the left 40 points of page 1.
    kept.scroll->setContentOffset(QPointF(60, 0));
    kept.frame();
    kept.frame();
    EXPECT_GE(beside->picturesTaken(), 1);
}

TEST(Rasterize, AnotherScaleDrawsAgain)
{
    Pages kept(true);
    Pages plain(false);
    kept.frame();
    kept.frame();
    const int drawsBefore = kept.panel[0]->draws;
    // Rendering at scale 3 cannot use the pictures taken at scale 2, so the panel is drawn again
    // and the output still matches.
    EXPECT_EQ(differingPixels(kept.window.renderToImage(3), plain.window.renderToImage(3)), 0);
    EXPECT_GT(kept.panel[0]->draws, drawsBefore);
}

} // namespace
