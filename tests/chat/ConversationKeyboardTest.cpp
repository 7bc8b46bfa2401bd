// The conversation's input bar and the keyboard: on the screen's bottom edge while typing without
// an on-screen keyboard (a desktop), riding on one the input method reports.
#include "ChatTest.h"

#include "chat/BVConversionViewController.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "chatui/RCChatInputBar.h"
#include "platform/tables/TableView.h"
#include "platform/text/Keyboard.h"
#include "platform/text/TextField.h"

namespace chattest {
namespace {

using platform::im::ConversationType;

// Opens a private conversation with user 1002 while signed in as 1001, with the navigation bar
// hidden, so the tests measure the conversation screen's own views against the window.
class ConversationKeyboardTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        // A fatal ASSERT in SetUp stops gtest from running the test body, so no test runs against
        // a screen that never signed in.
        ASSERT_EQ(signInToChat().code, 0);
        show(new ui::ViewController);
        navigation()->setNavigationBarHidden(true);
        // qobject_cast yields null if the opened screen is of another type; the ASSERT after the
        // one-step advance catches that.
        m_screen = qobject_cast<BVConversionViewController *>(open(ScreenRoute(QStringLiteral("BVConversionViewController"))
                                                                       .withParameters(ConversationScreen { QStringLiteral("1002"), int(ConversationType::Private) })));
        advance(1);
        ASSERT_TRUE(m_screen);
    }

    // Maps a view's bounds into window coordinates through a null target, so the bar and the
    // message list, nested at different depths, compare on one axis.
    QRectF inWindow(ui::View *view) const { return view->convertRectTo(view->bounds(), nullptr); }

    // QPointer becomes null if the screen is destroyed, so a vanished screen fails the ASSERT
    // instead of leaving a dangling pointer.
    QPointer<BVConversionViewController> m_screen;
};

TEST_F(ConversationKeyboardTest, TheInputBarLeavesTheBottomOnlyForAnOnScreenKeyboard)
{
    platform::im::RCChatInputBar *bar = m_screen->chatSessionInputBarControl();
    const double bottom = window()->screenSize().height();
    ASSERT_DOUBLE_EQ(inWindow(bar).bottom(), bottom);

    ASSERT_TRUE(tap(bar->inputTextField()));
    ASSERT_TRUE(bar->inputTextField()->isFirstResponder());
    // The field is focused but no input-method frame has been reported yet, so the bar must stay
    // on the bottom edge with the message list ending at its top.
    advance(1);
    EXPECT_DOUBLE_EQ(inWindow(bar).bottom(), bottom) << "no blank block under the bar";
    EXPECT_DOUBLE_EQ(inWindow(m_screen->conversationMessageCollectionView()).bottom(), inWindow(bar).top());

    // Reports a 260-point input method on the bottom edge: on a 667-point screen its top is at
    // 407, and the bar's bottom must move there.
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, bottom - 260, 375, 260));
    advance(1);
    EXPECT_DOUBLE_EQ(inWindow(bar).bottom(), bottom - 260);
    EXPECT_DOUBLE_EQ(inWindow(m_screen->conversationMessageCollectionView()).bottom(), inWindow(bar).top());

    // The reported frame is not cleared here, so the bar returning to the bottom shows that losing
    // focus alone puts it back.
    bar->inputTextField()->resignFirstResponder();
    advance(1);
    EXPECT_DOUBLE_EQ(inWindow(bar).bottom(), bottom);
}

} // namespace
} // namespace chattest
