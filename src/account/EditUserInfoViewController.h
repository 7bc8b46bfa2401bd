#pragma once

#include "core/net/RequestHandle.h"

#include "account/LegacyMemberModels.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QPointer>

// "修改资料 EDIT USER INFO": the older profile editor. The avatar and the nickname, and for an
// account bound to a mobile number a password change, saved together by the top bar's button;
// the screen closes a second after every request it sent has succeeded.
class EditUserInfoViewController : public QBCommonViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kCloseDelay = 1.0;

    EditUserInfoViewController() = default;

    void setEditUserModel(const VipUserInfo &model) { m_model = model; }
    const VipUserInfo &editUserModel() const { return m_model; }

    void viewDidLoad() override;
    void configureNavView();
    // Saves what changed: the avatar, the nickname, the password.
    void SureEditButtonClick();
    void hiddenKeyBord();
    int requestNumber() const { return m_requestNumber; }
    bool hasPendingAvatar() const { return !m_uploadHeadImageData.isEmpty(); }

    ui::TableView *tableView() const { return m_table.data(); }
    ui::TextField *nameTextField() const { return m_nameTextField.data(); }
    ui::TextField *oldPwdTextField() const { return m_oldPwd.data(); }
    ui::TextField *pwdTextField() const { return m_pwd.data(); }
    ui::TextField *confirmpwdTextField() const { return m_confirmPwd.data(); }
    ui::ImageView *headImage() const { return m_headImage.data(); }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;

private:
    // The member's picture of the first row: the one being uploaded, else the stored one.
    ui::ImageView *makeHeadImage();
    bool boundToMobile() const;
    void sendHeadImageRequestPost(const QByteArray &png);
    void setNickNameRequest();
    void sendPasswordRequest(const QString &oldPassword, const QString &password);
    void requestSent();
    // One answer in; `failed` keeps the screen open.
    void checkAllRequestFinish(bool failed);

    VipUserInfo m_model { std::make_shared<VipUserInfoModel>() };
    QPointer<ui::TableView> m_table;
    QPointer<ui::TextField> m_nameTextField;
    QPointer<ui::TextField> m_oldPwd;
    QPointer<ui::TextField> m_pwd;
    QPointer<ui::TextField> m_confirmPwd;
    QPointer<ui::ImageView> m_headImage;
    QByteArray m_uploadHeadImageData;
    int m_requestNumber { 0 };
    bool m_anyFailed { false };
    RequestHandle m_avatarRequest;
    RequestHandle m_nickNameRequest;
    RequestHandle m_passwordRequest;
};
