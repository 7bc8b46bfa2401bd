/*
 * Checks ParallaxHeaderView on a 375 by 667 screen. It covers where the subviews sit, how a
 * vertical scroll offset moves the picture and fades in the blurred copy, how the buttons reach a
 * delegate, and how a new header picture refreshes the blurred copy. Each test gets a fresh window
 * whose root view holds one header of 375 by 213, built after the device screen size is set.
 * RecordingDelegate keeps every button it is handed, in order, so the tests can count and compare
 * them.
 */
#include "community/common/ParallaxHeaderView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/views/ScrollView.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Also derives from QObject. The about-me test relies on the header's delegate() reading null once
// an instance of this class is destroyed.
class RecordingDelegate : public QObject, public ParallaxHeaderViewDelegate {
public:
    void headerViewButtonDidClick(Button *button) override { pressed.append(button); }
    QList<Button *> pressed;
};

class ParallaxHeaderViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen size is set before the header is built, since the layout test expects widths
        // taken from the 375-wide screen.
        platform::Device::current().setScreenSize(QSizeF(375, 667));
        m_window = std::make_unique<Window>(QSizeF(375, 667));
        auto *root = new View(QRectF(0, 0, 375, 667));
        m_window->setRootView(root);
        m_header = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(375, 213));
        root->addSubview(m_header);
    }

    void TearDown() override
    {
        // The window and its view tree, header included, go first; only then is the device put
        // back, so the next test starts from the default device state.
        m_window.reset();
        platform::Device::current().resetForTesting();
    }

    std::unique_ptr<Window> m_window;
    // The fixture never deletes the header; it is handed to the root view in SetUp.
    ParallaxHeaderView *m_header { nullptr };
};

TEST_F(ParallaxHeaderViewTest, ViewsArePlacedByTheScreenWidth)
{
    EXPECT_EQ(m_header->imageScrollView()->frame(), QRectF(0, 0, 375, 213));
    EXPECT_EQ(m_header->imageView()->frame(), QRectF(0, 0, 375, 213));
    // Centred across the screen: (375 - 60) / 2 = 157.5.
    EXPECT_EQ(m_header->sqView()->frame(), QRectF(157.5, 104, 60, 60));
    EXPECT_EQ(m_header->sqNameLabel()->frame(), QRectF(227.5, 174, 375, 23));
    EXPECT_EQ(m_header->sqTextLabel()->frame(), QRectF(612.5, 174, 60, 21));
    // Inset 40 on each side: 375 - 2 × 40 = 295.
    EXPECT_EQ(m_header->laSignature()->frame(), QRectF(40, 207, 295, 50));
    EXPECT_EQ(m_header->laFriends()->frame(), QRectF(0, 267, 375, 25));
    EXPECT_EQ(m_header->laRelation()->frame(), QRectF(0, 45, 60, 15));
    EXPECT_TRUE(m_header->sqMemberLabel()->isHidden());
    EXPECT_TRUE(m_header->label()->isHidden());
    EXPECT_EQ(m_header->aboutMeBtn()->frame(), QRectF(0, 178, 75, 30));
    EXPECT_EQ(m_header->aboutMeBtn()->tag(), ParallaxHeaderView::AboutMeTag);
    EXPECT_EQ(m_header->aboutMeBtn()->title(), "与我相关");
    // The count badge starts at x 52 inside the 75-wide button.
    EXPECT_EQ(m_header->aboutMeCount()->frame(), QRectF(52, 2, 15, 15));
    EXPECT_EQ(m_header->bluredImageView()->alpha(), 0);
    EXPECT_EQ(m_header->nReplyBtn(), nullptr);
    EXPECT_EQ(m_header->sqNameLabel()->shadowColor().rgb(), qRgb(0, 0, 0));
    EXPECT_NEAR(m_header->sqNameLabel()->shadowColor().alphaF(), 0.3, 0.01);
    EXPECT_EQ(m_header->sqNameLabel()->shadowOffset(), QSizeF(1, 1));
    // The about-me title sits in the part the count badge leaves free.
    m_window->layoutIfNeeded();
    // The title ends exactly where the badge begins: 4 + 48 = 52.
    EXPECT_EQ(m_header->aboutMeBtn()->titleLabel()->frame(), QRectF(4, 9, 48, 12));
}

TEST_F(ParallaxHeaderViewTest, ScrollingMovesThePictureAtHalfSpeedAndFadesTheBlurIn)
{
    // A 50-point scroll moves the picture's scroll view down by half, 25, and sets the blur's
    // alpha to 2 × 50 / 213.
    m_header->layoutHeaderViewForScrollViewOffset(QPointF(0, 50));
    EXPECT_EQ(m_header->imageScrollView()->frame(), QRectF(0, 25, 375, 213));
    EXPECT_DOUBLE_EQ(m_header->bluredImageView()->alpha(), 100.0 / 213);
    EXPECT_TRUE(m_header->clipsToBounds());

    // At 106.5, half the header height, 2 × 106.5 / 213 = 1; scrolling further keeps alpha at 1.
    m_header->layoutHeaderViewForScrollViewOffset(QPointF(0, 106.5));
    EXPECT_DOUBLE_EQ(m_header->bluredImageView()->alpha(), 1);
    m_header->layoutHeaderViewForScrollViewOffset(QPointF(0, 180));
    EXPECT_DOUBLE_EQ(m_header->bluredImageView()->alpha(), 1);

    m_header->layoutHeaderViewForScrollViewOffset(QPointF(0, -40));
    // Pulling down 40 makes the scroll view start 40 higher and grow by 40 (213 + 40 = 253), and
    // the image fills it; clipping is off while pulled.
    EXPECT_EQ(m_header->imageScrollView()->frame(), QRectF(0, -40, 375, 253));
    EXPECT_EQ(m_header->imageView()->frame(), QRectF(0, 0, 375, 253));
    EXPECT_FALSE(m_header->clipsToBounds());
    // Pulling leaves the blur as it was.
    EXPECT_DOUBLE_EQ(m_header->bluredImageView()->alpha(), 1);

    m_header->layoutHeaderViewForScrollViewOffset(QPointF(0, 0));
    EXPECT_EQ(m_header->imageScrollView()->frame(), QRectF(0, 0, 375, 213));
    EXPECT_EQ(m_header->imageView()->frame(), QRectF(0, 0, 375, 213));
    // Of the cases here, clipping is on only for the upward scrolls.
    EXPECT_FALSE(m_header->clipsToBounds());
}

TEST_F(ParallaxHeaderViewTest, TheAboutMePressPassesTheButtonItself)
{
    // Tapped before any delegate is set: nothing records it, and nothing must fail.
    test::tap(m_header->aboutMeBtn());
    auto delegate = std::make_unique<RecordingDelegate>();
    m_header->setDelegate(delegate.get());
    test::tap(m_header->aboutMeBtn());
    // The tap before setDelegate is not counted, so there is exactly one entry.
    ASSERT_EQ(delegate->pressed.size(), 1);
    EXPECT_EQ(delegate->pressed.first(), m_header->aboutMeBtn());

    // A delegate that is gone is not called.
    delegate.reset();
    // The header sees the delegate's destruction, and the tap below must not reach the freed
    // object.
    EXPECT_EQ(m_header->delegate(), nullptr);
    test::tap(m_header->aboutMeBtn());
}

TEST_F(ParallaxHeaderViewTest, OrderButtonsSelectThePressedOne)
{
    RecordingDelegate delegate;
    m_header->setDelegate(&delegate);
    // The order buttons are built here and placed on the image view by hand, each tagged so the
    // header can tell them apart.
    auto *lastReply = new Button(QRectF(0, 0, 100, 35));
    lastReply->setTag(ParallaxHeaderView::LastReplyOrderTag);
    lastReply->setSelected(true);
    auto *newest = new Button(QRectF(0, 35, 100, 35));
    newest->setTag(ParallaxHeaderView::NewestOrderTag);
    for (Button *button : { lastReply, newest }) {
        m_header->imageView()->addSubview(button);
        // Each tap goes through the header's own click handler, whose selection and delegate calls
        // are checked below.
        button->addAction(ControlEvent::TouchUpInside, [this, button] { m_header->headerViewButtonDidClick(button); });
    }
    // Tapping newest selects it, clears the last-reply button that was selected, and reports
    // newest to the delegate.
    test::tap(newest);
    EXPECT_TRUE(newest->isSelected());
    EXPECT_FALSE(lastReply->isSelected());
    ASSERT_EQ(delegate.pressed.size(), 1);
    EXPECT_EQ(delegate.pressed.first(), newest);

    test::tap(lastReply);
    EXPECT_TRUE(lastReply->isSelected());
    EXPECT_FALSE(newest->isSelected());

    // Any other tag does nothing.
    Button other;
    other.setTag(7);
    // Called directly, without a tap. Tag 7 is neither order tag, so the delegate count stays at
    // the two order taps.
    m_header->headerViewButtonDidClick(&other);
    EXPECT_EQ(delegate.pressed.size(), 2);
}

TEST_F(ParallaxHeaderViewTest, ThePictureRefreshesTheBlurredCopy)
{
    // A picture of two halves: the blurred copy softens the edge between them and lightens both.
    QImage picture(750, 426, QImage::Format_ARGB32_Premultiplied);
    // 750 by 426 pixels at scale 2 is 375 by 213 points, the header size.
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(QRect(375, 0, 375, 426), Qt::white);
    m_header->aboutMeBtn()->setHidden(true);
    m_header->setHeaderImage(Image(picture, 2));
    EXPECT_EQ(m_header->imageView()->image().size(), QSizeF(375, 213));
    // Pixel 700 lies in the white right half of the stored full-resolution picture.
    EXPECT_EQ(m_header->headerImage().image().pixel(700, 10), qRgb(255, 255, 255));

    const Image blurred = m_header->bluredImageView()->image();
    ASSERT_FALSE(blurred.isNull());
    EXPECT_EQ(blurred.size(), QSizeF(375, 213));
    // The blurred copy is made at the window's default scale, not at the picture's scale 2.
    EXPECT_EQ(blurred.scale(), Window::defaultScreenScale());
    const QImage pixels = blurred.image();
    const int y = pixels.height() / 2;
    const int middle = pixels.width() / 2;
    // Far from the edge: the tint (0.6 grey at 0.2) over black and over white.
    EXPECT_NEAR(qRed(pixels.pixel(10, y)), 31, 3);
    EXPECT_NEAR(qRed(pixels.pixel(pixels.width() - 10, y)), 235, 3);
    // At the edge the halves run into each other.
    const int left = qRed(pixels.pixel(middle - 3, y));
    const int right = qRed(pixels.pixel(middle + 2, y));
    // Three pixels left of the middle is lighter than tinted black, two pixels right is darker
    // than tinted white, and the left stays below the right.
    EXPECT_GT(left, 60);
    EXPECT_LT(right, 210);
    EXPECT_LT(left, right);
}

} // namespace
