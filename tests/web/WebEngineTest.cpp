// The web engine itself, one engine for the whole executable: loaded on first use, pages from
// the package scheme, the navigation veto, the script bridge and what pages may not reach.
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebUserAgent.h"
#include "platform/web/WebView.h"

#include "SampleServer.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <memory>

#include <gtest/gtest.h>

#include "WebTestSupport.h"

using namespace ui;
using webtest::evaluate;
using webtest::EngineTest;
using webtest::loadAndWait;
using webtest::RecordingDelegate;

namespace {

// Looks at the process before any test runs (and so before any web view is made).
class EngineStateAtStart : public ::testing::Environment {
public:
    static inline bool mapped { true };
    static inline bool loaded { true };
    void SetUp() override
    {
        mapped = webtest::engineLibraryMapped();
        loaded = WebView::isEngineLoaded();
    }
};
[[maybe_unused]] ::testing::Environment *const s_atStart = ::testing::AddGlobalTestEnvironment(new EngineStateAtStart);

} // namespace

TEST(WebEngineStart, NoEngineLibraryIsLoadedBeforeTheFirstWebView)
{
    EngineTest::prepareHome();
    EXPECT_FALSE(EngineStateAtStart::mapped) << "nothing of Qt WebEngine before a web view is made";
    EXPECT_FALSE(EngineStateAtStart::loaded);
    {
        WebView view(QRectF(0, 0, 320, 480));
        EXPECT_TRUE(WebView::isEngineLoaded());
    }
    EXPECT_TRUE(webtest::engineLibraryMapped());
}

TEST_F(EngineTest, EngineDefaultUserAgentIsTheFixedTextAndPagesSendTheStoredOne)
{
    EXPECT_EQ(WebView::engineDefaultUserAgent(), platform::WebUserAgent::fallbackText());

    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    auto view = makeView();
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    view->loadRequest(QUrl(server.url(QStringLiteral("/health"))));
    ASSERT_TRUE(webtest::spinUntil([&] { return !delegate.finished.isEmpty() || !delegate.failed.isEmpty(); }, 20000));
    const auto requests = server.requests(QStringLiteral("/health"));
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().headers.value(QStringLiteral("user-agent")), webtest::kStoredUserAgent);
}

TEST_F(EngineTest, BridgeCallsReachHandlersAndAnswersComeBack)
{
    auto view = makeView();
    auto *bridge = new ScriptBridge(view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    QJsonValue heard;
    bridge->registerHandler(QStringLiteral("echo"), [&](const QJsonValue &data, Responder responder) {
        heard = data;
        responder.answer(QJsonObject { { "back", data.toObject().value("n").toInt() * 2 },
                                       { "text", QStringLiteral("'); alert('x") } });
    });
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral(
        "<html><head><meta charset='utf-8'></head><body><p>桥</p><script>"
        "window.got = null;"
        "BVBridge.callHandler('echo', {n: 21}, function (a) { window.got = a; });"
        "BVBridge.setDefaultHandler(function (d) { window.event = d; });"
        "</script></body></html>")));
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got && window.got.back").toInt() == 42; }));
    EXPECT_EQ(heard.toObject().value("n").toInt(), 21);
    EXPECT_EQ(evaluate(*view, "window.got.text").toString(), "'); alert('x");

    bridge->send(QJsonValue(QStringLiteral("事件")));
    EXPECT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.event").toString() == "事件"; }));
}

TEST_F(EngineTest, CustomSchemeNavigationsReachTheVetoIntactAndARefusalReportsNothing)
{
    auto view = makeView();
    RecordingDelegate delegate;
    delegate.refuse = QStringLiteral("testapp:");
    view->setDelegate(&delegate);
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<a id='a' href=\"javascript:location.href='testapp:Image:"
                                                  "bvpkg://package/Images/580x280@2x.png:pic_3'\">x</a>"), &delegate));
    const int starts = delegate.started;
    evaluate(*view, "document.getElementById('a').click(); 1");
    ASSERT_TRUE(webtest::spinUntil([&] { return delegate.asked.contains(QStringLiteral("testapp:Image:bvpkg://package/Images/580x280@2x.png:pic_3")); }));
    // Let the engine report what it reports for the refusal.
    webtest::spinUntil([] { return false; }, 500);
    EXPECT_EQ(delegate.started, starts);
    EXPECT_TRUE(delegate.failed.isEmpty());

    evaluate(*view, "location.hash = 'part'; 1");
    EXPECT_TRUE(webtest::spinUntil([&] { return !delegate.asked.isEmpty() && delegate.asked.last().endsWith("#part"); }));
}

TEST_F(EngineTest, FileAddressesAndPathsOutOfThePackageFail)
{
    auto view = makeView();
    const QString packagedFile = QDir(QStringLiteral(BV_PACKAGE_DIR)).filePath(QStringLiteral("Images/580x280@2x.png"));
    const QString page = QStringLiteral(
        "<script>window.results = {};"
        "function probe(name, src) { var i = new Image();"
        "  i.onload = function () { results[name] = 'loaded'; }; i.onerror = function () { results[name] = 'failed'; };"
        "  i.src = src; }"
        "probe('package', 'bvpkg://package/Images/580x280@2x.png');"
        "probe('file', 'file://%1');"
        "probe('dots', 'bvpkg://package/Images/../../Images/580x280@2x.png');"
        "probe('encoded', 'bvpkg://package/Images/%2e%2e%2fImages%2f580x280@2x.png');"
        "probe('other', 'bvpkg://package/ConfigureFiles/system.json');"
        "</script>").arg(packagedFile);
    ASSERT_TRUE(loadAndWait(*view, page));
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "Object.keys(results).length").toInt() == 5; }));
    EXPECT_EQ(evaluate(*view, "results.package").toString(), "loaded");
    EXPECT_EQ(evaluate(*view, "results.file").toString(), "failed");
    EXPECT_EQ(evaluate(*view, "results.encoded").toString(), "failed");
    EXPECT_EQ(evaluate(*view, "results.other").toString(), "failed");
    // The engine folds "Images/../../Images" back into the package's own folder, never above it.
    EXPECT_EQ(evaluate(*view, "results.dots").toString(), "loaded");

    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    view->loadRequest(QUrl::fromLocalFile(QDir(BV_PACKAGE_DIR).filePath(QStringLiteral("Info.json"))));
    ASSERT_TRUE(webtest::spinUntil([&] { return !delegate.failed.isEmpty() || !delegate.finished.isEmpty(); }));
    EXPECT_EQ(evaluate(*view, "document.body ? document.body.innerText.indexOf('CFBundle') : -1").toInt(), -1);
}

TEST_F(EngineTest, AnIframeGetsNoBridge)
{
    auto view = makeView();
    auto *bridge = new ScriptBridge(view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    int calls = 0;
    bridge->setDefaultHandler([&](const QJsonValue &, Responder) { ++calls; });
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral(
        "<script>window.report = null; window.addEventListener('message', function (e) { report = e.data; });</script>"
        "<iframe srcdoc=\"<script>var s = typeof BVBridge + ',' + (typeof qt === 'undefined' || !qt || !qt.webChannelTransport ? 'none' : 'transport');"
        "try { qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'bvBridge', method: 'receive', args: [{kind: 'call', doc: 'x', name: 'x'}]})); } catch (e) {}"
        "parent.postMessage(s, '*');</script>\"></iframe>")));
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "report").isValid() && !evaluate(*view, "report").isNull(); }));
    EXPECT_EQ(evaluate(*view, "report").toString(), "undefined,none");
    EXPECT_EQ(evaluate(*view, "typeof BVBridge").toString(), "object");
    EXPECT_EQ(calls, 0);
}

// A page's scripts (the server's HTML in an article) see BVBridge and nothing of the channel
// under it; even messages written around BVBridge (here by swapping JSON.stringify, which the
// channel script uses) reach no handler unless they are well formed, delete nothing, crash
// nothing, and the bridge still works afterwards.
TEST_F(EngineTest, PageScriptsReachTheApplicationOnlyThroughTheBridge)
{
    auto view = makeView();
    auto *bridge = new ScriptBridge(view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    QStringList heard;
    bridge->registerHandler(QStringLiteral("echo"), [&](const QJsonValue &data, Responder responder) {
        heard << data.toString().left(20);
        responder.answer(data.isString() ? QJsonValue(data.toString().size()) : QJsonValue(-1));
    });
    bridge->setDefaultHandler([&](const QJsonValue &, Responder) { heard << QStringLiteral("default"); });
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<p>page</p>")));
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "typeof BVBridge").toString() == "object"; }));
    EXPECT_EQ(evaluate(*view, "typeof qt.webChannelTransport.send + ',' + typeof QWebChannel").toString(),
              "undefined,undefined");
    evaluate(*view, "try { qt.webChannelTransport.onmessage = null; } catch (e) {} 1");
    // Once a first call is answered, the bridge's channel is up and sends at once.
    evaluate(*view, "window.got = null; BVBridge.callHandler('echo', 'ready', function (a) { window.got = a; }); 1");
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got").toInt() == 5; }));
    heard.clear();

    // Every channel message BVBridge sends is swapped for one of these.
    const QString hostile = QStringLiteral(R"JS(
        (function () {
            var m = [], id = 100000;
            function invoke(method, args) {
                return JSON.stringify({type: 6, object: 'bvBridge', method: method, args: args, id: ++id});
            }
            m.push('not json', '', '[]', '42', 'null', '{"type":"6"}', '{"type":6}', '{"type":6,"object":"nope","method":0,"args":[]}');
            m.push(invoke('deleteLater', []), invoke('destroyed', []), invoke('receive', [42]), invoke('receive', ['text']),
                   invoke('receive', [[1, 2]]), invoke('receive', [null]), invoke('receive', []), invoke('receive', [{}, {}]),
                   invoke('receive', [{kind: 'call', doc: 'made-up', name: 'echo', data: 'forged'}]),
                   invoke('receive', [{kind: 'call', doc: 7, name: 'echo'}]), invoke('nothing', []),
                   invoke(1e99, []), invoke(-1, null), invoke('receive', 'args'));
            for (var i = 0; i < 40; ++i)
                m.push(invoke(i, []), invoke(i, [{kind: 'hello'}]));
            m.push(JSON.stringify({type: 9, object: 'bvBridge', property: 0, value: 'renamed', id: ++id}));
            m.push(JSON.stringify({type: 7, object: 'bvBridge', signal: 99999, id: ++id}));
            m.push(invoke('receive', [{kind: 'call', doc: 'x', name: 'echo', data: new Array(3 * 1024 * 1024).join('y')}]));
            var real = JSON.stringify, sent = 0;
            JSON.stringify = function (v) {
                if (v && v.type === 6 && m.length) { ++sent; return m.shift(); }
                return real.apply(JSON, arguments);
            };
            while (m.length)
                BVBridge.callHandler('echo', 'swapped');
            JSON.stringify = real;
            return sent;
        })()
    )JS");
    EXPECT_GT(evaluate(*view, hostile).toInt(), 100);
    // A real call after all that: heard, and its answer comes back.
    evaluate(*view, "window.got = null; BVBridge.callHandler('echo', 'after', function (a) { window.got = a; }); 1");
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got").toInt() == 5; }));
    EXPECT_EQ(heard, QStringList { "after" }) << heard.join(',').toStdString();

    // A huge value through BVBridge itself arrives whole.
    evaluate(*view, "window.got = null; BVBridge.callHandler('echo', new Array(4 * 1024 * 1024 + 1).join('z'),"
                    " function (a) { window.got = a; }); 1");
    ASSERT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got").toInt() == 4 * 1024 * 1024; }, 60000));
    view.reset();
}

// A page whose renderer dies (here through the engine's own crash address) fails its load, and
// the next page loads in a new renderer with a working bridge.
TEST_F(EngineTest, ARendererThatDiesFailsItsPageAndTheNextPageWorks)
{
    auto view = makeView();
    auto *bridge = new ScriptBridge(view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    QStringList heard;
    Responder kept;
    bridge->registerHandler(QStringLiteral("later"), [&](const QJsonValue &, Responder responder) { kept = responder; });
    bridge->registerHandler(QStringLiteral("echo"), [&](const QJsonValue &data, Responder responder) {
        heard << data.toString();
        responder.answer(data);
    });
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<script>BVBridge.callHandler('later', null, function () {});</script>"),
                            &delegate));
    ASSERT_TRUE(webtest::spinUntil([&] { return kept.canAnswer(); }));
    const int finished = delegate.finished.size();
    view->loadRequest(QUrl(QStringLiteral("chrome://crash")));
    ASSERT_TRUE(webtest::spinUntil([&] { return !delegate.failed.isEmpty(); }));
    EXPECT_EQ(delegate.failed.size(), 1);
    EXPECT_EQ(delegate.finished.size(), finished);
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(kept.canAnswer()) << "the dead page's calls are answered by nothing";

    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<p>second</p>"), &delegate));
    evaluate(*view, "window.got = null; BVBridge.callHandler('echo', 'again', function (a) { window.got = a; }); 1");
    EXPECT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got").toString() == "again"; }));
    EXPECT_EQ(heard, QStringList { "again" });
}

// The server's HTML may open dialogs, windows and prompts: none of them may stop the program
// (a native dialog would hold it in its own loop) or show outside the window's scene.
TEST_F(EngineTest, DialogsAndWindowsOfAPageShowNothingAndHoldNothing)
{
    auto view = makeView();
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<p>page</p>")));
    QElapsedTimer timer;
    timer.start();
    const QString result = evaluate(*view, "var r = [];"
                                           "r.push(String(alert('a')));"
                                           "r.push(String(confirm('b')));"
                                           "r.push(String(prompt('c', 'd')));"
                                           "window.opened = window.open('bvpkg://package/Html/newspage.html');"
                                           "r.join(',')").toString();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(result, "undefined,true,null");
    // The engine hands the page a window object for a moment; no window is made and it closes.
    EXPECT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "!window.opened || window.opened.closed").toBool(); }));
}

// After a tap, a page's beforeunload may ask to stay; the engine asks through confirm, which
// says yes: the view's next page loads.
TEST_F(EngineTest, APageAskingToStayDoesNotHoldTheNextLoad)
{
    auto view = makeView();
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral(
        "<body><script>window.taps = 0; document.addEventListener('click', function () { ++taps; });"
        "window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; });"
        "</script><p>page</p></body>"), &delegate));
    QWidget *widget = view->page().widget();
    ASSERT_NE(widget, nullptr);
    widget->show();
    QWidget *target = widget->focusProxy() ? widget->focusProxy() : widget;
    // The engine's widget takes input once its first frame is up.
    ASSERT_TRUE(webtest::spinUntil([&] {
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 50));
        return evaluate(*view, "window.taps").toInt() > 0;
    }, 10000));
    EXPECT_TRUE(loadAndWait(*view, QStringLiteral("<p id='second'>second</p>"), &delegate, 10000));
    EXPECT_EQ(evaluate(*view, "document.getElementById('second') ? 'second' : 'first'").toString(), "second");
}

// A file field opens no file chooser (a native dialog outside the scene that would hand the
// page files of this device), even when a tap lets the page open it.
TEST_F(EngineTest, AFileFieldChoosesNothing)
{
    auto view = makeView();
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral(
        "<body><input type='file' id='f'><script>window.taps = 0; window.changes = 0;"
        "document.getElementById('f').addEventListener('change', function () { ++changes; });"
        "document.addEventListener('click', function (e) {"
        "  if (e.target.id !== 'f') { ++taps; document.getElementById('f').click(); } });"
        "</script><p style='height:300px'>page</p></body>")));
    QWidget *widget = view->page().widget();
    ASSERT_NE(widget, nullptr);
    widget->show();
    QWidget *target = widget->focusProxy() ? widget->focusProxy() : widget;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(webtest::spinUntil([&] {
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 150));
        return evaluate(*view, "window.taps").toInt() > 0;
    }, 10000));
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_EQ(evaluate(*view, "document.getElementById('f').files.length").toInt(), 0);
}

// A page that asks for a login gets none: no dialog holds the program, the page shows what the
// server sent with its refusal, and the next page loads.
TEST_F(EngineTest, APageAskingForALoginGetsNone)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    auto view = makeView();
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    QElapsedTimer timer;
    timer.start();
    view->loadRequest(QUrl(server.url(QStringLiteral("/web/login-required"))));
    ASSERT_TRUE(webtest::spinUntil([&] { return !delegate.finished.isEmpty() || !delegate.failed.isEmpty(); }, 20000));
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(server.requests(QStringLiteral("/web/login-required")).first().headers.value(QStringLiteral("authorization")),
              QString());
    EXPECT_TRUE(loadAndWait(*view, QStringLiteral("<p>next</p>"), &delegate));
}

// The engine's view answers a colour field with a colour chooser of its own, a window outside
// the window's scene: it is refused before it shows, and the field keeps its value.
TEST_F(EngineTest, AColourFieldOpensNoWindow)
{
    // Watches every dialog of the process: made (polished) and shown on screen.
    struct DialogWatch : QObject {
        int made { 0 };
        int shownOnScreen { 0 };
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (auto *dialog = qobject_cast<QDialog *>(watched)) {
                if (event->type() == QEvent::Polish)
                    ++made;
                if (event->type() == QEvent::Show && !dialog->testAttribute(Qt::WA_DontShowOnScreen))
                    ++shownOnScreen;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);

    auto view = makeView();
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral(
        "<body><input type='color' id='f' value='#102030'><script>window.taps = 0;"
        "document.addEventListener('click', function (e) {"
        "  if (e.target.id !== 'f') { ++taps; document.getElementById('f').click(); } });"
        "</script><p style='height:300px'>page</p></body>")));
    QWidget *widget = view->page().widget();
    ASSERT_NE(widget, nullptr);
    widget->show();
    QWidget *target = widget->focusProxy() ? widget->focusProxy() : widget;
    ASSERT_TRUE(webtest::spinUntil([&] {
        if (evaluate(*view, "window.taps").toInt() > 0)
            return true;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 150));
        return false;
    }, 20000));
    ASSERT_TRUE(webtest::spinUntil([&] { return watch.made > 0; })) << "the engine made its chooser";
    EXPECT_TRUE(webtest::spinUntil([&] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (qobject_cast<QDialog *>(w))
                return false;
        }
        return true;
    })) << "and it is gone";
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.shownOnScreen, 0);
    EXPECT_EQ(evaluate(*view, "document.getElementById('f').value").toString(), "#102030");
}

TEST_F(EngineTest, AnAnswerToALeftDocumentIsDropped)
{
    auto view = makeView();
    auto *bridge = new ScriptBridge(view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    Responder kept;
    bridge->registerHandler(QStringLiteral("later"), [&](const QJsonValue &, Responder r) { kept = r; });
    const QString page = QStringLiteral("<script>window.got = 'nothing';"
                                        "BVBridge.callHandler('later', null, function (a) { window.got = a; });</script>");
    ASSERT_TRUE(loadAndWait(*view, page));
    ASSERT_TRUE(webtest::spinUntil([&] { return kept.canAnswer(); }));
    Responder first = kept;
    ASSERT_TRUE(loadAndWait(*view, page));
    ASSERT_TRUE(webtest::spinUntil([&] { return kept.canAnswer(); }));
    EXPECT_FALSE(first.answer(QJsonValue(QStringLiteral("stale"))));
    EXPECT_TRUE(kept.answer(QJsonValue(QStringLiteral("fresh"))));
    EXPECT_TRUE(webtest::spinUntil([&] { return evaluate(*view, "window.got").toString() == "fresh"; }));
}

TEST_F(EngineTest, AHudCoversThePageInAScreenshot)
{
    Window window(QSizeF(320, 480));
    auto *root = new View(QRectF(0, 0, 320, 480));
    window.setRootView(root);
    auto *view = new WebView(QRectF(0, 0, 320, 480));
    root->addSubview(view);
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<body style='margin:0;background:#3060c0'><h1 style='color:white'>页面 page</h1></body>")));
    webtest::spinUntil([] { return false; }, 300); // the first frame reaches the widget
    HUD::showHUDAddedTo(root, false);
    platform::Scheduler::instance().advance(1);
    const QImage shot = window.renderToImage(1);
    // A corner far from the HUD shows the page's own colour.
    const QColor corner = shot.pixelColor(5, 470);
    EXPECT_LT(corner.red(), 90);
    EXPECT_GT(corner.blue(), 150);
}


TEST_F(EngineTest, APreparedPageGoesToTheNextWebViewWhoseFirstPageHasNothingBehindIt)
{
    ASSERT_TRUE(WebView::prepareEnginePage());
    EXPECT_TRUE(WebView::hasPreparedPage());
    EXPECT_FALSE(WebView::prepareEnginePage()) << "one prepared page at a time";

    auto view = makeView();
    EXPECT_FALSE(WebView::hasPreparedPage());
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    ASSERT_TRUE(loadAndWait(*view, QStringLiteral("<html><head><meta charset='utf-8'></head><body>先</body></html>"),
                            &delegate));
    EXPECT_EQ(delegate.started, 1) << "the page reports only the view's own load";
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(evaluate(*view, "document.body.textContent").toString(), QStringLiteral("先"));

    // The next view makes a page of its own.
    auto next = makeView();
    ASSERT_TRUE(loadAndWait(*next, QStringLiteral("<html><body>next</body></html>")));
    EXPECT_EQ(evaluate(*view, "document.body.textContent").toString(), QStringLiteral("先"));

    // A page prepared before the stored user agent changed is not handed out; the view makes
    // its own and loads.
    ASSERT_TRUE(WebView::prepareEnginePage());
    platform::UserDefaults::standard().setString(QStringLiteral("UserAgent"), QStringLiteral("Mozilla/5.0 BrimvaleTest/2.0 (changed)"));
    auto later = makeView();
    EXPECT_FALSE(WebView::hasPreparedPage());
    ASSERT_TRUE(loadAndWait(*later, QStringLiteral("<html><body>later</body></html>")));
    EXPECT_EQ(evaluate(*later, "document.body.textContent").toString(), QStringLiteral("later"));
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("UserAgent"));

    // Pages from a factory are never prepared.
    WebView::setPageFactory([] { return std::unique_ptr<WebPage>(); });
    EXPECT_FALSE(WebView::prepareEnginePage());
    EXPECT_FALSE(WebView::hasPreparedPage());
    WebView::setPageFactory(nullptr);
}
