/*
 * Checks the pixel layout of the account screens on a 375-wide window: the verification-code
 * screen, the account-input screen and both pages of the sign-up screen. Each test opens a screen
 * through the AccountScreenTest fixture, reads frames off its views and rebuilds the expected
 * rectangles from the top bar's bottom edge and fixed margins. expectInputBox holds the rule
 * shared by the bordered text fields. The sign-up test also taps each forgotten-password button to
 * check which reset screen it pushes.
 */
#include "AccountScreenTest.h"

#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"
#include "widgets/BVButton.h"
#include "widgets/SUNSlideSwitchView.h"
#include "platform/controls/Label.h"

#include <cmath>

namespace accounttest {
namespace {

class LayoutTest : public AccountScreenTest {
protected:
    // The shared input-box look around a field, and the field inside it.
    static void expectInputBox(ui::TextField *field, const QRectF &boxFrame, double fontSize)
    {
        ASSERT_NE(field, nullptr);
        ui::View *box = field->superview();
        EXPECT_EQ(box->frame(), boxFrame);
        EXPECT_EQ(box->cornerRadius(), 4);
        EXPECT_EQ(box->borderWidth(), 0.5);
        EXPECT_EQ(box->borderColor(), QColor(0xcd, 0xcd, 0xcd));
        // The field is inset 40 on the left, 15 on the right and 4 at top and bottom, so a 355 by
        // 45 box gives a field at (40, 4) sized 300 by 37.
        EXPECT_EQ(field->frame(), QRectF(40, 4, boxFrame.width() - 55, boxFrame.height() - 8));
        EXPECT_EQ(field->font().pixelSize(), fontSize);
    }
};

// W = 375; the top bar ends at 64.
TEST_F(LayoutTest, CodeScreen_BoxesResendAndSubmit)
{
    struct Case {
        int type;
        int boxes;
    };
    // Types 0 and 1 show the code box plus two password boxes; type 2 shows only the code box, so
    // its submit button sits under that box.
    for (const Case &c : { Case { 0, 3 }, Case { 1, 3 }, Case { 2, 1 } }) {
        SCOPED_TRACE(c.type);
        auto *screen = open(BVPhoneCodeViewController::create(c.type, "13900009001"));
        const double top = screen->topBar().view()->frame().bottom();
        ui::Label *label = screen->sentLabel();
        // With the top bar ending at 64 the label's top is 89; its height comes from the label
        // itself, so every later y is built on its bottom.
        EXPECT_EQ(label->frame().top(), top + 25);
        EXPECT_NEAR(label->frame().center().x(), 375.0 / 2, 0.01);
        // "已向手机 " in dark grey, the number and the blank after it in red, the rest as the label.
        const QList<ui::TextRun> runs = label->runs();
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(std::make_pair(runs[0].start, runs[0].length), std::make_pair(0, 5));
        EXPECT_EQ(runs[0].color, QColor(0x38, 0x38, 0x38));
        EXPECT_EQ(std::make_pair(runs[1].start, runs[1].length), std::make_pair(5, 12));
        EXPECT_EQ(runs[1].color, QColor(0xf1, 0x5f, 0x4b));

        const QRectF codeBox(10, label->frame().bottom() + 25, 355, 45);
        expectInputBox(screen->tfCode(), codeBox, 15);
        double last = codeBox.bottom();
        if (c.boxes == 3) {
            // Each box is 45 high with a 10 gap, so the second password box is 55 below the first,
            // and last ends at that second box's bottom.
            const QRectF password(10, codeBox.bottom() + 10, 355, 45);
            expectInputBox(screen->tfPassword(), password, 15);
            expectInputBox(screen->tfPassword2(), password.translated(0, 55), 15);
            last = password.bottom() + 55;
        }
        // The floor is needed because the label's height, and so last, may be fractional.
        EXPECT_EQ(screen->submitButton()->frame(), QRectF(10, std::floor(last + 10), 355, 40));

        // The resend button inside the code box, sized from its first title.
        BVButton measured;
        // A separate button is measured so that sizeToFit never touches the live button whose
        // frame is under test.
        measured.setTitle(QStringLiteral("重新发送"));
        measured.setFont(screen->btnReSend()->font());
        measured.sizeToFit();
        const QSizeF fitted = measured.frame().size();
        EXPECT_EQ(screen->btnReSend()->superview(), screen->tfCode()->superview());
        // The frame grows the fitted size by 10 in width and 6 in height, ends 8 in from the box's
        // right edge and sits 1 above centre; a fitted size of 56 by 20 gives (281, 8.5, 66, 26).
        EXPECT_EQ(screen->btnReSend()->frame(), QRectF(355 - fitted.width() - 18, (45 - fitted.height() - 8) / 2,
                                                       fitted.width() + 10, fitted.height() + 6));
        EXPECT_EQ(screen->btnReSend()->font().pixelSize(), 14);
    }
}

TEST_F(LayoutTest, AccountInput_BoxAndButton)
{
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        auto *screen = open(BVAccountInputViewController::create(kind));
        // With the top bar ending at 64 the box starts at 74 and the commit button at 129.
        const QRectF box(10, screen->topBar().view()->frame().bottom() + 10, 355, 45);
        expectInputBox(screen->tfAccount(), box, 15);
        EXPECT_EQ(screen->commitButton()->frame(), QRectF(10, box.bottom() + 10, 355, 40));
        EXPECT_EQ(screen->commitButton()->cornerRadius(), 4);
    }
}

TEST_F(LayoutTest, SignUp_Pages)
{
    auto *screen = open(new BVSignUpViewController);
    const QRectF phoneBox(10, 110, 355, 45);
    expectInputBox(screen->tfPhone(), phoneBox, 18);
    EXPECT_EQ(screen->phoneRegisterButton()->frame(), QRectF(10, phoneBox.bottom() + 20, 355, 40));
    EXPECT_EQ(screen->phoneForgetButton()->frame().topLeft(),
              QPointF(10, screen->phoneRegisterButton()->frame().bottom() + 10));
    EXPECT_EQ(screen->phoneForgetButton()->title(), "忘记密码？");

    const QRectF emailBox(10, 110, 355, 45);
    expectInputBox(screen->tfEmail(), emailBox, 18);
    expectInputBox(screen->tfPassword(), emailBox.translated(0, 55), 18);
    // The email page's register button sits under its password box: 110 + 45 + 55 + 20 gives y
    // 230, against 175 on the phone page.
    EXPECT_EQ(screen->emailRegisterButton()->frame(), QRectF(10, emailBox.bottom() + 55 + 20, 355, 40));
    EXPECT_EQ(screen->emailForgetButton()->frame().topLeft(),
              QPointF(10, screen->emailRegisterButton()->frame().bottom() + 10));
    EXPECT_EQ(screen->phoneRegisterButton()->title(), "注册");
    EXPECT_EQ(screen->emailRegisterButton()->title(), "注册");
    auto *title = qobject_cast<ui::Label *>(screen->topBar().titleSlotInHost());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "注册");

    // Each page's forgotten-password button opens its reset kind.
    struct Case {
        BVButton *button;
        int kind;
    };
    for (const Case &c : { Case { screen->phoneForgetButton(), BVAccountInputViewController::ResetByPhone },
                           Case { screen->emailForgetButton(), BVAccountInputViewController::ResetByEmail } }) {
        SCOPED_TRACE(c.kind);
        // The email page is brought up by selecting the switch view's second tab before its button
        // is tapped.
        if (c.kind == BVAccountInputViewController::ResetByEmail) {
            screen->switchView()->selectNameButton(screen->switchView()->buttonForTab(1));
            settleAnimations();
        }
        ui::test::tap(c.button);
        settleAnimations();
        auto *input = dynamic_cast<BVAccountInputViewController *>(top());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->type(), c.kind);
        // Popping without animation returns to the sign-up screen, so the next case taps from
        // there.
        navigation()->popViewController(false);
        settleAnimations();
    }
}

} // namespace
} // namespace accounttest
