#pragma once

#include "account/LoginViewController.h"

// The second sign-in screen: the password and social roads of the sign-in screen without the
// password reset (and without hiding the keyboard on a tap of the screen). Its WeChat and Sina
// Weibo buttons carry "weichat" and "sina"; a password sign-in goes back to the user centre when
// one is on the stack and otherwise stays; a social sign-in moves the screens before it runs the
// completion block.
class BVSignInViewController : public LoginViewController {
    Q_OBJECT
public:
    explicit BVSignInViewController(const LoginScreen &parameters = {}) : LoginViewController(parameters) {}

protected:
    bool offersPasswordReset() const override { return false; }
    bool runsBlockAfterNavigation() const override { return true; }
    bool showsLoadingFromServerPhase() const override { return true; }
    void leaveAfterPasswordSignIn() override;
    QString sinaPlatformKey() const override { return QStringLiteral("sina"); }
    QString weChatPlatformKey() const override { return QStringLiteral("weichat"); }
};
