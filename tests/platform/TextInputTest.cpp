/*
 * Exercises focus, the keyboard notifications and edit hooks of the text inputs. The fixture
 * builds a 375 by 667 window holding a root view and one TextField, and observes the keyboard's
 * will-show and will-hide notifications. Each notification appends "show" or "hide" to events, and
 * a show also stores its end frame in frame. Tests move focus by tapping, becomeFirstResponder or
 * resignFirstResponder, and stand in for the input method through setInputMethodFrameForTesting.
 * They then compare the recorded sequence and frame with what is expected.
 */
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/text/Keyboard.h"
#include "platform/text/TextField.h"
#include "platform/text/TextView.h"

#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct TextInputFixture : ::testing::Test {
    TextInputFixture()
    {
        window = std::make_unique<Window>(QSizeF(375, 667));
        root = new View();
        window->setRootView(root);
        field = new TextField(QRectF(10, 100, 200, 30));
        root->addSubview(field);
        auto &center = platform::NotificationCenter::defaultCenter();
        // Both handlers capture this and write into events and frame; their tokens stay in tokens
        // for the fixture's lifetime.
        tokens.push_back(center.addObserver(Keyboard::WillShowNotification, [this](const platform::Notification &n) {
            events << "show";
            // A show without the frame key gives an invalid QVariant, whose toRectF() is an empty
            // QRectF.
            frame = n.userInfo.value(Keyboard::FrameEndKey).toRectF();
        }));
        tokens.push_back(center.addObserver(Keyboard::WillHideNotification,
                                            [this](const platform::Notification &) { events << "hide"; }));
    }
    ~TextInputFixture() override
    {
        // Runs before the members are destroyed, so a hide announced by ending editing still lands
        // in a live events list.
        root->endEditing();
        // Clears the reported input-method frame so the next test starts with no on-screen
        // keyboard.
        Keyboard::setInputMethodFrameForTesting(std::nullopt);
    }
    std::unique_ptr<Window> window;
    View *root { nullptr };
    TextField *field { nullptr };
    std::vector<platform::ObserverToken> tokens;
    // Notification names in arrival order, compared whole so that extra or missing announcements
    // fail.
    QStringList events;
    // End frame of the latest show, in window coordinates.
    QRectF frame;
};

using TextInput = TextInputFixture;

} // namespace

TEST_F(TextInput, TappingAFieldShowsTheKeyboardAndResigningHidesIt)
{
    test::tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(Keyboard::firstResponder(), field);
    EXPECT_EQ(events, QStringList { "show" });
    field->resignFirstResponder();
    EXPECT_EQ(events, (QStringList { "show", "hide" }));
    EXPECT_FALSE(Keyboard::isVisible());
}

// The keyboard's frame is the part of the screen the input method's keyboard covers, nothing
// where there is no on-screen keyboard (the offscreen platform has none, like a desktop).
TEST_F(TextInput, TheKeyboardFrameIsWhatTheInputMethodReports)
{
    // reported is what the input method claims (nullopt for no keyboard); shown is the frame
    // expected after clipping to the 375 by 667 window. A keyboard at y 600 with height 300
    // reaches past 667, so it keeps 667 - 600 = 67. One at y 700, or one with zero width, lies
    // wholly outside and collapses to a zero-height strip on the bottom edge (0, 667, 375, 0).
    struct Case {
        const char *name;
        std::optional<QRectF> reported;
        QRectF shown;
    };
    const Case cases[] = {
        { "no on-screen keyboard", std::nullopt, QRectF(0, 667, 375, 0) },
        { "a keyboard at the bottom", QRectF(0, 667 - 260, 375, 260), QRectF(0, 407, 375, 260) },
        { "a keyboard reaching below the window", QRectF(0, 600, 375, 300), QRectF(0, 600, 375, 67) },
        { "a keyboard outside the window", QRectF(0, 700, 375, 260), QRectF(0, 667, 375, 0) },
        { "an empty rectangle", QRectF(0, 667 - 260, 0, 0), QRectF(0, 667, 375, 0) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before focusing, so the single show already carries this case's frame.
        Keyboard::setInputMethodFrameForTesting(c.reported);
        events.clear();
        field->becomeFirstResponder();
        EXPECT_EQ(events, QStringList { "show" });
        EXPECT_EQ(frame, c.shown);
        EXPECT_EQ(Keyboard::shownFrame(), c.shown);
        // Dropping focus makes the next case announce its own show instead of reusing an open
        // keyboard.
        field->resignFirstResponder();
    }
}

// An on-screen keyboard that appears, changes height or goes while the field keeps focus is
// announced again; an unchanged one is not, and nothing is announced without a focused input.
TEST_F(TextInput, AKeyboardThatChangesWhileTypingIsAnnouncedAgain)
{
    field->becomeFirstResponder();
    // No reported keyboard yet, so the first show carries the zero-height bottom strip.
    ASSERT_EQ(frame, QRectF(0, 667, 375, 0));
    Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    EXPECT_EQ(events, (QStringList { "show", "show" }));
    // 667 - 216 = 451: the second show comes from the input method alone, with focus unchanged.
    EXPECT_EQ(frame, QRectF(0, 451, 375, 216));
    Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    // The same 216-high frame again adds no event, so the count stays at 2.
    EXPECT_EQ(events.size(), 2);
    Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 252, 375, 252));
    // 667 - 252 = 415 for the taller keyboard, the third show.
    EXPECT_EQ(frame, QRectF(0, 415, 375, 252));
    Keyboard::setInputMethodFrameForTesting(QRectF());
    EXPECT_EQ(events, (QStringList { "show", "show", "show", "show" }));
    EXPECT_EQ(frame, QRectF(0, 667, 375, 0));
    field->resignFirstResponder();
    // With nothing focused, a new report announces nothing, so the sequence ends on the single
    // hide.
    Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    EXPECT_EQ(events, (QStringList { "show", "show", "show", "show", "hide" }));
}

TEST_F(TextInput, MovingFocusBetweenInputsDoesNotHideTheKeyboard)
{
    auto *other = new TextView(QRectF(10, 200, 200, 100));
    root->addSubview(other);
    field->becomeFirstResponder();
    other->becomeFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(other->isFirstResponder());
    // Handing focus to the TextView announces a second show and no hide in between.
    EXPECT_EQ(events, (QStringList { "show", "show" }));
    root->endEditing();
    EXPECT_EQ(events, (QStringList { "show", "show", "hide" }));
}

TEST_F(TextInput, ShouldChangeCanRefuseAnEdit)
{
    QList<std::pair<TextRange, QString>> asked;
    int changes = 0;
    // Every proposed edit is recorded, and any replacement containing 'x' is refused.
    field->shouldChange = [&](TextRange range, const QString &replacement) {
        asked.append({ range, replacement });
        return !replacement.contains(QLatin1Char('x'));
    };
    field->didChange = [&] { ++changes; };
    field->becomeFirstResponder();
    EXPECT_TRUE(field->insertText(QStringLiteral("ab")));
    EXPECT_FALSE(field->insertText(QStringLiteral("x")));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(changes, 1);
    // Deleting backward from "ab" asks about the range starting at 1 of length 1 with an empty
    // replacement; that is the third entry, after "ab" and "x".
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(2).first, (TextRange { 1, 1 }));
    // Typing into the real line edit goes through the same hook.
    field->lineEdit()->insert(QStringLiteral("x"));
    field->lineEdit()->setText(QStringLiteral("ax"));
    // setText alone does not emit textEdited, so the signal is raised by hand to stand for typing.
    // The field diffs "a" against "ax", is refused on "x", and puts the line edit back to "a".
    emit field->lineEdit()->textEdited(QStringLiteral("ax"));
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("a"));
}

TEST_F(TextInput, SetTextDoesNotAskAndSecureEntryHidesTheText)
{
    int asked = 0;
    field->shouldChange = [&](TextRange, const QString &) { ++asked; return true; };
    field->setSecureTextEntry(true);
    field->setText(QStringLiteral("secret"));
    EXPECT_EQ(asked, 0);
    // One mask character per character of text: "secret" shows as six.
    EXPECT_EQ(field->shownText(), QString(6, QChar(0x2022)));
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(TextInput, TextViewEditsGoThroughShouldChange)
{
    auto *view = new TextView(QRectF(10, 200, 200, 100));
    root->addSubview(view);
    // Only a bare newline is refused; other text, such as the multi-byte line below, passes.
    view->shouldChange = [](TextRange, const QString &replacement) { return replacement != QStringLiteral("\n"); };
    view->becomeFirstResponder();
    EXPECT_TRUE(view->insertText(QStringLiteral("第一行")));
    EXPECT_FALSE(view->insertText(QStringLiteral("\n")));
    EXPECT_EQ(view->text(), QStringLiteral("第一行"));
    EXPECT_EQ(view->shownText(), QStringLiteral("第一行"));
}

TEST(TextDiff, FindsTheSingleReplacement)
{
    TextRange range;
    QString replacement;
    // "hello" and "help me" share the prefix "hel" and no suffix. The change therefore starts at
    // 3, replaces the 2 characters "lo" and inserts "p me".
    diffTexts(QStringLiteral("hello"), QStringLiteral("help me"), range, replacement);
    EXPECT_EQ(range, (TextRange { 3, 2 }));
    EXPECT_EQ(replacement, QStringLiteral("p me"));
}
