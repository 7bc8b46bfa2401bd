// The H5 script interface of BVWebView on a fake page against the sample server's
// authorisation endpoint: checks and their records, result codes, the methods and what hostile
// messages get.
#include "content/BVWebView.h"
#include "content/H5Authorization.h"

#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"
#include "core/store/DataManage.h"
#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"

#include "platform/device/Pasteboard.h"
#include "platform/device/Reachability.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/FakeWebPage.h"

#include "support/PackageFiles.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

// The member token that signIn stores and getUserInfo must hand back; logLinesWithToken counts log
// lines holding it, so tests can show it reaches the page but never the log.
const QString kToken = QStringLiteral("tok-5f3a9c-secret");

// A screen that is both the web view's controller and its bridge controller delegate. It notes the
// name of each screen request in arrival order, so a test can compare the whole sequence at once.
// None of its overrides answers the page.
class Host : public QBCommonViewController, public BridgeControllerDelegate {
public:
    // Names appended in the order the requests arrive.
    QStringList calls;
    void enableNavBar(const QJsonObject &) override { calls << "enableNavBar"; }
    void setNavTitle(const QJsonObject &) override { calls << "setNavTitle"; }
    void enableNavMenu(const QJsonObject &) override { calls << "enableNavMenu"; }
    void exit(const QJsonObject &) override { calls << "exit"; }
};

// Registered under "LoginViewController" in registerScreens, so a loadUrl asking for sign-in
// pushes this empty screen and the test can recognise it by dynamic_cast.
class SignInStandIn : public QBCommonViewController {
};

class BVWebViewTest : public screentest::ScreenTest {
protected:
    // The page factory goes in before the BVWebView is built, so the page the web view makes is a
    // FakeWebPage and m_page points at it. The app delegate is set so getLocation reads its place
    // from m_app. The pasteboard is cleared so a copy from an earlier test cannot leak into a
    // paste.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The factory hands ownership of the page to its caller; m_page keeps only a raw pointer,
        // good while that page lives.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_page = page.get();
            return page;
        });
        platform::Application::shared().setDelegate(&m_app);
        platform::Pasteboard::generalPasteboard().clear();
        m_host = show(new Host);
        m_web = new BVWebView(QRectF(0, 64, 375, 603));
        // Host takes the screen requests; ShareWithoutAController drops the controller to get
        // share's own refusal.
        m_web->setBridgeControllerDelegate(m_host);
        m_web->setController(m_host);
        m_host->view()->addSubview(m_web);
        // The bridge is registered once the web view sits in the host's view; the last test finds
        // webviewBridge in the page's bridge library.
        m_web->registerBridge(nullptr);
    }
    // Undoes SetUp in reverse, closing the window first while the delegate and page factory the
    // screens used are still set.
    void TearDown() override
    {
        closeWindow();
        platform::Application::shared().setDelegate(nullptr);
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("LoginViewController"), [] { return new SignInStandIn; });
    }

    // The page at `path` of the sample server has loaded and said hello to the bridge.
    void openPage(const QString &address)
    {
        // Runs the steps in the order a load would: navigation, load finished, then the document
        // opened, so the bridge sees a ready page before any message is posted.
        m_page->navigate(address);
        m_page->finishLoad();
        m_page->openDocument();
    }
    // The activity page is the default. Its server record lists the methods most tests call, while
    // the survey page's record leaves getUserInfo out.
    void openServerPage(const QString &path = QStringLiteral("/h5/activity.html")) { openPage(url(path)); }

    // Posts a message; returns its answer id.
    int postRaw(const QJsonValue &message)
    {
        // Ids count up from 1 in each test, so no answer carries 0, the callback that pushed
        // events use.
        const int id = ++m_nextCallback;
        m_page->callHandler(QStringLiteral("webviewBridge"), message, id);
        return id;
    }
    // Builds {"api":{"method","debug"},"params"}; debug true is what makes an expire_in 0 record
    // check on every call.
    int post(const QString &method, const QJsonValue &params = QJsonValue(), bool debug = false)
    {
        QJsonObject message { { "api", QJsonObject { { "method", method }, { "debug", debug } } } };
        if (!params.isUndefined())
            message.insert(QStringLiteral("params"), params);
        return postRaw(message);
    }
    // The answer to the call, parsed, once it came (a null value when none came).
    std::optional<QJsonObject> answerTo(int id, bool wait = true)
    {
        // Scans every bridge message for the one whose callback is id and parses its "data" text;
        // data that is not a JSON object parses to an empty object.
        auto find = [&]() -> std::optional<QJsonObject> {
            for (const QJsonObject &message : m_page->bridgeMessages()) {
                if (message.value("callback").toInt() == id)
                    return QJsonDocument::fromJson(message.value("data").toString().toUtf8()).object();
            }
            return std::nullopt;
        };
        // Waiting polls up to 5000 for the answer. Without waiting, pending work is drained only
        // once, which is how tests show that no answer was sent.
        if (wait)
            waitFor([&] { return find().has_value(); }, 5000);
        else
            drain();
        return find();
    }
    QJsonObject call(const QString &method, const QJsonValue &params = QJsonValue(), bool debug = false)
    {
        // A missing answer becomes {"none":true} rather than an empty optional.
        // value("code").toInt() reads a missing code as 0, so tests that must tell the two apart
        // read with toInt(-1).
        return answerTo(post(method, params, debug)).value_or(QJsonObject { { "none", true } });
    }
    // Counts the /checkjssdkurl requests in the server's log, so the count drops back to 0 after
    // clearLog.
    int checks() const { return int(m_server->requests(QStringLiteral("/checkjssdkurl")).size()); }
    // The check answers this record for every page.
    void answerChecks(const QJsonObject &data)
    {
        m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/checkjssdkurl"),
                           [data](server::ServerRequest &, server::ServerState &) { return server::ok(data); });
    }
    // For example, record(7200, {"test","getNetwork"}) gives expire_in 7200 and that apilist;
    // stored rows also carry a validtime in seconds.
    static QJsonObject record(int expireIn, const QStringList &methods)
    {
        return { { "expire_in", expireIn }, { "apilist", QJsonArray::fromStringList(methods) } };
    }
    // Writes the defaults getUserInfo reads and marks the session signed in. Without withAvatar no
    // header_url is set, so avatarUrl comes back empty.
    void signIn(bool withAvatar = false)
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("userTokenKey"), kToken);
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("3021"));
        defaults.setValue(QStringLiteral("name"), QStringLiteral("林小满"));
        if (withAvatar)
            defaults.setValue(QStringLiteral("header_url"), QStringLiteral("http://127.0.0.1/a.png"));
        MemberSession::shared().setHasLogined(true);
    }
    // Counts the captured lines in m_lines that contain kToken anywhere.
    int logLinesWithToken() const
    {
        int count = 0;
        for (const QString &line : m_lines)
            count += line.contains(kToken) ? 1 : 0;
        return count;
    }

    // Its location fields are what getLocation answers from.
    AppDelegate m_app;
    ui::FakeWebPage *m_page { nullptr };
    Host *m_host { nullptr };
    BVWebView *m_web { nullptr };
    // The last callback id handed out; postRaw raises it before each use.
    int m_nextCallback { 0 };
};

TEST_F(BVWebViewTest, FirstCallChecksOnceAndTheRecordHoldsThroughItsLastSecond)
{
    // There is no answerChecks call here, so the sample server's own check route answers with this
    // page's record.
    openServerPage();
    const QJsonObject first = call("test");
    EXPECT_EQ(first.value("code").toInt(), 0);
    EXPECT_EQ(first.value("msg").toString(), "success");
    EXPECT_EQ(first.value("data").toString(), "{\"msg\":\"This is Test Data\"}");
    ASSERT_EQ(checks(), 1);
    // The check carries the page address URL-encoded in its url parameter.
    const QString target = m_server->requests(QStringLiteral("/checkjssdkurl")).first().target;
    EXPECT_TRUE(target.contains(QStringLiteral("url=http%3A%2F%2F127.0.0.1"))) << target.toStdString();

    // Served from the record saved by the first call, so no new check is made.
    EXPECT_EQ(call("getNetwork").value("code").toInt(), 0);
    EXPECT_EQ(checks(), 1) << "within expire_in no request";
    // The record holds through validtime + expire_in inclusive. With expire_in 7200, a call 7200
    // seconds after the check is served from it, and one at 7201 checks again.
    advance(7200);
    EXPECT_EQ(call("test").value("code").toInt(), 0);
    EXPECT_EQ(checks(), 1) << "the record holds during second validtime + expire_in";
    advance(1);
    EXPECT_EQ(call("test").value("code").toInt(), 0);
    EXPECT_EQ(checks(), 2);
}

// Calls the page posts before the first check answers each wait for a check of their own, and
// each is answered.
TEST_F(BVWebViewTest, CallsPostedBeforeTheCheckAnswersAreEachAnswered)
{
    // The 0.2 delay keeps the first check unanswered while all three calls are posted. The three
    // checks at the end show that no call waited on another's check.
    answerChecks(record(7200, { "test", "getNetwork" }));
    m_server->setDelay(QStringLiteral("/checkjssdkurl"), 0.2);
    openServerPage();
    const int first = post("test");
    const int second = post("getNetwork");
    const int third = post("test");
    // Each answerTo polls until its own id appears, so the order of waiting does not matter.
    const std::optional<QJsonObject> answers[] { answerTo(first), answerTo(second), answerTo(third) };
    for (const std::optional<QJsonObject> &answer : answers) {
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->value("code").toInt(), 0);
    }
    EXPECT_EQ(checks(), 3);
}

TEST_F(BVWebViewTest, ARecordKeptInMemoryFollowsTheReplyCache)
{
    struct Case {
        const char *name;
        // change gets the check address of the current page, the key of its row in the reply
        // cache.
        std::function<void(const QString &checkAddress)> change;
        int checksAfter;
        int code;
    };
    // checksAfter is how many checks the call after the change makes, and code is what that call
    // answers. Rewriting the row with only "test" and a fresh validtime turns getNetwork into 12
    // with no check, while a row for another address leaves this one in force.
    const QList<Case> cases {
        { "the cache cleared as the settings screen clears it",
          [](const QString &) {
              // Dropping the table and creating it again empties every row, including this page's
              // record.
              DataManage::shareDataManage().deleteTable(DataManage::kReplyCacheTable);
              DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
          },
          1, 0 },
        { "the record removed",
          [](const QString &address) { DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, address); },
          1, 0 },
        { "the record rewritten without the method",
          [](const QString &address) {
              DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, address,
                                                       QJsonObject { { "expire_in", 7200 }, { "apilist", QJsonArray { "test" } },
                                                                     { "validtime", double(platform::Scheduler::instance().currentDateTime().toSecsSinceEpoch()) } });
          },
          0, 12 },
        { "another row of the cache written",
          [](const QString &) {
              DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, QStringLiteral("http://127.0.0.1/other"),
                                                       QJsonObject { { "a", 1 } });
          },
          0, 0 },
    };
    openServerPage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->clearLog();
        // Each case starts with this page's row removed, so the first getNetwork checks and the
        // second must be served from the record.
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, m_web->currentCheckAddress());
        ASSERT_EQ(call("getNetwork").value("code").toInt(-1), 0);
        ASSERT_EQ(call("getNetwork").value("code").toInt(-1), 0);
        ASSERT_EQ(checks(), 1) << "the second call is answered from the record";
        c.change(m_web->currentCheckAddress());
        EXPECT_EQ(call("getNetwork").value("code").toInt(-1), c.code);
        EXPECT_EQ(checks(), 1 + c.checksAfter);
    }
}

TEST_F(BVWebViewTest, DebugWithExpiryZeroChecksEveryCall)
{
    // With expire_in 0, a record is valid only in the second of its validtime.
    answerChecks(record(0, { "test" }));
    openServerPage();
    // debug true makes each call check again, even inside that second.
    EXPECT_EQ(call("test", QJsonValue(), true).value("code").toInt(), 0);
    EXPECT_EQ(call("test", QJsonValue(), true).value("code").toInt(), 0);
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(call("test").value("code").toInt(), 0);
    EXPECT_EQ(checks(), 2) << "without debug the record serves in its own second";
    // One second on, validtime + 0 has passed, so the next plain call checks.
    advance(1);
    EXPECT_EQ(call("test").value("code").toInt(), 0);
    EXPECT_EQ(checks(), 3);
}

TEST_F(BVWebViewTest, ResultCodes)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> arrange;
        QString method;
        QJsonValue params;
        bool debug;
        int code;
        QString msg;
    };
    // The route reads the shared reply on each request, so every case sets its own reply without
    // adding routes.
    auto reply = std::make_shared<testsupport::SharedValue<std::function<server::ServerReply()>>>();
    m_server->addRoute("GET", "/checkjssdkurl", [reply](server::ServerRequest &, server::ServerState &) {
        return reply->get()();
    });
    // data and raw make reply factories: a server::ok record, or a raw JSON body such as "null" or
    // "[1,2]".
    auto data = [](const QJsonObject &record) { return [record] { return server::ok(record); }; };
    auto raw = [](const char *body) { return [body] { return server::ServerReply::raw(body, "application/json"); }; };
    // The fallback record lists every method the parameter cases call, so those calls get past
    // authorisation to their parameter checks.
    const auto all = data(record(60, { "test", "loadUrl", "alert", "previewPic", "toast", "share" }));
    // Code 10 covers a check that failed or gave no object, 11 a refusal, 12 a method the record
    // does not list, 13 a listed name with no method behind it, and 14 bad parameters.
    const QList<Case> cases {
        { "transport failure", [](server::SampleServer &s) { s.setFailureStatus("/checkjssdkurl", 500); }, "test", QJsonValue(), false, 10, "数据异常" },
        { "dropped connection", [](server::SampleServer &s) { s.setDropConnection("/checkjssdkurl"); }, "test", QJsonValue(), false, 10, "数据异常" },
        { "null reply", {}, "test", QJsonValue(), false, 10, "数据异常" },
        { "reply not an object", {}, "test", QJsonValue(), false, 10, "数据异常" },
        { "malformed reply", [](server::SampleServer &s) { s.setMalformedBody("/checkjssdkurl"); }, "test", QJsonValue(), false, 10, "数据异常" },
        { "refused", [](server::SampleServer &s) { s.setErrorReply("/checkjssdkurl", 5, "no"); }, "test", QJsonValue(), false, 11, "URL校验失败" },
        { "not listed", {}, "test", QJsonValue(), true, 12, "数据异常" },
        { "listed without a method", {}, "openCamera", QJsonValue(), false, 13, "数据异常" },
        { "loadUrl without params", {}, "loadUrl", QJsonValue(), false, 14, "参数错误" },
        { "loadUrl with a number", {}, "loadUrl", QJsonObject { { "url", 7 } }, false, 14, "参数错误" },
        { "alert with null params", {}, "alert", QJsonValue(QJsonValue::Null), false, 14, "参数错误" },
        { "previewPic without pictures", {}, "previewPic", QJsonObject { { "pics", QJsonArray() } }, false, 14, "参数错误" },
        { "previewPic with an object for pics", {}, "previewPic", QJsonObject { { "pics", QJsonObject() } }, false, 14, "参数错误" },
        { "toast without params", {}, "toast", QJsonValue(), false, 14, "参数错误" },
        { "share without params", {}, "share", QJsonValue(), false, 14, "参数错误" },
    };
    // Cases missing from this map get all.
    const QMap<QString, std::function<server::ServerReply()>> replies {
        { "null reply", raw("null") },
        { "reply not an object", raw("[1,2]") },
        { "not listed", data(record(60, { "getNetwork" })) },
        { "listed without a method", data(record(60, { "openCamera" })) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switches left by the previous case are turned off, and the activity page's stored record
        // is removed so that this case's own reply decides the answer.
        m_server->resetSwitches();
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, H5Authorization::checkAddress(
            H5Authorization::endpoint(), QUrl(url(QStringLiteral("/h5/activity.html")))));
        reply->set(replies.value(QString::fromUtf8(c.name), all));
        if (c.arrange)
            c.arrange(*m_server);
        openServerPage();
        const QJsonObject answer = call(c.method, c.params, c.debug);
        EXPECT_EQ(answer.value("code").toInt(-1), c.code);
        EXPECT_EQ(answer.value("msg").toString(), c.msg);
    }
}

TEST_F(BVWebViewTest, ARefusedRecordIsStoredAndARenewedOneShowsItsNewList)
{
    // The check refuses with error code 5, so checkJsApi answers 11.
    m_server->setErrorReply("/checkjssdkurl", 5, "refused");
    openServerPage();
    EXPECT_EQ(call("checkJsApi").value("code").toInt(), 11);
    // A refusal is stored too, as a record with expire_in 0 and an empty apilist.
    const QJsonObject refused = H5Authorization::storedRecord(m_web->currentCheckAddress());
    EXPECT_EQ(refused.value("expire_in").toInt(-1), 0);
    EXPECT_TRUE(refused.value("apilist").toArray().isEmpty());
    EXPECT_EQ(call("checkJsApi").value("code").toInt(), 12) << "a call in the same second meets the empty list";
    m_server->clearSwitches("/checkjssdkurl");
    // With the switches off and one second passed, the refused record has lapsed. checkJsApi
    // checks again and answers with the server's full record, whose apilist holds 19 methods.
    advance(1);
    const QJsonObject renewed = call("checkJsApi");
    EXPECT_EQ(renewed.value("code").toInt(), 0);
    EXPECT_EQ(renewed.value("data").toObject().value("version").toString(), "1.0");
    EXPECT_EQ(renewed.value("data").toObject().value("apilist").toArray().size(), 19);
}

TEST_F(BVWebViewTest, ShareWithoutAControllerSaysSo)
{
    // With no controller, share answers 14 with its own message rather than the generic parameter
    // error.
    m_web->setController(nullptr);
    openServerPage();
    const QJsonObject answer = call("share", QJsonObject { { "title", "t" } });
    EXPECT_EQ(answer.value("code").toInt(), 14);
    EXPECT_EQ(answer.value("msg").toString(), "当前界面无法调用分享的功能");
}

TEST_F(BVWebViewTest, HostileMessagesAreAnsweredAsParameterErrorsWithoutACheck)
{
    openServerPage();
    // A number, plain text, an array, null, an api that is not an object, a method that is not a
    // string, a message with no api, and two of 2 * 1024 * 1024 characters: one is the whole
    // message, the other its params.
    const QList<QJsonValue> messages {
        QJsonValue(42), QJsonValue("not json"), QJsonValue(QJsonArray { 1, 2 }), QJsonValue(QJsonValue::Null),
        QJsonObject { { "api", "test" } }, QJsonObject { { "api", QJsonObject { { "method", 5 } } } },
        QJsonObject { { "params", QJsonObject() } },
        QJsonValue(QString(2 * 1024 * 1024, u'x')),
        QJsonObject { { "api", QJsonObject { { "method", "test" } } }, { "params", QString(2 * 1024 * 1024, u'y') } },
    };
    for (const QJsonValue &message : messages) {
        const std::optional<QJsonObject> answer = answerTo(postRaw(message));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->value("code").toInt(), 14);
        EXPECT_EQ(answer->value("msg").toString(), "参数错误");
    }
    // None of them reached a check: each fails before authorisation.
    EXPECT_EQ(checks(), 0);
    // A message in JSON text is read as the object it holds.
    EXPECT_EQ(answerTo(postRaw(QJsonValue(QStringLiteral("{\"api\":{\"method\":\"test\"}}"))))->value("code").toInt(), 0);
}

TEST_F(BVWebViewTest, PagesThatAreNotWebPagesGetNothing)
{
    // A package page, a data URL and about:blank are not http pages, so the bridge neither answers
    // nor checks.
    for (const QString &address : { QStringLiteral("bvpkg://package/Html/newspage.html"), QStringLiteral("data:text/html,x"),
                                    QStringLiteral("about:blank") }) {
        SCOPED_TRACE(address.toStdString());
        openPage(address);
        EXPECT_FALSE(answerTo(post(QStringLiteral("test")), false).has_value());
    }
    EXPECT_EQ(checks(), 0);
}

TEST_F(BVWebViewTest, WithoutAnEndpointEveryCheckAnswersTen)
{
    // The system JSON loses api.jssdkApi, and the caches are cleared so BVConfig reads the edited
    // file.
    ASSERT_TRUE(testsupport::editSystemJson(m_package, [](QJsonObject &root) {
        QJsonObject api = root.value("api").toObject();
        api.remove("jssdkApi");
        root.insert("api", api);
    }));
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();
    openServerPage();
    // With no endpoint to ask, the call answers 10 without sending any request.
    EXPECT_EQ(call("test").value("code").toInt(), 10);
    EXPECT_EQ(checks(), 0);
}

TEST_F(BVWebViewTest, ToastShowsForItsHeldDuration)
{
    openServerPage();
    // Each pair is a duration sent and the seconds the toast stays. 10 is held to 4, -1 and null
    // give 2, the text "3" gives 3, and 1e300 gives 4.
    const QList<std::pair<QJsonValue, double>> cases {
        { 10, 4 }, { -1, 2 }, { QJsonValue(), 2 }, { "3", 3 }, { 1e300, 4 },
    };
    for (const auto &[duration, seconds] : cases) {
        // QJsonDocument holds only an object or an array, so the value is wrapped in an array to
        // print it.
        SCOPED_TRACE(QJsonDocument(QJsonArray { duration }).toJson().toStdString());
        QJsonObject params { { "msg", "已收到" } };
        if (!duration.isUndefined())
            params.insert("duration", duration);
        // A toast sends no answer to the page.
        EXPECT_FALSE(answerTo(post("toast", params), false).has_value());
        // QPointer reads null once the panel is deleted, so the checks below hold whether the
        // panel was removed or destroyed.
        QPointer<ui::View> panel = m_web->toastPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(qobject_cast<ui::HUD *>(panel.data())->labelText(), "已收到");
        // The toast is still shown 0.1 seconds before its time and gone 0.5 seconds after it.
        advance(seconds - 0.1);
        EXPECT_TRUE(panel && panel->superview()) << "still shown";
        advance(0.6);
        EXPECT_TRUE(!panel || !panel->superview()) << "gone";
    }
    // With a duration of 0, the panel is off by the next tick.
    post("toast", QJsonObject { { "msg", "x" }, { "duration", 0 } });
    drain();
    QPointer<ui::View> panel = m_web->toastPanel();
    advance(0);
    EXPECT_TRUE(!panel || !panel->superview());
}

TEST_F(BVWebViewTest, PreviewPicHoldsTheIndexToThePictures)
{
    QList<int> shown;
    // Stands in for the full-image viewer and notes the index it receives; each call must pass all
    // three pictures.
    ShellServices::shared().showFullImage = [&](ui::View *, const QStringList &urls, int index, const QColor &) {
        EXPECT_EQ(urls.size(), 3);
        shown << index;
        return nullptr;
    };
    openServerPage();
    const QJsonArray pics { "http://127.0.0.1/1.jpg", "http://127.0.0.1/2.jpg", "http://127.0.0.1/3.jpg" };
    // 7 is held to the last picture, 2, and -3 to 0; 1 stays; null and "x" fall back to 0.
    for (const QJsonValue &index : { QJsonValue(7), QJsonValue(-3), QJsonValue(1), QJsonValue(), QJsonValue("x") }) {
        QJsonObject params { { "pics", pics } };
        if (!index.isUndefined())
            params.insert("index", index);
        EXPECT_FALSE(answerTo(post("previewPic", params), false).has_value());
    }
    EXPECT_EQ(shown, (QList<int> { 2, 0, 1, 0, 0 }));
}

TEST_F(BVWebViewTest, CopyAndPaste)
{
    openServerPage();
    // The pasteboard was cleared in SetUp, so paste answers 0 with no pasteData key.
    const QJsonObject empty = call("paste");
    EXPECT_EQ(empty.value("code").toInt(), 0);
    EXPECT_FALSE(empty.contains("pasteData"));
    // Copying a number answers 0 but leaves the pasteboard as it was.
    EXPECT_EQ(call("copy", QJsonObject { { "copyData", 12 } }).value("code").toInt(), 0);
    EXPECT_FALSE(call("paste").contains("pasteData")) << "a number is not copied";
    EXPECT_EQ(call("copy", QJsonObject { { "copyData", "冬季活动" } }).value("code").toInt(), 0);
    EXPECT_EQ(call("paste").value("pasteData").toString(), "冬季活动");
}

TEST_F(BVWebViewTest, GetUserInfoGivesTheMemberOnlyWhenSignedIn)
{
    openServerPage();
    const QJsonObject out = call("getUserInfo");
    // Signed out, getUserInfo answers code 3.
    EXPECT_EQ(out.value("code").toInt(), 3);
    EXPECT_EQ(out.value("msg").toString(), "用户未登录");
    signIn();
    // Signed in, the answer is the member's data with no code field. brimvaleUid ends with "_" and
    // the member id, and telephone and avatarUrl are empty strings.
    const QJsonObject in = call("getUserInfo");
    EXPECT_EQ(in.value("accessToken").toString(), kToken);
    EXPECT_EQ(in.value("userId").toString(), "3021");
    EXPECT_TRUE(in.value("brimvaleUid").toString().startsWith("brimvaleUid"));
    EXPECT_TRUE(in.value("brimvaleUid").toString().endsWith("_3021"));
    EXPECT_EQ(in.value("userName").toString(), "林小满");
    EXPECT_EQ(in.value("telephone").toString(), "");
    EXPECT_EQ(in.value("avatarUrl").toString(), "");
    EXPECT_FALSE(in.contains("code"));
    // The token went to the page but into no log line.
    EXPECT_EQ(logLinesWithToken(), 0);
}

TEST_F(BVWebViewTest, NoTokenToAPageWhoseRecordLacksItOrWasRefused)
{
    signIn();
    // The survey page's record does not list getUserInfo.
    openServerPage(QStringLiteral("/h5/survey/city-2026.html"));
    // Refused with 12 although the member is signed in.
    EXPECT_EQ(call("getUserInfo").value("code").toInt(), 12);
    // An expired record that the renewed check refuses.
    openServerPage();
    EXPECT_EQ(call("getUserInfo").value("accessToken").toString(), kToken);
    // 7201 seconds passes the record's expire_in of 7200, so the next call checks and meets the
    // refusal.
    advance(7201);
    m_server->setErrorReply("/checkjssdkurl", 5, "refused");
    const QJsonObject refused = call("getUserInfo");
    EXPECT_EQ(refused.value("code").toInt(), 11);
    EXPECT_FALSE(refused.contains("accessToken"));
    // The login-state data of that page keeps the keys with empty values.
    const QJsonObject state = m_web->loginStateData();
    // toString("missing") tells a missing key from an empty one: the keys stay, and only their
    // values are emptied.
    EXPECT_EQ(state.value("accessToken").toString("missing"), "");
    EXPECT_EQ(state.value("userName").toString("missing"), "");
    EXPECT_EQ(logLinesWithToken(), 0);
}

TEST_F(BVWebViewTest, LoadUrlPushesTheSignInScreenAndAnswersSuccessEvenWhenNothingIsPlaced)
{
    openServerPage();
    // A name that leads nowhere still answers success, and the stack keeps only its first screen.
    EXPECT_EQ(call("loadUrl", QJsonObject { { "url", "没有这个地方" } }).value("msg").toString(), "success");
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_EQ(call("loadUrl", QJsonObject { { "url", "userLogin#" } }).value("msg").toString(), "success");
    advance(1);
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_NE(dynamic_cast<SignInStandIn *>(navigation()->topViewController()), nullptr);
}

TEST_F(BVWebViewTest, TwoAlertsTheFirstTapAnswersTheSecond)
{
    openServerPage();
    // The first call stores the record, so the alerts below are answered from it without a check.
    call("test");
    const QJsonObject both { { "title", "提示" }, { "msg", "确定吗？" }, { "btnOk", "好" }, { "btnCancel", "不" } };
    const int first = post("alert", both);
    drain();
    const int second = post("alert", both);
    drain();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 2);
    // Tapping a cancel button answers the second post with code 1.
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("不")));
    advance(1);
    const std::optional<QJsonObject> answer = answerTo(second);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("code").toInt(), 1);
    EXPECT_EQ(answer->value("msg").toString(), "点击了Cancel按钮");
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("好")));
    advance(1);
    // The next tap sends no answer to the first post.
    EXPECT_FALSE(answerTo(first, false).has_value());

    // With only btnOk given, its tap answers with the Ok message.
    const int third = post("alert", QJsonObject { { "title", "提示" }, { "btnOk", "好" } });
    drain();
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("好")));
    advance(1);
    EXPECT_EQ(answerTo(third)->value("msg").toString(), "点击了Ok按钮");

    // Without buttons the alert still offers one to close it.
    const int bare = post("alert", QJsonObject { { "title", "提示" }, { "btnOk", 5 } });
    drain();
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    advance(1);
    EXPECT_EQ(answerTo(bare)->value("code").toInt(), 0);
}

TEST_F(BVWebViewTest, GetLocationAnswersAtOnceOrOnTheNotification)
{
    openServerPage();
    // A known city makes getLocation answer at once with the city, the address and the
    // coordinates.
    m_app.setLocationCity(QStringLiteral("杭州市"));
    m_app.setLocationName(QStringLiteral("西湖区文三路"));
    m_app.setLocationCoordinate(QPointF(30.27, 120.15));
    const QJsonObject known = call("getLocation");
    EXPECT_EQ(known.value("city").toString(), "杭州市");
    EXPECT_EQ(known.value("address").toString(), "西湖区文三路");
    EXPECT_DOUBLE_EQ(known.value("latitude").toDouble(), 30.27);

    // With no city the call waits; the completed notification makes it answer with the city known
    // by then.
    m_app.setLocationCity(QString());
    const int waiting = post(QStringLiteral("getLocation"));
    EXPECT_FALSE(answerTo(waiting, false).has_value());
    m_app.setLocationCity(QStringLiteral("上海市"));
    platform::NotificationCenter::defaultCenter().post(HomeWeatherService::kLocatingCompletedNotification);
    EXPECT_EQ(answerTo(waiting)->value("city").toString(), "上海市");

    m_app.setLocationCity(QString());
    const int failing = post(QStringLiteral("getLocation"));
    drain();
    // The failed notification answers the waiting call with code 4.
    platform::NotificationCenter::defaultCenter().post(HomeWeatherService::kLocatingFailedNotification);
    const std::optional<QJsonObject> failed = answerTo(failing);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->value("code").toInt(), 4);
    EXPECT_EQ(failed->value("msg").toString(), "未能获取位置信息");
}

TEST_F(BVWebViewTest, TheScreenRequestsReachTheDelegateAndEventsReachThePage)
{
    openServerPage();
    // Each screen request goes to Host and sends no answer.
    for (const char *method : { "enableNavBar", "setNavTitle", "enableNavMenu", "exit" })
        EXPECT_FALSE(answerTo(post(method, QJsonObject()), false).has_value()) << method;
    EXPECT_EQ(m_host->calls, (QStringList { "enableNavBar", "setNavTitle", "enableNavMenu", "exit" }));
    // An event the app pushes reaches the page with callback 0 and its name in eventName.
    m_web->sendMessage(QStringLiteral("UserLoginState"), QJsonObject());
    const QJsonObject event = m_page->bridgeMessages().last();
    EXPECT_EQ(event.value("callback").toInt(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(event.value("data").toString().toUtf8()).object().value("eventName").toString(),
              "UserLoginState");
    const QJsonObject device = call("getDevice");
    // imei is present as an empty string, while devicesToken has a value.
    EXPECT_EQ(device.value("imei").toString("missing"), "");
    EXPECT_FALSE(device.value("devicesToken").toString().isEmpty());
    const QJsonObject app = call("getAppInfo");
    EXPECT_TRUE(app.contains("name"));
    EXPECT_TRUE(app.contains("copyright"));
    // A WWAN connection is reported to the page as "MOBILE".
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::ViaWWAN);
    EXPECT_EQ(call("getNetwork").value("data").toObject().value("network").toString(), "MOBILE");
    EXPECT_EQ(m_page->bridgeLibrary().contains("webviewBridge"), true) << "bvh5sdk.js goes with the bridge";
}

} // namespace

