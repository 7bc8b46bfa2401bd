// Rounding chosen corners: the outline keeps the other corners square.
#include "platform/views/CornerMask.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

// Each case probes points half a unit in from the four corners. With radius 10 a rounded corner's
// arc cuts such a point off, while a square corner keeps it inside, so each flag is true only for
// corners left out of the mask.
TEST(CornerMask, OnlyTheChosenCornersAreRounded)
{
    const QRectF rect(0, 0, 40, 30);
    const struct {
        ui::RectCorners corners;
        bool topLeft, topRight, bottomLeft, bottomRight; // whether the corner point is inside
    } cases[] = {
        { ui::RectCornerAllCorners, false, false, false, false },
        { ui::RectCornerTopRight | ui::RectCornerBottomRight, true, false, true, false },
        { ui::RectCornerTopLeft | ui::RectCornerBottomLeft, false, true, false, true },
        { ui::RectCorners(), true, true, true, true },
    };
    // The centre point (20, 15) must stay inside for every mask, including the empty one, which
    // gives a plain rectangle.
    for (const auto &c : cases) {
        const QPainterPath path = ui::roundedPath(rect, 10, c.corners);
        EXPECT_EQ(path.contains(QPointF(0.5, 0.5)), c.topLeft) << int(c.corners);
        EXPECT_EQ(path.contains(QPointF(39.5, 0.5)), c.topRight) << int(c.corners);
        EXPECT_EQ(path.contains(QPointF(0.5, 29.5)), c.bottomLeft) << int(c.corners);
        EXPECT_EQ(path.contains(QPointF(39.5, 29.5)), c.bottomRight) << int(c.corners);
        EXPECT_TRUE(path.contains(QPointF(20, 15)));
    }
}

TEST(CornerMask, AViewRoundsAllCornersUntilToldOtherwise)
{
    ui::View view(QRectF(0, 0, 40, 30));
    EXPECT_EQ(ui::maskedCorners(&view), ui::RectCornerAllCorners);
    // After one corner is set with radius 10, the view's shape loses only the top-left point and
    // the top-right stays square.
    ui::setMaskedCorners(&view, ui::RectCornerTopLeft, 10);
    EXPECT_EQ(ui::maskedCorners(&view), ui::RectCornerTopLeft);
    EXPECT_EQ(view.cornerRadius(), 10);
    EXPECT_FALSE(view.shape().contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(view.shape().contains(QPointF(39.5, 0.5)));
}
