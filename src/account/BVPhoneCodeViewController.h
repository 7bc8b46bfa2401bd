#pragma once

#include "core/net/RequestHandle.h"

#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/text/TextField.h"

#include <QtCore/QPointer>

#include <memory>

struct ReplyEnvelope;

namespace platform {
class Timer;
}


// The code sent by SMS, typed with (for a sign-up or a reset) the new password twice. A 60-second
// countdown holds the resend button; the opener has already asked for the first code. Type 0
// registers, 1 resets the password, 2 binds the number to the signed-in member.
class BVPhoneCodeViewController : public QBCommonViewController {
    Q_OBJECT
public:
    enum Type { Register = 0, ResetPassword = 1, BindPhone = 2 };
    static constexpr int kWaitingSecond = 60;

    // Nullptr (and a console line) for a type outside 0 to 2.
    static BVPhoneCodeViewController *create(int type, const QString &telephne);
    ~BVPhoneCodeViewController() override;

    int type() const { return m_type; }
    QString telephne() const { return m_telephne; }
    // The "type" of the code requests: "register", "resetpassword", "bind".
    static QString codeType(int type);
    static QString titleFor(int type);

    void viewDidLoad() override;
    void timerStart();
    void stop();
    void reSendCode();
    void submit();
    void hiddenKeyBord();

    int leftSecond() const { return m_leftSecond; }
    bool isCounting() const;
    ui::Label *sentLabel() const { return m_sentLabel.data(); }
    BVButton *btnReSend() const { return m_btnReSend.data(); }
    BVButton *submitButton() const { return m_submitButton.data(); }
    ui::TextField *tfCode() const { return m_tfCode.data(); }
    ui::TextField *tfPassword() const { return m_tfPassword.data(); }
    ui::TextField *tfPassword2() const { return m_tfPassword2.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

private:
    BVPhoneCodeViewController(int type, const QString &telephne) : m_type(type), m_telephne(telephne) {}
    void initView();
    void startCountdown();
    void setResendTitle(const QString &title);
    void handleSubmitReply(const ReplyEnvelope &reply);

    const int m_type;
    const QString m_telephne;
    int m_leftSecond { kWaitingSecond };
    std::shared_ptr<platform::Timer> m_timer;
    QPointer<ui::Label> m_sentLabel;
    QPointer<BVButton> m_btnReSend;
    QPointer<BVButton> m_submitButton;
    QPointer<ui::TextField> m_tfCode;
    QPointer<ui::TextField> m_tfPassword;
    QPointer<ui::TextField> m_tfPassword2;
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_resendRequest;
};
