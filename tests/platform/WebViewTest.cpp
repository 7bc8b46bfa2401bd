/*
 * Drives WebView and ScriptBridge through a FakeWebPage, which lets each test play the page's
 * side: navigations, load progress, script results, scrolling, bridge calls and process ends. The
 * view takes ownership of the page it is built with, while the fixture keeps a raw pointer to it.
 * Tests steer the page through that pointer and read what the view forwarded. Delegates record
 * what they were asked and told, so tests can compare ordered lists. Bridge tests follow a page
 * call through origin and document checks to a handler, whose Responder sends a single answer back
 * as a bridge message for the current document. WebViewProgress is checked as a proxy that
 * forwards delegate calls while reporting progress.
 */
#include "platform/views/ScrollView.h"
#include "platform/web/FakeWebPage.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"

#include <QtCore/QJsonArray>

#include <memory>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records every load decision and load event in order; answer sets what each navigation request
// gets.
struct RecordingDelegate : WebViewDelegate {
    bool answer { true };
    QStringList asked;
    QStringList events;

    bool webViewShouldStartLoad(WebView &, const QString &urlText, WebNavigationType, bool mainFrame) override
    {
        // Subframe requests get a "sub:" prefix, so one list shows which frame asked.
        asked << (mainFrame ? urlText : QStringLiteral("sub:") + urlText);
        return answer;
    }
    void webViewDidStartLoad(WebView &) override { events << QStringLiteral("start"); }
    void webViewDidFinishLoad(WebView &) override { events << QStringLiteral("finish"); }
    void webViewDidFailLoad(WebView &, const QString &) override { events << QStringLiteral("fail"); }
};

struct Fixture {
    // Not owned: the view below owns the page, so this pointer is valid only as long as view
    // lives.
    FakeWebPage *page;
    std::unique_ptr<WebView> view;

    Fixture()
    {
        // The page is made first so its address can be kept before ownership moves into the view.
        auto owned = std::make_unique<FakeWebPage>();
        page = owned.get();
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 480), std::move(owned));
    }
};

} // namespace

TEST(WebView, NavigationsAskTheDelegateAndRefusedOnesStartNothing)
{
    Fixture f;
    RecordingDelegate delegate;
    f.view->setDelegate(&delegate);

    delegate.answer = false;
    // A refused navigation returns false and neither starts a load nor marks the view as loading.
    EXPECT_FALSE(f.page->navigate(QStringLiteral("testapp:Image:x:pic_1")));
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_FALSE(f.view->isLoading());

    delegate.answer = true;
    // The third argument false marks a subframe request, which the delegate is still asked about.
    EXPECT_TRUE(f.page->navigate(QStringLiteral("https://example.org/a"), WebNavigationType::LinkClicked, false));
    EXPECT_TRUE(delegate.events.isEmpty()) << "a subframe starts no main-frame load";

    f.page->navigate(QStringLiteral("https://example.org/"));
    // Progress reported by the page shows through the view directly.
    f.page->setProgress(0.5);
    EXPECT_DOUBLE_EQ(f.view->estimatedProgress(), 0.5);
    f.page->finishLoad();
    // All three requests were asked, in order, including the refused one and the subframe one.
    EXPECT_EQ(delegate.asked, (QStringList { "testapp:Image:x:pic_1", "sub:https://example.org/a", "https://example.org/" }));
    EXPECT_EQ(delegate.events, (QStringList { "start", "finish" }));
    EXPECT_EQ(f.view->url(), QUrl("https://example.org/"));
    // Finishing the load sets progress to 1.0, whatever the last reported value was (here 0.5).
    EXPECT_DOUBLE_EQ(f.view->estimatedProgress(), 1.0);
}

TEST(WebView, DelegatesAreForgottenWhenDestroyed)
{
    // Mixes QObject into the recording delegate, so both kinds of delegate lifetime tracking are
    // tried.
    struct ObjectDelegate : QObject, RecordingDelegate {};
    Fixture f;
    {
        auto plain = std::make_unique<RecordingDelegate>();
        f.view->setDelegate(plain.get());
        plain.reset();
        // A plain delegate is dropped when destroyed, just as the QObject one is below.
        EXPECT_EQ(f.view->delegate(), nullptr);
    }
    auto delegate = std::make_unique<ObjectDelegate>();
    f.view->setDelegate(delegate.get());
    EXPECT_EQ(f.view->delegate(), delegate.get());
    delegate.reset();
    EXPECT_EQ(f.view->delegate(), nullptr);
    // With no delegate set, a navigation is allowed.
    EXPECT_TRUE(f.page->navigate(QStringLiteral("https://example.org/")));
}

TEST(WebView, HtmlLoadsGetAPackageAddressAndScriptsRunWithTheirResult)
{
    Fixture f;
    f.view->loadHTMLString(QStringLiteral("<p>hi</p>"));
    EXPECT_EQ(f.page->loadedHtml(), "<p>hi</p>");
    // A loaded HTML string gets a page address with the package scheme and host, which the
    // bridge's origin checks use later.
    EXPECT_EQ(f.view->loadedPageUrl().scheme(), "bvpkg");
    EXPECT_EQ(f.view->loadedPageUrl().host(), "package");

    f.page->setScriptResult(QStringLiteral("1+1"), QVariant(2));
    // nullopt stands for a script that threw; its callback still runs, with an empty optional.
    f.page->setScriptResult(QStringLiteral("throw 1"), std::nullopt);
    std::optional<QVariant> sum;
    bool threwAnswered = false;
    // Starts out holding a value, so finding it empty afterwards proves the callback overwrote it.
    std::optional<QVariant> threw { QVariant(0) };
    f.view->evaluateJavaScript(QStringLiteral("1+1"), [&](std::optional<QVariant> v) { sum = v; });
    f.view->evaluateJavaScript(QStringLiteral("throw 1"), [&](std::optional<QVariant> v) {
        threwAnswered = true;
        threw = v;
    });
    // The results are checked right after the calls, so the fake answers before evaluateJavaScript
    // returns.
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->toInt(), 2);
    EXPECT_TRUE(threwAnswered);
    EXPECT_FALSE(threw.has_value());
}

TEST(WebView, ScrollViewFollowsThePageAndGoesNegativeWhenPulled)
{
    Fixture f;
    // The page reports its own scroll position and content size, and the scroll view mirrors both.
    f.page->scrollPage(QPointF(0, 200), QSizeF(320, 2000));
    ScrollView *scroll = f.view->scrollView();
    EXPECT_EQ(scroll->contentSize(), QSizeF(320, 2000));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 200));

    // Drags work the other way round: the page follows the scroll view's offset.
    scroll->dragTo(QPointF(0, 300));
    EXPECT_EQ(f.page->scrollPosition(), QPointF(0, 300)) << "our drags scroll the page";
    // Pulling past the top gives the scroll view a negative offset of -60, while the page position
    // stays at 0.
    scroll->dragTo(QPointF(0, -60));
    EXPECT_EQ(scroll->contentOffset().y(), -60);
    EXPECT_EQ(f.page->scrollPosition(), QPointF(0, 0)) << "the page stays at its top while pulled";
}

TEST(ScriptBridge, HandlersHearOnlyAllowedOriginsAndAnswerOnce)
{
    Fixture f;
    auto *bridge = new ScriptBridge(f.view.get());
    // Creating a bridge on a view turns on the page's bridge support.
    EXPECT_TRUE(f.page->bridgeEnabled());
    QList<QJsonValue> heard;
    Responder kept;
    bridge->registerHandler(QStringLiteral("echo"), [&](const QJsonValue &data, Responder responder) {
        heard << data;
        // The Responder is a copyable handle, kept so the test can answer after the handler
        // returns.
        kept = responder;
    });

    f.page->navigate(QStringLiteral("https://evil.example/"));
    // The page is on another site and no origin is allowed yet, so the call is dropped.
    f.page->callHandler(QStringLiteral("echo"), QJsonValue(1), 1);
    EXPECT_TRUE(heard.isEmpty()) << "no origin is allowed until the owner says so";

    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    // Allowing the package origin is not enough while the page still sits on the other site.
    f.page->callHandler(QStringLiteral("echo"), QJsonValue(2), 1);
    EXPECT_TRUE(heard.isEmpty());

    // Calls reach the handler only once the HTML load gives the page the package address.
    f.view->loadHTMLString(QStringLiteral("<p>page</p>"));
    f.page->callHandler(QStringLiteral("echo"), QJsonObject { { "a", 1 } }, 7);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].toObject().value("a").toInt(), 1);
    EXPECT_TRUE(kept.answer(QJsonValue("ok")));
    // A Responder answers once; the second answer fails and sends nothing, so only one message is
    // recorded.
    EXPECT_FALSE(kept.answer(QJsonValue("again")));
    ASSERT_EQ(f.page->bridgeMessages().size(), 1);
    // The answer carries the callback number the page sent, 7, together with the data passed to
    // answer.
    EXPECT_EQ(f.page->bridgeMessages()[0].value("callback").toInt(), 7);
    EXPECT_EQ(f.page->bridgeMessages()[0].value("data").toString(), "ok");
}

TEST(ScriptBridge, AnswersToALeftDocumentAreDroppedAndEventsGoToTheCurrentOne)
{
    Fixture f;
    auto *bridge = new ScriptBridge(f.view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    Responder kept;
    QStringList defaults;
    bridge->registerHandler(QStringLiteral("later"), [&](const QJsonValue &, Responder r) { kept = r; });
    bridge->setDefaultHandler([&](const QJsonValue &data, Responder) { defaults << data.toString(); });

    f.view->loadHTMLString(QStringLiteral("<p>one</p>"));
    f.page->callHandler(QStringLiteral("later"), QJsonValue(), 3);
    // No handler is registered under this name, so the default handler gets the call; this call
    // passes no callback number.
    f.page->callHandler(QStringLiteral("unknown"), QJsonValue("to default"));
    EXPECT_EQ(defaults, QStringList { "to default" });

    f.view->loadHTMLString(QStringLiteral("<p>two</p>"));
    // Each HTML load opens a new document, whose id the page reports.
    const QString second = f.page->openDocument();
    // A Responder from the first document cannot answer once the page has moved on.
    EXPECT_FALSE(kept.canAnswer());
    EXPECT_FALSE(kept.answer(QJsonValue("late")));

    // Events sent by the bridge go to the current document and carry callback 0.
    bridge->send(QJsonValue("event"));
    ASSERT_EQ(f.page->bridgeMessages().size(), 1);
    EXPECT_EQ(f.page->bridgeMessages()[0].value("doc").toString(), second);
    EXPECT_EQ(f.page->bridgeMessages()[0].value("callback").toInt(), 0);
}

TEST(ScriptBridge, APageWhoseProcessEndedHasNoDocumentToAnswer)
{
    Fixture f;
    RecordingDelegate delegate;
    f.view->setDelegate(&delegate);
    auto *bridge = new ScriptBridge(f.view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    Responder kept;
    bridge->registerHandler(QStringLiteral("later"), [&](const QJsonValue &, Responder r) { kept = r; });
    f.view->loadHTMLString(QStringLiteral("<p>one</p>"));
    // After the load has finished, the call below still yields an answerable Responder.
    f.page->finishLoad();
    f.page->callHandler(QStringLiteral("later"), QJsonValue(), 1);
    ASSERT_TRUE(kept.canAnswer());
    // Ending the page's process reports a failed load after the start and finish. It also leaves
    // no document to receive answers or events.
    f.page->endProcess();
    EXPECT_EQ(delegate.events, (QStringList { "start", "finish", "fail" }));
    EXPECT_FALSE(kept.answer());
    bridge->send(QJsonValue("event"));
    EXPECT_TRUE(f.page->bridgeMessages().isEmpty());
}

TEST(ScriptBridge, ResponderOutlivingItsViewAnswersNothing)
{
    // Declared outside the block, so it outlives the Fixture and with it the view and the page.
    Responder kept;
    {
        Fixture f;
        auto *bridge = new ScriptBridge(f.view.get());
        bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
        bridge->registerHandler(QStringLiteral("later"), [&](const QJsonValue &, Responder r) { kept = r; });
        f.view->loadHTMLString(QStringLiteral("<p>one</p>"));
        f.page->callHandler(QStringLiteral("later"), QJsonValue(), 1);
        EXPECT_TRUE(kept.canAnswer());
    }
    // The view is gone, so the answer fails instead of sending anything.
    EXPECT_FALSE(kept.answer());
}

// The page's scripts are the server's HTML: whatever they put on the bridge's way must reach no
// handler unless it is a well-formed call of the current document, and nothing may crash.
TEST(ScriptBridge, HostileMessagesReachNothingBeyondTheRegisteredCalls)
{
    Fixture f;
    auto *bridge = new ScriptBridge(f.view.get());
    bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    QStringList heard;
    QList<Responder> responders;
    bridge->registerHandler(QStringLiteral("echo"), [&](const QJsonValue &data, Responder responder) {
        heard << QStringLiteral("echo:") + QString::number(data.toString().size());
        responders << responder;
    });
    bridge->setDefaultHandler([&](const QJsonValue &, Responder responder) {
        heard << QStringLiteral("default");
        responders << responder;
    });
    f.view->loadHTMLString(QStringLiteral("<p>page</p>"));
    const QString doc = f.page->openDocument();
    // 3 * 1024 * 1024 = 3,145,728 characters, used as an oversized name or id and as large call
    // data.
    const QString huge(3 * 1024 * 1024, QLatin1Char('x'));

    struct Case {
        const char *what;
        QJsonObject message;
    };
    // Each case lacks a field, has the wrong type, names another document or carries an oversized
    // name or id, so none may reach a handler.
    const Case dropped[] = {
        { "empty", {} },
        { "no kind", { { "doc", doc }, { "name", "echo" } } },
        { "kind not text", { { "kind", 1 }, { "doc", doc }, { "name", "echo" } } },
        { "unknown kind", { { "kind", "answer" }, { "doc", doc }, { "name", "echo" } } },
        { "no document", { { "kind", "call" }, { "name", "echo" } } },
        { "document not text", { { "kind", "call" }, { "doc", QJsonArray { doc } }, { "name", "echo" } } },
        { "another document", { { "kind", "call" }, { "doc", "doc0" }, { "name", "echo" } } },
        { "name not text", { { "kind", "call" }, { "doc", doc }, { "name", QJsonObject { { "echo", 1 } } } } },
        { "name missing", { { "kind", "call" }, { "doc", doc } } },
        { "huge name", { { "kind", "call" }, { "doc", doc }, { "name", huge } } },
        { "hello without text", { { "kind", "hello" }, { "doc", 7 } } },
        { "hello with a huge id", { { "kind", "hello" }, { "doc", huge } } },
    };
    // Two of the dropped cases are hello messages; because they are dropped, the document id read
    // above stays current for every later call.
    for (const Case &c : dropped)
        f.page->sendBridgeMessage(c.message);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(',').toStdString();

    // Well-formed calls with hostile values reach their handler (or the default one), and an
    // answer goes back only to a positive whole callback number.
    const QJsonValue callbacks[] = { QJsonValue("1"), QJsonValue(-3), QJsonValue(0), QJsonValue(2.5), QJsonValue(1e300),
                                     QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject {}), QJsonValue(4) };
    // Only 4 is a positive whole callback number. The string, negative, zero, fractional, very
    // large, null and object values still reach the handler but get no answer.
    for (const QJsonValue &callback : callbacks)
        f.page->sendBridgeMessage({ { "kind", "call" }, { "doc", doc }, { "name", "echo" }, { "data", huge },
                                    { "callback", callback } });
    // Names with no registered handler, one matching a common object property and one empty, go to
    // the default handler.
    f.page->sendBridgeMessage({ { "kind", "call" }, { "doc", doc }, { "name", "constructor" }, { "data", 1 } });
    f.page->sendBridgeMessage({ { "kind", "call" }, { "doc", doc }, { "name", "" } });
    // Eight echo calls plus two default calls make ten.
    ASSERT_EQ(heard.size(), 10);
    // Large data passes through whole: each echo call recorded the full 3,145,728-character
    // length.
    EXPECT_EQ(heard.count(QStringLiteral("echo:%1").arg(huge.size())), 8);
    EXPECT_EQ(heard.count(QStringLiteral("default")), 2);
    QList<bool> answered;
    for (const Responder &responder : responders)
        answered << responder.answer(QJsonValue("ok"));
    // Only the eighth responder, whose callback was 4, answers; the two default calls carried no
    // callback at all.
    EXPECT_EQ(answered, (QList<bool> { false, false, false, false, false, false, false, true, false, false }));
    // Exactly one answer message goes out, for callback 4 and the current document.
    ASSERT_EQ(f.page->bridgeMessages().size(), 1);
    EXPECT_EQ(f.page->bridgeMessages()[0].value("callback").toInt(), 4);
    EXPECT_EQ(f.page->bridgeMessages()[0].value("doc").toString(), doc);

    // The document the page named last is still the one that is answered.
    f.page->callHandler(QStringLiteral("echo"), QJsonValue("again"), 9);
    ASSERT_EQ(responders.size(), 11);
    // The eleventh responder, from a call with callback 9, answers, which shows the dropped hello
    // messages did not replace the document.
    EXPECT_TRUE(responders.last().answer());
}

TEST(WebViewProgress, ForwardsTheDelegateCallsAndReportsTheWholeLoad)
{
    struct Progress : WebViewProgressDelegate {
        QList<double> values;
        int finished { 0 };
        void webViewProgress(WebViewProgress &, double value) override { values << value; }
        void allRequestFinish(WebViewProgress &) override { ++finished; }
    };
    Fixture f;
    RecordingDelegate screen;
    Progress progressDelegate;
    WebViewProgress progress;
    // Once attached, the progress object sits between the view and the screen's delegate.
    progress.attach(f.view.get());
    progress.setWebViewProxyDelegate(&screen);
    progress.setProgressDelegate(&progressDelegate);

    f.page->navigate(QStringLiteral("https://example.org/"));
    f.page->setProgress(0.6);
    f.page->finishLoad();
    // The screen's delegate still sees every request and event, forwarded unchanged.
    EXPECT_EQ(screen.events, (QStringList { "start", "finish" }));
    EXPECT_EQ(screen.asked, QStringList { "https://example.org/" });
    EXPECT_EQ(progressDelegate.finished, 1);
    ASSERT_FALSE(progressDelegate.values.isEmpty());
    // The last progress reported on finish is 1.0, and the page's 0.6 appears among the earlier
    // values.
    EXPECT_DOUBLE_EQ(progressDelegate.values.last(), 1.0);
    EXPECT_TRUE(progressDelegate.values.contains(0.6));
}
