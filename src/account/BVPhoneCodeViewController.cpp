/*
 * Runs the SMS-code screen. viewDidLoad builds the sent-to label, the code box with its resend
 * button, two password boxes for a sign-up or a reset, and the submit button, then starts a
 * one-second repeating timer that counts m_leftSecond down on the resend button and re-enables it
 * at the end. reSendCode asks for a new code and restarts the countdown once the server accepts.
 * submit checks the fields locally, builds the form for the type and posts it. In the reply, the
 * session is written first and the screen's own handling runs last.
 */
#include "account/BVPhoneCodeViewController.h"

#include "account/AccountScreenKit.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/session/MemberSession.h"
#include "widgets/BVButton.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"

#include <cmath>

namespace {

// Colours of the two text runs of the sent-to label.
const QColor kSentText { 0x38, 0x38, 0x38 };
const QColor kSentNumber { 0xf1, 0x5f, 0x4b };

} // namespace

// The range test relies on the enum being 0, 1, 2 with nothing between. For example, type 3 logs a
// line and gives nullptr, so no screen is built.
BVPhoneCodeViewController *BVPhoneCodeViewController::create(int type, const QString &telephne)
{
    if (type < Register || type > BindPhone) {
        platform::Log::line(QStringLiteral("BVPhoneCodeViewController: unknown type %1").arg(type));
        return nullptr;
    }
    return new BVPhoneCodeViewController(type, telephne);
}

// The timer's block captures this, so the timer must be invalidated here or a later tick would
// reach a destroyed screen.
BVPhoneCodeViewController::~BVPhoneCodeViewController()
{
    // The countdown ends with its screen.
    if (m_timer)
        m_timer->invalidate();
    screenkit::releaseWindowHUD(m_loadingHUD);
}

// Any type other than 0 or 1 maps to "bind", because the lookup has no separate error case.
QString BVPhoneCodeViewController::codeType(int type)
{
    switch (type) {
    case Register:
        return QStringLiteral("register");
    case ResetPassword:
        return QStringLiteral("resetpassword");
    default:
        return QStringLiteral("bind");
    }
}

QString BVPhoneCodeViewController::titleFor(int type)
{
    switch (type) {
    case Register:
        return QStringLiteral("手机注册");
    case ResetPassword:
        return QStringLiteral("找回密码");
    default:
        return QStringLiteral("绑定手机");
    }
}

// initView must run before startCountdown so that the resend button exists when the countdown
// disables it.
void BVPhoneCodeViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, Qt::white, titleFor(m_type));
    initView();
    startCountdown();
}

void BVPhoneCodeViewController::initView()
{
    ui::View *root = view();
    const double width = platform::Device::current().screenSize().width();
    // Falls back to 64 when the top bar has no view.
    const double top = topBar().view() ? topBar().view()->frame().bottom() : 64;

    auto *label = new ui::Label();
    const QString text = QStringLiteral("已向手机 %1 发送验证码").arg(m_telephne);
    // The text starts with five characters (four characters and a space) before the number. The
    // number run begins at 5 and takes the number's length plus one, so it also covers the space
    // after the number. For example, an 11-digit number gives a run of start 5 and length 12. The
    // rest of the text keeps the label's default colour.
    ui::TextRun lead;
    lead.start = 0;
    lead.length = 5;
    lead.color = kSentText;
    ui::TextRun number;
    number.start = 5;
    number.length = int(m_telephne.size()) + 1;
    number.color = kSentNumber;
    label->setFont(ui::Font::systemFont(14));
    label->setBackgroundColor(Qt::transparent);
    label->setAttributedText(text, { lead, number });
    label->sizeToFit();
    // Centred across the screen, 25 below the top bar.
    label->setFrame(QRectF((width - label->frame().width()) / 2, top + 25, label->frame().width(), label->frame().height()));
    root->addSubview(label);
    m_sentLabel = label;

    const accountkit::InputBox code = accountkit::makeInputBox(root, QPointF(10, label->frame().bottom() + 25), width - 20,
                                                               QStringLiteral("bv_login_icon_code"), QStringLiteral("验证码"), 15);
    m_tfCode = code.field;

    auto *resend = new BVButton();
    resend->setBackgroundColor(theme::pressedFill(), theme::fieldBorder());
    resend->setTitle(QStringLiteral("重新发送"));
    resend->setCornerRadius(4);
    resend->setClipsToBounds(true);
    resend->setTitleColor(theme::lightText());
    resend->setFont(ui::Font::systemFont(14));
    resend->sizeToFit();
    const QSizeF fitted = resend->frame().size();
    const QSizeF box = code.box->frame().size();
    // The button is the fitted size plus 10 wide and 6 tall, with its right edge 8 inside the code
    // box. For example, a 44-tall box and a 17-tall title give y = 9.5 and height 23.
    resend->setFrame(QRectF(box.width() - fitted.width() - 18, (box.height() - fitted.height() - 8) / 2,
                            fitted.width() + 10, fitted.height() + 6));
    resend->setClickAction([this](BVButton *) { reSendCode(); });
    code.box->addSubview(resend);
    m_btnReSend = resend;

    double bottom = code.box->frame().bottom();
    // Binding a number sets no password, so the two password fields exist only for the other types
    // and stay null for BindPhone.
    if (m_type != BindPhone) {
        const accountkit::InputBox password = accountkit::makeInputBox(
            root, QPointF(10, bottom + 10), width - 20, QStringLiteral("bv_login_icon_psw"), QStringLiteral("新密码"), 15, true);
        const accountkit::InputBox confirm = accountkit::makeInputBox(
            root, QPointF(10, password.box->frame().bottom() + 10), width - 20, QStringLiteral("bv_login_icon_psw"),
            QStringLiteral("确认密码"), 15, true);
        m_tfPassword = password.field;
        m_tfPassword2 = confirm.field;
        bottom = confirm.box->frame().bottom();
    }
    // Floored so the button starts on a whole point.
    m_submitButton = accountkit::makeActionButton(root, QRectF(10, std::floor(bottom + 10), width - 20, accountkit::kButtonHeight),
                                                  topBar().navColor(), QStringLiteral("提交"));
    m_submitButton->setClickAction([this](BVButton *) { submit(); });

    m_loadingHUD = screenkit::makeWindowHUD(root);

    // A tap anywhere on the root view resigns every text field.
    root->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); }));
}

void BVPhoneCodeViewController::hiddenKeyBord()
{
    // The pointers can be null: for BindPhone the two password fields are never made.
    for (ui::TextField *field : { m_tfCode.data(), m_tfPassword.data(), m_tfPassword2.data() }) {
        if (field)
            field->resignFirstResponder();
    }
}

bool BVPhoneCodeViewController::isCounting() const
{
    return m_timer && m_timer->isValid();
}

// Any earlier timer is invalidated first so that two timers never count down together. The counter
// is not reset here; it relies on its initial 60 or on stop having restored it.
void BVPhoneCodeViewController::startCountdown()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = platform::Timer::scheduled(1.0, true, [this](platform::Timer &) { timerStart(); });
    if (m_btnReSend)
        m_btnReSend->setUserInteractionEnabled(false);
}

// The title is set for the disabled state as well, because reSendCode disables the button while
// its request runs.
void BVPhoneCodeViewController::setResendTitle(const QString &title)
{
    if (!m_btnReSend)
        return;
    m_btnReSend->setTitle(title, ui::ControlStateNormal);
    m_btnReSend->setTitle(title, ui::ControlStateDisabled);
}

// The title shows one less than the counter read. For example, the first tick reads 60, stores 59
// and shows 59 seconds left. The tick that reads 1 shows 0. The next tick reads 0 and stops, so
// the button returns about 61 seconds after the start.
void BVPhoneCodeViewController::timerStart()
{
    const int n = m_leftSecond;
    m_leftSecond = n - 1;
    if (n <= 0) {
        stop();
        return;
    }
    setResendTitle(QStringLiteral("剩余%1秒").arg(n - 1));
}

// This does nothing when no countdown is running. Otherwise it restores the counter to 60,
// retitles the button and lets it take taps again.
void BVPhoneCodeViewController::stop()
{
    if (!m_timer || !m_timer->isValid())
        return;
    m_timer->invalidate();
    m_leftSecond = kWaitingSecond;
    setResendTitle(QStringLiteral("重新获取"));
    if (m_btnReSend)
        m_btnReSend->setUserInteractionEnabled(true);
}

void BVPhoneCodeViewController::reSendCode()
{
    // Shared by both outcomes: this hides the HUD and re-enables the resend button.
    auto ended = [this] {
        if (m_loadingHUD)
            m_loadingHUD->hide(true);
        if (m_btnReSend)
            m_btnReSend->setEnabled(true);
    };
    m_resendRequest = MemberRequest::post(
        QStringLiteral("sendsms"), MemberForms::resendSms(codeType(m_type), m_telephne),
        [this, ended](const ReplyEnvelope &reply) {
            ended();
            // A refusal from the server shows its text and leaves the button idle. An accepted
            // resend starts a new countdown.
            if (const auto refusal = MemberRequest::refusalText(reply))
                notice().show(QString(), *refusal);
            else
                startCountdown();
        },
        [this, ended](const HttpError &) {
            ended();
            notice().showNetworkError();
        });
    // When the request did not go out, the button and HUD are left untouched.
    if (!m_resendRequest.isActive())
        return;
    m_btnReSend->setEnabled(false);
    m_loadingHUD->show(true);
}

void BVPhoneCodeViewController::submit()
{
    const QString code = accountkit::textOf(m_tfCode);
    const QString password = accountkit::textOf(m_tfPassword);
    const QString repeated = accountkit::textOf(m_tfPassword2);
    // The checks run in a fixed order: code first, then (except when binding) both passwords
    // present, long enough, and equal. Only the first failure is shown.
    if (code.isEmpty()) {
        notice().show(QString(), QStringLiteral("请输入验证码"));
        return;
    }
    if (m_type != BindPhone) {
        if (password.isEmpty() || repeated.isEmpty()) {
            notice().show(QString(), QStringLiteral("请输入密码"));
            return;
        }
        if (password.size() < accountkit::kMinPasswordLength) {
            notice().show(QString(), QStringLiteral("密码至少六位"));
            return;
        }
        if (password != repeated) {
            notice().show(QString(), QStringLiteral("两次密码不一样"));
            return;
        }
    }

    QString operation;
    QJsonObject form;
    switch (m_type) {
    case Register:
        operation = QStringLiteral("register");
        form = MemberForms::registerByPhone(m_telephne, password, code);
        break;
    case ResetPassword:
        operation = QStringLiteral("resetpassword");
        form = MemberForms::resetPasswordByPhone(m_telephne, password, code);
        break;
    default:
        operation = QStringLiteral("bind");
        // Binding sends the stored user token with the number and code, and no password.
        form = MemberForms::bindPhone(platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")),
                                      m_telephne, code);
        break;
    }
    // Sign-up and reset replies carry a member record that replaces the session. A bind reply only
    // sets the stored mobile number, and only on success.
    const bool writesSession = m_type != BindPhone;
    // The outer block is not tied to the screen, so the session write happens even after the
    // screen is gone. Only the screen part and the error handler are wrapped by platform::guard on
    // this.
    const bool sent = MemberRequest::postForSession(
        operation, form,
        [screen = platform::guard(this, [this](const ReplyEnvelope &reply) { handleSubmitReply(reply); }), writesSession,
         telephne = m_telephne](const ReplyEnvelope &reply) {
            // What the server accepted is stored, whether or not the screen is still there.
            if (writesSession) {
                if (const std::optional<QJsonObject> member = MemberRequest::memberRecord(reply))
                    MemberSession::shared().updateUserInfo(*member);
            } else if (reply.isSuccess()) {
                MemberSession::shared().updateUserInfo(QStringLiteral("mobile"), telephne);
            }
            screen(reply);
        },
        platform::guard(this, [this](const HttpError &) {
            loadState().hideLoading();
            if (m_submitButton)
                m_submitButton->setEnabled(true);
            notice().showNetworkError();
        }));
    // When nothing was posted, the button stays enabled and no loading is shown.
    if (!sent)
        return;
    m_submitButton->setEnabled(false);
    loadState().showLoading(view());
}

void BVPhoneCodeViewController::handleSubmitReply(const ReplyEnvelope &reply)
{
    loadState().hideLoading();
    if (m_submitButton)
        m_submitButton->setEnabled(true);
    // A server error shows the server's own message.
    if (reply.isServerError()) {
        notice().show(QString(), reply.msg);
        return;
    }
    // Any other failure, or a sign-up or reset reply without a member record, shows the generic
    // no-verdict text.
    if (!reply.isSuccess() || (m_type != BindPhone && !MemberRequest::memberRecord(reply))) {
        notice().show(QString(), MemberRequest::kNoVerdictText);
        return;
    }
    // Navigation only happens while this screen is still on the navigation stack.
    if (!Navigator::isOnStack(this))
        return;
    // A bind returns to the user centre. A sign-up or reset pops all the way to the root.
    if (m_type == BindPhone) {
        notice().show(QString(), QStringLiteral("绑定成功"));
        accountkit::popToUserCentre(this, true);
        return;
    }
    Navigator::popToRoot(this, true);
}
