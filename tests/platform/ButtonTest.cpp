/*
 * Tests Button: touch handling, values chosen per control state, and placement of its image and
 * title label. Each test builds a fresh 320x480 root view holding a 100x44 button. The button's
 * touch-up-inside handler counts taps into the fixture. Touches come from the test input helpers,
 * which press, move and release at points given relative to the button.
 */
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/input/TestInput.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct ButtonFixture : ::testing::Test {
    ButtonFixture()
    {
        root = std::make_unique<View>(QRectF(0, 0, 320, 480));
        // Kept as a raw pointer after addSubview hands the button to the root view; taps counts
        // each touch-up-inside.
        button = new Button(QRectF(10, 10, 100, 44));
        root->addSubview(button);
        button->onTouchUpInside = [this] { ++taps; };
    }
    std::unique_ptr<View> root;
    Button *button { nullptr };
    int taps { 0 };
};

using ButtonTest = ButtonFixture;

} // namespace

TEST_F(ButtonTest, TapRunsTouchUpInside)
{
    test::tap(button);
    EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTaps)
{
    button->setEnabled(false);
    test::tap(button);
    EXPECT_EQ(taps, 0);
}

TEST_F(ButtonTest, ReleaseOutsideIsNoTapAndHighlightFollowsTheFinger)
{
    int outside = 0;
    button->addAction(ControlEvent::TouchUpOutside, [&] { ++outside; });
    // (60, 30) lies inside the 100x44 button, and (200, 300) lies far outside. Leaving the button
    // drops the highlight, and releasing outside fires TouchUpOutside instead of a tap.
    test::press(button, QPointF(60, 30));
    EXPECT_TRUE(button->isHighlighted());
    test::move(button, QPointF(200, 300));
    EXPECT_FALSE(button->isHighlighted());
    test::release(button, QPointF(200, 300));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(outside, 1);
}

TEST_F(ButtonTest, StateValuesFallBackToNormal)
{
    button->setTitle(QStringLiteral("关注"));
    button->setTitle(QStringLiteral("已关注"), ControlStateSelected);
    button->setTitleColor(Qt::red, ControlStateHighlighted);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("关注"));
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("已关注"));
    EXPECT_EQ(button->titleLabel()->text(), QStringLiteral("已关注"));
    // Highlighted while selected has no value of its own: the normal one shows.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("关注"));
    button->setSelected(false);
    // The button is still highlighted after being unselected, so the colour set for Highlighted
    // applies.
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::red));
    EXPECT_EQ(button->shownText(), QStringLiteral("关注"));
}

TEST_F(ButtonTest, ImageSitsLeftOfTitleAndInsetsMoveThem)
{
    button->setImage(Image::fromColor(Qt::blue, QSizeF(20, 20)));
    button->setTitle(QStringLiteral("Go"));
    button->layoutIfNeeded();
    const QRectF image = button->imageView()->frame();
    const QRectF title = button->titleLabel()->frame();
    EXPECT_EQ(image.right(), title.left());
    // Centred means the free space left of the image equals the free space right of the title,
    // within 0.01.
    EXPECT_NEAR(image.left() - 0, 100 - title.right(), 0.01); // centred
    // EdgeInsets runs top, left, bottom, right. A right inset of 10 on the image shifts the
    // centred group by half of it, so the image moves 5 left.
    button->setImageEdgeInsets(EdgeInsets(0, 0, 0, 10));
    button->layoutIfNeeded();
    EXPECT_NEAR(button->imageView()->frame().left(), image.left() - 5, 0.01);
}

// A title that may wrap (a chat bubble's text) gets the height of its lines at the width it
// has, so every line shows whole; a one-line title stays one line high.
TEST_F(ButtonTest, AWrappingTitleIsAsHighAsItsLines)
{
    const QString text = QStringLiteral("我是产品经理，有什么建议请发送给我");
    button->setFrame(QRectF(10, 10, 140, 80));
    // Width 140 minus left inset 25 and right inset 10 leaves 105 for the title, the width at
    // which it is measured below.
    button->setContentEdgeInsets(EdgeInsets(10, 25, 10, 10));
    button->setTitle(text);
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setLineBreakMode(LineBreakMode::WordWrapping);
    button->layoutIfNeeded();
    const QRectF title = button->titleLabel()->frame();
    const QSizeF lines = Label::measure(text, button->font(), 105);
    EXPECT_NEAR(title.width(), 105, 0.01);
    EXPECT_NEAR(title.height(), lines.height(), 0.01);
    // More than 1.5 single-line heights proves that the title really takes at least two lines.
    EXPECT_GT(title.height(), button->titleLabel()->textSize(0).height() * 1.5);
    EXPECT_FALSE(button->titleLabel()->isTruncated());

    button->titleLabel()->setNumberOfLines(1);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_NEAR(button->titleLabel()->frame().height(), button->titleLabel()->textSize(0).height(), 0.01);
}

// An image larger than the button (a downloaded picture in a small value button) shrinks to fit
// inside it, keeping its shape; a smaller one keeps its size.
TEST_F(ButtonTest, ALargeImageShrinksToFitTheButton)
{
    button->setFrame(QRectF(10, 10, 30, 30));
    button->setImage(Image(QImage(1200, 600, QImage::Format_ARGB32)));
    button->layoutIfNeeded();
    // 1200x600 scales by 30 / 1200 = 0.025 to 30x15, and is centred vertically at (30 - 15) / 2 =
    // 7.5.
    EXPECT_EQ(button->imageView()->frame(), QRectF(0, 7.5, 30, 15));
    button->setImage(Image::fromColor(Qt::blue, QSizeF(20, 20)));
    button->setNeedsLayout();
    button->layoutIfNeeded();
    // A 20x20 image fits, so it keeps its size and is centred at (30 - 20) / 2 = 5 on both axes.
    EXPECT_EQ(button->imageView()->frame(), QRectF(5, 5, 20, 20));
}
