/*
 * Renders labels in a window at scale 2 and compares the pixels with three references: text drawn
 * directly through a TextBlock, a label that had the same change before its first frame, or the
 * plain ground colour. windowWith builds the shared scene, and largestDifference gives the
 * per-channel difference that the tolerances are checked against. The later tests cover measuring:
 * sizeThatFits, measure, tail truncation, line spacing, intrinsic size, and how Font maps family
 * names and sizes.
 */
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <QtGui/QFontInfo>
#include <QtGui/QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Long enough to wrap at every width used below, so the measured height depends on the width.
const QString kLong = QStringLiteral(
    "The quick brown fox jumps over the lazy dog while the rain keeps falling on the quiet town square.");

// Differs from the white text and the black shadows, so any drawn pixel stands out from the
// ground.
const QColor kGround(0x20, 0x40, 0x80);

// A window at 2x whose ground is `kGround`, holding `label`.
std::unique_ptr<Window> windowWith(Label *label)
{
    // At scale 2 the 300 by 160 point window renders to 600 by 320 pixels.
    auto window = std::make_unique<Window>(QSizeF(300, 160));
    auto *root = new View(QRectF(0, 0, 300, 160));
    root->setBackgroundColor(kGround);
    window->setRootView(root);
    root->addSubview(label);
    return window;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    // Images of different sizes give 256, one more than any channel difference can reach, so they
    // fail every tolerance used here.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha is compared too, along with the three colour channels.
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

} // namespace

TEST(Label, TextLooksAsTheTextBlockDrawsIt)
{
    // Text too big for the raster engine's glyph cache (62 and 36 points at 2x) is kept as a
    // picture from its second frame on; every frame must look as the text drawn straight onto
    // the screen does.
    struct Case {
        const char *name;
        qreal points;
        QColor shadow;
    };
    // The reference draws a shadow only when the case's colour is valid, so an invalid QColor
    // means no shadow.
    for (const Case &c : { Case { "small", 15, QColor() }, Case { "large", 62, QColor() },
                           Case { "large with a shadow", 36, QColor(0, 0, 0, 160) } }) {
        SCOPED_TRACE(c.name);
        const QRectF frame(20, 30, 210, 80);
        const QString text = QStringLiteral("23° 多云");
        auto *label = new Label(frame);
        label->setFont(Font::systemFont(c.points));
        label->setTextColor(Qt::white);
        label->setTextAlignment(TextAlignment::Center);
        label->setShadowColor(c.shadow);
        label->setShadowOffset(QSizeF(1, 2));
        label->setText(text);
        auto window = windowWith(label);
        // The third frame must equal the second exactly, which shows that later frames reuse the
        // same result unchanged.
        const QImage first = window->renderToImage(2);
        const QImage second = window->renderToImage(2);
        const QImage third = window->renderToImage(2);

        // The reference fills the ground, then draws the shadow offset by (1, 2) and the white
        // text on top, at the same scale and with the same antialiasing hints.
        QImage direct(first.size(), first.format());
        direct.fill(kGround);
        QPainter painter(&direct);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(2, 2);
        TextBlock::Style style;
        style.font = label->font();
        style.alignment = TextAlignment::Center;
        const TextBlock block(text, style, frame.width());
        if (c.shadow.isValid())
            block.draw(&painter, frame.translated(1, 2), c.shadow);
        block.draw(&painter, frame, Qt::white);
        painter.end();

        // A difference of up to 2 per channel allows for antialiasing that can differ slightly
        // from a direct draw.
        EXPECT_LE(largestDifference(first, direct), 2);
        EXPECT_LE(largestDifference(second, direct), 2);
        EXPECT_EQ(third, second);
    }
}

TEST(Label, AShadowReachingIntoAClipShowsThoughTheLabelLiesOutside)
{
    // The label lies just below its clipping parent; only its shadow, raised by the offset,
    // reaches into what the parent shows.
    struct Case {
        const char *name;
        QColor shadow;
        bool changesTheClip;
    };
    for (const Case &c : { Case { "with a shadow", QColor(Qt::black), true }, Case { "without", QColor(), false } }) {
        SCOPED_TRACE(c.name);
        // The clip shows y 0 to 80 and the label starts at y 80, just outside it. The offset of
        // -30 lifts the shadow to y 50 through 90, part of which lies inside the clip.
        auto *clip = new View(QRectF(0, 0, 300, 80));
        clip->setBackgroundColor(Qt::transparent);
        clip->setClipsToBounds(true);
        auto *label = new Label(QRectF(20, 80, 200, 40));
        label->setFont(Font::systemFont(20));
        label->setTextColor(Qt::white);
        label->setShadowColor(c.shadow);
        label->setShadowOffset(QSizeF(0, -30));
        label->setText(QStringLiteral("多云 23°"));
        clip->addSubview(label);
        Window window(QSizeF(300, 160));
        auto *root = new View(QRectF(0, 0, 300, 160));
        root->setBackgroundColor(kGround);
        window.setRootView(root);
        root->addSubview(clip);
        const QImage shown = window.renderToImage(2);
        // The top 80 points at scale 2 are 600 by 160 pixels. Anything there other than the ground
        // can only come from the shadow.
        const QImage clipped = shown.copy(0, 0, 600, 160);
        QImage ground(clipped.size(), clipped.format());
        ground.fill(kGround);
        EXPECT_EQ(largestDifference(clipped, ground) > 0, c.changesTheClip);
    }
}

TEST(Label, LargeTextShowsEachChangeAtTheNextFrame)
{
    // A label drawn once and then changed looks as a label made with the change from the start.
    auto base = [](Label &label) {
        // The shared starting state for both the drawn label and the fresh one; each case then
        // changes one property.
        label.setFont(Font::systemFont(40));
        label.setTextColor(Qt::white);
        label.setHighlightedTextColor(Qt::yellow);
        label.setTextAlignment(TextAlignment::Center);
        label.setText(QStringLiteral("23°"));
    };
    struct Case {
        const char *name;
        std::function<void(Label &)> change;
    };
    // Each case changes one input to the label's drawing: the text, its runs, the colour, the
    // highlight, the font, the alignment, the shadow, the size or the position.
    const Case cases[] = {
        { "text", [](Label &l) { l.setText(QStringLiteral("7°")); } },
        { "attributed text", [](Label &l) { l.setAttributedText(QStringLiteral("23°"), { TextRun { 2, 1, Font::systemFont(20), Qt::red } }); } },
        { "colour", [](Label &l) { l.setTextColor(Qt::green); } },
        { "highlighted", [](Label &l) { l.setHighlighted(true); } },
        { "font", [](Label &l) { l.setFont(Font::boldSystemFont(40)); } },
        { "alignment", [](Label &l) { l.setTextAlignment(TextAlignment::Right); } },
        { "shadow", [](Label &l) { l.setShadowColor(Qt::black); } },
        { "wider bounds", [](Label &l) { l.setFrame(QRectF(20, 30, 250, 60)); } },
        { "moved", [](Label &l) { l.setFrame(QRectF(35, 50, 200, 60)); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *drawn = new Label(QRectF(20, 30, 200, 60));
        base(*drawn);
        auto window = windowWith(drawn);
        // Twice, so that the second frame is the kept picture.
        window->renderToImage(2);
        const QImage before = window->renderToImage(2);
        // Two frames are rendered after the change, and the second is compared, because the second
        // frame is where the kept picture shows.
        c.change(*drawn);
        window->renderToImage(2);
        const QImage after = window->renderToImage(2);

        // Built with the change from the start and also rendered twice, so the two results come
        // from the same stage.
        auto *fresh = new Label(QRectF(20, 30, 200, 60));
        base(*fresh);
        c.change(*fresh);
        auto freshWindow = windowWith(fresh);
        freshWindow->renderToImage(2);
        // The change must show at all, and it must match the fresh label pixel for pixel.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, freshWindow->renderToImage(2));
    }
}

TEST(Label, HeightForWidthIsRepeatableAndGrowsAsWidthShrinks)
{
    Label label;
    label.setFont(Font::systemFont(15));
    // With no line limit the text wraps freely, so a narrower width must give a taller size.
    label.setNumberOfLines(0);
    label.setText(kLong);
    const QSizeF wide = label.sizeThatFits(QSizeF(300, 0));
    // Measuring twice at the same width must give the same size. The result at 120 must equal the
    // static measure with the same font and width.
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
    // At 150 points the long text needs more than two lines, so tail truncation has to cut it.
    Label label(QRectF(0, 0, 150, 100));
    label.setFont(Font::systemFont(15));
    label.setNumberOfLines(2);
    label.setLineBreakMode(LineBreakMode::TruncatingTail);
    label.setText(kLong);
    const QSizeF two = label.sizeThatFits(QSizeF(150, 0));
    Label one;
    one.setFont(Font::systemFont(15));
    one.setText(QStringLiteral("Line"));
    // The height of one line in the same font, measured from a short word, used to compare within
    // a point.
    const qreal lineHeight = one.sizeThatFits(QSizeF()).height();
    EXPECT_NEAR(two.height(), 2 * lineHeight, 1.0);
    EXPECT_TRUE(label.isTruncated());
    TextBlock::Style style;
    style.font = label.font();
    style.numberOfLines = 2;
    style.lineBreakMode = LineBreakMode::TruncatingTail;
    const TextBlock block(kLong, style, 150);
    // U+2026 is the horizontal ellipsis character.
    EXPECT_TRUE(block.shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(block.lineCount(), 2);
}

TEST(Label, ChineseTextMeasuresWithTheCjkFont)
{
    Label label;
    label.setFont(Font::systemFont(16));
    label.setNumberOfLines(0);
    // Thirteen characters with no spaces, so wrapping has to break between characters.
    label.setText(QStringLiteral("新闻客户端今日头条推荐阅读"));
    const QSizeF single = label.sizeThatFits(QSizeF());
    // Thirteen full-width characters of a 16-point CJK font.
    EXPECT_NEAR(single.width(), 13 * 16, 2);
    const QSizeF wrapped = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    // At 100 points a line holds at most six 16-point characters, so 13 of them need at least
    // three lines, which is more than twice the single-line height.
    EXPECT_GT(wrapped.height(), single.height() * 2);
    // The label's font must resolve to the CJK family that the width estimate above assumes.
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Noto Sans CJK SC"));
}

TEST(Label, LineSpacingAddsBetweenLines)
{
    // Three lines leave two gaps between them, so a spacing of 5 adds about 10.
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
    // With a preferred maximum of 100 the intrinsic size must wrap to that width and grow taller
    // than the unlimited layout.
    const QSizeF wrapped = label.intrinsicContentSize();
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), unlimited.height());
}

TEST(Font, HelveticaAndArialMapToTheDefaultFamily)
{
    // These foreign family names map to the default family. The Bold suffix becomes the bold
    // weight, and the size is kept as a pixel size.
    EXPECT_EQ(Font::fontWithName(QStringLiteral("Helvetica"), 14).family(), Font::defaultFamily());
    EXPECT_EQ(Font::fontWithName(QStringLiteral("Arial"), 14).family(), Font::defaultFamily());
    const QFont bold = Font::fontWithName(QStringLiteral("Helvetica-Bold"), 14);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.pixelSize(), 14);
    // A font given in points is taken in points of the window.
    EXPECT_EQ(Font::normalized(QFont(QString(), 14)).pixelSize(), 14);
}
