/*
 * Runs the sign-up screen as slide-switch pages, phone first and e-mail second. Each page has its
 * field or fields, a register button and a forgot-password link. The phone page is offered only
 * when the stored "openMobileRegister" setting is "1", and the tab count and page lookup read that
 * setting on every call. Phone sign-up first asks for an SMS code and then opens the code screen.
 * E-mail sign-up posts straight away and returns to the user centre. One tap recognizer dismisses
 * the keyboard and is attached to whichever page is selected.
 */
#include "account/BVSignUpViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"

#include "core/Theme.h"
#include "core/session/MemberSession.h"
#include "widgets/BVButton.h"
#include "widgets/TMQuiltView.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"

namespace {

const QColor kForgetTitle { 0xb9, 0xb9, 0xb9 };

constexpr double kBoxTop = 110;
constexpr double kFieldFont = 18;

} // namespace

// Only the exact string "1" opens it; a missing or different value keeps it closed.
bool BVSignUpViewController::phoneRegistrationOpen()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("openMobileRegister")) == QLatin1String("1");
}

void BVSignUpViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, Qt::white, QStringLiteral("注册"));
    // The top bar's right button is removed from this screen.
    if (ui::Button *right = topBar().rightButton()) {
        right->removeFromSuperview();
        right->deleteLater();
    }

    // The pages must exist before buildUI, which asks the delegate for tabs out of m_viewArray.
    // The order here fixes phone at index 0 and e-mail at index 1.
    initMobileView();
    initEmailView();
    // The recognizer is made without a view; the tab selection attaches it to a page.
    m_tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); });

    const QSizeF screen = platform::Device::current().screenSize();
    auto *switchView = new SUNSlideSwitchView(QRectF(QPointF(0, 0), screen));
    // Placed below the top bar so the full-screen switch view does not cover it.
    if (topBar().view())
        view()->insertSubviewBelow(switchView, topBar().view());
    else
        view()->addSubview(switchView);
    m_switchView = switchView;
    switchView->setColumnHeight(36);
    switchView->setBackgroundColor(Qt::transparent);
    switchView->topScrollView()->setBackgroundColor(view()->backgroundColor());
    switchView->tabItemNormalColor = theme::columnTitle();
    switchView->tabItemSelectedColor = topBar().navColor();
    switchView->shadowImageColor = topBar().navColor();
    switchView->shadowImageHeight = 2;
    switchView->shadowImagePosition = SUNSlideSwitchView::Underline;
    switchView->itemTextSize = 14;
    switchView->itemMargin = 10;
    switchView->averageLayout = true;
    // The delegate must be set before buildUI, which reads the tab count and pages from it.
    switchView->setSlideSwitchViewDelegate(this);
    switchView->buildUI();
}

void BVSignUpViewController::initMobileView()
{
    const double width = platform::Device::current().screenSize().width();
    auto *page = new TMQuiltView();
    page->setTitleStr(QStringLiteral("手机注册"));
    const accountkit::InputBox phone = accountkit::makeInputBox(page, QPointF(10, kBoxTop), width - 20,
                                                                QStringLiteral("uc_menu_icon_report"), QStringLiteral("手机号"),
                                                                kFieldFont);
    m_tfPhone = phone.field;
    m_phoneRegister = accountkit::makeActionButton(
        page, QRectF(10, phone.box->frame().bottom() + 20, width - 20, accountkit::kButtonHeight), topBar().navColor(),
        QStringLiteral("注册"));
    m_phoneRegister->setClickAction([this](BVButton *) { checkPhone(); });
    m_phoneForget = addForgetButton(page, m_phoneRegister->frame().bottom() + 10, BVAccountInputViewController::ResetByPhone);
    m_mobileSignInView = page;
    m_viewArray.append(page);
}

void BVSignUpViewController::initEmailView()
{
    const double width = platform::Device::current().screenSize().width();
    auto *page = new TMQuiltView();
    page->setTitleStr(QStringLiteral("邮箱注册"));
    const accountkit::InputBox email = accountkit::makeInputBox(page, QPointF(10, kBoxTop), width - 20,
                                                                QStringLiteral("bv_login_icon_name"), QStringLiteral("邮箱"),
                                                                kFieldFont);
    const accountkit::InputBox password = accountkit::makeInputBox(
        page, QPointF(10, email.box->frame().bottom() + 10), width - 20, QStringLiteral("bv_login_icon_psw"),
        QStringLiteral("密码"), kFieldFont, true);
    m_tfEmail = email.field;
    m_tfPassword = password.field;
    m_emailRegister = accountkit::makeActionButton(
        page, QRectF(10, password.box->frame().bottom() + 20, width - 20, accountkit::kButtonHeight), topBar().navColor(),
        QStringLiteral("注册"));
    m_emailRegister->setClickAction([this](BVButton *) { signUpByEamil(); });
    m_emailForget = addForgetButton(page, m_emailRegister->frame().bottom() + 10, BVAccountInputViewController::ResetByEmail);
    m_emailSignInView = page;
    m_viewArray.append(page);
}

BVButton *BVSignUpViewController::addForgetButton(TMQuiltView *page, double y, int kind)
{
    auto *button = new BVButton();
    button->setTitle(QStringLiteral("忘记密码？"));
    button->setTitleColor(kForgetTitle);
    button->setFont(ui::Font::systemFont(14));
    button->sizeToFit();
    button->setFrame(QRectF(QPointF(10, y), button->frame().size()));
    // Opens the reset screen of the given kind (by phone or by e-mail).
    button->setClickAction([this, kind](BVButton *) {
        Navigator::show(BVAccountInputViewController::create(kind), this);
    });
    page->addSubview(button);
    return button;
}

unsigned BVSignUpViewController::numberOfTab(SUNSlideSwitchView *)
{
    // This gives 2 tabs when phone sign-up is open, and otherwise 1 tab showing only the e-mail
    // page.
    return phoneRegistrationOpen() ? unsigned(m_viewArray.size()) : 1;
}

ui::View *BVSignUpViewController::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    // With phone sign-up closed, every index gives the e-mail page. An index past the list gives
    // nullptr.
    if (!phoneRegistrationOpen())
        return m_emailSignInView;
    return index < unsigned(m_viewArray.size()) ? m_viewArray.at(index).data() : nullptr;
}

void BVSignUpViewController::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    if (!m_tap)
        return;
    // Index 0 means the phone page only when phone sign-up is open; otherwise the single tab is
    // e-mail.
    TMQuiltView *page = phoneRegistrationOpen() && index == 0 ? m_mobileSignInView.data() : m_emailSignInView.data();
    if (page)
        page->addGestureRecognizer(m_tap);
}

void BVSignUpViewController::hiddenKeyBord()
{
    for (ui::TextField *field : { m_tfEmail.data(), m_tfPassword.data(), m_tfPhone.data() }) {
        if (field)
            field->resignFirstResponder();
    }
}

// Shared end of a request: this hides the loading and re-enables the button that started it.
void BVSignUpViewController::requestEnded(BVButton *button)
{
    loadState().hideLoading();
    if (button)
        button->setEnabled(true);
}

void BVSignUpViewController::checkPhone()
{
    // Only emptiness is checked here; the server judges the number.
    const QString phone = accountkit::textOf(m_tfPhone);
    if (phone.isEmpty()) {
        notice().show(QString(), QStringLiteral("请输入手机号"));
        return;
    }
    m_smsRequest = MemberRequest::post(
        QStringLiteral("sendsms"), MemberForms::sendSms(QStringLiteral("register"), phone),
        [this, phone](const ReplyEnvelope &reply) {
            requestEnded(m_phoneRegister);
            // On acceptance, opens the code screen for a sign-up with the number as it was when
            // the SMS was asked. That screen then counts down without sending a first code.
            if (const auto refusal = MemberRequest::refusalText(reply))
                notice().show(QString(), *refusal);
            else
                Navigator::show(BVPhoneCodeViewController::create(BVPhoneCodeViewController::Register, phone), this);
        },
        [this](const HttpError &) {
            requestEnded(m_phoneRegister);
            notice().showNetworkError();
        });
    // When the request did not go out, nothing is disabled or shown.
    if (!m_smsRequest.isActive())
        return;
    m_phoneRegister->setEnabled(false);
    loadState().showLoading(view());
}

void BVSignUpViewController::signUpByEamil()
{
    // The form names the operation, the form builder, the empty-e-mail message and the
    // short-password message.
    const accountkit::PasswordForm form { QStringLiteral("register"), &MemberForms::registerByEmail,
                                          QStringLiteral("请输入邮箱"), QStringLiteral("密码应大于等于六位") };
    const bool sent = accountkit::postPasswordForm(this, form, m_tfEmail, m_tfPassword, [this] { requestEnded(m_emailRegister); },
                                                   [this] {
                                                       // Pops to the user centre only while this screen is
                                                       // still stacked.
                                                       if (Navigator::isOnStack(this))
                                                           accountkit::popToUserCentre(this, true);
                                                   });
    if (!sent)
        return;
    m_emailRegister->setEnabled(false);
    loadState().showLoading(view());
}
