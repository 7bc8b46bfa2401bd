/*
 * Checks the share bridge sdkCall against QQApp, whose answers each test scripts. It covers
 * sign-in results and user info arriving as notifications, response pictures kept with thumbnails,
 * and content requests shown as a table screen. That screen's rows gather text, pictures and
 * videos and send them back to QQ. The fixture observes the four sdkCall notification names and
 * records each post's name, sender and user info in three parallel lists. It installs a Forwarder
 * as application delegate, so URLs the QQ app opens reach TencentOAuth::HandleOpenURL. Several
 * results arrive on a later turn, so tests call advance or drain before checking, and TearDown
 * resets QQApp and the SDK so no state carries into the next test.
 */
#include "share/PopupTextEditor.h"
#include "share/RequestContentViewController.h"
#include "share/cellInfo.h"
#include "share/sdkCall.h"

#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/overlays/AlertView.h"
#include "platform/storage/Paths.h"
#include "platform/tables/TableViewCell.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/vendor/PhotoLibrary.h"

#include "shell/IncomingURLDispatcher.h"

#include "platform/views/View.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/vendor/TencentApi.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

using platform::vendor::QQApp;

// The bridge as the sign-in screens meet it: the QQ app answers through the incoming-URL road
// (here straight to the SDK's URL handler, as the application delegate hands it on).
class QQBridgeTest : public screentest::ScreenTest {
protected:
    // The SDK is reset before the observers are added, so each test starts from a fresh bridge.
    // Observing all four names lets a test assert exactly which notification was posted and that
    // no other one was.
    void SetUp() override
    {
        ScreenTest::SetUp();
        sdkCall::resetSDK();
        for (const QString &name : { sdkCall::kLoginSuccessed, sdkCall::kLoginFailed, sdkCall::kGetUserInfoResponse,
                                     sdkCall::kTencentApiResp }) {
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification &n) {
                    // The three lists grow in step, so entry i of each belongs to the same post.
                    m_posted << n.name;
                    m_senders << n.sender;
                    m_infos << n.userInfo;
                }));
        }
        // Application is handed only a raw pointer, so the fixture owns the Forwarder for as long
        // as the test runs.
        m_delegate = std::make_unique<Forwarder>();
        platform::Application::shared().setDelegate(m_delegate.get());
    }
    // Undoes SetUp roughly in reverse: observers first, then the window, QQApp's state, the SDK
    // and finally the base fixture.
    void TearDown() override
    {
        m_tokens.clear();
        closeWindow();
        QQApp::shared().resetForTesting();
        sdkCall::resetSDK();
        ScreenTest::TearDown();
    }

    // Application delegate whose only working hook is openURL, which returns whatever
    // TencentOAuth::HandleOpenURL returns for the URL. The lifecycle hooks do nothing and
    // didFinishLaunching always reports success.
    struct Forwarder : platform::ApplicationDelegate {
        bool didFinishLaunching(const QVariantMap &) override { return true; }
        void didBecomeActive() override {}
        void willResignActive() override {}
        void willTerminate() override {}
        bool openURL(const QUrl &url) override { return platform::vendor::TencentOAuth::HandleOpenURL(url); }
    };

    // The QQ app asks for content while a screen is up; the content screen it brings.
    RequestContentViewController *requestFromQQ(const QList<int> &kinds)
    {
        // Taking the instance first makes sure the bridge exists when QQApp delivers the request.
        // The content screen is read after one second of advance and may be null if none came up.
        sdkCall &bridge = sdkCall::getinstance();
        EXPECT_TRUE(QQApp::shared().requestContent(kinds));
        advance(1);
        return bridge.requestViewController();
    }
    void showRoot()
    {
        // Creates the bridge before a StandInScreen named root is shown, so presented screens have
        // a base to sit on.
        sdkCall::getinstance();
        show(new StandInScreen(QStringLiteral("root")));
    }
    // Taps the table row that shows `text`, as a finger on the row would.
    bool tapRow(const QString &text)
    {
        // Walks up from the view holding the text to the first enclosing TableViewCell and taps
        // that cell. Returns false when the text is absent or no cell encloses it.
        for (ui::View *view = findText(text); view; view = view->superview()) {
            if (qobject_cast<ui::TableViewCell *>(view))
                return tap(view);
        }
        return false;
    }
    static ui::ImagePickerController *pickerOver(RequestContentViewController *screen)
    {
        // Null when nothing is presented over the screen's navigation controller or when what is
        // presented is not a picker.
        return qobject_cast<ui::ImagePickerController *>(screen->navigationController()->presentedViewController());
    }
    static QStringList alertTexts()
    {
        // One entry per visible alert, title and message joined by a slash; a title of 提示 and a
        // message of X give "提示/X". This lets a test compare all alerts in one list.
        QStringList texts;
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            texts << alert->title() + QLatin1Char('/') + alert->message();
        return texts;
    }

    std::unique_ptr<Forwarder> m_delegate;
    std::vector<platform::ObserverToken> m_tokens;
    // Names, senders and user-info maps of observed posts, filled only by the observer lambda in
    // SetUp.
    QStringList m_posted;
    QList<const void *> m_senders;
    QList<QVariantMap> m_infos;
};

TEST_F(QQBridgeTest, OneBridgeWithOneAuthorisationObject)
{
    // Repeated getinstance calls must return the same bridge, and that bridge the same
    // TencentOAuth, so the addresses compare equal. The app id is the one the bridge configures.
    sdkCall &first = sdkCall::getinstance();
    platform::vendor::TencentOAuth *oauth = &first.oauth();
    EXPECT_EQ(&sdkCall::getinstance(), &first);
    EXPECT_EQ(&sdkCall::getinstance().oauth(), oauth);
    EXPECT_EQ(oauth->appId(), QStringLiteral("100000001"));
}

TEST_F(QQBridgeTest, SignInResultsArePostedWithTheBridgeAsSender)
{
    // Maps each QQ answer to the single notification it must produce; every answer other than
    // Success maps to kLoginFailed.
    struct Case {
        const char *name;
        QQApp::Answer answer;
        QString posted;
    };
    const std::vector<Case> cases {
        { "success", QQApp::Answer::Success, sdkCall::kLoginSuccessed },
        { "cancel", QQApp::Answer::Cancel, sdkCall::kLoginFailed },
        { "failure", QQApp::Answer::Error, sdkCall::kLoginFailed },
        { "no network", QQApp::Answer::NoNetwork, sdkCall::kLoginFailed },
    };
    sdkCall &bridge = sdkCall::getinstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case sees only its own post.
        m_posted.clear();
        m_senders.clear();
        // Each case starts a new authorisation so the answer that follows has a request to answer.
        // The sender must be the bridge itself, not the OAuth object.
        ASSERT_TRUE(bridge.oauth().authorize({ QStringLiteral("get_user_info") }, false));
        ASSERT_TRUE(QQApp::shared().answerAuthorisation(c.answer, QStringLiteral("qq-token-1"), QStringLiteral("open-1")));
        EXPECT_EQ(m_posted, QStringList { c.posted });
        ASSERT_EQ(m_senders.size(), 1);
        EXPECT_EQ(m_senders[0], &bridge);
    }
    // The token never reaches the console.
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(QStringLiteral("qq-token-1"))) << line.toStdString();
}

TEST_F(QQBridgeTest, UserInformationComesUnderKResponseOnALaterTurn)
{
    sdkCall &bridge = sdkCall::getinstance();
    // Without a sign-in, getUserInfo refuses.
    EXPECT_FALSE(bridge.oauth().getUserInfo());
    bridge.oauth().authorize({ QStringLiteral("get_user_info") }, false);
    QQApp::shared().answerAuthorisation(QQApp::Answer::Success);
    m_posted.clear();
    m_infos.clear();
    // getUserInfo succeeds at once once user info is set, but the response is posted on a later
    // turn. That is why nothing is posted until advance(0).
    QQApp::shared().setUserInfo({ { QStringLiteral("ret"), 0 }, { QStringLiteral("nickname"), QStringLiteral("小Q") } });
    ASSERT_TRUE(bridge.oauth().getUserInfo());
    EXPECT_TRUE(m_posted.isEmpty());
    advance(0);
    ASSERT_EQ(m_posted, QStringList { sdkCall::kGetUserInfoResponse });
    // The response rides in userInfo under kResponse as a TencentApiResponse, carrying the retCode
    // and JSON body QQApp was given.
    const auto response = m_infos[0].value(QStringLiteral("kResponse")).value<platform::vendor::TencentApiResponse>();
    EXPECT_EQ(response.retCode, 0);
    EXPECT_EQ(response.jsonResponse.value(QStringLiteral("nickname")).toString(), QStringLiteral("小Q"));
}

TEST_F(QQBridgeTest, ResponsePicturesAreKeptFullSizeAndSmallUndecodableOnesSkipped)
{
    sdkCall &bridge = sdkCall::getinstance();
    // A 100x50 PNG is encoded in memory so the bridge receives real image bytes.
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bridge.addResponsePicture(png);
    // Undecodable bytes and empty data are both dropped, leaving only the PNG as a photo.
    bridge.addResponsePicture(QByteArray("not a picture"));
    bridge.addResponsePicture(QByteArray());
    ASSERT_EQ(bridge.photos().size(), 1);
    EXPECT_EQ(bridge.photos()[0].size(), QSize(100, 50));
    // The thumbnail keeps the 2:1 aspect: 100x50 becomes 40x20, while the full photo stays 100x50.
    EXPECT_EQ(bridge.thumbPhotos()[0].size(), QSize(40, 20));
}

TEST_F(QQBridgeTest, AContentRequestFromQQShowsOneRowPerMessage)
{
    showRoot();
    // Kinds 0 to 4 produce the five labelled rows; kind 9 still takes a row, so the table has six.
    QPointer<RequestContentViewController> first = requestFromQQ({ 0, 1, 2, 3, 4, 9 });
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->navigationController());
    // The content screen sits in its own navigation controller, which is what gets presented over
    // the test navigation.
    EXPECT_EQ(navigation()->presentedViewController(), first->navigationController());
    EXPECT_EQ(first->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("返回腾讯APP"));
    for (const QString &row : { QStringLiteral("获取一段文字"), QStringLiteral("获取一张图片"), QStringLiteral("获取一段音频"),
                                QStringLiteral("获取一段视频"), QStringLiteral("获取照片或视频") })
        EXPECT_TRUE(findText(row)) << row.toStdString();
    EXPECT_EQ(first->tableView()->numberOfRows(0), 6);

    // A second request replaces the first screen.
    QPointer<RequestContentViewController> second = requestFromQQ({ 2 });
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    // drain lets the replaced screen be destroyed, which nulls the QPointer.
    drain();
    EXPECT_FALSE(first);
    EXPECT_EQ(second->tableView()->numberOfRows(0), 1);
    // The audio row only tells its notice; a row of an unknown kind does nothing.
    ASSERT_TRUE(tapRow(QStringLiteral("获取一段音频")));
    advance(1);
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("提示/音频还未开放，尽情期待") });
    // The audio row presents nothing over the screen; it only shows the alert.
    EXPECT_FALSE(second->presentedViewController());
}

TEST_F(QQBridgeTest, ATextRowIsWrittenInThePopupEditorAndGoesBackToQQ)
{
    showRoot();
    RequestContentViewController *screen = requestFromQQ({ 0 });
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapRow(QStringLiteral("获取一段文字")));
    advance(1);
    // The text row opens the popup editor, with a placeholder and a starting text already filled
    // in.
    PopupTextEditor *editor = screen->textEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textView()->placeholder(), QStringLiteral("输入文本消息"));
    EXPECT_EQ(editor->text(), QStringLiteral("zu在这里写内容"));
    // The limit of 4096 characters holds.
    editor->textView()->setText(QString());
    // Starting from empty: 4090 + 7 = 4097 exceeds 4096 and the insert is refused whole; 4090 + 2
    // = 4092 fits.
    EXPECT_TRUE(editor->textView()->insertText(QString(4090, QLatin1Char('a'))));
    EXPECT_FALSE(editor->textView()->insertText(QStringLiteral("1234567")));
    EXPECT_TRUE(editor->textView()->insertText(QStringLiteral("你好")));
    EXPECT_EQ(editor->text().size(), 4092);
    ASSERT_TRUE(tap(editor->doneButton()));
    advance(1);
    const QString written = QString(4090, QLatin1Char('a')) + QStringLiteral("你好");
    // Done shows the text in an alert titled 文字 and stores it in the first data-source entry.
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("文字/") + written });
    EXPECT_EQ(screen->dataSource().value(0).text, written);
    // The long text makes a tall alert whose button lies off the screen.
    ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    advance(1);

    // Back to QQ: the answer carries the text and the screen goes.
    QPointer<RequestContentViewController> gone(screen);
    // The bar button sends one content answer whose first message carries the written text, then
    // the presented screen is dismissed. drain lets that dismissal finish.
    ASSERT_TRUE(tapText(QStringLiteral("返回腾讯APP")));
    advance(1);
    drain();
    ASSERT_EQ(QQApp::shared().contentAnswers().size(), 1);
    EXPECT_EQ(QQApp::shared().contentAnswers()[0].messages.value(0).text, written);
    EXPECT_FALSE(navigation()->presentedViewController());
}

TEST_F(QQBridgeTest, AnAnswerQQCannotTakeShowsWhyAndTheScreenStays)
{
    // Each case makes the answer to QQ fail in its own way: app not installed, SDK not supported,
    // or any other result code, which shows 未知错误.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text;
    };
    const std::vector<Case> cases {
        { "not installed", [] { QQApp::shared().setInstalled(false); }, QStringLiteral("腾讯APP未安装") },
        { "not supported", [] { QQApp::shared().setApiSupported(false); }, QStringLiteral("腾讯APP不支持SDK") },
        { "another code", [] { QQApp::shared().setAnswerResult(5); }, QStringLiteral("未知错误") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showRoot();
        RequestContentViewController *screen = requestFromQQ({ 0 });
        ASSERT_TRUE(screen);
        // The failure is arranged only after the screen is up, so the request itself still
        // succeeds.
        c.arrange();
        // cancle answers QQ. Here the answer fails, so one alert titled error appears with a
        // single 退出 button, the screen stays presented and QQApp records no answer.
        screen->cancle();
        advance(1);
        EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("error/") + c.text });
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
        EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->buttonTitleAtIndex(0), QStringLiteral("退出"));
        EXPECT_TRUE(navigation()->presentedViewController());
        EXPECT_TRUE(QQApp::shared().contentAnswers().isEmpty());
        ui::AlertView::tapButton(QStringLiteral("退出"));
        // Per-case cleanup; after the reset, QQApp gets its app id back from the bridge's
        // TencentOAuth, ready for the next case.
        closeWindow();
        QQApp::shared().resetForTesting();
        QQApp::shared().setAppId(sdkCall::getinstance().oauth().appId());
    }
}

TEST_F(QQBridgeTest, PickedPicturesAndVideosFillTheirMessages)
{
    // Fills the current photo library with samples, needing at least one, and takes the first
    // asset of the saved-photos album.
    const QString root = platform::vendor::PhotoLibrary::current().root();
    ASSERT_GT(platform::vendor::PhotoLibrary::fillWithSamples(root), 0);
    const auto asset = platform::vendor::PhotoLibrary::current().savedPhotosAlbum()->assets.first();
    showRoot();
    RequestContentViewController *screen = requestFromQQ({ 1, 4 });
    ASSERT_TRUE(screen);

    ASSERT_TRUE(tapRow(QStringLiteral("获取一张图片")));
    advance(1);
    auto *picker = pickerOver(screen);
    ASSERT_TRUE(picker);
    // The picture row opens a picker limited to images, whose view carries tag 0.
    EXPECT_EQ(picker->mediaTypes(), QStringList { ui::ImagePickerController::MediaTypeImage });
    EXPECT_EQ(picker->view()->tag(), 0);
    picker->pickAsset(asset);
    // The picked image's bytes arrive asynchronously, so the test waits until the first entry's
    // imageData is filled.
    ASSERT_TRUE(waitFor([&] { return !screen->dataSource()[0].imageData.isEmpty(); }));
    advance(1);
    EXPECT_FALSE(QImage::fromData(screen->dataSource()[0].imageData).isNull());
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("图片/图片获取成功") });
    // Acknowledging the success alert closes it and the picker with it.
    ui::AlertView::tapButton(QStringLiteral("了解"));
    advance(1);
    drain();
    EXPECT_FALSE(pickerOver(screen));

    // Picture or video: the member chooses, and a video gives its address.
    ASSERT_TRUE(tapRow(QStringLiteral("获取照片或视频")));
    advance(1);
    // The combined row first asks for the type through a two-way alert; choosing 视频 opens a picker
    // limited to movies.
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("选择类型/请选择要上传的类型") });
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("视频")));
    advance(1);
    picker = pickerOver(screen);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->mediaTypes(), QStringList { ui::ImagePickerController::MediaTypeMovie });
    ui::ImagePickerMediaInfo movie;
    movie.mediaType = ui::ImagePickerController::MediaTypeMovie;
    movie.referenceURL = QUrl(QStringLiteral("assets-library://asset/asset.mp4?id=7"));
    // A picked movie stores its reference URL as the second entry's videoUrl, leaves imageData
    // empty and shows the URL in an alert.
    picker->finishPicking(movie);
    advance(1);
    EXPECT_EQ(screen->dataSource()[1].videoUrl, QStringLiteral("assets-library://asset/asset.mp4?id=7"));
    EXPECT_TRUE(screen->dataSource()[1].imageData.isEmpty());
    EXPECT_EQ(alertTexts(), QStringList { QStringLiteral("视频URL/assets-library://asset/asset.mp4?id=7") });
}

TEST_F(QQBridgeTest, AResponseFromQQKeepsItsPicturesAndIsPostedOnALaterTurn)
{
    sdkCall &bridge = sdkCall::getinstance();
    // The response holds a 50x100 PNG as an image message, a copy with junk bytes, and a message
    // of default kind with valid bytes.
    QImage image(50, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    platform::vendor::QQContentResponse response;
    response.seq = 3;
    platform::vendor::QQContentMessage picture;
    picture.kind = platform::vendor::QQContentMessage::Image;
    picture.imageData = png;
    platform::vendor::QQContentMessage broken = picture;
    broken.imageData = "junk";
    platform::vendor::QQContentMessage text;
    text.imageData = png;
    response.messages = { picture, broken, text };

    EXPECT_TRUE(QQApp::shared().respond(response));
    // Only the decodable image-kind message becomes a photo.
    EXPECT_EQ(bridge.numberOfPhotos(), 1);
    // As the expected sizes show, a first argument of 0 gives the thumbnail (20x40 from 50x100)
    // and 1 the full picture. A first argument of 2, or index 1 past the only photo, gives a null
    // image.
    EXPECT_EQ(bridge.photo(0, 0).size(), QSize(20, 40));
    EXPECT_EQ(bridge.photo(1, 0).size(), QSize(50, 100));
    EXPECT_TRUE(bridge.photo(2, 0).isNull());
    EXPECT_TRUE(bridge.photo(1, 1).isNull());
    EXPECT_EQ(bridge.photoSourceType(0), 1);
    // The response notification comes on a later turn, carrying the response under kTencentRespObj
    // with its seq of 3.
    EXPECT_TRUE(m_posted.isEmpty());
    advance(0);
    ASSERT_EQ(m_posted, QStringList { sdkCall::kTencentApiResp });
    EXPECT_EQ(m_senders[0], &bridge);
    EXPECT_EQ(m_infos[0].value(QStringLiteral("kTencentRespObj")).value<platform::vendor::QQContentResponse>().seq, 3);
    // A response without content is not taken.
    EXPECT_FALSE(QQApp::shared().respond(std::nullopt));
}

TEST_F(QQBridgeTest, CellInfoCarriesItsFiveFields)
{
    int runs = 0;
    StandInScreen screen(QStringLiteral("target"));
    // info takes title, target, action, view controller and optional userInfo; sel runs the given
    // action.
    auto row = cellInfo::info(QStringLiteral("标题"), &screen, [&] { ++runs; }, &screen, QVariant(7));
    EXPECT_EQ(row->title, QStringLiteral("标题"));
    EXPECT_EQ(row->target.data(), &screen);
    EXPECT_EQ(row->viewController.data(), &screen);
    EXPECT_EQ(row->userInfo.toInt(), 7);
    row->sel();
    EXPECT_EQ(runs, 1);
    // Without a userInfo argument the field is an invalid QVariant.
    EXPECT_FALSE(cellInfo::info(QStringLiteral("x"), nullptr, {}, nullptr)->userInfo.isValid());
}

TEST_F(QQBridgeTest, MorePermissionsAreAskedForOnceAndASecondSignInFollows)
{
    sdkCall &bridge = sdkCall::getinstance();
    ASSERT_TRUE(bridge.oauth().authorize({ QStringLiteral("get_user_info") }, false));
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Success));
    m_posted.clear();
    // The bridge asks for the missing permission itself.
    EXPECT_TRUE(QQApp::shared().askIncrementalAuthorisation({ QStringLiteral("add_share"), QStringLiteral("get_user_info") }));
    EXPECT_EQ(bridge.oauth().requestedPermissions(), (QStringList { "get_user_info", "add_share" }));
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Success));
    EXPECT_EQ(m_posted, QStringList { sdkCall::kLoginSuccessed });
    // An expired token: the SDK authorises again, with the same permissions.
    m_posted.clear();
    // The re-authorisation answered with NoNetwork is reported as kLoginFailed like any failed
    // sign-in.
    EXPECT_TRUE(QQApp::shared().askReauthorisation());
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::NoNetwork));
    EXPECT_EQ(m_posted, QStringList { sdkCall::kLoginFailed });
}

} // namespace
