/*
 * Plays WeChat and QQ on this desktop. install keeps the window and hooks the two SDK objects, so
 * that each pending request is posted to the scheduler and opens a full-window screen in the
 * window's overlay layer. showWeChat and showQQ turn the pending request into a ScreenContent, and
 * showScreen lays it out with a cancel and a confirm button. A tap closes the screen first and
 * then answers the request through the SDK object. At most one screen is open, held in s_screen,
 * and nothing shows until install has given a window.
 */
#include "platform/vendor/OtherAppStandIns.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"
#include "platform/views/SystemColors.h"

#include <QtCore/QPointer>

#include <functional>

namespace platform::vendor {
namespace {

// The two apps' own colours, on their bars and their main buttons.
const QColor kWeChatGreen(0x1a, 0xad, 0x19);
// Fills the QQ screen's bar and its confirm button.
const QColor kQQBlue(0x12, 0xb7, 0xf5);

constexpr double kBarHeight = 64;
constexpr double kMargin = 15;
constexpr double kPictureSide = 60;
constexpr double kButtonHeight = 44;

// Both are QPointers, so each reads as null once its window or screen is destroyed.
QPointer<ui::Window> s_window;
QPointer<ui::View> s_screen;

// What an app's screen shows: its name on the bar, what it was asked, the handed-over content,
// and the two answers.
struct ScreenContent {
    QString app;
    QColor colour;
    QString caption;
    QString title;
    QString text;
    QByteArray picture;
    QString cancelTitle;
    std::function<void()> cancel;
    QString confirmTitle;
    std::function<void()> confirm;
};

// deleteLater rather than delete, because this runs from inside the tap handler of a button on
// that very screen.
void closeScreen()
{
    if (s_screen) {
        s_screen->removeFromSuperview();
        s_screen->deleteLater();
    }
    // Cleared even when the pointer was already null, so currentScreen then reports no screen.
    s_screen.clear();
}

ui::Label *makeLabel(const QRectF &frame, double size, const QColor &colour, int lines)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setNumberOfLines(lines);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

void showScreen(const ScreenContent &content)
{
    // Nothing can show before install has given a window.
    if (!s_window)
        return;
    // Replaces any open screen, so no more than one is ever open.
    closeScreen();
    ui::View *layer = s_window->overlay(QString::fromLatin1(OtherAppStandIns::kOverlay));
    const double width = layer->width();
    auto *screen = new ui::View(layer->bounds());
    screen->setBackgroundColor(Qt::white);
    screen->setUserInteractionEnabled(true);

    auto *bar = new ui::View(QRectF(0, 0, width, kBarHeight));
    bar->setBackgroundColor(content.colour);
    screen->addSubview(bar);
    auto *name = makeLabel(QRectF(0, 20, width, 44), 17, Qt::white, 1);
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(content.app);
    bar->addSubview(name);

    double y = kBarHeight + kMargin;
    auto *caption = makeLabel(QRectF(kMargin, y, width - 2 * kMargin, 24), 17, Qt::black, 1);
    caption->setText(content.caption);
    screen->addSubview(caption);
    y += 24 + kMargin;

    double textLeft = kMargin;
    // Empty or undecodable bytes give a null image; the text then starts at the margin, not 70
    // points further in.
    const QImage picture = QImage::fromData(content.picture);
    if (!picture.isNull()) {
        auto *pictureView = new ui::ImageView(QRectF(kMargin, y, kPictureSide, kPictureSide));
        pictureView->setContentMode(ui::ContentMode::ScaleAspectFill);
        pictureView->setClipsToBounds(true);
        pictureView->setImage(ui::Image(picture));
        screen->addSubview(pictureView);
        textLeft += kPictureSide + 10;
    }
    const double textWidth = width - textLeft - kMargin;
    if (!content.title.isEmpty()) {
        auto *title = makeLabel(QRectF(textLeft, y, textWidth, 0), 16, Qt::black, 2);
        title->setText(content.title);
        // The label is sized to its text at the available width, up to 2 lines, so the text below
        // starts 6 points under the height the title really takes.
        title->setFrame(QRectF(textLeft, y, textWidth, title->sizeThatFits(QSizeF(textWidth, 0)).height()));
        screen->addSubview(title);
        y = title->frame().bottom() + 6;
    }
    auto *text = makeLabel(QRectF(textLeft, y, textWidth, 0), 14, ui::systemColor::gray(), 6);
    text->setText(content.text);
    text->setFrame(QRectF(textLeft, y, textWidth, text->sizeThatFits(QSizeF(textWidth, 0)).height()));
    screen->addSubview(text);
    // The answers sit at the bottom edge, where they are whatever the content.
    y = layer->height() - kMargin - kButtonHeight;
    // Two equal buttons with a margin at each side and between them: a layer 375 wide gives
    // buttons 165 wide at x 15 and 195, and a height of 667 puts their top at 608.
    const double buttonWidth = (width - 3 * kMargin) / 2;
    auto addButton = [&](double x, const QString &title, const QColor &fill, const QColor &ink,
                         const std::function<void()> &answer) {
        auto *button = new ui::Button(QRectF(x, y, buttonWidth, kButtonHeight));
        button->setTitle(title);
        button->setTitleColor(ink);
        button->setBackgroundImage(ui::Image::fromColor(fill));
        button->setCornerRadius(4);
        button->setClipsToBounds(true);
        // The other app goes away before this one hears its answer, as when switching back.
        button->onTouchUpInside = [answer] {
            closeScreen();
            // The answer is held by copy in the closure, since the ScreenContent it came from
            // lives only for this call.
            answer();
        };
        screen->addSubview(button);
    };
    addButton(kMargin, content.cancelTitle, ui::systemColor::barBackground(), Qt::black, content.cancel);
    addButton(2 * kMargin + buttonWidth, content.confirmTitle, content.colour, Qt::white, content.confirm);

    layer->addSubview(screen);
    // Recorded after it is added, so the next closeScreen removes it.
    s_screen = screen;
}

// WeChat takes a share. Its sign-in needs a code from WeChat's own server, which this desktop's
// WeChat cannot issue, so a sign-in request waits unanswered.
void showWeChat()
{
    WXApi &wx = WXApi::shared();
    const std::optional<WXRequest> request = wx.pendingRequest();
    // Only a share opens WeChat; a sign-in request, or no request, leaves the screen closed.
    if (!request || request->kind != WXRequest::Kind::SendMessage)
        return;
    ScreenContent content;
    content.app = QStringLiteral("微信");
    content.colour = kWeChatGreen;
    // The caption follows the scene: the timeline, otherwise a chat.
    content.caption = request->scene == WXRequest::Timeline ? QStringLiteral("分享到朋友圈") : QStringLiteral("发送给朋友");
    if (request->bText) {
        content.text = request->text;
    } else {
        const WXMediaMessage &message = request->message;
        content.title = message.title;
        QStringList lines { message.description };
        // A web page adds its URL as a second line under the description.
        if (message.media == WXMediaMessage::Media::WebPage)
            lines << message.webpageUrl;
        content.text = lines.join(u'\n');
        content.picture = message.thumbData;
    }
    content.cancelTitle = QStringLiteral("取消");
    content.cancel = [] { WXApi::shared().answer(WXResponse::UserCancel); };
    content.confirmTitle = QStringLiteral("发送");
    content.confirm = [] { WXApi::shared().answer(WXResponse::Success); };
    showScreen(content);
}

// QQ first signs the person in when asked, then takes a share.
void showQQ()
{
    QQApp &qq = QQApp::shared();
    ScreenContent content;
    content.app = QStringLiteral("QQ");
    content.colour = kQQBlue;
    // A pending sign-in is shown in preference to a pending share.
    if (qq.pendingAuthorisation()) {
        content.caption = QStringLiteral("QQ授权登录");
        content.text = QStringLiteral("该应用将获得你的QQ昵称和头像");
        content.cancelTitle = QStringLiteral("取消");
        content.cancel = [] { QQApp::shared().answerAuthorisation(QQApp::Answer::Cancel); };
        content.confirmTitle = QStringLiteral("授权并登录");
        content.confirm = [] { QQApp::shared().answerAuthorisation(QQApp::Answer::Success); };
    } else if (const std::optional<QQApiMessage> message = qq.pendingMessage()) {
        content.caption = QStringLiteral("发送到QQ好友");
        if (message->kind == QQApiMessage::Kind::Text) {
            content.text = message->text;
        } else {
            content.title = message->title;
            // Any message that is not text shows its title, description and URL, with its preview
            // picture.
            content.text = QStringList { message->description, message->url }.join(u'\n');
            content.picture = message->previewImageData;
        }
        content.cancelTitle = QStringLiteral("取消");
        content.cancel = [] { QQApp::shared().answerMessage(QStringLiteral("-4")); };
        content.confirmTitle = QStringLiteral("发送");
        content.confirm = [] { QQApp::shared().answerMessage(QStringLiteral("0")); };
    } else {
        // Nothing is pending, so no screen opens.
        return;
    }
    showScreen(content);
}

} // namespace

void OtherAppStandIns::install(ui::Window *window)
{
    // Only a weak pointer is kept; once the window is destroyed, the screens no longer show.
    s_window = window;
    // The other app opens once this one has finished its turn, as an app switch would.
    WXApi::shared().setRequestListener([] { Scheduler::instance().post(showWeChat); });
    QQApp::shared().setPendingListener([] { Scheduler::instance().post(showQQ); });
    // The Weibo app is reported as not installed.
    SinaWeiboApp::shared().setInstalled(false);
    Application::shared().setOpener([](const QUrl &url) {
        // The scheme is compared case-insensitively; the opener reports false for the two Weibo
        // single-sign-on schemes and true for any other URL.
        const QString scheme = url.scheme().toLower();
        return scheme != QLatin1String("sinaweibosso") && scheme != QLatin1String("sinaweibohdsso");
    });
}

ui::View *OtherAppStandIns::currentScreen()
{
    // Null when no screen is open or the screen has been destroyed.
    return s_screen.data();
}

} // namespace platform::vendor
