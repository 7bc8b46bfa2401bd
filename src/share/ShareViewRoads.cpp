// The share roads of ShareView: Sina Weibo, QZone's web road, WeChat, QQ, mail and SMS.

#include "share/ShareView.h"

#include "share/MailComposeViewControllerViewController.h"
#include "share/MessageComposeViewControllerViewController.h"
#include "share/PlatformHosts.h"
#include "share/SendFullScreenWeiboViewController.h"
#include "share/SendWeiboViewController.h"
#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/vendor/TencentApi.h"

#include <QtCore/QBuffer>
#include <QtCore/QUrl>
#include <QtGui/QPainter>

using namespace platform::vendor;

namespace {

// Encodes the image as PNG bytes in memory; a null image gives an empty array, but each caller in
// this file tests for a null image before calling.
QByteArray pngData(const QImage &image)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// Picks the road by the tapped entry's visible title rather than its index, so titles must match
// exactly; a title that matches no branch does nothing.
void ShareView::didShareTouched(int index, const QString &title)
{
    Q_UNUSED(index);
    if (title == QStringLiteral("新浪微博")) {
        ::SinaWeibo *client = sinaweibo();
        // sinaweibo() is null when start-up made no client, and the tap then ends with a log line.
        if (!client) {
            platform::Log::line(QStringLiteral("新浪微博客户端未创建"));
            return;
        }
        // The nav delegate must be set before logIn, because logIn may build the authorisation
        // page and hand it straight to this view; the result arrives later through the
        // SinaWeiboDelegate callbacks below.
        client->setSinaWeiboAuthorizeViewNavDelegate(this);
        client->logIn();
    } else if (title == QStringLiteral("微信好友")) {
        // changeScene must run before the send, because sendWeixXinFriend reads m_scene: 0 for the
        // friends entry, 1 for the moments entry.
        changeScene(0);
        sendWeixXinFriend();
    } else if (title == QStringLiteral("微信朋友圈")) {
        changeScene(1);
        sendWeixXinContent();
    } else if (title == QStringLiteral("QQ空间") || title == QStringLiteral("QQ分享")) {
        // Both QQ titles take the app road through loginQQ; the web road in onClickTencentOAuth is
        // not reached from here.
        loginQQ();
    } else if (title == QStringLiteral("邮件分享")) {
        // When the composer cannot send, the device's mail app is opened by URL instead.
        if (MailComposeViewController::canSendMail())
            displayComposerSheet();
        else
            launchMailAppOnDevice();
    } else if (title == QStringLiteral("短信分享")) {
        if (MessageComposeViewController::canSendText()) {
            displaySMSComposerSheet();
        } else {
            ui::AlertView::present(QStringLiteral("提示信息"), QStringLiteral("该设备不支持短信功能"), QStringLiteral("确定"));
        }
    }
    // "腾讯微博" has no road: the tap only hid the panel.
}

// Sina Weibo

::SinaWeibo *ShareView::sinaweibo()
{
    ::SinaWeibo *client = ::SinaWeibo::shared();
    if (!client)
        return nullptr;
    // Re-applied on every call because the client is one shared object: the view that last called
    // sinaweibo() gets the callbacks and supplies the controller, and m_shareStatus 1 means full
    // screen.
    client->setIsFullScreen(m_shareStatus == 1);
    client->setDelegate(this);
    client->setController(m_controller.data());
    return client;
}

// Saves the shared client's token, expiry, user id and refresh token as one map under
// SinaWeiboAuthData; with no client nothing is written.
void ShareView::storeAuthData()
{
    ::SinaWeibo *client = ::SinaWeibo::shared();
    if (!client)
        return;
    auto &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("SinaWeiboAuthData"),
                       QVariantMap { { QStringLiteral("AccessTokenKey"), client->accessToken() },
                                     { QStringLiteral("ExpirationDateKey"), client->expirationDate() },
                                     { QStringLiteral("UserIDKey"), client->userID() },
                                     { QStringLiteral("refresh_token"), client->refreshToken() } });
    // Flushes the defaults to storage now instead of waiting for a later write.
    defaults.synchronize();
}

// Deletes the whole stored record; both logout and a rejected token lead here.
void ShareView::removeAuthData()
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(QStringLiteral("SinaWeiboAuthData"));
    defaults.synchronize();
}

void ShareView::goToShareView()
{
    openComposeSheet(QStringLiteral("新浪微博"));
}

// Builds a compose sheet carrying the share url, brief and image, with platInfo naming the
// platform it posts to; m_shareStatus 1 gives the full-screen sheet, which also receives the
// controller, and any other value gives the windowed one.
void ShareView::openComposeSheet(const QString &platInfo)
{
    if (m_shareStatus == 1) {
        auto *sheet = new SendFullScreenWeiboViewController;
        sheet->setShareUrl(m_shareUrl);
        sheet->setIsFullScreen(true);
        sheet->setSharbrief(m_shareBrief);
        sheet->setImageShare(m_shareImage);
        sheet->setController(m_controller.data());
        sheet->setPlatInfo(platInfo);
        changeView(sheet);
        return;
    }
    const QSizeF screen = ui::Window::defaultScreenSize();
    // The windowed sheet is the screen height minus 20 points; for example a 320×480 screen gives
    // a 320×460 frame at the origin.
    auto *sheet = new SendWeiboViewController(QRectF(0, 0, screen.width(), screen.height() - 20));
    sheet->setShareUrl(m_shareUrl);
    sheet->setIsFullScreen(false);
    sheet->setSharbrief(m_shareBrief);
    sheet->setImageShare(m_shareImage);
    sheet->setPlatInfo(platInfo);
    // The previously held windowed sheet is released with deleteLater before the new one is shown.
    if (m_sendWeiboView && m_sendWeiboView != sheet)
        m_sendWeiboView->deleteLater();
    changeView(sheet);
}

void ShareView::sinaweiboDidLogIn(::SinaWeibo &client)
{
    Q_UNUSED(client);
    // In full screen the sheet opens one second later on the scheduler, otherwise at once;
    // storeAuthData runs immediately in both cases, so the token is saved before a delayed sheet
    // appears.
    if (m_shareStatus == 1)
        platform::Scheduler::instance().after(1.0, platform::guard(this, [this] { goToShareView(); }));
    else
        goToShareView();
    storeAuthData();
}

void ShareView::sinaweiboDidLogOut(::SinaWeibo &client)
{
    Q_UNUSED(client);
    platform::Log::line(QStringLiteral("sinaweiboDidLogOut"));
    removeAuthData();
}

void ShareView::sinaweiboLogInDidCancel(::SinaWeibo &client)
{
    Q_UNUSED(client);
    platform::Log::line(QStringLiteral("sinaweiboLogInDidCancel"));
}

void ShareView::sinaweiboLogInDidFailWithError(::SinaWeibo &client, const SinaWeiboError &error)
{
    Q_UNUSED(client);
    platform::Log::line(QStringLiteral("sinaweibo logInDidFailWithError %1").arg(error.description));
}

// The stored record no longer matches a token the server rejected, so it is deleted.
void ShareView::sinaweiboAccessTokenInvalidOrExpired(::SinaWeibo &client, const SinaWeiboError &error)
{
    Q_UNUSED(client);
    platform::Log::line(QStringLiteral("sinaweiboAccessTokenInvalidOrExpired %1").arg(error.description));
    removeAuthData();
}

// The authorisation page the client built is shown through the same changeView as the compose
// sheets.
void ShareView::sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page)
{
    changeView(page);
}

// QZone

bool ShareView::isLogin() const
{
    // A missing record gives an empty map, whose expiry reads as an invalid date time.
    const QVariantMap record = platform::UserDefaults::standard().dictionaryForKey(TencentZoneOAuth::kAuthDataKey);
    // An invalid expiry makes the result false, whatever the stored authorisation holds.
    const QDateTime expiry = record.value(QStringLiteral("expirationDate")).toDateTime();
    // The token itself never reaches the console.
    platform::Log::line(QStringLiteral("QQ空间 clientid=%1, openid=%2 token = %3 self.expirationDate = %4")
                            .arg(record.value(QStringLiteral("client_id")).toString(),
                                 record.value(QStringLiteral("openid")).toString(),
                                 record.contains(QStringLiteral("TokenKey")) ? QStringLiteral("***") : QStringLiteral("(null)"),
                                 expiry.isValid() ? expiry.toString(Qt::ISODate) : QStringLiteral("(null)")));
    // An expired record would only open a sheet whose share the platform refuses.
    return !TencentZoneOAuth::storedAuthorisation().isEmpty() && expiry.isValid()
        && expiry > platform::Scheduler::instance().currentDateTime();
}

// With a stored, unexpired authorisation the sheet opens directly; otherwise m_tencentOAuth asks
// for m_permissions and tencentDidLogin or tencentDidNotLogin follows.
void ShareView::onClickTencentOAuth()
{
    if (isLogin()) {
        platform::Log::line(QStringLiteral("QQ空间已经授权"));
        gotoZoneShare();
        return;
    }
    // The login page inherits this view's full-screen state and controller so it appears the same
    // way the share would.
    m_tencentOAuth->setIsFullScreen(m_shareStatus == 1);
    m_tencentOAuth->setController(m_controller.data());
    m_tencentOAuth->authorize(m_permissions, false);
}

void ShareView::gotoZoneShare()
{
    // Only the OAuth object's full-screen flag is cleared here; the sheet's own form still follows
    // m_shareStatus in openComposeSheet.
    m_tencentOAuth->setIsFullScreen(false);
    openComposeSheet(QStringLiteral("QQ空间"));
}

void ShareView::tencentDidLogin()
{
    platform::Log::line(QStringLiteral("登录成功"));
    // The sheet opens one second after the login report; the callback is wrapped by
    // platform::guard with this view.
    platform::Scheduler::instance().after(1.0, platform::guard(this, [this] { gotoZoneShare(); }));
}

// cancelled is true when the user backed out and false for a failure; both are only logged.
void ShareView::tencentDidNotLogin(bool cancelled)
{
    platform::Log::line(cancelled ? QStringLiteral("用户取消登录") : QStringLiteral("登录失败"));
}

void ShareView::tencentDidNotNetWork()
{
    platform::Log::line(QStringLiteral("无网络连接，请设置网络"));
}

void ShareView::tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page)
{
    changeView(page);
}

// WeChat

QString ShareView::weChatStoreAddress()
{
    // An unconfigured store host gives an empty address, and the alert's download button then
    // opens nothing.
    const QString store = PlatformHosts::appStore();
    if (store.isEmpty())
        return QString();
    // A slash is added only when the base lacks one, so a base with or without a trailing slash
    // yields exactly one before the path.
    return (store.endsWith(QLatin1Char('/')) ? store : store + QLatin1Char('/'))
        + QStringLiteral("cn/app/wei-xin/id414478124?mt=8");
}

QImage ShareView::imageByScalingAndCroppingForSize(const QSizeF &size, const QImage &image)
{
    const QSize target = size.toSize();
    // A null image or a target with a side of zero or less after rounding gives a null image.
    if (image.isNull() || target.isEmpty()) {
        platform::Log::line(QStringLiteral("could not scale image"));
        return QImage();
    }
    // The transparent fill keeps any uncovered area clear.
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An image already at the target size is copied unscaled.
    if (image.size() == target) {
        painter.drawImage(0, 0, image);
        return out;
    }
    const double widthFactor = double(target.width()) / image.width();
    const double heightFactor = double(target.height()) / image.height();
    const double factor = std::max(widthFactor, heightFactor);
    const double scaledWidth = image.width() * factor;
    const double scaledHeight = image.height() * factor;
    QPointF origin(0, 0);
    // Equal factors leave the origin at 0,0, since the scaled size then equals the target.
    if (widthFactor > heightFactor)
        origin.setY((target.height() - scaledHeight) / 2);
    else if (widthFactor < heightFactor)
        origin.setX((target.width() - scaledWidth) / 2);
    painter.drawImage(QRectF(origin, QSizeF(scaledWidth, scaledHeight)), image);
    return out;
}

// Makes one of three shapes: plain text when both url and image are absent; a web page, with a
// 180×180 thumbnail when there is an image, when a url is given; otherwise an image message with a
// 100×100 thumbnail and the full PNG.
WXRequest ShareView::weChatRequest(const QString &title, const QString &brief, const QString &url,
                                   const QImage &image, int scene)
{
    WXRequest request;
    request.kind = WXRequest::Kind::SendMessage;
    request.scene = scene;
    // Scene 0 titles the media with the share title; every other scene uses the brief as the
    // title.
    const QString mediaTitle = scene == 0 ? title : brief;
    if (url.isEmpty() && image.isNull()) {
        request.bText = true;
        // Title "A" with brief "B" gives "A\nB"; an empty title sends the brief alone.
        request.text = title.isEmpty() ? brief : title + QLatin1Char('\n') + brief;
        return request;
    }
    request.bText = false;
    request.message.title = mediaTitle;
    request.message.description = brief;
    if (!url.isEmpty()) {
        if (!image.isNull())
            request.message.thumbData = pngData(imageByScalingAndCroppingForSize(QSizeF(180, 180), image));
        request.message.media = WXMediaMessage::Media::WebPage;
        request.message.webpageUrl = url;
    } else {
        request.message.thumbData = pngData(imageByScalingAndCroppingForSize(QSizeF(100, 100), image));
        request.message.media = WXMediaMessage::Media::Image;
        request.message.imageData = pngData(image);
        // The image message also sets the text, title and brief joined with no separator.
        request.text = title + brief;
    }
    return request;
}

void ShareView::sendWeixXinFriend()
{
    WXApi &wx = WXApi::shared();
    // A missing app and one that lacks API support get the same alert.
    if (!wx.isWXAppInstalled() || !wx.isWXAppSupportApi()) {
        ui::AlertView::present(
            QString(),
            QStringLiteral("你的iPhone上还没有安装微信,无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。"),
            QStringLiteral("取消"), { QStringLiteral("免费下载微信") }, [](int index) {
                // Only button index 1, the single download button, leads to the store; the cancel
                // button does nothing.
                if (index != 1)
                    return;
                const QString store = weChatStoreAddress();
                if (!store.isEmpty())
                    platform::Application::shared().openURL(QUrl(store));
            });
        return;
    }
    // The panel's title stays as given; the request joins it with the brief where it needs to.
    const WXRequest request = weChatRequest(m_shareTitle, m_shareBrief, m_shareUrl, m_shareImage, m_scene);
    // awaitPlatformAnswer runs only when sendReq accepted the request; a refused send leaves the
    // view as it is.
    if (wx.sendReq(request))
        awaitPlatformAnswer();
}

void ShareView::sendWeixXinContent()
{
    // The moments road reuses the friend road; the only difference is the scene already set by
    // changeScene(1).
    sendWeixXinFriend();
}

// QQ

QStringList ShareView::qqPermissions()
{
    // The requested scopes: 22 listed entries, 8 from the loop and 20 more, 50 in all and in this
    // order, since QStringList keeps repeats.
    QStringList permissions {
        QStringLiteral("get_user_info"), QStringLiteral("get_simple_userinfo"), QStringLiteral("add_album"),
        QStringLiteral("add_idol"), QStringLiteral("add_one_blog"), QStringLiteral("add_pic_t"),
        QStringLiteral("add_share"), QStringLiteral("add_topic"), QStringLiteral("check_page_fans"),
        QStringLiteral("del_idol"), QStringLiteral("del_t"), QStringLiteral("get_fanslist"),
        QStringLiteral("get_idollist"), QStringLiteral("get_info"), QStringLiteral("get_other_info"),
        QStringLiteral("get_repost_list"), QStringLiteral("list_album"), QStringLiteral("upload_pic"),
        QStringLiteral("get_vip_info"), QStringLiteral("get_vip_rich_info"), QStringLiteral("get_intimate_friends_weibo"),
        QStringLiteral("match_nick_tips_weibo"),
    };
    // Each of the two rounds appends the same four picture entries.
    for (int round = 0; round < 2; ++round)
        permissions << QStringLiteral("upload_pic") << QStringLiteral("download_pic") << QStringLiteral("get_pic_list")
                    << QStringLiteral("delete_pic");
    permissions << QStringLiteral("get_pic_thumb") << QStringLiteral("upload_music") << QStringLiteral("download_music")
                << QStringLiteral("get_music_list") << QStringLiteral("delete_music") << QStringLiteral("upload_video")
                << QStringLiteral("download_video") << QStringLiteral("get_video_list") << QStringLiteral("delete_video")
                << QStringLiteral("upload_photo") << QStringLiteral("download_photo") << QStringLiteral("get_photo_list")
                << QStringLiteral("delete_photo") << QStringLiteral("get_photo_thumb") << QStringLiteral("check_record")
                << QStringLiteral("create_record") << QStringLiteral("delete_record") << QStringLiteral("get_record")
                << QStringLiteral("modify_record") << QStringLiteral("query_all_record");
    return permissions;
}

void ShareView::loginQQ()
{
    TencentOAuth &oauth = sdkCall::getinstance().oauth();
    // A non-empty access token counts as signed in, and the message is sent at once.
    if (!oauth.accessToken().isEmpty()) {
        platform::Log::line(QStringLiteral("已经登录"));
        sendQQMessage();
        return;
    }
    // Marks that a share waits on this login, so QQloginSuccessed sends only for a login started
    // from here.
    m_qqSharePending = true;
    oauth.authorize(qqPermissions(), false);
}

void ShareView::QQloginSuccessed()
{
    if (!m_qqSharePending)
        return;
    // Cleared before sending, so a repeated success report sends only once.
    m_qqSharePending = false;
    sendQQMessage();
}

void ShareView::sendQQMessage()
{
    if (!m_shareImage.isNull()) {
        // Replaces the stored share image with its 180×180 crop, so later roads on this view, such
        // as the mail attachment, use the cropped image.
        m_shareImage = imageByScalingAndCroppingForSize(QSizeF(180, 180), m_shareImage);
        sendNewsMessageWithNetworkImage();
    } else {
        sendQQText();
    }
}

void ShareView::sendNewsMessageWithNetworkImage()
{
    QQApiMessage message;
    message.kind = QQApiMessage::Kind::News;
    // The url text passes through QUrl before it is sent; an empty m_shareUrl gives an empty
    // string.
    message.url = QUrl(m_shareUrl).toString();
    message.title = m_shareTitle;
    message.description = m_shareBrief;
    message.previewImageData = pngData(m_shareImage);
    handleSendResult(QQApiInterface::sendReq(message));
}

void ShareView::sendQQText()
{
    QQApiMessage message;
    message.kind = QQApiMessage::Kind::Text;
    // Brief and url are joined with one space, as in the SMS and mail bodies.
    message.text = QStringLiteral("%1 %2").arg(m_shareBrief, m_shareUrl);
    handleSendResult(QQApiInterface::sendReq(message));
}

// Sent waits for the platform's answer; each listed failure code shows an alert with its message,
// and any other code returns without a word.
void ShareView::handleSendResult(int code)
{
    QString message;
    switch (code) {
    case QQApiInterface::Sent:
        awaitPlatformAnswer();
        return;
    case QQApiInterface::QQNotInstalled:
        message = QStringLiteral("未安装手Q");
        break;
    case QQApiInterface::ApiNotSupported:
        message = QStringLiteral("API接口不支持");
        break;
    // These three message faults share one message.
    case QQApiInterface::MessageTypeInvalid:
    case QQApiInterface::MessageContentNull:
    case QQApiInterface::MessageContentInvalid:
        message = QStringLiteral("发送参数错误");
        break;
    case QQApiInterface::AppNotRegistered:
        message = QStringLiteral("App未注册");
        break;
    case QQApiInterface::SendFailed:
        message = QStringLiteral("发送失败");
        break;
    default:
        return;
    }
    ui::AlertView::present(QStringLiteral("Error"), message, QStringLiteral("取消"));
}

// Mail and SMS

void ShareView::displayComposerSheet()
{
    // The presenting parent takes the composer; without m_parent it is deleted later instead of
    // being left open.
    auto *composer = new MailComposeViewControllerViewController;
    composer->setMailComposeDelegate(this);
    composer->setSubject(QStringLiteral("分享主题"));
    composer->setBccRecipients({});
    // The brief and the link are the shared content's own text, so they are escaped in the HTML.
    composer->setMessageBody(QStringLiteral("%1 %2").arg(m_shareBrief.toHtmlEscaped(), m_shareUrl.toHtmlEscaped()), true);
    if (!m_shareImage.isNull())
        composer->addAttachmentData(pngData(m_shareImage), QStringLiteral("image/png"), QStringLiteral("share.png"));
    // The PNG attachment is added only when there is a share image.
    if (m_parent)
        m_parent->presentViewController(composer, true);
    else
        composer->deleteLater();
}

void ShareView::launchMailAppOnDevice()
{
    // A fixed recipient, subject and body in mailto form.
    const QString address = QStringLiteral("mailto:share@example.com?subject=my email!&body=email body!");
    // toPercentEncoding keeps the listed reserved characters, so the colon, question mark,
    // ampersand and equals sign survive and only others change: "my email!" becomes "my%20email!".
    platform::Application::shared().openURL(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(address, "!*'();:@&=+$,/?#[]"))));
}

// Each of the four results shows its own notice; the error text is not used.
void ShareView::mailComposeControllerDidFinish(MailComposeViewController &controller, MailComposeResult result,
                                               const QString &error)
{
    Q_UNUSED(error);
    switch (result) {
    case MailComposeResult::Cancelled:
        showNoticeWithTitle(QStringLiteral("邮件发送取消"), QString());
        break;
    case MailComposeResult::Saved:
        showNoticeWithTitle(QStringLiteral("邮件保存成功"), QString());
        break;
    case MailComposeResult::Sent:
        showNoticeWithTitle(QStringLiteral("邮件发送成功"), QString());
        break;
    case MailComposeResult::Failed:
        showNoticeWithTitle(QStringLiteral("邮件发送失败"), QString());
        break;
    }
    // Dismisses only when the parent is presenting this very composer, so a finish from a composer
    // shown elsewhere leaves the parent's screen alone.
    if (m_parent && m_parent->presentedViewController() == &controller)
        m_parent->dismissViewController(true);
}

void ShareView::displaySMSComposerSheet()
{
    auto *composer = new MessageComposeViewControllerViewController;
    composer->setMessageComposeDelegate(this);
    // The composer's view is set to a white background before it is presented.
    composer->view()->setBackgroundColor(Qt::white);
    composer->setBody(QStringLiteral("%1 %2").arg(m_shareBrief, m_shareUrl));
    // As with mail, without m_parent the composer is deleted later.
    if (m_parent)
        m_parent->presentViewController(composer, true);
    else
        composer->deleteLater();
}

void ShareView::messageComposeViewControllerDidFinish(MessageComposeViewController &controller,
                                                      MessageComposeResult result)
{
    switch (result) {
    case MessageComposeResult::Cancelled:
        showNoticeWithTitle(QStringLiteral("短信取消发送"), QString());
        break;
    case MessageComposeResult::Sent:
        showNoticeWithTitle(QStringLiteral("短信发送成功"), QString());
        break;
    case MessageComposeResult::Failed:
        showNoticeWithTitle(QStringLiteral("短信发送失败"), QString());
        break;
    }
    // Dismissal goes through m_controller here, and only when it is the one presenting this
    // composer.
    if (m_controller && m_controller->presentedViewController() == &controller)
        m_controller->dismissViewController(true);
}
