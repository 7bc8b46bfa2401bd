#pragma once

#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "platform/HUD.h"
#include "platform/TextField.h"
#include "shell/ScreenInterfaces.h"

#include <QtCore/QPointer>

#include <functional>

struct MemberReply;


// The member sign-in screen every member-only action opens: user name (or phone number or
// e-mail address) and password, the way to a password reset and to sign-up. A password sign-in
// writes the session and pops the screen; it runs no completion block and posts nothing (the
// block is for the social roads, whose callers may do the navigation themselves: `onlyPush`).
class LoginViewController : public QBCommonViewController {
    Q_OBJECT
public:
    static constexpr int kMinPasswordLength = 6;

    LoginViewController() = default;
    ~LoginViewController() override;

    void setLoginCompletedBlock(std::function<void()> block) { m_loginCompletedBlock = std::move(block); }
    std::function<void()> loginCompletedBlock() const { return m_loginCompletedBlock; }
    void setOnlyPush(bool onlyPush) { m_onlyPush = onlyPush; }
    bool onlyPush() const { return m_onlyPush; }

    void viewDidLoad() override;

    void signIn();
    void forgetPwd();
    void hiddenKeyBord();

    ui::TextField *tfUserName() const { return m_tfUserName.data(); }
    ui::TextField *tfPassword() const { return m_tfPassword.data(); }
    BVButton *signInButton() const { return m_signInButton.data(); }
    ui::Button *forgetButton() const { return m_forgetButton.data(); }
    BVButton *registerButton() const { return m_registerButton.data(); }
    ui::View *footer() const { return m_footer.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

private:
    void initView();
    void handleReply(const MemberReply &reply);
    void requestEnded();

    std::function<void()> m_loginCompletedBlock;
    bool m_onlyPush { false };
    QPointer<ui::TextField> m_tfUserName;
    QPointer<ui::TextField> m_tfPassword;
    QPointer<BVButton> m_signInButton;
    QPointer<ui::Button> m_forgetButton;
    QPointer<BVButton> m_registerButton;
    QPointer<ui::View> m_footer;
    QPointer<ui::HUD> m_loadingHUD;
};
