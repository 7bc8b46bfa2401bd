/*
 * Declares the older registration screen. Each view it builds is held through a QPointer field, so
 * every view accessor returns null before the view exists and after it is deleted. The request
 * handle and the parsed member are held by value.
 */
#pragma once

#include "account/LegacyMemberModels.h"

#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/text/TextField.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>

#include <functional>

// "注册": the older registration by user name and password. The new member is signed in and the
// screen returns past the sign-in screen below it.
class CommonRigisterViewController : public QBCommonViewController {
    Q_OBJECT
public:
    static constexpr double kRefusalHideDelay = 0.8;

    CommonRigisterViewController() = default;
    ~CommonRigisterViewController() override;

    std::function<void()> registerCompletedBlock;
    // The setter moves the block in; an empty std::function is accepted, so callers must test
    // registerCompletedBlock before calling it.
    void setRegisterCompletedBlock(std::function<void()> block) { registerCompletedBlock = std::move(block); }

    void viewDidLoad() override;
    void configureNavView();
    void commonLoginView();
    void hiddenKeyBord();
    void showKeyBoard();
    void commonRegistUserRequest();
    void pareseRegistUserJsonData(const ReplyEnvelope &reply);
    void loginSuccessFunction();

    const UserInfoModel &userInfo() const { return m_userInfo; }
    // Each of these returns QPointer::data(), so it is null until commonLoginView has built the
    // view or once the view has been deleted.
    ui::TextField *inputNumTextField() const { return m_name.data(); }
    ui::TextField *inputPwdTextField() const { return m_password.data(); }
    ui::TextField *inputPwdTextField2() const { return m_password2.data(); }
    ui::Button *registerButton() const { return m_button.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

private:
    QPointer<ui::ScrollView> m_scroll;
    QPointer<ui::TextField> m_name;
    QPointer<ui::TextField> m_password;
    QPointer<ui::TextField> m_password2;
    QPointer<ui::Button> m_button;
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_registerRequest;
    // Default-constructed: every text is empty and mdlMembersDel is false until a reply fills it.
    UserInfoModel m_userInfo;
};
