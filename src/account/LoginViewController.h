#pragma once

#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "platform/overlays/HUD.h"
#include "platform/text/TextField.h"
#include "shell/ScreenInterfaces.h"
#include "share/SinaWeibo.h"
#include "account/LoginModel.h"
#include "platform/runtime/NotificationCenter.h"
#include "core/net/HttpTransfer.h"

#include <QtCore/QVariantMap>
#include <vector>

#include <QtCore/QPointer>

#include <functional>

struct ReplyEnvelope;


// The member sign-in screen every member-only action opens: user name (or phone number or
// e-mail address) and password, the way to a password reset and to sign-up. A password sign-in
// writes the session and pops the screen; it runs no completion block and posts nothing (the
// block is for the social roads, whose callers may do the navigation themselves: `onlyPush`).
class LoginViewController : public QBCommonViewController,
                            public SinaWeiboDelegate,
                            public SinaWeiboAuthorizeViewNavDelegate {
    Q_OBJECT
public:

    explicit LoginViewController(const LoginScreen &parameters = {});
    ~LoginViewController() override;

    std::function<void()> loginCompletedBlock() const { return m_loginCompletedBlock; }
    bool onlyPush() const { return m_onlyPush; }

    void viewDidLoad() override;

    void signIn();
    void forgetPwd();
    void hiddenKeyBord();

    // The social row: QQ (app installed, "qAppId"), WeChat (app installed, both WeChat keys,
    // "wxLogin" true) and Sina Weibo (both keys), spread evenly over the width; hidden without
    // any platform. Each button's dictionary: "normalImg", "highlightImg", "platform".
    void initThridPartLogin(double y);
    void thridLogin(const QVariantMap &button);
    QList<QVariantMap> socialButtons() const { return m_socialButtons; }
    QList<BVButton *> socialButtonViews() const;
    ui::View *socialRow() const { return m_socialRow.data(); }

    void qqLoginButtonClick();
    void wxLoginButtonClick();
    void sinaLoginButtonClick();
    void sendRequestLogin(const LoginModel &model);
    void loginSuccessFunction();

    void sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page) override;
    void sinaweiboDidLogIn(SinaWeibo &client) override;
    void sinaweiboLogInDidFailWithError(SinaWeibo &client, const SinaWeiboError &error) override;

    ui::TextField *tfUserName() const { return m_tfUserName.data(); }
    ui::TextField *tfPassword() const { return m_tfPassword.data(); }
    BVButton *signInButton() const { return m_signInButton.data(); }
    ui::Button *forgetButton() const { return m_forgetButton.data(); }
    BVButton *registerButton() const { return m_registerButton.data(); }
    ui::View *footer() const { return m_footer.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

protected:
    // The second sign-in screen differs in these.
    virtual bool offersPasswordReset() const { return true; }
    virtual bool runsBlockAfterNavigation() const { return false; }
    // Whether "正在登录" shows from the start of a social road's server phase (the platform's
    // token and user requests) instead of from the member sign-in.
    virtual bool showsLoadingFromServerPhase() const { return false; }
    void showLoading();
    // After a password sign-in: back below the screen.
    virtual void leaveAfterPasswordSignIn();
    // The platform key of the Sina Weibo and WeChat buttons ("sinaweibo", "wechat" here).
    virtual QString sinaPlatformKey() const { return QStringLiteral("sinaweibo"); }
    virtual QString weChatPlatformKey() const { return QStringLiteral("wechat"); }
    void hudMessage(const QString &text);
    void parseLogin(const ReplyEnvelope &reply);

private:
    void initView();
    void qqLoginSuccessed();
    void qqLoginFailed();
    void analysisResponse(const QVariantMap &userInfo);
    void sendRequestGetUserInfoFromSina(SinaWeibo &client);
    void paresSinaUserInfo(const QJsonValue &reply);
    void getAccess_token(const QVariantMap &userInfo);
    void getWeiXinUserInfo(const QString &accessToken, const QString &openId);
    void requestEnded();

    const std::function<void()> m_loginCompletedBlock;
    const bool m_onlyPush;
    QPointer<ui::TextField> m_tfUserName;
    QPointer<ui::TextField> m_tfPassword;
    QPointer<BVButton> m_signInButton;
    QPointer<ui::Button> m_forgetButton;
    QPointer<BVButton> m_registerButton;
    QPointer<ui::View> m_footer;
    QPointer<ui::HUD> m_loadingHUD;
    QPointer<ui::View> m_socialRow;
    QList<QVariantMap> m_socialButtons;
    QList<QPointer<BVButton>> m_socialButtonViews;
    bool m_onlyOneAnlysis { false };
    std::vector<platform::ObserverToken> m_observers;
    RequestHandle m_sinaUserRequest;
    RequestHandle m_weChatRequest;
    QString m_weChatState;
};
