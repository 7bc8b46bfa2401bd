/*
 * Checks the page indicator in both of its forms. makeIndicator configures a 160-by-30 indicator
 * and calls reloadPageController last, and each test then finds the built labels by tag through
 * labelAt. Type 0 is expected to give a number label and a count label. Type 1 is expected to give
 * one dot label per page, tagged upward from kDotTag, red for the current page and gray otherwise.
 * Later setCurrentPage calls must update those same labels in place and ignore pages out of range.
 */
#include "widgets/BrimvalePageController.h"

#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

namespace {

// Returns null when no subview carries the tag or the view found is not a Label, which the
// ASSERT_NE checks catch before any dereference.
ui::Label *labelAt(BrimvalePageController &indicator, int tag)
{
    return dynamic_cast<ui::Label *>(indicator.viewWithTag(tag));
}

// The caller owns the result, and every test wraps it in a unique_ptr; reloadPageController runs
// after all settings are in place.
BrimvalePageController *makeIndicator(int type, int pages, float size, double padding = 2)
{
    auto *indicator = new BrimvalePageController(QRectF(0, 0, 160, 30));
    indicator->setPages(pages);
    indicator->setPageDominaStringSize(size);
    indicator->setCurrentPage(0);
    indicator->setType(type);
    indicator->setPaddingScale(padding);
    indicator->setNorColor(Qt::gray);
    indicator->setCurColor(Qt::red);
    indicator->setPageDominaString(QStringLiteral("●"));
    indicator->reloadPageController();
    return indicator;
}

TEST(BrimvalePageController, NumberFormShowsCurrentOverCount)
{
    std::unique_ptr<BrimvalePageController> indicator(makeIndicator(0, 5, 15));
    ui::Label *number = labelAt(*indicator, BrimvalePageController::kNumberTag);
    ui::Label *count = labelAt(*indicator, BrimvalePageController::kCountTag);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(number->text(), QStringLiteral("1"));
    // The number label is right-aligned and ends at x 80, exactly where the count label begins, so
    // "1" and "/5" read as one string.
    EXPECT_EQ(number->frame(), QRectF(35, 0, 45, 30));
    EXPECT_EQ(number->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(count->text(), QStringLiteral("/5"));
    EXPECT_EQ(count->frame(), QRectF(80, 1, 39, 30));
    EXPECT_EQ(ui::Font::pointSize(count->font()), 13);
    indicator->setCurrentPage(3);
    EXPECT_EQ(number->text(), QStringLiteral("4"));
}

TEST(BrimvalePageController, DotsFormCentresOneGlyphPerPage)
{
    std::unique_ptr<BrimvalePageController> indicator(makeIndicator(1, 3, 15));
    // Three 30-wide cells span 90 of the 160-point width, leaving 35 on each side, so the dots
    // start at 35 and step by 30.
    const double xs[] = { 35, 65, 95 };
    for (int i = 0; i < 3; ++i) {
        ui::Label *dot = labelAt(*indicator, BrimvalePageController::kDotTag + i);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->frame(), QRectF(xs[i], 0, 30, 30));
        EXPECT_EQ(dot->text(), QStringLiteral("●"));
        EXPECT_EQ(dot->textColor(), i == 0 ? QColor(Qt::red) : QColor(Qt::gray));
    }
}

TEST(BrimvalePageController, CurrentPageOutOfRangeChangesNothing)
{
    std::unique_ptr<BrimvalePageController> indicator(makeIndicator(1, 5, 15));
    // With 5 pages the valid indices are 0 to 4, so 5 is ignored and page 0 keeps the red colour.
    indicator->setCurrentPage(5);
    EXPECT_EQ(indicator->currentPage(), 0);
    EXPECT_EQ(labelAt(*indicator, BrimvalePageController::kDotTag)->textColor(), QColor(Qt::red));
    indicator->setCurrentPage(4);
    EXPECT_EQ(indicator->currentPage(), 4);
    EXPECT_EQ(labelAt(*indicator, BrimvalePageController::kDotTag)->textColor(), QColor(Qt::gray));
    EXPECT_EQ(labelAt(*indicator, BrimvalePageController::kDotTag + 4)->textColor(), QColor(Qt::red));
}

TEST(BrimvalePageController, ZeroPagesDrawNoDots)
{
    std::unique_ptr<BrimvalePageController> indicator(makeIndicator(1, 0, 15));
    EXPECT_TRUE(indicator->subviews().isEmpty());
}

} // namespace
