/*
 * Tests an editor that mixes text with inline pictures, each held in the text as one object
 * character, with an attachment recording its range, image and display size. The fixture builds a
 * 375×667 window holding the editor. It installs a delegate that is asked before typed, pasted and
 * deleted edits and told after applied ones. It also observes the keyboard's will-show and
 * will-hide notifications to capture each end frame. The tests cover how attachment ranges follow
 * edits, refusals by the delegate, paste filtering, fitted height and caret position, the delayed
 * start of editing, and how the keyboard overlay carries the accessory and input views. Advancing
 * the shared scheduler drives the delays and keyboard animations.
 */
#include "platform/navigation/Window.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Keyboard.h"
#include "platform/text/RichTextView.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// U+FFFC, the object replacement character that stands for each picture in text().
const QChar kPicture(0xFFFC);

// Builds a solid image of one colour, 40×30 by default, so tests can tell pictures apart by pixel
// colour and size.
Image picture(const QColor &colour, const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Image(image);
}

// Records what the editor asks and tells; refuses edits that start at `refuseAt`.
class RecordingDelegate : public RichTextViewDelegate {
public:
    // Every question is logged, even a refused one, so asked counts questions rather than applied
    // edits.
    bool richTextViewShouldChange(RichTextView &, TextRange range, const QString &replacement) override
    {
        asked.append({ range, replacement });
        // The default of -1 matches no location, so nothing is refused until a test sets refuseAt.
        return range.location != refuseAt;
    }
    // Counts only edits that were applied; refused ones never reach this.
    void richTextViewDidChange(RichTextView &) override { ++changes; }

    QList<std::pair<TextRange, QString>> asked;
    int changes { 0 };
    int refuseAt { -1 };
};

struct RichTextViewTest : ::testing::Test {
    RichTextViewTest()
    {
        window = std::make_unique<Window>(QSizeF(375, 667));
        root = new View(QRectF(0, 0, 375, 667));
        window->setRootView(root);
        editor = new RichTextView(QRectF(10, 64, 355, 300));
        // The 18-point font, 5-point line spacing and 8-point vertical insets feed the height and
        // caret checks below.
        editor->setTextContainerInset(EdgeInsets(8, 0, 8, 0));
        editor->setFont(QFont(QString(), 18));
        editor->setLineSpacing(5);
        editor->setDelegate(&delegate);
        root->addSubview(editor);
        auto &centre = platform::NotificationCenter::defaultCenter();
        // Each keyboard event is logged by name, and its end frame is kept so tests can check
        // where the keyboard plus accessory will end up.
        tokens.push_back(centre.addObserver(Keyboard::WillShowNotification, [this](const platform::Notification &n) {
            events << "show";
            endFrame = n.userInfo.value(Keyboard::FrameEndKey).toRectF();
        }));
        tokens.push_back(centre.addObserver(Keyboard::WillHideNotification, [this](const platform::Notification &n) {
            events << "hide";
            endFrame = n.userInfo.value(Keyboard::FrameEndKey).toRectF();
        }));
    }
    // Ends editing and clears the fake input-method frame, so keyboard state does not carry into
    // the next test.
    ~RichTextViewTest() override
    {
        root->endEditing();
        Keyboard::setInputMethodFrameForTesting(std::nullopt);
    }

    void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }
    // Lists each attachment's start location, used to see whether edits shifted the pictures.
    QList<int> pictureStarts() const
    {
        QList<int> starts;
        for (const TextAttachment &attachment : editor->attachments())
            starts << attachment.range.location;
        return starts;
    }

    std::unique_ptr<Window> window;
    View *root { nullptr };
    RichTextView *editor { nullptr };
    RecordingDelegate delegate;
    std::vector<platform::ObserverToken> tokens;
    QStringList events;
    QRectF endFrame;
};

TEST_F(RichTextViewTest, PicturesAreOneObjectCharacterEachWithTheirSizeAndRange)
{
    editor->setText(QStringLiteral("\nabcd"));
    editor->setSelectedRange({ 3, 0 });
    // 355 wide at the picture's 4:3 shape gives 266.25 high; the size given here is stored as is.
    // Inserting at 3 moves the caret to 4, where the blue one goes, leaving the caret at 5.
    editor->insertImage(picture(Qt::red), QSizeF(355, 266.25));
    editor->insertImage(picture(Qt::blue, QSize(20, 40)), QSizeF(355, 710));
    EXPECT_EQ(editor->text(), QString("\nab") + kPicture + kPicture + "cd");
    EXPECT_EQ(editor->selectedRange(), (TextRange { 5, 0 }));
    EXPECT_EQ(delegate.changes, 2) << "each inserted picture is a change";
    EXPECT_TRUE(delegate.asked.isEmpty()) << "a picture is the screen's own edit, not a typed one";

    const QList<TextAttachment> pictures = editor->attachments();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].range, (TextRange { 3, 1 }));
    EXPECT_EQ(pictures[0].displaySize, QSizeF(355, 266.25));
    EXPECT_EQ(pictures[0].image.image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(pictures[1].range, (TextRange { 4, 1 }));
    EXPECT_EQ(pictures[1].image.image().size(), QSize(20, 40));

    // Typing before them moves their ranges; typing after leaves them.
    editor->setSelectedRange({ 1, 0 });
    // "xy" goes in at 1, before both pictures, so their starts move by 2, from 3 and 4 to 5 and 6.
    EXPECT_TRUE(editor->insertText(QStringLiteral("xy")));
    EXPECT_EQ(pictureStarts(), (QList<int> { 5, 6 }));
    // At the very end of the text, the insertion lies after both pictures and leaves their starts
    // alone.
    editor->setSelectedRange({ int(editor->text().size()), 0 });
    EXPECT_TRUE(editor->insertText(QStringLiteral("\nz")));
    EXPECT_EQ(pictureStarts(), (QList<int> { 5, 6 }));
    EXPECT_EQ(editor->text(), QString("\nxyab") + kPicture + kPicture + "cd\nz");
}

TEST_F(RichTextViewTest, TypedKeysGoThroughTheHookAndARefusedOneLeavesTextAndPictures)
{
    editor->setText(QStringLiteral("\n"));
    editor->becomeFirstResponder();
    editor->setSelectedRange({ 1, 0 });
    editor->insertImage(picture(Qt::green), QSizeF(355, 100));
    QTextEdit *keys = editor->textEdit();

    // After the picture at 1 the caret is at 2, so "a" is asked as an insertion at {2, 0} and "b"
    // at {3, 0}.
    QTest::keyClicks(keys, QStringLiteral("ab"));
    EXPECT_EQ(editor->text(), QString("\n") + kPicture + "ab");
    ASSERT_EQ(delegate.asked.size(), 2);
    EXPECT_EQ(delegate.asked[0], std::make_pair(TextRange { 2, 0 }, QStringLiteral("a")));

    // Backspace twice removes b, a, then the picture: each a one-character range.
    QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(delegate.asked.last(), std::make_pair(TextRange { 2, 1 }, QString()));
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(delegate.asked.last(), std::make_pair(TextRange { 1, 1 }, QString()));
    EXPECT_EQ(editor->text(), QStringLiteral("\n"));
    EXPECT_TRUE(editor->attachments().isEmpty());

    // The hook refuses edits at 0: the leading break survives backspace, return and a selection.
    editor->setSelectedRange({ 1, 0 });
    editor->insertImage(picture(Qt::green), QSizeF(355, 100));
    // From here every edit starting at 0 is refused. Backspace at 1 would remove {0, 1}, Return
    // and "q" insert at {0, 0}, and Delete removes {0, 2}, so none of them change the text.
    delegate.refuseAt = 0;
    const int changes = delegate.changes;
    editor->setSelectedRange({ 1, 0 });
    QTest::keyClick(keys, Qt::Key_Backspace);
    editor->setSelectedRange({ 0, 0 });
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, QStringLiteral("q"));
    editor->setSelectedRange({ 0, 2 });
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QString("\n") + kPicture);
    EXPECT_EQ(editor->attachments().size(), 1);
    EXPECT_EQ(delegate.changes, changes) << "nothing refused is reported as changed";

    // Undo never brings back what the hooks decided.
    editor->setSelectedRange({ 2, 0 });
    QTest::keyClicks(keys, QStringLiteral("k"));
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QString("\n") + kPicture + "k");
}

TEST_F(RichTextViewTest, PasteGivesPlainTextThroughTheHook)
{
    editor->setText(QStringLiteral("\nab"));
    editor->becomeFirstResponder();
    editor->setSelectedRange({ 2, 0 });
    // The clipboard takes ownership of the mime data. It carries both HTML and plain text holding
    // an object character.
    auto *mime = new QMimeData;
    mime->setText(QString("x") + kPicture + "y");
    mime->setHtml(QStringLiteral("<img src=\"file:///etc/passwd\">"));
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(editor->textEdit(), Qt::Key_V, Qt::ControlModifier);
    // Only the plain text is used, with the object character dropped, so "xy" lands between a and
    // b and no picture appears.
    EXPECT_EQ(editor->text(), QStringLiteral("\naxyb"));
    EXPECT_TRUE(editor->attachments().isEmpty());
    ASSERT_FALSE(delegate.asked.isEmpty());
    EXPECT_EQ(delegate.asked.last(), std::make_pair(TextRange { 2, 0 }, QStringLiteral("xy")));
}

TEST_F(RichTextViewTest, FittingHeightAndCaretFollowLinesAndPictures)
{
    editor->setText(QStringLiteral("\n"));
    // "\n" is two lines: an empty one and the one after the break.
    const double twoLines = editor->sizeThatFits(QSizeF(355, 300)).height();
    editor->setSelectedRange({ 1, 0 });
    editor->layoutIfNeeded();
    const QRectF caretOnSecondLine = editor->caretRect();
    // The text becomes "\na\nb\nc", four lines with the caret after c; each line is at least 18
    // points, so the caret drops by more than two of them.
    editor->insertText(QStringLiteral("a\nb\nc"));
    editor->layoutIfNeeded();
    EXPECT_GT(editor->caretRect().top(), caretOnSecondLine.top() + 2 * 18) << "two lines further down";
    const double fourLines = editor->sizeThatFits(QSizeF(355, 300)).height();
    EXPECT_GT(fourLines, twoLines + 2 * 18);
    editor->insertImage(picture(Qt::red), QSizeF(355, 400));
    const QSizeF fitted = editor->sizeThatFits(QSizeF(355, 300));
    EXPECT_EQ(fitted.width(), 355);
    // The picture's line grows to 400 points; 30 bounds the 18-point text line plus 5 points of
    // spacing that it replaces.
    EXPECT_GT(fitted.height(), fourLines + 400 - 30) << "the picture's line is as tall as the picture";
    // Another width is measured on a copy: where no line wraps differently (the picture keeps
    // its size) the copy gives the shown height, spacing included; the shown document is left
    // as it is.
    EXPECT_EQ(editor->sizeThatFits(QSizeF(100, 300)).height(), fitted.height());
    // Measuring at 100 left the shown document alone, so 355 again gives exactly the earlier size.
    EXPECT_EQ(editor->sizeThatFits(QSizeF(355, 300)), fitted);
    // A line that wraps at the narrower width makes it taller.
    editor->setSelectedRange({ 1, 0 });
    // Inserted at 1, the start of the "a" line, this text has to wrap at 100 points wide, adding
    // at least one more 18-point line.
    editor->insertText(QStringLiteral("some words that wrap "));
    const QSizeF wide = editor->sizeThatFits(QSizeF(355, 300));
    EXPECT_GT(editor->sizeThatFits(QSizeF(100, 300)).height(), wide.height() + 18);
    EXPECT_EQ(editor->sizeThatFits(QSizeF(355, 300)), wide);
}

TEST_F(RichTextViewTest, BeginEditingFocusesAfterTheDelayWithTheCaretAfterTheLeadingBreak)
{
    editor->setText(QStringLiteral("\n"));
    editor->setSelectedRange({ 0, 0 });
    editor->beginEditing();
    // The focus delay lies between 0.04 and 0.05 s: still unfocused at 0.04, focused after another
    // 0.01.
    advance(0.04);
    EXPECT_FALSE(editor->isFirstResponder());
    advance(0.01);
    EXPECT_TRUE(editor->isFirstResponder());
    // With only the leading break, the caret is moved from 0 to 1, past the break.
    EXPECT_EQ(editor->selectedRange(), (TextRange { 1, 0 }));

    // With more text the caret stays where it was.
    editor->resignFirstResponder();
    editor->setText(QStringLiteral("\nabc"));
    editor->setSelectedRange({ 2, 0 });
    editor->beginEditing();
    advance(0.05);
    EXPECT_EQ(editor->selectedRange(), (TextRange { 2, 0 }));

    // Gone before the delay: nothing happens.
    editor->resignFirstResponder();
    editor->beginEditing();
    // The editor is deleted with its focus still pending; the later firing must not make anything
    // first responder.
    delete editor;
    editor = nullptr;
    advance(0.1);
    EXPECT_EQ(Keyboard::firstResponder(), nullptr);
}

TEST_F(RichTextViewTest, TheKeyboardCarriesTheAccessoryOnTopAndTheInputViewInItsPlace)
{
    auto *bar = new View(QRectF(0, 597, 375, 70));
    auto *panel = new View(QRectF(0, 0, 375, 210));
    // The QPointers go null if bar and panel are deleted, so the end of the test can check that
    // without touching freed objects.
    QPointer<View> guardedBar(bar);
    QPointer<View> guardedPanel(panel);
    editor->setInputAccessoryView(bar);
    editor->becomeFirstResponder();
    View *overlay = window->overlay(Keyboard::OverlayName);
    // Without an on-screen keyboard the bar stands at the screen's bottom.
    EXPECT_EQ(events, QStringList { "show" });
    // With no input-method frame, the end frame is just the 70-point bar at 667 - 70 = 597.
    EXPECT_EQ(endFrame, QRectF(0, 597, 375, 70));
    EXPECT_EQ(bar->superview(), overlay);
    advance(Keyboard::AnimationDuration);
    EXPECT_EQ(bar->frame(), QRectF(0, 597, 375, 70));

    // The input method's keyboard comes up: the bar rides on it.
    Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    EXPECT_EQ(events, (QStringList { "show", "show" }));
    // The bar sits on top of the 216-point keyboard at 451 - 70 = 381, and the frame spans both:
    // 216 + 70 = 286 high.
    EXPECT_EQ(endFrame, QRectF(0, 667 - 216 - 70, 375, 286)) << "the frame covers the accessory too";
    EXPECT_EQ(bar->frame(), QRectF(0, 381, 375, 70));
    EXPECT_EQ(Keyboard::shownFrame(), endFrame);

    // The panel takes the keyboard's place; the bar rides on it.
    editor->setInputView(panel);
    editor->reloadInputViews();
    EXPECT_EQ(events, (QStringList { "show", "show", "show" }));
    // The 210-point panel sits at 667 - 210 = 457 with the bar on it at 387, making a 280-point
    // frame.
    EXPECT_EQ(endFrame, QRectF(0, 667 - 210 - 70, 375, 280));
    EXPECT_EQ(panel->superview(), overlay);
    EXPECT_EQ(panel->frame(), QRectF(0, 457, 375, 210));
    EXPECT_EQ(bar->frame(), QRectF(0, 387, 375, 70));

    // And back to the keyboard: the panel slides away and leaves the overlay.
    editor->setInputView(nullptr);
    editor->reloadInputViews();
    // The input-method frame is still set, so going back to the keyboard gives the same 381, 286
    // frame as before.
    EXPECT_EQ(endFrame, QRectF(0, 381, 375, 286));
    advance(Keyboard::AnimationDuration);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(bar->superview(), overlay);

    // Hiding takes the bar away too; the editor still owns both and deletes them with itself.
    editor->resignFirstResponder();
    EXPECT_EQ(events.last(), "hide");
    // Hiding sends the frame to the bottom edge, 667, off screen.
    EXPECT_EQ(endFrame.top(), 667);
    advance(Keyboard::AnimationDuration);
    EXPECT_EQ(bar->superview(), nullptr);
    delete editor;
    editor = nullptr;
    EXPECT_TRUE(guardedBar.isNull());
    EXPECT_TRUE(guardedPanel.isNull());
}

} // namespace
