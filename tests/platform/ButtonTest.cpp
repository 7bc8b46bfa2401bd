#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/TestInput.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct ButtonFixture : ::testing::Test {
    ButtonFixture()
    {
        root = std::make_unique<View>(QRectF(0, 0, 320, 480));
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
    EXPECT_NEAR(image.left() - 0, 100 - title.right(), 0.01); // centred
    button->setImageEdgeInsets(EdgeInsets(0, 0, 0, 10));
    button->layoutIfNeeded();
    EXPECT_NEAR(button->imageView()->frame().left(), image.left() - 5, 0.01);
}
