/*
 * Checks that a tap on an empty part of the sign-in, code and sign-up screens takes the typing
 * focus from each text field. Each case opens a screen and returns its fields. The test then gives
 * each field focus, taps the blank point and expects the field to have let go of focus.
 */
#include "AccountScreenTest.h"

#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"
#include "widgets/SUNSlideSwitchView.h"

namespace accounttest {
namespace {

// Adds a blank-area tap to the shared account-screen fixture.
class KeyboardTest : public AccountScreenTest {
protected:
    // A tap on an empty part of the screen, as a person would make it.
    void tapBlank()
    {
        // A press and release at the same point make a tap. Animations are settled so that any
        // change of focus has been applied before the caller checks it.
        const QPointF point(187, 520);
        ui::test::press(window(), point);
        ui::test::release(window(), point);
        settleAnimations();
    }
};

// A tap on an empty part of the sign-in, code and sign-up screens ends the typing in every field
// (the account-input screen has no such tap).
TEST_F(KeyboardTest, ATapOnTheScreenEndsTyping)
{
    // Each case opens its screen and returns the fields to check, in the order they are tested.
    struct Case {
        const char *name;
        std::function<QList<ui::TextField *>()> open;
    };
    const Case cases[] = {
        { "sign-in",
          [&] {
              auto *screen = open(new LoginViewController);
              return QList<ui::TextField *> { screen->tfUserName(), screen->tfPassword() };
          } },
        { "code screen",
          [&] {
              auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::Register, "13900008001"));
              return QList<ui::TextField *> { screen->tfCode(), screen->tfPassword(), screen->tfPassword2() };
          } },
        { "bind-phone code screen",
          [&] {
              auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::BindPhone, "13900008001"));
              return QList<ui::TextField *> { screen->tfCode() };
          } },
        { "sign-up, phone tab",
          [&] {
              auto *screen = open(new BVSignUpViewController);
              return QList<ui::TextField *> { screen->tfPhone() };
          } },
        { "sign-up, e-mail tab",
          [&] {
              auto *screen = open(new BVSignUpViewController);
              // Switches to the e-mail tab and lets the switch animation finish before its fields
              // are returned.
              screen->switchView()->selectNameButton(screen->switchView()->buttonForTab(1));
              settleAnimations();
              return QList<ui::TextField *> { screen->tfEmail(), screen->tfPassword() };
          } },
        { "sign-up, e-mail only",
          [&] {
              // Set before the screen is created. With this value the screen is expected to offer
              // the e-mail fields only.
              platform::UserDefaults::standard().setValue("openMobileRegister", "0");
              auto *screen = open(new BVSignUpViewController);
              return QList<ui::TextField *> { screen->tfEmail(), screen->tfPassword() };
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ui::TextField *> fields = c.open();
        for (ui::TextField *field : fields) {
            ASSERT_NE(field, nullptr);
            // Each field must accept focus first; otherwise losing focus after the tap would prove
            // nothing.
            ASSERT_TRUE(field->becomeFirstResponder());
            ASSERT_TRUE(field->isFirstResponder());
            tapBlank();
            // The placeholder names the field that kept its focus.
            EXPECT_FALSE(field->isFirstResponder()) << field->placeholder().toStdString();
        }
    }
}

} // namespace
} // namespace accounttest
