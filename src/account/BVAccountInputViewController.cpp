/*
 * Shows one field for a phone number or e-mail address and starts a password reset or a binding,
 * by the kind fixed at creation, which indexes kKinds for the bar title, placeholder, button title
 * and SMS action. The button checks the field, then accountCheck sends the phone kinds to
 * sendCode, reset by e-mail to sendEmail and bind by e-mail to bindEmail. Each posts through send,
 * which turns the button off and shows the HUD until requestEnded; only bindEmail posts for the
 * session, with a step that stores the accepted address.
 */
#include "account/BVAccountInputViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/session/MemberSession.h"
#include "widgets/BVButton.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"

#include <array>

namespace {

// There is one row per kind, read by index, so kKinds must stay in the order of the Kind values 0
// to 3. The `action` field is sent only with an SMS code request.
struct KindRow {
    const char16_t *titleNav;
    const char16_t *tip;
    const char16_t *titleBtnCommit;
    const char *action;
};

constexpr std::array<KindRow, 4> kKinds { {
    { u"找回密码", u"手机号", u"发送验证码", "resetpassword" },
    { u"找回密码", u"邮箱号", u"发送验证码", "resetpassword" },
    { u"绑定手机", u"手机号", u"绑定手机", "bind" },
    { u"绑定邮箱", u"邮箱号", u"绑定邮箱", "bind" },
} };

// Guards every table lookup; -1 or 4 is rejected, and the static accessors then return an empty
// string.
bool validKind(int type)
{
    return type >= 0 && type < int(kKinds.size());
}

} // namespace

// The constructor is private, so this check is the only way in, and accountCheck can leave out a
// default case.
BVAccountInputViewController *BVAccountInputViewController::create(int type)
{
    if (!validKind(type)) {
        platform::Log::line(QStringLiteral("BVAccountInputViewController: unknown kind %1").arg(type));
        return nullptr;
    }
    return new BVAccountInputViewController(type);
}

BVAccountInputViewController::~BVAccountInputViewController()
{
    screenkit::releaseWindowHUD(m_loadingHUD);
}

QString BVAccountInputViewController::titleNav(int type)
{
    return validKind(type) ? QString::fromUtf16(kKinds[type].titleNav) : QString();
}

QString BVAccountInputViewController::tip(int type)
{
    return validKind(type) ? QString::fromUtf16(kKinds[type].tip) : QString();
}

QString BVAccountInputViewController::titleBtnCommit(int type)
{
    return validKind(type) ? QString::fromUtf16(kKinds[type].titleBtnCommit) : QString();
}

QString BVAccountInputViewController::action(int type)
{
    return validKind(type) ? QString::fromLatin1(kKinds[type].action) : QString();
}

void BVAccountInputViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The top bar is made before initView, which reads the bar's foot for the box position and its
    // colour for the button.
    accountkit::memberTop(*this, Qt::white, titleNav(m_type));
    initView();
}

void BVAccountInputViewController::initView()
{
    ui::View *root = view();
    const double width = platform::Device::current().screenSize().width();
    const double top = topBar().view() ? topBar().view()->frame().bottom() : 64;
    const accountkit::InputBox box = accountkit::makeInputBox(root, QPointF(10, top + 10), width - 20,
                                                              QStringLiteral("bv_login_icon_name"), tip(m_type), 15);
    m_tfAccount = box.field;
    m_commitButton = accountkit::makeActionButton(
        root, QRectF(10, box.box->frame().bottom() + 10, width - 20, accountkit::kButtonHeight), topBar().navColor(),
        titleBtnCommit(m_type));
    m_commitButton->setClickAction([this](BVButton *) {
        if (accountkit::textOf(m_tfAccount).isEmpty()) {
            notice().show(QString(), QStringLiteral("请输入账户"));
            return;
        }
        accountCheck();
    });
    // The HUD made here is shown by send and hidden by requestEnded.
    m_loadingHUD = screenkit::makeWindowHUD(root);
}

void BVAccountInputViewController::accountCheck()
{
    const QString account = accountkit::textOf(m_tfAccount);
    // Both phone kinds share sendCode, which differs only in the action from kKinds and the code
    // screen it opens.
    switch (m_type) {
    case ResetByPhone:
    case BindPhone:
        sendCode(account);
        break;
    case ResetByEmail:
        sendEmail(account);
        break;
    case BindEmail:
        bindEmail(account);
        break;
    }
}

bool BVAccountInputViewController::send(const QString &operation, const QJsonObject &form,
                                        std::function<void(const ReplyEnvelope &)> done,
                                        std::function<void(const ReplyEnvelope &)> stored)
{
    // A binding that stores what the server accepted runs to its end for the session, and what
    // touches the screen is guarded; the other requests are the screen's own.
    const bool forSession = bool(stored);
    // requestEnded runs before `done`, so the button is back on and the HUD hidden before the
    // result is shown or a screen pushed.
    MemberRequest::Done answered = [this, done](const ReplyEnvelope &reply) {
        requestEnded();
        done(reply);
    };
    std::function<void()> failedHere = [this] {
        requestEnded();
        notice().showNetworkError();
    };
    // Only session requests can outlive the screen, so only their screen parts are guarded; the
    // screen's own request is held in m_request.
    if (forSession) {
        answered = platform::guard(this, std::move(answered));
        failedHere = platform::guard(this, std::move(failedHere));
    }
    // `stored` runs first and unguarded, so an accepted binding is kept even when the guarded
    // screen part no longer runs.
    MemberRequest::Done replied = [stored = std::move(stored), screen = std::move(answered)](const ReplyEnvelope &reply) {
        if (stored)
            stored(reply);
        screen(reply);
    };
    // A failed transfer logs its domain and code before the screen's network alert.
    MemberRequest::Failed failed = [screen = std::move(failedHere)](const HttpError &error) {
        platform::Log::line(QStringLiteral("%1 %2").arg(error.domain).arg(error.code));
        screen();
    };
    bool sent = false;
    if (forSession) {
        sent = MemberRequest::postForSession(operation, form, std::move(replied), std::move(failed));
    } else {
        m_request = MemberRequest::post(operation, form, std::move(replied), std::move(failed));
        sent = m_request.isActive();
    }
    if (sent) {
        m_commitButton->setEnabled(false);
        m_loadingHUD->show(true);
    }
    return sent;
}

void BVAccountInputViewController::requestEnded()
{
    if (m_loadingHUD)
        m_loadingHUD->hide(true);
    if (m_commitButton)
        m_commitButton->setEnabled(true);
}

void BVAccountInputViewController::sendCode(const QString &account)
{
    // A refusal text stops here. Otherwise the phone code screen opens, for a reset when the kind
    // is ResetByPhone and for a binding when it is BindPhone.
    send(QStringLiteral("sendsms"), MemberForms::sendSms(action(m_type), account), [this, account](const ReplyEnvelope &reply) {
        if (const auto refusal = MemberRequest::refusalText(reply)) {
            notice().show(QString(), *refusal);
            return;
        }
        const int codeType = m_type == ResetByPhone ? BVPhoneCodeViewController::ResetPassword
                                                    : BVPhoneCodeViewController::BindPhone;
        Navigator::show(BVPhoneCodeViewController::create(codeType, account), this);
    });
}

void BVAccountInputViewController::sendEmail(const QString &account)
{
    send(QStringLiteral("sendmail"), MemberForms::sendMail(account), [this](const ReplyEnvelope &reply) {
        if (!reply.hasVerdict()) {
            notice().show(QString(), MemberRequest::kNoVerdictText);
            return;
        }
        notice().show(QString(), reply.msg);
        // After kMailPopDelay the screen pops only if it is still the top of its stack, so a
        // screen pushed meanwhile is not popped. The guard drops the pop once this screen is gone.
        platform::Scheduler::instance().after(kMailPopDelay, platform::guard(this, [this] {
            const QList<ui::ViewController *> stack = Navigator::stack(this);
            if (!stack.isEmpty() && stack.last() == this)
                Navigator::pop(this);
        }));
    });
}

void BVAccountInputViewController::bindEmail(const QString &account)
{
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    send(
        QStringLiteral("bind"), MemberForms::bindEmail(token, account),
        [this](const ReplyEnvelope &reply) {
            if (!reply.hasVerdict()) {
                notice().show(QString(), MemberRequest::kNoVerdictText);
                return;
            }
            notice().show(QString(), reply.msg);
            // With false, a stack without a user centre is left as it is and the screen stays.
            if (reply.isSuccess())
                accountkit::popToUserCentre(this, false);
        },
        [account](const ReplyEnvelope &reply) {
            // Only a binding the server accepted is stored, whether or not the screen is still
            // there to see it.
            if (reply.isSuccess())
                MemberSession::shared().updateUserInfo(QStringLiteral("email"), account);
        });
}
