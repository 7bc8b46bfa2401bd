#include "community/common/PostText.h"

#include <gtest/gtest.h>

namespace {

const QString m0 = PostText::marker(0);
const QString m1 = PostText::marker(1);

TEST(PostText, MarkerFormat)
{
    EXPECT_EQ(m0, R"(<div z3q_mark="pic_0" style="display:none"></div>)");
    EXPECT_EQ(PostText::marker(12), R"(<div z3q_mark="pic_12" style="display:none"></div>)");
}

TEST(PostText, ReadersOfOneText)
{
    struct Case {
        QString text;
        QString feed;
        QString joined;
        QStringList segments;
    };
    const Case cases[] = {
        { "a" + m0 + "b", "a b", "a b", { "a", "b" } },
        { "a" + m0 + "b" + m1 + "c", "a b c", "a b c", { "a", "b", "c" } },
        { "a" + m0, "a", "a", { "a", "" } },
        { m0 + "x", "x", " x", { "", "x" } },
        { m0 + m1, "", "", { "", "", "" } },
        { "a" + m0 + m1 + "b", "a  b", "a b", { "a", "", "b" } },
        // Without markers nothing is trimmed.
        { "  a\tb  ", "  a\tb  ", "  a\tb  ", { "  a\tb  " } },
        // Blanks and tabs are trimmed around a text with markers, line breaks stay.
        { "\t a\n" + m0 + "b\n ", "a\n b\n", "\t a\n b\n ", { "\t a\n", "b\n " } },
        // The reader's pattern: a marker written without the style attribute, blanks before ">".
        { "a<div z3q_mark=\"pic_3\"  ></div>b", "a b", "a b", { "a", "b" } },
        { "", "", "", { "" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PostText::feedText(c.text), c.feed);
        EXPECT_EQ(PostText::joinedText(c.text), c.joined);
        EXPECT_EQ(PostText::segments(c.text), c.segments);
    }
}

TEST(PostText, EditorTextNumbersItsPicturesFromZero)
{
    const QChar picture(0xFFFC);
    EXPECT_EQ(PostText::fromEditorText(QString("\nab") + picture + "cd" + picture), "\nab" + m0 + "cd" + m1);
    EXPECT_EQ(PostText::fromEditorText(QString("\n") + picture + "x"), "\n" + m0 + "x");
    EXPECT_EQ(PostText::fromEditorText("no pictures"), "no pictures");
    // What the composer writes, the body cell cuts back into its pieces.
    EXPECT_EQ(PostText::segments(PostText::fromEditorText(QString("a") + picture + "b" + picture)),
              (QStringList { "a", "b", "" }));
}

} // namespace
