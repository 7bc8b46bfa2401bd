#pragma once

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

#include <functional>

// The sign-in screen. A stand-in until its library is built; it keeps what runs after a sign-in.
class LoginViewController : public StandInScreen {
    Q_OBJECT
public:
    LoginViewController() : StandInScreen(QStringLiteral("LoginViewController")) {}

    void setLoginCompletedBlock(std::function<void()> block) { m_loginCompletedBlock = std::move(block); }
    std::function<void()> loginCompletedBlock() const { return m_loginCompletedBlock; }

private:
    std::function<void()> m_loginCompletedBlock;
};
