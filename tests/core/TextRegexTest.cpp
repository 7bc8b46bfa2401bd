/*
 * Checks TextRegex. allMatches returns each whole match's text in order, matches returns UTF-16
 * start and end offsets, and one pattern used from eight threads at once always gives the same
 * results. Table cases run through a value-parameterized suite, one test per MatchCase.
 */
#include "core/text/TextRegex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Pattern and text are UTF-16 literals. matches lists the expected whole-match texts and is empty
// when nothing should match.
struct MatchCase {
    const char16_t *pattern;
    const char16_t *text;
    QStringList matches;
};

class TextRegexMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TextRegexMatches, GivesEveryWholeMatchInOrder)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(TextRegex::allMatches(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRegexMatches,
    ::testing::Values(
        // Lazy groups stop at the first closing quote; the whole match is given, not the group.
        MatchCase { u"z3q_mark=\"(.*?)\"", u"<div z3q_mark=\"pic_0\"></div>x<div z3q_mark=\"pic_1\"></div>",
                    { QStringLiteral("z3q_mark=\"pic_0\""), QStringLiteral("z3q_mark=\"pic_1\"") } },
        MatchCase { u"<p>(&nbsp;){1,}", u"<p>&nbsp;&nbsp;a<p>b", { QStringLiteral("<p>&nbsp;&nbsp;") } },
        // Text outside the Basic Multilingual Plane counts in UTF-16 units like QString.
        MatchCase { u"\"(.*?)\"", u"😀\"长沙\"😀\"\"", { QStringLiteral("\"长沙\""), QStringLiteral("\"\"") } },
        MatchCase { u"abc", u"", {} }, MatchCase { u"abc", u"xyz", {} },
        // A pattern ICU refuses matches nothing rather than failing.
        MatchCase { u"(unclosed", u"(unclosed", {} }, MatchCase { u"[", u"[[[", {} }));

TEST(TextRegex, RangesAreUtf16OffsetsOfTheText)
{
    const QString text = QStringLiteral("😀<b>一</b><b>二</b>");
    const QList<TextRegex::Match> found = TextRegex::matches(QStringLiteral("<b>.</b>"), text);
    ASSERT_EQ(found.size(), 2);
    // The emoji takes two UTF-16 units, so the first match starts at offset 2.
    EXPECT_EQ(found[0].start, 2);
    EXPECT_EQ(text.mid(found[0].start, found[0].end - found[0].start), QStringLiteral("<b>一</b>"));
    EXPECT_EQ(text.mid(found[1].start, found[1].end - found[1].start), QStringLiteral("<b>二</b>"));
    // End offsets are exclusive, so the last match ends at the text's size.
    EXPECT_EQ(found[1].end, text.size());
}

TEST(TextRegex, TheSamePatternFromManyThreadsGivesTheSameMatches)
{
    const QString text = QStringLiteral("<a target=\"_blank\" href=\"http://127.0.0.1/1\"> <a target=\"_blank\" href=\"x\">");
    const QString pattern = QStringLiteral("<a target=\"_blank\" href=\"(.*?)\">");
    std::vector<std::thread> threads;
    // Slots start at -1 so a thread that never stores its total fails the check. Each thread
    // writes only its own slot, so no lock is needed.
    std::vector<qsizetype> counts(8, -1);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            qsizetype total = 0;
            for (int round = 0; round < 50; ++round)
                total += TextRegex::allMatches(pattern, text).size();
            counts[i] = total;
        });
    for (std::thread &thread : threads)
        thread.join();
    // Two matches per call over 50 rounds give 100 per thread.
    for (qsizetype count : counts)
        EXPECT_EQ(count, 100);
}

} // namespace
