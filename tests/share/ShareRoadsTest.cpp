/*
 * Drives the sharing panel down each platform road with a person's taps and checks what reaches
 * each platform's API object, the composers, the outbox and drafts files, and the panel's notice.
 * Each test builds a panel with the fixture's makePanel, which replaces the previous one, shows it
 * and lets its animation run, then taps a platform button by its title through tapPlatform. SetUp
 * registers the share services, resets the SDK, readies the dispatcher for WeChat and installs
 * Forwarder as the application delegate, so URLs opened into the application reach the QQ SDK
 * first and the dispatcher second. The platform objects are process-wide singletons, so state such
 * as QQ's sign-in carries between the steps of one test, and sdkCall::resetSDK runs in both SetUp
 * and TearDown.
 */
#include "share/MailComposeViewControllerViewController.h"
#include "share/MessageComposeViewControllerViewController.h"
#include "share/ShareButton.h"
#include "share/ShareButtonView.h"
#include "share/ShareRegistration.h"
#include "share/ShareView.h"
#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/device/Device.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/TextField.h"
#include "platform/web/FakeWebPage.h"
#include "platform/web/WebView.h"
#include "platform/navigation/Window.h"
#include "platform/vendor/OtherAppStandIns.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using platform::vendor::QQApp;
using platform::vendor::WXApi;
using platform::vendor::WXMediaMessage;
using platform::vendor::WXRequest;

// The application delegate's part: incoming URLs go to the QQ SDK or the dispatcher.
struct Forwarder : platform::ApplicationDelegate {
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    // The short-circuit || gives TencentOAuth::HandleOpenURL the first look; IncomingURLDispatcher
    // sees the URL only when that returns false, and the result tells the application whether
    // anyone took it.
    bool openURL(const QUrl &url) override
    {
        return platform::vendor::TencentOAuth::HandleOpenURL(url) || IncomingURLDispatcher::shared().openURL(url);
    }
};

// Three bands: red, green, blue, each a third of the width (the middle one twice as wide).
QImage bands(int width, int height)
{
    // Worked for a width of 400: red covers x 0 to 99, green 100 to 299 and blue 300 to 399, so a
    // centred square crop of a wide picture lands on green. The blue band's width is whatever is
    // left, so integer division never leaves a gap at the right edge.
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 4, height, Qt::red);
    painter.fillRect(width / 4, 0, width / 2, height, Qt::green);
    painter.fillRect(3 * width / 4, 0, width - 3 * width / 4, height, Qt::blue);
    return image;
}

// Holds one screen and at most one panel built by makePanel; m_panel is a QPointer, so it reads
// null once the panel is deleted elsewhere and deleting through it then does nothing.
class ShareRoadsTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, then share registration and an SDK reset, so every test
        // starts with registered services and a cleared SDK before the screen is shown.
        ScreenTest::SetUp();
        registerShareServices();
        sdkCall::resetSDK();
        IncomingURLDispatcher::shared().initWeixin();
        // m_forwarder is a member of the fixture, so the delegate lives exactly as long as the
        // test.
        platform::Application::shared().setDelegate(&m_forwarder);
        m_screen = show(new StandInScreen(QStringLiteral("列表")));
    }
    void TearDown() override
    {
        // The panel goes before the window closes; data() is null if a test already deleted it,
        // and deleting null does nothing.
        delete m_panel.data();
        closeWindow();
        sdkCall::resetSDK();
        ScreenTest::TearDown();
    }

    ShareView *makePanel(const QString &title, const QString &brief, const QString &url, const QImage &image)
    {
        // Deleting the previous panel first keeps one fixture panel at a time, so tapPlatform and
        // noticeText always act on the newest.
        delete m_panel.data();
        m_panel = new ShareView(m_screen, navigation());
        // 0xFD gives the seven buttons listed in ShareViewTest, every platform but 腾讯微博, and row 4
        // puts four buttons on each row.
        m_panel->setShareModel(0xFD);
        m_panel->setShareRow(4);
        m_panel->configureUI();
        m_panel->setShareTitle(title);
        m_panel->setShareBrief(brief);
        // An empty url leaves the share URL unset, which is what sends WeChat down the image or
        // text branches in the request cases.
        if (!url.isEmpty())
            m_panel->setShareUrl(url);
        m_panel->setShareImage(image);
        m_panel->showView();
        // 0.4 seconds lets the show animation finish so the buttons take taps.
        advance(0.4);
        return m_panel;
    }

    bool tapPlatform(const QString &title)
    {
        // Looks through the button views under the sub panel by their label text and taps the
        // first match's rounded button; a title with no button gives false, so callers ASSERT on
        // the result.
        for (ui::View *view : m_panel->shareSubBgView()->subviews()) {
            auto *button = qobject_cast<ShareButtonView *>(view);
            if (button && button->shareName()->text() == title)
                return tap(button->shareButton());
        }
        return false;
    }

    QString noticeText() const
    {
        // Empty when there is no panel, no HUD, or the HUD is not showing, so an expected empty
        // string means nothing is on screen.
        ui::HUD *hud = m_panel ? m_panel->shareProgress() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }

    // Types at the end of the composer's recipient field, tapping it first unless the person
    // is already typing there.
    void typeRecipients(const QString &text)
    {
        // Takes the first TextField found, which both composers use for recipients. As a void
        // helper its ASSERTs only return from here, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test.
        auto *field = findView<ui::TextField>();
        ASSERT_TRUE(field);
        if (!field->isFirstResponder())
            ASSERT_TRUE(tap(field));
        // insertText appends at the caret, so successive calls build one recipient list step by
        // step, which the composer test relies on.
        ASSERT_TRUE(field->insertText(text));
    }

    ui::Button *sendButton() const
    {
        // The composer's send button found by its title 发送; null when none is shown.
        return findView<ui::Button>([](ui::Button *button) { return button->currentTitle() == QStringLiteral("发送"); });
    }

    ui::AlertView *lastAlert() const
    {
        // The last entry of visibleAlerts is taken as the newest alert; null when none is up.
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    Forwarder m_forwarder;
    StandInScreen *m_screen { nullptr };
    QPointer<ShareView> m_panel;
};

// Nine cases cover a link, a picture and neither, each in scene 0 (微信好友) and scene 1 (微信朋友圈).
TEST_F(ShareRoadsTest, WeChatRequestsForEachContentInBothScenes)
{
    const QImage picture = bands(400, 200);
    // bText marks a plain-text request and text is what it carries; mediaTitle, media and thumb
    // describe the media message when there is one.
    struct Case {
        QString title;
        QString url;
        bool picture;
        int scene;
        bool bText;
        QString text;
        QString mediaTitle;
        WXMediaMessage::Media media;
        QSize thumb;
    };
    const QString link = QStringLiteral("http://127.0.0.1/content/1");
    // With a link the request is a web page titled with the share title in scene 0 but the brief
    // in scene 1, and a picture gives a 180 × 180 thumbnail while none gives an empty one. Without
    // a link a picture makes an image message whose text joins title and brief, with a 100 × 100
    // thumbnail. With neither it is plain text, title and brief on two lines, or the brief alone
    // when the title is empty.
    const QList<Case> cases {
        { "标题", link, true, 0, false, "", "标题", WXMediaMessage::Media::WebPage, QSize(180, 180) },
        { "标题", link, true, 1, false, "", "简介", WXMediaMessage::Media::WebPage, QSize(180, 180) },
        { "标题", link, false, 0, false, "", "标题", WXMediaMessage::Media::WebPage, QSize(0, 0) },
        { "标题", link, false, 1, false, "", "简介", WXMediaMessage::Media::WebPage, QSize(0, 0) },
        { "标题", "", true, 0, false, "标题简介", "标题", WXMediaMessage::Media::Image, QSize(100, 100) },
        { "标题", "", true, 1, false, "标题简介", "简介", WXMediaMessage::Media::Image, QSize(100, 100) },
        { "标题", "", false, 0, true, "标题\n简介", "", WXMediaMessage::Media::None, QSize() },
        { "标题", "", false, 1, true, "标题\n简介", "", WXMediaMessage::Media::None, QSize() },
        { "", "", false, 0, true, "简介", "", WXMediaMessage::Media::None, QSize() },
    };
    for (const Case &c : cases) {
        // Labels failures with title, url, picture flag and scene so a failing case can be told
        // apart.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.title, c.url).arg(c.picture).arg(c.scene).toStdString());
        makePanel(c.title, QStringLiteral("简介"), c.url, c.picture ? picture : QImage());
        ASSERT_TRUE(tapPlatform(c.scene == 0 ? QStringLiteral("微信好友") : QStringLiteral("微信朋友圈")));
        // pendingRequest is what the tap handed to WXApi; it stays pending because nothing answers
        // here.
        const auto request = WXApi::shared().pendingRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->scene, c.scene);
        EXPECT_EQ(request->bText, c.bText);
        EXPECT_EQ(request->text, c.text);
        EXPECT_EQ(request->message.media, c.media);
        // Text requests carry no media message, so its fields are left unchecked.
        if (c.bText)
            continue;
        EXPECT_EQ(request->message.title, c.mediaTitle);
        EXPECT_EQ(request->message.description, QStringLiteral("简介"));
        // fromData of empty thumbData yields a null image of size 0 × 0, which the no-picture link
        // cases expect.
        EXPECT_EQ(QImage::fromData(request->message.thumbData).size(), c.thumb);
        // Web pages carry the link; image messages carry the full 400 × 200 picture rather than
        // the thumbnail.
        if (c.media == WXMediaMessage::Media::WebPage)
            EXPECT_EQ(request->message.webpageUrl, link);
        else
            EXPECT_EQ(QImage::fromData(request->message.imageData).size(), QSize(400, 200));
    }
}

TEST_F(ShareRoadsTest, AWidePictureIsScaledToTheSquareAndCentred)
{
    // 400 x 200 for 180 x 180: scaled by 0.9 to 360 x 180 and moved 90 left, so only the middle
    // (green) band shows.
    const QImage thumb = ShareView::imageByScalingAndCroppingForSize(QSizeF(180, 180), bands(400, 200));
    // Each probe point sits near a different edge of the square, and all must be green, proving
    // both side bands were cut off.
    ASSERT_EQ(thumb.size(), QSize(180, 180));
    for (const QPoint point : { QPoint(1, 90), QPoint(90, 1), QPoint(178, 178) }) {
        const QColor color = thumb.pixelColor(point);
        EXPECT_GT(color.green(), 200) << point.x() << "," << point.y();
        EXPECT_LT(color.red(), 60);
        EXPECT_LT(color.blue(), 60);
    }
    // A tall picture is cropped the other way; only the resulting size is checked.
    const QImage tall = ShareView::imageByScalingAndCroppingForSize(QSizeF(180, 180), bands(100, 300));
    EXPECT_EQ(tall.size(), QSize(180, 180));
    // A null image gives a null result and logs the message that linesContaining counts.
    EXPECT_TRUE(ShareView::imageByScalingAndCroppingForSize(QSizeF(180, 180), QImage()).isNull());
    EXPECT_GE(linesContaining(QStringLiteral("could not scale image")), 1);
}

TEST_F(ShareRoadsTest, WithoutWeChatTheInstallAlertOpensTheStorePage)
{
    // With WXApi reporting WeChat absent, the tap shows an alert instead of sending.
    WXApi::shared().setInstalled(false);
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("微信好友")));
    ui::AlertView *alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(),
              QStringLiteral("你的iPhone上还没有安装微信,无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。"));
    // No request may reach WXApi when WeChat is absent.
    EXPECT_FALSE(WXApi::shared().pendingRequest());
    // The alert's download button opens exactly one URL, equal to the store address ShareView
    // exposes.
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("免费下载微信")));
    const QList<QUrl> opened = platform::Application::shared().openedURLs();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), ShareView::weChatStoreAddress());
    EXPECT_TRUE(opened.first().toString().endsWith(QStringLiteral("/cn/app/wei-xin/id414478124?mt=8")));
    // The URL also begins with what the fixture's url returns for an empty string.
    EXPECT_TRUE(opened.first().toString().startsWith(url(QString())));
}

TEST_F(ShareRoadsTest, QQWithATokenSendsAtOnceWithoutOneAfterItsOwnSignIn)
{
    // A second panel with no screen must not react to the answer meant for the panel that shared.
    QPointer<ShareView> bystander = new ShareView(nullptr, navigation());
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QStringLiteral("http://127.0.0.1/a"), QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("QQ分享")));
    // With no token yet the tap sends nothing: the panel marks the share pending and asks QQApp
    // for authorisation with ShareView's fixed list of 50 permissions.
    EXPECT_TRUE(QQApp::shared().sentMessages().isEmpty());
    EXPECT_TRUE(m_panel->isQQSharePending());
    ASSERT_TRUE(QQApp::shared().pendingAuthorisation());
    EXPECT_EQ(sdkCall::getinstance().oauth().requestedPermissions(), ShareView::qqPermissions());
    EXPECT_EQ(ShareView::qqPermissions().size(), 50);

    // A successful sign-in sends the waiting share exactly once; its text is the brief, a space
    // and the link.
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Success));
    ASSERT_EQ(QQApp::shared().sentMessages().size(), 1) << "only the panel that asked sends";
    EXPECT_EQ(QQApp::shared().sentMessages().first().text, QStringLiteral("简介 http://127.0.0.1/a"));

    // With the token the next share goes at once; "QQ空间" takes the same road with a picture.
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QStringLiteral("http://127.0.0.1/a"), bands(400, 200));
    // The token from the sign-in remains, so this tap sends at once; a picture makes a News
    // message whose preview is the 180 × 180 thumbnail.
    ASSERT_TRUE(tapPlatform(QStringLiteral("QQ空间")));
    ASSERT_EQ(QQApp::shared().sentMessages().size(), 2);
    const auto news = QQApp::shared().sentMessages().last();
    EXPECT_EQ(news.kind, platform::vendor::QQApiMessage::Kind::News);
    EXPECT_EQ(news.title, QStringLiteral("标题"));
    EXPECT_EQ(QImage::fromData(news.previewImageData).size(), QSize(180, 180));

    // QQ answers; the notice shows on the sharing panel only.
    ASSERT_TRUE(QQApp::shared().answerMessage(QStringLiteral("0")));
    // Answer code 0 becomes the success notice on m_panel, while the bystander's HUD stays hidden.
    EXPECT_EQ(noticeText(), QStringLiteral("QQ分享成功"));
    EXPECT_FALSE(bystander->shareProgress() && bystander->shareProgress()->isShowing());
    // The fixture does not own the bystander, so it is deleted here.
    delete bystander.data();
}

TEST_F(ShareRoadsTest, QQSendCodesShowTheirErrorAlert)
{
    // Codes 3, 4 and 5 share one message, and -1 gives the general failure text.
    const QList<QPair<int, QString>> cases { { 1, "未安装手Q" },    { 2, "API接口不支持" }, { 3, "发送参数错误" },
                                             { 4, "发送参数错误" }, { 5, "发送参数错误" },  { 6, "App未注册" },
                                             { -1, "发送失败" } };
    for (const auto &[code, message] : cases) {
        SCOPED_TRACE(code);
        // setSendResult makes QQApp return this code for the next send; sendQQMessage is called
        // directly, skipping the platform button.
        QQApp::shared().setSendResult(code);
        makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
        m_panel->sendQQMessage();
        ui::AlertView *alert = lastAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("Error"));
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
        // Dismissing the alert keeps it from being taken as lastAlert in the next case or in the
        // final check.
        ASSERT_TRUE(ui::AlertView::tapButton(0));
    }
    // Code 0 is success and shows no alert.
    QQApp::shared().setSendResult(0);
    m_panel->sendQQMessage();
    EXPECT_FALSE(lastAlert());
}

TEST_F(ShareRoadsTest, MailResultsShowTheirNoticeAndCloseTheComposer)
{
    const QString outbox = platform::vendor::MailComposeViewController::outboxPath();
    struct Case {
        QString button;
        bool blockOutbox;
        QString notice;
    };
    // Cancel, save as draft and send each give their own notice; the fourth case sends with the
    // outbox blocked and expects the failure notice.
    const QList<Case> cases { { "取消", false, "邮件发送取消" },
                              { "存草稿", false, "邮件保存成功" },
                              { "发送", false, "邮件发送成功" },
                              { "发送", true, "邮件发送失败" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        // Clears both a directory and a plain file left by the blocking case at the outbox path.
        QDir(outbox).removeRecursively();
        QFile::remove(outbox);
        if (c.blockOutbox) {
            // A plain file where the outbox directory belongs stops the composer writing its mail,
            // which yields the failure result.
            QFile block(outbox);
            ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        }
        // The brief holds markup and the link an ampersand, so the body check shows both are
        // HTML-escaped: < as &lt; and & as &amp;.
        makePanel(QStringLiteral("标题"), QStringLiteral("<b>简介</b>"), QStringLiteral("http://127.0.0.1/a?x=1&y=2"),
                  bands(40, 20));
        ASSERT_TRUE(tapPlatform(QStringLiteral("邮件分享")));
        // Half a second lets the composer finish presenting.
        advance(0.5);
        auto *composer = qobject_cast<platform::vendor::MailComposeViewController *>(navigation()->presentedViewController());
        ASSERT_TRUE(composer);
        // The subject is the fixed 分享主题, not the share title.
        EXPECT_EQ(composer->subject(), QStringLiteral("分享主题"));
        EXPECT_EQ(composer->messageBody(), QStringLiteral("&lt;b&gt;简介&lt;/b&gt; http://127.0.0.1/a?x=1&amp;y=2"));
        // The picture is attached once, as share.png with a PNG type.
        ASSERT_EQ(composer->attachments().size(), 1);
        EXPECT_EQ(composer->attachments().first().fileName, QStringLiteral("share.png"));
        EXPECT_EQ(composer->attachments().first().mimeType, QStringLiteral("image/png"));
        // Only sending needs a recipient; cancelling and saving a draft do not.
        if (c.button == QStringLiteral("发送"))
            ASSERT_NO_FATAL_FAILURE(typeRecipients(QStringLiteral("friend@example.com")));
        ASSERT_TRUE(tapText(c.button));
        // The notice shows straight after the button, before the composer has gone.
        EXPECT_EQ(noticeText(), c.notice);
        advance(0.6);
        // 0.6 seconds is enough for the composer to be dismissed.
        EXPECT_FALSE(navigation()->presentedViewController());
        advance(2.5);
    }
    // Removes the blocking file; only the 存草稿 case writes to the drafts folder, so exactly one
    // file is expected there.
    QFile::remove(outbox);
    const QStringList sent = QDir(platform::vendor::MailComposeViewController::draftsPath()).entryList(QDir::Files);
    ASSERT_EQ(sent.size(), 1);
    QFile file(platform::vendor::MailComposeViewController::draftsPath() + u'/' + sent.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray mail = file.readAll();
    // The subject header is MIME-encoded as UTF-8 Base64, built here from the same text; the PNG
    // part and the HTML body part must also be present.
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" + QStringLiteral("分享主题").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(mail.contains("Content-Type: image/png; name=\"share.png\""));
    EXPECT_TRUE(mail.contains("Content-Type: text/html; charset=UTF-8"));
}

TEST_F(ShareRoadsTest, MailWithoutAPictureHasNoAttachmentAndNoAccountOpensMailto)
{
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("邮件分享")));
    advance(0.5);
    auto *composer = qobject_cast<platform::vendor::MailComposeViewController *>(navigation()->presentedViewController());
    ASSERT_TRUE(composer);
    // Without a picture nothing is attached.
    EXPECT_TRUE(composer->attachments().isEmpty());
    // Cancelling and waiting removes the composer before the next panel is made.
    composer->cancel();
    advance(2.5);

    // When mail cannot be sent the tap opens a mailto URL instead of presenting a composer, and it
    // is the only URL opened in this test.
    platform::vendor::MailComposeViewController::setCanSendMail(false);
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("邮件分享")));
    EXPECT_FALSE(navigation()->presentedViewController());
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1);
    EXPECT_EQ(platform::Application::shared().openedURLs().first().scheme(), QStringLiteral("mailto"));
}

TEST_F(ShareRoadsTest, SmsResultsShowTheirNoticeAndNoTextingGivesTheAlert)
{
    const QString outbox = platform::vendor::MessageComposeViewController::outboxPath();
    struct Case {
        QString button;
        bool blockOutbox;
        QString notice;
    };
    // Cancel, send, and send with the outbox blocked.
    const QList<Case> cases { { "取消", false, "短信取消发送" }, { "发送", false, "短信发送成功" }, { "发送", true, "短信发送失败" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        QDir(outbox).removeRecursively();
        QFile::remove(outbox);
        if (c.blockOutbox) {
            QFile block(outbox);
            ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        }
        makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QStringLiteral("http://127.0.0.1/a"), QImage());
        ASSERT_TRUE(tapPlatform(QStringLiteral("短信分享")));
        advance(0.5);
        auto *composer = qobject_cast<platform::vendor::MessageComposeViewController *>(navigation()->presentedViewController());
        ASSERT_TRUE(composer);
        // The message body is the brief, a space and the link.
        EXPECT_EQ(composer->body(), QStringLiteral("简介 http://127.0.0.1/a"));
        if (c.button == QStringLiteral("发送"))
            ASSERT_NO_FATAL_FAILURE(typeRecipients(QStringLiteral("13800138000")));
        ASSERT_TRUE(tapText(c.button));
        EXPECT_EQ(noticeText(), c.notice);
        advance(0.6);
        EXPECT_FALSE(navigation()->presentedViewController());
        // Only a successful send leaves a file, one per case since the outbox was emptied first,
        // and it holds the body.
        if (c.notice == QStringLiteral("短信发送成功")) {
            const QStringList files = QDir(outbox).entryList(QDir::Files);
            ASSERT_EQ(files.size(), 1);
            QFile file(outbox + u'/' + files.first());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("简介 http://127.0.0.1/a")));
        }
        advance(2.5);
    }
    QFile::remove(outbox);

    // With texting unavailable the tap shows the 提示信息 alert with a single 确定 button instead of a
    // composer.
    platform::vendor::MessageComposeViewController::setCanSendText(false);
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("短信分享")));
    ui::AlertView *alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("提示信息"));
    EXPECT_EQ(alert->message(), QStringLiteral("该设备不支持短信功能"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
}

// Both composers open with nobody to send to, and "发送" follows the recipient field as the
// person types: it takes no tap (and nothing is written or announced) until every entry is an
// address or a number; what was typed then reaches the outbox.
TEST_F(ShareRoadsTest, ComposersSendOnlyToWellFormedRecipientsThePersonTyped)
{
    const QString outbox = platform::vendor::MailComposeViewController::outboxPath();
    struct Step {
        QString typed;
        bool sendable;
    };
    struct Case {
        QString road;
        QList<Step> steps;
        QByteArray toLine;
        QString notice;
    };
    // Each step appends to the field. The first mail case shows an unfinished second address
    // turning send off until the last step completes it; the second shows a fullwidth semicolon
    // separating addresses, with the To line joining them by a comma and space. The text cases do
    // the same with a fullwidth comma and with a number written with a plus sign, spaces and
    // hyphens.
    const QList<Case> cases {
        { "邮件分享", { { "friend@example.com", true }, { ", nobody", false }, { "@example.org", true } },
          "\r\nTo: friend@example.com, nobody@example.org\r\n", "邮件发送成功" },
        { "邮件分享", { { "friend@example", false }, { ".com；b@example.cn", true } },
          "\r\nTo: friend@example.com, b@example.cn\r\n", "邮件发送成功" },
        { "短信分享", { { "13800138000", true }, { "，12", false }, { "0", true } },
          "To: 13800138000, 120\n", "短信发送成功" },
        { "短信分享", { { "+86 138-0013-8000", true }, { ", 1", false }, { "0086", true } },
          "To: +86 138-0013-8000, 10086\n", "短信发送成功" },
    };
    for (const Case &c : cases) {
        // Labels the case by road and first typed entry.
        SCOPED_TRACE((c.road + c.steps.first().typed).toStdString());
        QDir(outbox).removeRecursively();
        makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QStringLiteral("http://127.0.0.1/a"), QImage());
        ASSERT_TRUE(tapPlatform(c.road));
        advance(0.5);
        ui::ViewController *composer = navigation()->presentedViewController();
        ASSERT_TRUE(composer);
        ASSERT_TRUE(sendButton());
        // A fresh composer has no recipients, so send starts disabled and a tap on it is refused.
        EXPECT_FALSE(sendButton()->isEnabled());
        EXPECT_FALSE(tapText(QStringLiteral("发送")));
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.typed.toStdString());
            ASSERT_NO_FATAL_FAILURE(typeRecipients(step.typed));
            // After each step the button's state must match whether every entry is well formed.
            EXPECT_EQ(sendButton()->isEnabled(), step.sendable);
            if (!step.sendable)
                EXPECT_FALSE(tapText(QStringLiteral("发送")));
        }
        // After drain the refused taps must have left no notice, the composer still presented and
        // the outbox empty.
        drain();
        EXPECT_EQ(noticeText(), QString());
        EXPECT_EQ(navigation()->presentedViewController(), composer);
        EXPECT_TRUE(QDir(outbox).entryList(QDir::Files).isEmpty());

        // Now the tap sends; the file holds the To line built from what was typed, CRLF-framed for
        // mail and newline-ended for texts.
        ASSERT_TRUE(tapText(QStringLiteral("发送")));
        EXPECT_EQ(noticeText(), c.notice);
        const QStringList files = QDir(outbox).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile file(outbox + u'/' + files.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(c.toLine));
        advance(0.6);
        EXPECT_FALSE(navigation()->presentedViewController());
        advance(2.5);
    }
}

TEST_F(ShareRoadsTest, TencentWeiboOnlyHidesThePanel)
{
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QImage());
    // 0xFF adds 腾讯微博; rebuilding marks the panel hidden, so it is shown again and its animation
    // waited out.
    m_panel->setShareModel(0xFF);
    m_panel->configureUI();
    m_panel->showView();
    advance(0.4);
    ASSERT_TRUE(tapPlatform(QStringLiteral("腾讯微博")));
    advance(0.4);
    // The tap only removes the panel: no composer and no alert follow.
    EXPECT_FALSE(m_panel->superview());
    EXPECT_FALSE(navigation()->presentedViewController());
    EXPECT_FALSE(lastAlert());
}

} // namespace

namespace {

// The shown view inside `root` whose text is `text`.
ui::View *textIn(ui::View *root, const QString &text)
{
    // A hidden view hides its whole subtree, so the search stops there without looking at its
    // children.
    if (!root || root->isHidden())
        return nullptr;
    // A view with no text gives an empty optional; a match returns this view before any child is
    // searched.
    if (const std::optional<QString> shown = root->shownText(); shown && *shown == text)
        return root;
    // Depth-first in subview order, so the first match found wins.
    for (ui::View *child : root->subviews()) {
        if (ui::View *found = textIn(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

// Every road as a person meets it in the running program, whose stand-ins of the other apps
// answer on screen: Sina Weibo shows its authorisation page (no Sina Weibo app takes the
// sign-on), WeChat and QQ show their screen with what is shared and their answer comes back
// as the panel's notice, and the text-message composer shows the text it will send.
TEST_F(ShareRoadsTest, InTheProgramEachRoadShowsItsNextStep)
{
    // Other-app screens are put on the window, and the dispatcher is readied for Sina Weibo as
    // well as WeChat.
    platform::vendor::OtherAppStandIns::install(window());
    IncomingURLDispatcher::shared().initSinaWeibo();
    // Web views get a FakeWebPage, so the Sina authorisation page opens without the network; the
    // factory is cleared at the end.
    ui::WebView::setPageFactory([] { return std::make_unique<ui::FakeWebPage>(); });
    const QString link = QStringLiteral("http://127.0.0.1/a");

    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), link, QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("新浪微博")));
    advance(1);
    // The Sina road pushes its own controller onto the navigation stack and shows no other-app
    // screen.
    EXPECT_TRUE(qobject_cast<SinaWeiboViewController *>(navigation()->topViewController()));
    EXPECT_FALSE(platform::vendor::OtherAppStandIns::currentScreen());
    // Pops back without animation and waits, so the next panel is made over the base screen.
    navigation()->popToRootViewController(false);
    advance(1);

    struct Case {
        QString platform;
        QStringList shown;
        QString answer;
        QString notice;
    };
    // shown lists texts that must appear on the other app's screen, answer is the text tapped
    // there, and notice is what the panel then shows; friends show the title as the message title
    // and Moments the brief, as in the request cases.
    const QList<Case> cases {
        { "微信好友", { "微信", "发送给朋友", "标题", "简介\n" + link }, "发送", "微信分享成功" },
        { "微信朋友圈", { "微信", "分享到朋友圈", "简介", "简介\n" + link }, "取消", "微信分享取消" },
        // QQ signs the person in first, then takes the share.
        { "QQ分享", { "QQ", "QQ授权登录" }, "授权并登录", QString() },
        // Without a picture QQ gets the brief and the link as text.
        { QString(), { "QQ", "发送到QQ好友", "简介 " + link }, "发送", "QQ分享成功" },
        { "QQ空间", { "QQ", "发送到QQ好友", "简介 " + link }, "取消", "QQ分享失败" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.platform + c.answer).toStdString());
        // An empty platform keeps the previous panel: after QQ's sign-in the same share goes on to
        // QQ's send screen.
        if (!c.platform.isEmpty()) {
            makePanel(QStringLiteral("标题"), QStringLiteral("简介"), link, QImage());
            ASSERT_TRUE(tapPlatform(c.platform));
        }
        advance(0.4);
        ui::View *app = platform::vendor::OtherAppStandIns::currentScreen();
        ASSERT_TRUE(app);
        // The other app's screen must be among the shown views, not merely created.
        EXPECT_TRUE(shownViews().contains(app));
        for (const QString &text : c.shown)
            EXPECT_TRUE(textIn(app, text)) << text.toStdString();
        ASSERT_TRUE(tap(textIn(app, c.answer)));
        // Tapping the answer closes that screen.
        EXPECT_FALSE(platform::vendor::OtherAppStandIns::currentScreen());
        // The sign-in step has no notice; the others wait briefly for theirs and then wait again
        // before the next case.
        if (!c.notice.isEmpty()) {
            advance(0.1);
            EXPECT_EQ(noticeText(), c.notice);
            advance(2.5);
        }
    }

    // Last, the text-message composer must show the body it will send.
    makePanel(QStringLiteral("标题"), QStringLiteral("简介"), link, QImage());
    ASSERT_TRUE(tapPlatform(QStringLiteral("短信分享")));
    advance(0.5);
    ASSERT_TRUE(qobject_cast<platform::vendor::MessageComposeViewController *>(navigation()->presentedViewController()));
    EXPECT_TRUE(findText(QStringLiteral("简介 ") + link));
    // Clears the factory set at the start.
    ui::WebView::setPageFactory(nullptr);
}
