/*
 * Registers a new member with a user name and a password typed twice, then signs that member in.
 * viewDidLoad sets up the top bar and a window HUD, then builds three stacked bordered input boxes
 * and a register button inside a scroll view. The button's handler checks the input and posts the
 * form with app credentials and device fields. pareseRegistUserJsonData turns the reply into a
 * notice or, on success, into m_userInfo and a MemberSession update. loginSuccessFunction then
 * removes the sign-in screen, runs registerCompletedBlock and posts the signed-in notification.
 */
#include "account/CommonRigisterViewController.h"

#include "account/AccountScreenKit.h"
#include "account/LoginViewController.h"
#include "account/MemberDeviceFields.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"

#include "platform/controls/ImageView.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

namespace {

const QColor kButtonFill { 0xaf, 0xc3, 0xd2 };
const QColor kButtonPressed { 0xa2, 0xb5, 0xc3 };

using platform::json::textOrEmpty;

} // namespace

CommonRigisterViewController::~CommonRigisterViewController()
{
    // Releases the window HUD made in viewDidLoad.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

void CommonRigisterViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    configureNavView();
    m_loadingHUD = screenkit::makeWindowHUD(view());
    commonLoginView();
}

void CommonRigisterViewController::configureNavView()
{
    accountkit::olderMemberTop(*this, QStringLiteral("注册"), QString());
}

void CommonRigisterViewController::commonLoginView()
{
    const double V = view()->width();
    m_scroll = new ui::ScrollView(QRectF(QPointF(0, 0), view()->frame().size()));
    // A tap anywhere on the scroll area drops the keyboard from all three fields.
    m_scroll->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyBord(); }));
    // The scroll view covers the whole view but goes below the top bar so the bar stays visible.
    if (ui::View *bar = topBar().view())
        view()->insertSubviewBelow(m_scroll, bar);
    else
        view()->addSubview(m_scroll);
    // The first box starts 20 below the bar, or at 84 when there is no bar view.
    double y = (topBar().view() ? topBar().view()->frame().bottom() : 64) + 20;
    // Each row ties a field member to its placeholder and its secure-entry flag, so one loop
    // builds all three boxes.
    const struct {
        QPointer<ui::TextField> *field;
        const char16_t *placeholder;
        bool secure;
    } rows[] = { { &m_name, u"请输入你的用户名", false },
                 { &m_password, u"请输入你的密码", true },
                 { &m_password2, u"请再次输入你的密码", true } };
    double bottom = y;
    for (const auto &row : rows) {
        auto *box = new ui::ImageView(QRectF(15, y, V - 30, 45));
        box->setBackgroundColor(Qt::white);
        box->setBorderColor(theme::border());
        box->setBorderWidth(0.5);
        // Interaction is turned on so the box's tap recognizer gets taps.
        box->setUserInteractionEnabled(true);
        box->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { showKeyBoard(); }));
        m_scroll->addSubview(box);
        auto *field = new ui::TextField(QRectF(10, 14, box->width() - 20, 22));
        field->setTextColor(theme::bodyText());
        field->setFont(ui::Font::systemFont(14));
        field->setPlaceholder(QString::fromUtf16(row.placeholder));
        field->setSecureTextEntry(row.secure);
        box->addSubview(field);
        *row.field = field;
        bottom = box->frame().bottom();
        // Each box starts 0.5 above the previous bottom, so the adjoining 0.5 borders overlap into
        // one line. The boxes sit at 84, 128.5 and 173; the last bottom of 218 puts the button at
        // 233.
        y = bottom - 0.5;
    }
    m_button = new ui::Button(QRectF(15, bottom + 15, V - 30, 46));
    // A lighter fill for the normal state and a darker one while pressed.
    m_button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kButtonFill)));
    m_button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kButtonPressed)),
                                 ui::ControlStateHighlighted);
    m_button->setCornerRadius(2.5);
    m_button->setClipsToBounds(true);
    m_button->setTitle(QStringLiteral("注册"));
    m_button->onTouchUpInside = [this] { commonRegistUserRequest(); };
    m_scroll->addSubview(m_button);
}

void CommonRigisterViewController::hiddenKeyBord()
{
    for (ui::TextField *field : { m_name.data(), m_password.data(), m_password2.data() }) {
        if (field)
            field->resignFirstResponder();
    }
}

void CommonRigisterViewController::showKeyBoard()
{
    // Ends with the user name field focused, whichever box was tapped.
    m_password->becomeFirstResponder();
    m_password2->resignFirstResponder();
    m_name->becomeFirstResponder();
}

void CommonRigisterViewController::commonRegistUserRequest()
{
    const QString name = m_name->text();
    const QString password = m_password->text();
    // Checks run in order: empty name, empty password, then mismatch. An empty second password
    // with a first one set fails as a mismatch. Names are not trimmed.
    if (name.isEmpty()) {
        notice().show(QStringLiteral("请输入用户名"), QString());
        return;
    }
    if (password.isEmpty()) {
        notice().show(QStringLiteral("请输入密码"), QString());
        return;
    }
    if (password != m_password2->text()) {
        notice().show(QStringLiteral("两次输入密码不一致"), QString());
        return;
    }
    m_loadingHUD->setMode(ui::HUD::Mode::Indeterminate);
    m_loadingHUD->setLabelText(QStringLiteral("正在注册"));
    m_loadingHUD->show(true);
    // The form carries the content app's id and key, the typed name and password, and a fixed
    // platform type.
    QJsonObject form {
        { QStringLiteral("appid"), BVHttp::contentAppId() },
        { QStringLiteral("appkey"), BVHttp::contentAppKey() },
        { QStringLiteral("userName"), name },
        { QStringLiteral("password"), password },
        { QStringLiteral("platformType"), QStringLiteral("z3q") },
    };
    // Device fields are added to the form before sending.
    MemberDeviceFields::addDevice(form);
    m_registerRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpVipUrl() + QStringLiteral("register"), QStringLiteral("POST"), form, ReplyRule::WholeNumberCode,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Transport errors end with the network notice, and the reply is not read.
            if (error.isError()) {
                m_loadingHUD->hide(true);
                notice().showNetworkError();
                return;
            }
            pareseRegistUserJsonData(reply);
        });
}

void CommonRigisterViewController::pareseRegistUserJsonData(const ReplyEnvelope &reply)
{
    // No reply body at all is reported as a failed registration.
    if (reply.kind == ReplyEnvelope::Kind::Absent) {
        m_loadingHUD->hide(true);
        notice().show(QStringLiteral("注册失败"), QString());
        return;
    }
    // A reply that is no object, or without a whole-number code, says nothing a member could act on.
    if (!reply.isObject() || !reply.hasVerdict()) {
        m_loadingHUD->hide(true);
        notice().show(QStringLiteral("服务器返回错误"), QStringLiteral("请稍后重试"));
        return;
    }
    // A refusal keeps the HUD up in text mode with the server's message, then hides it after
    // kRefusalHideDelay so the message can be read.
    if (!reply.isSuccess()) {
        m_loadingHUD->setMode(ui::HUD::Mode::Text);
        m_loadingHUD->setLabelText(reply.msg);
        m_loadingHUD->hide(true, kRefusalHideDelay);
        return;
    }
    m_loadingHUD->hide(true);
    const QJsonObject data = reply.data.toObject();
    // Each field falls back to an empty text when it is missing.
    m_userInfo.mdlId = textOrEmpty(data.value(QStringLiteral("memberId")));
    m_userInfo.mdlName = textOrEmpty(data.value(QStringLiteral("nickName")));
    m_userInfo.mdlAcount = textOrEmpty(data.value(QStringLiteral("memberName")));
    m_userInfo.mdlPhoneNumber = textOrEmpty(data.value(QStringLiteral("mobile")));
    m_userInfo.mdlType = textOrEmpty(data.value(QStringLiteral("type")));
    const QJsonValue avatar = data.value(QStringLiteral("avatar"));
    if (avatar.isObject()) {
        const QJsonObject parts = avatar.toObject();
        // The avatar address joins host, dir, "180x180/", filepath and filename. For example "h/",
        // "d/", "p/" and "f.jpg" give "h/d/180x180/p/f.jpg". Without an avatar object, mdlImageUrl
        // keeps its earlier value.
        m_userInfo.mdlImageUrl = textOrEmpty(parts.value(QStringLiteral("host"))) + textOrEmpty(parts.value(QStringLiteral("dir")))
            + QStringLiteral("180x180/") + textOrEmpty(parts.value(QStringLiteral("filepath")))
            + textOrEmpty(parts.value(QStringLiteral("filename")));
    }
    // The session writer stores the token, the avatar address with its parts, the names, the
    // kind and the id, and marks the member signed in.
    MemberSession::shared().updateUserInfo(data);
    // Runs after the session update, so listeners of the notification it posts see the signed-in
    // member.
    loginSuccessFunction();
}

void CommonRigisterViewController::loginSuccessFunction()
{
    const QList<ui::ViewController *> stack = Navigator::stack(this);
    // Cut back to the sign-in screen below, never past the root; without one only this screen
    // goes.
    ui::ViewController *login = nullptr;
    // Searches from the top down and stops at the first sign-in screen. Index 0 is never checked,
    // so a sign-in screen at the root is not removed.
    for (qsizetype i = stack.size() - 1; i >= 1 && !login; --i) {
        if (qobject_cast<LoginViewController *>(stack.at(i)))
            login = stack.at(i);
    }
    if (login)
        Navigator::remove(login, true);
    else if (!stack.isEmpty() && stack.last() == this)
        Navigator::pop(this);
    // The completion block is optional and runs after the navigation change.
    if (registerCompletedBlock)
        registerCompletedBlock();
    platform::NotificationCenter::defaultCenter().post(MemberSession::kHasLoginNotification);
}
