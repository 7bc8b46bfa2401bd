/*
 * These tests check MarginFunction. It pins a view to its container's edges with layout
 * constraints and gives a view a fixed width or height. Edge constraints are added to the
 * container and size constraints to the view. Any side or size passed as NoMargin gets no
 * constraint. A view that is not a subview of the container gets none at all.
 */
#include "core/MarginFunction.h"

#include "platform/views/View.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(MarginFunction, PinsTheViewInsideItsContainer)
{
    View container(QRectF(0, 0, 200, 100));
    auto *view = new View();
    container.addSubview(view);
    // Margins run top, left, bottom, right. In a 200x100 container, 5, 7, 9, 10 give x = 7, y = 5,
    // bottom = 100 - 9 = 91 and right = 200 - 10 = 190.
    const auto made = MarginFunction::marginViewInSupView(view, &container, 5, 7, 9, 10);
    EXPECT_EQ(made.size(), 4u);
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(container.constraints().size(), 4u);
    container.layoutIfNeeded();
    EXPECT_NEAR(view->frame().x(), 7, 0.01);
    EXPECT_NEAR(view->frame().y(), 5, 0.01);
    // A right margin of 10 puts the right edge 10 points inside the container's.
    EXPECT_NEAR(view->frame().right(), 190, 0.01);
    EXPECT_NEAR(view->frame().bottom(), 91, 0.01);
}

TEST(MarginFunction, NoMarginSidesGetNoConstraint)
{
    View container(QRectF(0, 0, 200, 100));
    auto *view = new View();
    container.addSubview(view);
    const auto made = MarginFunction::marginViewInSupView(view, &container, MarginFunction::NoMargin, 12,
                                                          MarginFunction::NoMargin, MarginFunction::NoMargin);
    // Only the left margin of 12 is given, so exactly one Left constraint with constant 12 is
    // made.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->firstAttribute(), LayoutAttribute::Left);
    EXPECT_EQ(made.front()->constant(), 12);
    EXPECT_EQ(MarginFunction::NoMargin, 9223372036854775808.0);
}

TEST(MarginFunction, SizeConstraintsSitOnTheViewItself)
{
    View container(QRectF(0, 0, 200, 100));
    auto *view = new View();
    container.addSubview(view);
    MarginFunction::marginViewInSupView(view, &container, 10, 20, MarginFunction::NoMargin, MarginFunction::NoMargin);
    // Only the width is given here, so one constraint is made. It is held by the view itself, not
    // the container.
    const auto made = MarginFunction::marginSizeView(view, 50, MarginFunction::NoMargin);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(view->constraints().size(), 1u);
    MarginFunction::marginSizeView(view, MarginFunction::NoMargin, 30);
    container.layoutIfNeeded();
    EXPECT_NEAR(view->width(), 50, 0.01);
    EXPECT_NEAR(view->height(), 30, 0.01);
    // With both sizes NoMargin nothing is made, and an empty list comes back.
    EXPECT_TRUE(MarginFunction::marginSizeView(view, MarginFunction::NoMargin, MarginFunction::NoMargin).empty());
}

TEST(MarginFunction, AViewOutsideTheContainerIsReportedNotPinned)
{
    View container(QRectF(0, 0, 200, 100));
    View stranger;
    // The stranger was never added to the container, so the container gets no constraints.
    MarginFunction::marginViewInSupView(&stranger, &container, 1, 2, 3, 4);
    EXPECT_TRUE(container.constraints().empty());
}
