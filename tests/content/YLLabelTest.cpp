// The small text label: its default font, paragraph spacing, cut at the bottom and late font.
#include "content/YLLabel.h"

#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// Draws the label once, as the screen would.
QImage drawn(YLLabel &label)
{
    // Sized to the label's frame, truncated to whole pixels, and filled white so that hasInk can
    // tell any drawn pixel from the background.
    QImage image(int(label.width()), int(label.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    label.paint(&painter, nullptr, nullptr);
    return image;
}

// Returns at the first pixel that is not pure white, so an image with no ink costs a full scan.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

} // namespace

// The font is absent before the first paint and bold 12 after it, so the default is settled by
// drawing, not by construction.
TEST(YLLabel, BoldTwelveWithoutAFontAndNothingForNoText)
{
    YLLabel label(QRectF(0, 0, 200, 100));
    EXPECT_EQ(label.backgroundColor().alpha(), 0);
    EXPECT_FALSE(label.font().has_value());
    EXPECT_FALSE(hasInk(drawn(label))) << "no text";
    label.setText(QString());
    EXPECT_FALSE(hasInk(drawn(label))) << "absent text";
    EXPECT_EQ(label.font(), ui::Font::boldSystemFont(12)) << "settled by the first drawing";
    label.setText(QStringLiteral("版权所有"));
    EXPECT_TRUE(hasInk(drawn(label)));
}

TEST(YLLabel, ParagraphsAreElevenPointsApartInsideTheInsetsAndCutAtTheBottom)
{
    YLLabel label(QRectF(0, 0, 200, 300));
    label.setText(QStringLiteral("第一段。\n第二段。"));
    drawn(label);
    QList<YLLabel::Line> lines = label.drawnLines();
    ASSERT_EQ(lines.size(), 2);
    // The gap from the first line's bottom to the second line's top equals kParagraphSpacing, so a
    // newline starts a spaced paragraph.
    EXPECT_DOUBLE_EQ(lines[1].rect.top() - lines[0].rect.bottom(), YLLabel::kParagraphSpacing);
    // A left edge of 8 and a width of 200 - 16 mean an inset of 8 on each side.
    EXPECT_EQ(lines[0].rect.left(), 8);
    EXPECT_EQ(lines[0].rect.width(), 200 - 16);

    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("很长的说明文字，");
    YLLabel small(QRectF(0, 0, 120, 40));
    small.setText(longText);
    drawn(small);
    lines = small.drawnLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.last().rect.bottom(), 40);
    // Forty repeats of an 8-character phrase make 320 characters, so this asks for fewer than 32
    // lines.
    EXPECT_LT(lines.size() * 10, longText.size()) << "the rest is not drawn";
    EXPECT_EQ(small.frame(), QRectF(0, 0, 120, 40)) << "never resizes";
}

TEST(YLLabel, AFontChangeShowsAtTheNextDrawing)
{
    YLLabel label(QRectF(0, 0, 200, 100));
    label.setText(QStringLiteral("文字"));
    drawn(label);
    const QFont big = ui::Font::systemFont(20);
    label.setFont(big);
    // Just after setFont, drawnFont still reports the font used by the last paint; only the next
    // drawing takes the new one.
    EXPECT_EQ(label.drawnFont(), ui::Font::boldSystemFont(12));
    drawn(label);
    EXPECT_EQ(label.drawnFont(), big);
}
