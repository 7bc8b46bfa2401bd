/*
 * Checks TextMeasure against ui::Label for the same font and text. The tests require the width to
 * be the single-line width of the widest paragraph, unaffected by the height passed in, and the
 * height to grow as the wrapping width shrinks. Empty text gives zero for both.
 */
#include "core/TextMeasure.h"

#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

using ui::LineBreakMode;

namespace {

const QString kText = QStringLiteral("社区里的邻居们一起帮忙，把楼下的花园重新整理了一遍，还种上了新的月季和绣球");

} // namespace

TEST(TextMeasure, WidthIsTheSingleLineWidthWhateverTheHeight)
{
    const QFont font = ui::Font::systemFont(14);
    const double width = TextMeasure::widthWithFont(kText, font, 20, LineBreakMode::WordWrapping);
    ui::Label label;
    label.setFont(font);
    label.setText(kText);
    EXPECT_NEAR(width, label.intrinsicContentSize().width(), 0.01);
    // Passing 20 or 500 as the height gives the same width, and both match the label's intrinsic
    // width.
    EXPECT_NEAR(TextMeasure::widthWithFont(kText, font, 500, LineBreakMode::WordWrapping), width, 0.01);
    EXPECT_GT(width, TextMeasure::widthWithFont(QStringLiteral("社区"), font, 20, LineBreakMode::WordWrapping));
    EXPECT_EQ(TextMeasure::widthWithFont(QString(), font, 20, LineBreakMode::WordWrapping), 0);
}

TEST(TextMeasure, WidestParagraphSetsTheWidth)
{
    const QFont font = ui::Font::systemFont(14);
    const double longLine = TextMeasure::widthWithFont(QStringLiteral("一二三四五六七八"), font, 20, LineBreakMode::Clipping);
    // Three paragraphs measure as wide as their longest, so the newlines split the text before
    // measuring.
    EXPECT_NEAR(TextMeasure::widthWithFont(QStringLiteral("一二\n一二三四五六七八\n三"), font, 20, LineBreakMode::Clipping),
                longLine, 0.01);
}

TEST(TextMeasure, HeightGrowsAsTheWidthShrinksAndMatchesAWrappingLabel)
{
    const QFont font = ui::Font::systemFont(14);
    const double narrow = TextMeasure::heightWithFont(kText, font, 100, LineBreakMode::WordWrapping);
    const double wide = TextMeasure::heightWithFont(kText, font, 300, LineBreakMode::WordWrapping);
    EXPECT_GT(narrow, wide);
    ui::Label label;
    label.setFont(font);
    label.setNumberOfLines(0);
    label.setLineBreakMode(LineBreakMode::WordWrapping);
    label.setText(kText);
    EXPECT_NEAR(narrow, label.textSize(100).height(), 0.01);
    // At width 100 the truncating mode gives the same height as word wrapping, so the mode does
    // not cut the text to one line here.
    EXPECT_NEAR(TextMeasure::heightWithFont(kText, font, 100, LineBreakMode::TruncatingTail), narrow, 0.01);
    EXPECT_EQ(TextMeasure::heightWithFont(QString(), font, 100, LineBreakMode::WordWrapping), 0);
}
