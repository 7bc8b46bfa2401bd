#include "platform/Font.h"
#include "platform/Label.h"

#include <QtGui/QFontInfo>

#include <gtest/gtest.h>

using namespace ui;

namespace {

const QString kLong = QStringLiteral(
    "The quick brown fox jumps over the lazy dog while the rain keeps falling on the quiet town square.");

} // namespace

TEST(Label, HeightForWidthIsRepeatableAndGrowsAsWidthShrinks)
{
    Label label;
    label.setFont(Font::systemFont(15));
    label.setNumberOfLines(0);
    label.setText(kLong);
    const QSizeF wide = label.sizeThatFits(QSizeF(300, 0));
    const QSizeF again = label.sizeThatFits(QSizeF(300, 0));
    const QSizeF narrow = label.sizeThatFits(QSizeF(120, 0));
    EXPECT_EQ(wide, again);
    EXPECT_LE(wide.width(), 300);
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_EQ(narrow, Label::measure(kLong, Font::systemFont(15), 120));
    // Whole points.
    EXPECT_EQ(wide.height(), std::ceil(wide.height()));
}

TEST(Label, TwoLinesWithTailTruncationEndInAnEllipsis)
{
    Label label(QRectF(0, 0, 150, 100));
    label.setFont(Font::systemFont(15));
    label.setNumberOfLines(2);
    label.setLineBreakMode(LineBreakMode::TruncatingTail);
    label.setText(kLong);
    const QSizeF two = label.sizeThatFits(QSizeF(150, 0));
    Label one;
    one.setFont(Font::systemFont(15));
    one.setText(QStringLiteral("Line"));
    const qreal lineHeight = one.sizeThatFits(QSizeF()).height();
    EXPECT_NEAR(two.height(), 2 * lineHeight, 1.0);
    EXPECT_TRUE(label.isTruncated());
    TextBlock::Style style;
    style.font = label.font();
    style.numberOfLines = 2;
    style.lineBreakMode = LineBreakMode::TruncatingTail;
    const TextBlock block(kLong, style, 150);
    EXPECT_TRUE(block.shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(block.lineCount(), 2);
}

TEST(Label, ChineseTextMeasuresWithTheCjkFont)
{
    Label label;
    label.setFont(Font::systemFont(16));
    label.setNumberOfLines(0);
    label.setText(QStringLiteral("新闻客户端今日头条推荐阅读"));
    const QSizeF single = label.sizeThatFits(QSizeF());
    // Thirteen full-width characters of a 16-point CJK font.
    EXPECT_NEAR(single.width(), 13 * 16, 2);
    const QSizeF wrapped = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), single.height() * 2);
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Noto Sans CJK SC"));
}

TEST(Label, LineSpacingAddsBetweenLines)
{
    const QSizeF plain = Label::measure(QStringLiteral("a\nb\nc"), Font::systemFont(14), 0, 0);
    const QSizeF spaced = Label::measure(QStringLiteral("a\nb\nc"), Font::systemFont(14), 0, 0,
                                         LineBreakMode::WordWrapping, 5);
    EXPECT_NEAR(spaced.height() - plain.height(), 10, 1);
}

TEST(Label, IntrinsicSizeWrapsAtPreferredMaxLayoutWidth)
{
    Label label;
    label.setNumberOfLines(0);
    label.setText(kLong);
    const QSizeF unlimited = label.intrinsicContentSize();
    label.setPreferredMaxLayoutWidth(100);
    const QSizeF wrapped = label.intrinsicContentSize();
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), unlimited.height());
}

TEST(Font, HelveticaAndArialMapToTheDefaultFamily)
{
    EXPECT_EQ(Font::fontWithName(QStringLiteral("Helvetica"), 14).family(), Font::defaultFamily());
    EXPECT_EQ(Font::fontWithName(QStringLiteral("Arial"), 14).family(), Font::defaultFamily());
    const QFont bold = Font::fontWithName(QStringLiteral("Helvetica-Bold"), 14);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.pixelSize(), 14);
    // A font given in points is taken in points of the window.
    EXPECT_EQ(Font::normalized(QFont(QString(), 14)).pixelSize(), 14);
}
