// The social roads of the sign-in screen: QQ through the QQ bridge, Sina Weibo through the
// application's client and its authorisation page, and the member sign-in they end in.
#include "account/LoginViewController.h"
#include "shell/Navigator.h"

#include "account/AccountScreenKit.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"

#include "core/Theme.h"
#include "share/PlatformHosts.h"
#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "core/config/Json_Decoder.h"
#include "core/net/HeldRequest.h"
#include "core/net/UrlCoding.h"
#include "core/session/MemberSession.h"

#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

namespace {

// The text under key in the system share dictionary, or empty when it is absent; an empty id or
// secret keeps that platform's button off the row.
QString shareKey(const QString &key)
{
    return platform::json::textOrEmpty(Json_Decoder::get_systemShareDic().value(key));
}

// Image names come from name: "qq" gives "bv_login_other_qq_nor" and "bv_login_other_qq_pre". The
// "platform" entry is what thridLogin dispatches on.
QVariantMap button(const QString &name, const QString &platform)
{
    return { { QStringLiteral("normalImg"), QStringLiteral("bv_login_other_%1_nor").arg(name) },
             { QStringLiteral("highlightImg"), QStringLiteral("bv_login_other_%1_pre").arg(name) },
             { QStringLiteral("platform"), platform } };
}

// The permission list passed to the QQ authorise call; it is built once on first use.
const QStringList &qqPermissions()
{
    static const QStringList s_list {
        "get_user_info", "get_simple_userinfo", "add_album", "add_idol", "add_one_blog", "add_pic_t", "add_share",
        "add_topic", "check_page_fans", "del_idol", "del_t", "get_fanslist", "get_idollist", "get_info",
        "get_other_info", "get_repost_list", "list_album", "upload_pic", "get_vip_info", "get_vip_rich_info",
        "get_intimate_friends_weibo", "match_nick_tips_weibo", "upload_pic", "download_pic", "get_pic_list",
        "delete_pic", "upload_pic", "download_pic", "get_pic_list", "delete_pic", "get_pic_thumb", "upload_music",
        "download_music", "get_music_list", "delete_music", "upload_video", "download_video", "get_video_list",
        "delete_video", "upload_photo", "download_photo", "get_photo_list", "delete_photo", "get_photo_thumb",
        "check_record", "create_record", "delete_record", "get_record", "modify_record", "query_all_record",
    };
    return s_list;
}

// The member a platform's user information names: its name (also the nickname), its id on the
// platform, its avatar's address and the platform's type.
LoginModel socialMember(const QString &name, const QString &platformId, const QString &avatar, const QString &type)
{
    // mdlPassword and mdlType_name stay "", as LoginModel starts them.
    LoginModel model;
    model.mdlMemberName = name;
    model.mdlPlatForm_id = platformId;
    model.mdlNickName = name;
    model.mdlAvatar_url = avatar;
    model.mdlType = type;
    return model;
}

} // namespace

QList<BVButton *> LoginViewController::socialButtonViews() const
{
    QList<BVButton *> out;
    // Buttons already destroyed read null through their QPointer and are left out.
    for (const auto &b : m_socialButtonViews) {
        if (b)
            out << b.data();
    }
    return out;
}

void LoginViewController::initThridPartLogin(double y)
{
    const QSizeF screen = platform::Device::current().screenSize();
    const double w = screen.width();
    // The row runs from y to the bottom of the screen.
    auto *row = new ui::View(QRectF(0, y, w, screen.height() - y));
    view()->addSubview(row);
    m_socialRow = row;

    auto *line = new ui::View();
    line->setBackgroundColor(theme::strongSeparator());
    row->addSubview(line);
    auto *label = new ui::Label();
    label->setText(QStringLiteral(" 使用其他方式登录 "));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(theme::secondaryText());
    // The label takes the view's background colour and is centred over the rule at half its
    // height, so the rule looks broken around the text; the spaces in the text widen that gap.
    label->setBackgroundColor(view()->backgroundColor());
    label->sizeToFit();
    const QSizeF labelSize = label->frame().size();
    label->setFrame(QRectF((w - labelSize.width()) / 2, 0, labelSize.width(), labelSize.height()));
    line->setFrame(QRectF(15, labelSize.height() / 2, w - 30, 0.5));
    row->addSubview(label);

    // The list is rebuilt on every call.
    m_socialButtons.clear();
    // QQ needs the app installed and a configured qAppId.
    if (platform::vendor::QQApp::shared().isQQInstalled() && !shareKey(QStringLiteral("qAppId")).isEmpty())
        m_socialButtons << button(QStringLiteral("qq"), QStringLiteral("qq"));
    const QJsonValue wxLogin = Json_Decoder::get_systemShareDic().value(QStringLiteral("wxLogin"));
    // WeChat needs the app installed, an id and a secret, and wxLogin as a JSON true; the string
    // "true" or the number 1 does not count.
    if (platform::vendor::WXApi::shared().isWXAppInstalled() && !shareKey(QStringLiteral("wxAppId")).isEmpty()
        && !shareKey(QStringLiteral("wxAppSecret")).isEmpty() && wxLogin.isBool() && wxLogin.toBool())
        m_socialButtons << button(QStringLiteral("wechat"), weChatPlatformKey());
    // Sina needs only its key and secret, with no installed-app check.
    if (!shareKey(QStringLiteral("sinaWeiboAppKey")).isEmpty() && !shareKey(QStringLiteral("sinaWeiboAppSecret")).isEmpty())
        m_socialButtons << button(QStringLiteral("sina"), sinaPlatformKey());
    // With no platform the row is hidden and no observers are registered.
    if (m_socialButtons.isEmpty()) {
        row->setHidden(true);
        return;
    }
    const int n = int(m_socialButtons.size());
    // Equal gaps around the 50-wide buttons: for w 320 and n 3 the gap is (320 − 150) / 4 = 42.5,
    // giving x 42.5, 135 and 227.5.
    const double gap = (w - 50.0 * n) / (n + 1);
    for (int i = 0; i < n; ++i) {
        const QVariantMap info = m_socialButtons.at(i);
        auto *b = new BVButton();
        b->setFrame(QRectF(50.0 * i + (i + 1) * gap, labelSize.height() + 20, 50, 50));
        b->setBackgroundImage(info.value(QStringLiteral("normalImg")).toString(),
                              info.value(QStringLiteral("highlightImg")).toString());
        b->setCornerRadius(25);
        b->setClipsToBounds(true);
        b->setClickAction(platform::guard(this, [this, info](BVButton *) { thridLogin(info); }));
        row->addSubview(b);
        m_socialButtonViews << b;
    }

    // The QQ bridge's answers, from the bridge only.
    sdkCall &bridge = sdkCall::getinstance();
    auto &center = platform::NotificationCenter::defaultCenter();
    // The observers are kept in m_observers; the three QQ ones accept notifications only when the
    // bridge is the sender.
    m_observers.push_back(center.addObserver(sdkCall::kLoginSuccessed,
                                             platform::guard(this, [this](const platform::Notification &) { qqLoginSuccessed(); }),
                                             &bridge));
    m_observers.push_back(center.addObserver(sdkCall::kLoginFailed,
                                             platform::guard(this, [this](const platform::Notification &) { qqLoginFailed(); }),
                                             &bridge));
    m_observers.push_back(center.addObserver(
        sdkCall::kGetUserInfoResponse,
        platform::guard(this, [this](const platform::Notification &n) { analysisResponse(n.userInfo); }), &bridge));
    // The WeChat code notification is taken from any sender; the state check in getAccess_token
    // decides whether it belongs to this screen.
    m_observers.push_back(center.addObserver(
        QStringLiteral("KReviceWeiXinCode"),
        platform::guard(this, [this](const platform::Notification &n) { getAccess_token(n.userInfo); })));
}

void LoginViewController::thridLogin(const QVariantMap &info)
{
    // The "platform" entry set by button() picks the road; an unknown value does nothing.
    const QString platform = info.value(QStringLiteral("platform")).toString();
    if (platform == sinaPlatformKey())
        sinaLoginButtonClick();
    else if (platform == QLatin1String("qq"))
        qqLoginButtonClick();
    else if (platform == weChatPlatformKey())
        wxLoginButtonClick();
}

void LoginViewController::showLoading()
{
    // Without a HUD both helpers do nothing.
    if (!m_loadingHUD)
        return;
    m_loadingHUD->setLabelText(QStringLiteral("正在登录"));
    m_loadingHUD->show(true);
}

void LoginViewController::hudMessage(const QString &text)
{
    if (!m_loadingHUD)
        return;
    m_loadingHUD->setLabelText(text);
    m_loadingHUD->show(true);
    // The text shows, then the HUD hides after 0.8 s.
    m_loadingHUD->hide(true, 0.8);
}

// QQ road.

void LoginViewController::qqLoginButtonClick()
{
    hiddenKeyBord();
    // Arms analysisResponse, so only the first user-info response after this press is used.
    m_onlyOneAnlysis = true;
    platform::vendor::TencentOAuth &oauth = sdkCall::getinstance().oauth();
    // An existing token is only logged; the authorisation runs again anyway.
    if (!oauth.accessToken().isEmpty())
        platform::Log::line(QStringLiteral("已经登录"));
    oauth.authorize(qqPermissions(), false);
}

void LoginViewController::qqLoginSuccessed()
{
    // The loading HUD shows here only when showsLoadingFromServerPhase() is true; otherwise
    // sendRequestLogin shows it once the request is sent.
    if (showsLoadingFromServerPhase())
        showLoading();
    platform::vendor::TencentOAuth &oauth = sdkCall::getinstance().oauth();
    auto &defaults = platform::UserDefaults::standard();
    // Only the token data is stored at this point; analysisResponse later rewrites the entry with
    // the user's fields added.
    defaults.setValue(QStringLiteral("QQAuthData"),
                      QVariantMap { { QStringLiteral("AccessTokenKey"), oauth.accessToken() },
                                    { QStringLiteral("ExpirationDateKey"), oauth.expirationDate() },
                                    { QStringLiteral("OpenId"), oauth.openId() } });
    defaults.synchronize();
    // A false return means the user-info request did not start, so no response will arrive.
    if (!oauth.getUserInfo()) {
        platform::Log::line(QStringLiteral("QQ获取用户信息失败"));
        hudMessage(QStringLiteral("获取授权信息失败"));
    }
}

void LoginViewController::qqLoginFailed()
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(QStringLiteral("QQAuthData"));
    defaults.synchronize();
    hudMessage(QStringLiteral("登录失败"));
}

void LoginViewController::analysisResponse(const QVariantMap &userInfo)
{
    if (!m_onlyOneAnlysis)
        return;
    // The flag is cleared before any check, so even a response that is rejected below uses it up.
    m_onlyOneAnlysis = false;
    const QVariant value = userInfo.value(QStringLiteral("kResponse"));
    if (!value.canConvert<platform::vendor::TencentApiResponse>())
        return;
    const auto response = value.value<platform::vendor::TencentApiResponse>();
    // Both codes must be 0; any other response is dropped without a message.
    if (response.retCode != 0 || response.detailRetCode != 0)
        return;
    const QJsonObject info = response.jsonResponse;
    platform::vendor::TencentOAuth &oauth = sdkCall::getinstance().oauth();
    auto text = [&](const char *key) { return platform::json::textOrEmpty(info.value(QLatin1String(key))); };
    auto &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("QQAuthData"),
                      QVariantMap { { QStringLiteral("AccessTokenKey"), oauth.accessToken() },
                                    { QStringLiteral("ExpirationDateKey"), oauth.expirationDate() },
                                    { QStringLiteral("OpenId"), oauth.openId() },
                                    { QStringLiteral("Nickname"), text("nickname") },
                                    { QStringLiteral("Gender"), text("gender") },
                                    { QStringLiteral("Figureurl_qq_1"), text("figureurl_qq_1") } });
    defaults.synchronize();
    // The QQ nickname serves as both member name and nickname, with the open id as the platform
    // id; figureurl_2 is sent while figureurl_qq_1 is stored.
    sendRequestLogin(socialMember(text("nickname"), oauth.openId(), text("figureurl_2"), QStringLiteral("qq")));
}

// WeChat road: a fresh random state per request, compared on return.

void LoginViewController::wxLoginButtonClick()
{
    // A new random state on every press; getAccess_token accepts only a code carrying it.
    m_weChatState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    platform::vendor::WXRequest request;
    request.kind = platform::vendor::WXRequest::Kind::SendAuth;
    request.scope = QStringLiteral("snsapi_userinfo");
    request.state = m_weChatState;
    platform::vendor::WXApi::shared().sendReq(request);
}

namespace {

// A GET to the WeChat API; `done` gets the parsed reply (Undefined when it did not parse) or
// the transport error.
RequestHandle weChatGet(const QString &pathAndQuery, std::function<void(const QJsonValue &, bool failed)> done)
{
    const QString base = PlatformHosts::weChatApiBase();
    // With no base address, an empty handle is returned and done is never called.
    if (base.isEmpty())
        return {};
    HttpCall call;
    call.url = QUrl(base + pathAndQuery, QUrl::StrictMode);
    return startHeldTransfer(std::move(call), [done](const HttpResponse &response, const HttpError &error) {
        if (error.isError()) {
            done(QJsonValue(), true);
            return;
        }
        // An empty body or a JSON null is no reply at all.
        if (response.body.trimmed().isEmpty() || response.body.trimmed() == "null") {
            // Empty or null bodies report a null value without failure; both callers treat null as
            // failure.
            done(QJsonValue(), false);
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            // A body that does not parse gives Undefined rather than null: getAccess_token then
            // ends silently, while getWeiXinUserInfo shows its error.
            done(QJsonValue(QJsonValue::Undefined), false);
            return;
        }
        // A parsed document is an object or an array; anything else becomes null.
        done(document.isObject() ? QJsonValue(document.object())
                                 : document.isArray() ? QJsonValue(document.array()) : QJsonValue(), false);
    });
}

QString escaped(const QString &value)
{
    // Percent-encodes one query value.
    return QString::fromLatin1(UrlCoding::encodeComponent(value));
}

} // namespace

void LoginViewController::getAccess_token(const QVariantMap &userInfo)
{
    // A code for another request (or none asked for) is dropped.
    if (m_weChatState.isEmpty() || userInfo.value(QStringLiteral("state")).toString() != m_weChatState)
        return;
    // Clearing the state means a second delivery of the same code is dropped.
    m_weChatState.clear();
    if (showsLoadingFromServerPhase())
        showLoading();
    const QString code = userInfo.value(QStringLiteral("wxCode")).toString();
    // Both the code and, later, the token are registered with Log as secret values.
    platform::Log::addSecretValue(code);
    const QString path = QStringLiteral("/sns/oauth2/access_token?appid=%1&secret=%2&code=%3&grant_type=authorization_code")
                             .arg(escaped(shareKey(QStringLiteral("wxAppId"))), escaped(shareKey(QStringLiteral("wxAppSecret"))),
                                  escaped(code));
    // m_weChatRequest holds one request at a time; the user-info call replaces this handle.
    m_weChatRequest = weChatGet(path, [this](const QJsonValue &reply, bool failed) {
        if (failed || reply.isNull()) {
            hudMessage(QStringLiteral("获取授权信息失败"));
            return;
        }
        // A reply that parsed to Undefined, or to an array, ends here without a message.
        if (!reply.isObject())
            return;
        const QJsonObject object = reply.toObject();
        const QString token = platform::json::textOrEmpty(object.value(QStringLiteral("access_token")));
        platform::Log::addSecretValue(token);
        getWeiXinUserInfo(token, platform::json::textOrEmpty(object.value(QStringLiteral("openid"))));
    });
}

void LoginViewController::getWeiXinUserInfo(const QString &accessToken, const QString &openId)
{
    const QString path = QStringLiteral("/sns/userinfo?access_token=%1&openid=%2").arg(escaped(accessToken), escaped(openId));
    m_weChatRequest = weChatGet(path, [this](const QJsonValue &reply, bool failed) {
        if (failed || reply.isNull()) {
            hudMessage(QStringLiteral("获取授权信息失败"));
            return;
        }
        if (!reply.isObject()) {
            hudMessage(QStringLiteral("微信返回信息错误"));
            return;
        }
        const QJsonObject info = reply.toObject();
        auto text = [&](const char *key) { return platform::json::textOrEmpty(info.value(QLatin1String(key))); };
        sendRequestLogin(socialMember(text("nickname"), text("openid"), text("headimgurl"), QStringLiteral("wechat")));
    });
}

// Sina Weibo road.

void LoginViewController::sinaLoginButtonClick()
{
    hiddenKeyBord();
    SinaWeibo *client = SinaWeibo::shared();
    if (!client) {
        platform::Log::line(QStringLiteral("新浪微博未初始化"));
        return;
    }
    client->setSinaWeiboAuthorizeViewNavDelegate(this);
    client->setDelegate(this);
    // Logging out first makes every press start a new authorisation.
    client->logOut();
    client->logIn();
}

void LoginViewController::sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page)
{
    // The page is marked as opened from the sign-in screen and then shown over it.
    page->setIsFromLogView(true);
    Navigator::show(page, this);
}

void LoginViewController::sinaweiboLogInDidFailWithError(SinaWeibo &, const SinaWeiboError &error)
{
    // A failed authorisation is only logged; no HUD message is shown.
    platform::Log::line(QStringLiteral("新浪授权失败 %1").arg(error.code));
    platform::Log::line(QStringLiteral("sina登录失败"));
}

void LoginViewController::sinaweiboDidLogIn(SinaWeibo &client)
{
    platform::Log::line(QStringLiteral("sina userID %1").arg(client.userID()));
    if (showsLoadingFromServerPhase())
        showLoading();
    sendRequestGetUserInfoFromSina(client);
}

void LoginViewController::sendRequestGetUserInfoFromSina(SinaWeibo &client)
{
    const QString base = PlatformHosts::sinaWeiboApiBase();
    // With no base address nothing is sent.
    if (base.isEmpty())
        return;
    HttpCall call;
    QUrl url(base + QStringLiteral("/2/users/show.json"));
    // The user id and access token are percent-encoded into the query.
    url.setQuery(QStringLiteral("uid=%1&access_token=%2")
                     .arg(QString::fromLatin1(UrlCoding::encodeComponent(client.userID())),
                          QString::fromLatin1(UrlCoding::encodeComponent(client.accessToken()))),
                 QUrl::StrictMode);
    call.url = url;
    m_sinaUserRequest = startHeldTransfer(
        std::move(call), [this](const HttpResponse &response, const HttpError &error) {
            if (error.isError()) {
                notice().showNetworkError();
                hudMessage(QStringLiteral("获取授权信息失败"));
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
            // A body that does not parse, or is not an object, is passed on as null, which
            // paresSinaUserInfo reports as a failure.
            paresSinaUserInfo(parseError.error == QJsonParseError::NoError && document.isObject()
                                  ? QJsonValue(document.object())
                                  : QJsonValue());
        });
}

void LoginViewController::paresSinaUserInfo(const QJsonValue &reply)
{
    const QJsonObject info = reply.toObject();
    const QJsonValue errorCode = info.value(QStringLiteral("error_code"));
    // An error_code that is present and not null means failure, even when the reply is an object.
    if (!reply.isObject() || !(errorCode.isUndefined() || errorCode.isNull())) {
        hudMessage(QStringLiteral("获取授权信息失败"));
        return;
    }
    auto text = [&](const char *key) { return platform::json::textOrEmpty(info.value(QLatin1String(key))); };
    // The Sina name serves as both member name and nickname, with idstr as the platform id.
    sendRequestLogin(socialMember(text("name"), text("idstr"), text("profile_image_url"), QStringLiteral("sina")));
}

// The member sign-in every road ends in.

void LoginViewController::sendRequestLogin(const LoginModel &model)
{
    // postForSession reports whether the request was sent; the loading HUD depends on that below.
    const bool sent = MemberRequest::postForSession(
        QStringLiteral("login"), MemberForms::socialLogin(model),
        [screen = QPointer<LoginViewController>(this)](const ReplyEnvelope &reply) {
            if (screen) {
                screen->parseLogin(reply);
                return;
            }
            // The member left the screen: the session is still written, once, and no screen moves.
            if (const std::optional<QJsonObject> member = MemberRequest::memberRecord(reply)) {
                // The old member data is cleared before the new record is written, so no field
                // from the previous member survives.
                MemberSession::shared().clearAllUserInfo();
                MemberSession::shared().updateUserInfo(*member);
                MemberSession::shared().setHasLogined(true);
                platform::NotificationCenter::defaultCenter().post(MemberSession::kHasLoginNotification);
            }
        },
        platform::guard(this, [this](const HttpError &) {
            hudMessage(QStringLiteral("登录失败"));
            notice().showNetworkError();
        }));
    // The loading HUD shows now only if an earlier phase has not already shown it.
    if (sent && !showsLoadingFromServerPhase())
        showLoading();
}

void LoginViewController::parseLogin(const ReplyEnvelope &reply)
{
    // With no verdict, a HUD shown since the platform phase hides at once; one shown on send hides
    // after 0.8 s.
    if (!reply.hasVerdict()) {
        if (m_loadingHUD) {
            if (showsLoadingFromServerPhase())
                m_loadingHUD->hide(true);
            else
                m_loadingHUD->hide(true, 0.8);
        }
        notice().show(QStringLiteral("服务器返回错误"), QStringLiteral("请稍后重试"));
        return;
    }
    if (m_loadingHUD)
        m_loadingHUD->hide(true, 0.8);
    // A refusal puts the server's message on the HUD during its 0.8 s hide.
    if (!reply.isSuccess()) {
        if (m_loadingHUD)
            m_loadingHUD->setLabelText(reply.msg);
        return;
    }
    const std::optional<QJsonObject> record = MemberRequest::memberRecord(reply);
    // A success reply with no member record is treated as a server error.
    if (!record) {
        notice().show(QStringLiteral("服务器返回错误"), QStringLiteral("请稍后重试"));
        return;
    }
    // The session is cleared first, so none of the previous member's fields survive the update.
    MemberSession::shared().clearAllUserInfo();
    if (m_loadingHUD)
        m_loadingHUD->setLabelText(QStringLiteral("登录成功"));
    MemberSession::shared().updateUserInfo(*record);
    loginSuccessFunction();
}

void LoginViewController::loginSuccessFunction()
{
    // The signed-in flag is set before the block runs or any screen moves.
    MemberSession::shared().setHasLogined(true);
    QPointer<LoginViewController> self(this);
    // runsBlockAfterNavigation() chooses whether the completion block runs before or after the
    // screen leaves.
    const bool blockLast = runsBlockAfterNavigation();
    // The block is copied, so it can still run if the screen is destroyed during navigation.
    const std::function<void()> block = m_loginCompletedBlock;
    if (block && !blockLast)
        block();
    // self is tested because the block may already have removed the screen; m_onlyPush skips the
    // navigation.
    if (self && !m_onlyPush) {
        // Whatever lies above the sign-in screen (the Sina page) goes with it; a sign-in screen
        // at the root of its stack stays.
        if (!Navigator::remove(this, true))
            Navigator::popTo(this, false);
    }
    if (block && blockLast)
        block();
    // The notification is posted last on every path through this method.
    platform::NotificationCenter::defaultCenter().post(MemberSession::kHasLoginNotification);
}
