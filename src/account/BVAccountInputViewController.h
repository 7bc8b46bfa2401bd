#pragma once

#include "core/net/RequestHandle.h"

#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "platform/overlays/HUD.h"
#include "platform/text/TextField.h"

#include <QtCore/QPointer>

struct ReplyEnvelope;


// One field for a phone number or an e-mail address, for a password reset or a binding. The kind
// is fixed at creation: 0 reset by phone, 1 reset by e-mail, 2 bind a phone, 3 bind an e-mail.
class BVAccountInputViewController : public QBCommonViewController {
    Q_OBJECT
public:
    enum Kind { ResetByPhone = 0, ResetByEmail = 1, BindPhone = 2, BindEmail = 3 };
    static constexpr double kMailPopDelay = 0.4;

    // Nullptr (and a console line) for a kind outside 0 to 3.
    static BVAccountInputViewController *create(int type);

    int type() const { return m_type; }
    // The rows of the kind tables.
    static QString titleNav(int type);
    static QString tip(int type);
    static QString titleBtnCommit(int type);
    static QString action(int type);

    void viewDidLoad() override;
    void accountCheck();
    void sendCode(const QString &account);
    void sendEmail(const QString &account);
    void bindEmail(const QString &account);

    ui::TextField *tfAccount() const { return m_tfAccount.data(); }
    BVButton *commitButton() const { return m_commitButton.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

private:
    explicit BVAccountInputViewController(int type) : m_type(type) {}
    ~BVAccountInputViewController() override;
    void initView();
    // True when the request went out; the button is off and the HUD up until it ends. `stored`
    // runs on every reply, also once the screen has gone (what the server did is kept); `done`
    // only while the screen is there.
    bool send(const QString &operation, const QJsonObject &form, std::function<void(const ReplyEnvelope &)> done,
              std::function<void(const ReplyEnvelope &)> stored = {});
    void requestEnded();

    const int m_type;
    QPointer<ui::TextField> m_tfAccount;
    QPointer<BVButton> m_commitButton;
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_request;
};
