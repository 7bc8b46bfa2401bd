#pragma once

#include "core/net/RequestHandle.h"

#include "shell/QBCommonViewController.h"
#include "widgets/BVButton.h"
#include "platform/text/TextField.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

// "密码修改": the signed-in member's current password, the new one and its repetition, sent as a
// member edit. The member session stays as it was.
class BVModifyPasswordViewController : public QBCommonViewController {
    Q_OBJECT
public:
    BVModifyPasswordViewController() = default;

    void viewDidLoad() override;
    void hiddenKeyBord();
    // The button's action: the checks in order, then the request.
    void submit();
    void updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams = {});

    // The first check the typed passwords fail ("" when they pass).
    static QString problem(const QString &oldPassword, const QString &password, const QString &password2);

    ui::TextField *tfOldPassword() const { return m_tfOldPassword.data(); }
    ui::TextField *tfPassword() const { return m_tfPassword.data(); }
    ui::TextField *tfPassword2() const { return m_tfPassword2.data(); }
    BVButton *submitButton() const { return m_button.data(); }

private:
    void initView();

    QPointer<ui::TextField> m_tfOldPassword;
    QPointer<ui::TextField> m_tfPassword;
    QPointer<ui::TextField> m_tfPassword2;
    QPointer<BVButton> m_button;
    RequestHandle m_editRequest;
};
