/*
 * Builds the member sign-in screen and runs its password sign-in. viewDidLoad sets up the top bar,
 * then initView lays out, from top to bottom: the user-name box, the password box with an optional
 * reset button inside it, the sign-in button, the social row, and a sign-up footer near the bottom
 * of the screen. It keeps a QPointer to each of these views. signIn passes both fields to
 * accountkit::postPasswordForm; while a sent request is running, the button is disabled and the
 * loading HUD shows, and requestEnded undoes both. initView creates the HUD and the destructor
 * releases it.
 */
#include "account/LoginViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/session/MemberSession.h"
#include "widgets/BVButton.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationController.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"

namespace {

const QColor kForgetTitle { 0xc3, 0xc3, 0xc3 };
const QColor kNoAccountText { 0xb9, 0xb9, 0xb9 };
const QColor kSignUpTitle { 0x66, 0xc8, 0xf5 };

} // namespace

// Both values are const, so they stay fixed for the whole life of the screen.
LoginViewController::LoginViewController(const LoginScreen &parameters)
    : m_loginCompletedBlock(parameters.loginCompletedBlock), m_onlyPush(parameters.onlyPush)
{
}

LoginViewController::~LoginViewController()
{
    // m_loadingHUD is still null here if viewDidLoad never ran.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

void LoginViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The top bar must exist before initView runs, because initView reads its bottom edge and its
    // nav colour.
    accountkit::memberTop(*this, Qt::white, QStringLiteral("登录"));
    initView();
}

void LoginViewController::initView()
{
    ui::View *root = view();
    const QSizeF screen = platform::Device::current().screenSize();
    const double width = screen.width();
    // Without a top bar view, the boxes start below a 64-point default.
    const double top = topBar().view() ? topBar().view()->frame().bottom() : 64;

    // Each box spans the width minus a 10-point margin on each side, e.g. a 375-point screen gives
    // boxes 355 wide at x 10. The password box sits 10 points below the name box.
    const accountkit::InputBox name = accountkit::makeInputBox(
        root, QPointF(10, top + 10), width - 20, QStringLiteral("bv_login_icon_name"), QStringLiteral("用户名/手机号/邮箱"), 15);
    m_tfUserName = name.field;
    const accountkit::InputBox password = accountkit::makeInputBox(
        root, QPointF(10, name.box->frame().bottom() + 10), width - 20, QStringLiteral("bv_login_icon_psw"),
        QStringLiteral("密码"), 15, true);
    m_tfPassword = password.field;

    // A subclass returning false gets neither this button nor the tap recognizer added at the end
    // of initView.
    if (offersPasswordReset()) {
        auto *forget = new ui::Button();
        forget->setTitle(QStringLiteral("忘记密码"));
        forget->setFont(ui::Font::systemFont(12));
        forget->setTitleColor(kForgetTitle);
        forget->sizeToFit();
        const QSizeF fitted = forget->frame().size();
        // The button is a subview of the password box, so the frame uses the box's own
        // coordinates: right-aligned 10 points in and centred vertically, e.g. box 355, button 50
        // gives x 295.
        forget->setFrame(QRectF(password.box->frame().width() - 10 - fitted.width(),
                                (password.box->frame().height() - fitted.height()) / 2, fitted.width(), fitted.height()));
        forget->onTouchUpInside = [this] { forgetPwd(); };
        password.box->addSubview(forget);
        m_forgetButton = forget;
    }

    m_signInButton = accountkit::makeActionButton(root, QRectF(10, password.box->frame().bottom() + 10, width - 20,
                                                               accountkit::kButtonHeight),
                                                  topBar().navColor(), QStringLiteral("登录"));
    // signIn keeps this button disabled until requestEnded runs.
    m_signInButton->setClickAction([this](BVButton *) { signIn(); });
    // The social row starts 30 points below the sign-in button.
    initThridPartLogin(m_signInButton->frame().bottom() + 30);

    auto *footer = new ui::View();
    auto *label = new ui::Label();
    label->setText(QStringLiteral("还没有帐号？"));
    label->setTextColor(kNoAccountText);
    label->setFont(ui::Font::systemFont(14));
    label->setBackgroundColor(Qt::transparent);
    label->sizeToFit();
    auto *signUp = new BVButton();
    signUp->setTitle(QStringLiteral("立即注册"));
    signUp->setTitleColor(kSignUpTitle);
    signUp->setFont(ui::Font::systemFont(14));
    signUp->sizeToFit();
    // The footer is just wide enough for the label, a 5-point gap and the button. It is centred
    // and sits 50 above the screen bottom, e.g. 80 + 5 + 56 = 141 on a 375 width gives x 117.
    const double footerWidth = label->frame().width() + 5 + signUp->frame().width();
    footer->setFrame(QRectF((width - footerWidth) / 2, screen.height() - 50, footerWidth, 30));
    // The children are centred vertically in the 30-point footer, using the sizes that sizeToFit
    // set.
    label->setFrame(QRectF(0, (30 - label->frame().height()) / 2, label->frame().width(), label->frame().height()));
    signUp->setFrame(QRectF(label->frame().width() + 5, (30 - signUp->frame().height()) / 2, signUp->frame().width(),
                            signUp->frame().height()));
    signUp->setClickAction([this](BVButton *) {
        // Sign-up opens by route name through the navigator, with this screen passed along.
        Navigator::open(ScreenRoute(QStringLiteral("BVSignUpViewController")), this);
    });
    footer->addSubview(label);
    footer->addSubview(signUp);
    root->addSubview(footer);
    m_footer = footer;
    m_registerButton = signUp;

    m_loadingHUD = screenkit::makeWindowHUD(root);

    // A tap anywhere on the root view dismisses the keyboard, but only on screens that offer the
    // reset button.
    if (offersPasswordReset())
        root->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); }));
}

void LoginViewController::hiddenKeyBord()
{
    // Either field may already be gone, so each QPointer is checked first.
    if (m_tfPassword)
        m_tfPassword->resignFirstResponder();
    if (m_tfUserName)
        m_tfUserName->resignFirstResponder();
}

void LoginViewController::signIn()
{
    // The form carries the request name "login", the MemberForms::login body builder, and the
    // prompt texts for the user-name and password checks.
    const accountkit::PasswordForm form { QStringLiteral("login"), &MemberForms::login, QStringLiteral("请输入用户名"),
                                          QStringLiteral("请输入密码,至少六位") };
    // A false return means nothing was sent, so the button and the HUD stay as they are.
    const bool sent = accountkit::postPasswordForm(this, form, m_tfUserName, m_tfPassword, [this] { requestEnded(); },
                                                   [this] { leaveAfterPasswordSignIn(); });
    if (!sent)
        return;
    // The button is disabled only after a request was sent, so a rejected form leaves it usable.
    m_signInButton->setEnabled(false);
    m_loadingHUD->setLabelText(QStringLiteral("正在登录"));
    m_loadingHUD->show(true);
}

void LoginViewController::requestEnded()
{
    // Either QPointer may be null by the time this runs, so each is checked.
    if (m_loadingHUD)
        m_loadingHUD->hide(false);
    if (m_signInButton)
        m_signInButton->setEnabled(true);
}

void LoginViewController::leaveAfterPasswordSignIn()
{
    // Only a screen still on the root stack moves: it leaves with what lies above it.
    if (ui::ViewController *below = Navigator::screenBelow(this))
        Navigator::popTo(below, true);
}

void LoginViewController::forgetPwd()
{
    // The phone option appears only when the user default "openMobileRegister" is exactly "1";
    // otherwise the sheet lists e-mail only.
    const bool phone = platform::UserDefaults::standard().stringForKey(QStringLiteral("openMobileRegister")) == QLatin1String("1");
    const QStringList ways = phone ? QStringList { QStringLiteral("手机找回"), QStringLiteral("邮箱找回") }
                                   : QStringList { QStringLiteral("邮箱找回") };
    auto *sheet = new ui::ActionSheet(QStringLiteral("找回方式"), QStringLiteral("取消"), QString(), ways,
                                      platform::guard(this, [this, ways](int index) {
                                          // Any index outside the list, such as a negative one,
                                          // does nothing.
                                          if (index < 0 || index >= ways.size())
                                              return;
                                          // The kind comes from the chosen title, not its index,
                                          // because in the one-item list index 0 is e-mail.
                                          const int kind = ways.at(index) == QStringLiteral("手机找回")
                                              ? BVAccountInputViewController::ResetByPhone
                                              : BVAccountInputViewController::ResetByEmail;
                                          Navigator::show(BVAccountInputViewController::create(kind), this);
                                      }));
    sheet->show();
}
