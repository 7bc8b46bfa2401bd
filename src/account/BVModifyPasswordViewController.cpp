/*
 * Builds the change-password screen and sends the change. initView stacks three input boxes and a
 * "修改" button under the top bar, and a tap anywhere on the view dismisses the keyboard. The button
 * runs submit, which reads the fields and stops at the first message from problem. Otherwise it
 * posts the old and new password through updateUserInfo. A successful edit pops the screen; a
 * failed one shows "更新失败" and hides the loading view.
 */
#include "account/BVModifyPasswordViewController.h"

#include "account/AccountScreenKit.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"

#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Log.h"

void BVModifyPasswordViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, Qt::white, QStringLiteral("密码修改"));
    initView();
}

void BVModifyPasswordViewController::initView()
{
    ui::View *root = view();
    const double width = platform::Device::current().screenSize().width();
    // Boxes start 10 below the top bar, or at 74 when there is no bar view.
    double y = (topBar().view() ? topBar().view()->frame().bottom() : 64) + 10;
    const struct {
        QPointer<ui::TextField> *field;
        const char16_t *placeholder;
    } boxes[] = { { &m_tfOldPassword, u"原密码" }, { &m_tfPassword, u"新密码" }, { &m_tfPassword2, u"确认密码" } };
    // Each box goes 10 below the previous one, and y ends 10 below the last box, which is where
    // the button goes.
    for (const auto &box : boxes) {
        const accountkit::InputBox input = accountkit::makeInputBox(
            root, QPointF(10, y), width - 20, QStringLiteral("bv_login_icon_psw"), QString::fromUtf16(box.placeholder), 15, true);
        *box.field = input.field;
        y = input.box->frame().bottom() + 10;
    }
    m_button = accountkit::makeActionButton(root, QRectF(10, y, width - 20, accountkit::kButtonHeight), topBar().navColor(),
                                            QStringLiteral("修改"));
    m_button->setClickAction([this](BVButton *) { submit(); });
    // The tap on the root view lets the user close the keyboard by touching outside the fields.
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); });
    root->addGestureRecognizer(tap);
}

void BVModifyPasswordViewController::hiddenKeyBord()
{
    // Each field is checked for null because a QPointer clears once its field is destroyed.
    for (ui::TextField *field : { m_tfOldPassword.data(), m_tfPassword.data(), m_tfPassword2.data() }) {
        if (field)
            field->resignFirstResponder();
    }
}

QString BVModifyPasswordViewController::problem(const QString &oldPassword, const QString &password,
                                                const QString &password2)
{
    // The checks run in this order and only the first failure is returned. An empty old password
    // is therefore reported even when the new ones also differ.
    if (oldPassword.isEmpty())
        return QStringLiteral("请输入原密码");
    if (password.isEmpty())
        return QStringLiteral("请输入新密码");
    // A new password of five characters or fewer stops here: "abcde" is refused, "abcdef" passes
    // on.
    if (password.size() <= 5)
        return QStringLiteral("密码长度必须大于六位");
    if (password2.isEmpty())
        return QStringLiteral("请输入确认密码");
    // An exact comparison, so a difference only in case or spacing still counts as a mismatch.
    if (password != password2)
        return QStringLiteral("新密码和确认密码不一样");
    return QString();
}

void BVModifyPasswordViewController::submit()
{
    const QString oldPassword = accountkit::textOf(m_tfOldPassword);
    const QString password = accountkit::textOf(m_tfPassword);
    // The confirmation is only checked, never sent.
    const QString message = problem(oldPassword, password, accountkit::textOf(m_tfPassword2));
    if (!message.isEmpty()) {
        notice().show(QString(), message);
        return;
    }
    updateUserInfo(QJsonObject { { QStringLiteral("oldPassword"), oldPassword }, { QStringLiteral("password"), password } });
}

void BVModifyPasswordViewController::updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams)
{
    // The handle is kept in m_editRequest. editAnswered wraps the success path, which pops this
    // screen off the navigator.
    m_editRequest = MemberRequest::postEdit(
        fields, fileParams, accountkit::editAnswered(this, [this] { Navigator::pop(this); }),
        [this](const HttpError &) {
            notice().show(QString(), QStringLiteral("更新失败"));
            loadState().hideLoading();
        });
    // The loading view appears only when the handle reports the request active. The error handler
    // hides it again.
    if (m_editRequest.isActive())
        loadState().showLoading(view());
}
