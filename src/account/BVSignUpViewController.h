#pragma once

#include "core/net/RequestHandle.h"

#include "widgets/SUNSlideSwitchView.h"
#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "widgets/TMQuiltView.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/text/TextField.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

struct ReplyEnvelope;

// Sign-up in tabs: by phone (an SMS code, then the code screen finishes the registration) when
// "openMobileRegister" is "1", and by e-mail and password (registered and signed in at once).
class BVSignUpViewController : public QBCommonViewController, public SUNSlideSwitchViewDelegate {
    Q_OBJECT
public:

    BVSignUpViewController() = default;

    void viewDidLoad() override;

    unsigned numberOfTab(SUNSlideSwitchView *view) override;
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) override;
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index) override;

    void hiddenKeyBord();
    void checkPhone();
    void signUpByEamil();

    // Phone registration is open only while "openMobileRegister" is the text "1".
    static bool phoneRegistrationOpen();

    SUNSlideSwitchView *switchView() const { return m_switchView.data(); }
    TMQuiltView *mobileSignInView() const { return m_mobileSignInView.data(); }
    TMQuiltView *emailSignInView() const { return m_emailSignInView.data(); }
    ui::TextField *tfPhone() const { return m_tfPhone.data(); }
    ui::TextField *tfEmail() const { return m_tfEmail.data(); }
    ui::TextField *tfPassword() const { return m_tfPassword.data(); }
    BVButton *phoneRegisterButton() const { return m_phoneRegister.data(); }
    BVButton *emailRegisterButton() const { return m_emailRegister.data(); }
    BVButton *phoneForgetButton() const { return m_phoneForget.data(); }
    BVButton *emailForgetButton() const { return m_emailForget.data(); }
    ui::GestureRecognizer *loginScrollerViewtap() const { return m_tap; }

private:
    void initMobileView();
    void initEmailView();
    BVButton *addForgetButton(TMQuiltView *page, double y, int kind);
    void requestEnded(BVButton *button);

    QPointer<SUNSlideSwitchView> m_switchView;
    QPointer<TMQuiltView> m_mobileSignInView;
    QPointer<TMQuiltView> m_emailSignInView;
    QList<QPointer<TMQuiltView>> m_viewArray;
    QPointer<ui::TextField> m_tfPhone;
    QPointer<ui::TextField> m_tfEmail;
    QPointer<ui::TextField> m_tfPassword;
    QPointer<BVButton> m_phoneRegister;
    QPointer<BVButton> m_emailRegister;
    QPointer<BVButton> m_phoneForget;
    QPointer<BVButton> m_emailForget;
    ui::GestureRecognizer *m_tap { nullptr }; // lives on one of the pages, which the screen owns
    RequestHandle m_smsRequest;
};
