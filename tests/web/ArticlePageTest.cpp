// An article of the sample server in the real engine: built from the package templates, its
// taps reaching the host view, its pictures arriving through setImage.
#include "content/KWTextView.h"
#include "content/KWWebView.h"

#include "core/net/KWRequest.h"

#include "platform/runtime/Scheduler.h"

#include "SampleServer.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "WebTestSupport.h"

using webtest::evaluate;
using webtest::spinUntil;

namespace {

// Records every tap the view reports, in arrival order; both lists grow together, so index i of
// types and index i of infos describe the same tap.
struct Taps : KWTextViewDelegate {
    QList<int> types;
    QList<std::optional<QVariantMap>> infos;
    // Appends both values on every call, even when info is empty, so types.at(1) and infos.at(1)
    // below always refer to the same tap.
    void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) override
    {
        types << type;
        infos << info;
    }
};

class ArticlePageTest : public webtest::EngineTest {
protected:
    // Requests the article's JSON from the sample server and fills a fresh model from its "data"
    // member; on an error the model comes back unfilled, which the callers' size checks then
    // catch.
    std::shared_ptr<ContextModel> fetchArticle(server::SampleServer &server, const QString &id)
    {
        auto model = std::make_shared<ContextModel>();
        bool done = false;
        // The callback captures model and done by reference, which holds only because this method
        // does not return until the wait below has seen done set.
        const RequestHandle held = KWRequest::sharedRequestInstance().request(
            server.url("/content/" + id), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
            [&](const ReplyEnvelope &reply, const HttpError &error) {
                if (!error.isError())
                    model->modelWithDict(reply.reply.toObject().value(QStringLiteral("data")));
                done = true;
            });
        // The reply is delivered through the scheduler, so pending work is run on each turn; the
        // wait's result is ignored, so a timeout returns the model as it stands.
        spinUntil([&] {
            platform::Scheduler::instance().runPending();
            return done;
        });
        return model;
    }

    // Loads the article and waits until its page has finished.
    bool show(KWTextView &view, std::shared_ptr<ContextModel> model, int limitMs = 30000)
    {
        bool finished = false;
        // Connected before the load starts, so a load that finishes at once is still seen.
        QObject::connect(view.contentWeb(), &ui::WebView::loadFinished, view.contentWeb(), [&](bool) { finished = true; });
        view.loadTextData(std::move(model));
        // Passes only when the finish signal came within limitMs and no further load is still
        // running.
        return spinUntil([&] { return finished; }, limitMs) && !view.contentWeb()->isLoading();
    }
};

} // namespace

TEST_F(ArticlePageTest, ASampleArticleLoadsItsTapsArriveAndItsPicturesShow)
{
    server::SampleServer server;
    // Port 0 lets the server pick any free port; a return of zero means it did not start.
    ASSERT_NE(server.start(0), 0);
    auto model = fetchArticle(server, QStringLiteral("101001"));
    // Article 101001 carries two pictures; the picture check below uses the first.
    ASSERT_EQ(model->normalImgArray.size(), 2);

    KWTextView view(QRectF(0, 0, 320, 568));
    Taps taps;
    view.setKwTextViewDelegate(&taps);
    view.setMoudelId(QStringLiteral("1"));
    view.setDetailGloabColor(QStringLiteral("#e64340"));
    ASSERT_TRUE(show(view, model));
    KWWebView &web = *view.contentWeb();
    EXPECT_EQ(web.url().scheme(), "bvpkg");
    EXPECT_EQ(evaluate(web, "document.body.className").toString(), "newspage_1");
    // The three typeof results are joined into one string, so a single check covers both page
    // functions and the bridge object.
    EXPECT_EQ(evaluate(web, "typeof clickImage + typeof setImage + typeof BVBridge").toString(), "functionfunctionobject");
    EXPECT_EQ(evaluate(web, "document.querySelectorAll('.vote-list li').length").toInt(), 3);

    // The trailing "; 1" gives the script a plain result instead of whatever the click returns.
    evaluate(web, "document.querySelector('a.medias-img').click(); 1");
    ASSERT_TRUE(spinUntil([&] { return !taps.types.isEmpty(); }));
    EXPECT_EQ(taps.types.first(), 1);
    // The first picture's tap arrives as type 1 with its image index as the string "0".
    EXPECT_EQ(taps.infos.first()->value(MediaImageIndexKey).toString(), "0");

    evaluate(web, "document.getElementById('comment-link').click(); 1");
    ASSERT_TRUE(spinUntil([&] { return taps.types.size() >= 2; }));
    EXPECT_EQ(taps.types.at(1), 7);
    // The comment link reports type 7 and no info at all.
    EXPECT_FALSE(taps.infos.at(1).has_value());

    // The pictures: each reaches the page 0.3 s after its download.
    const QString first = model->normalImgArray.first();
    // Simulated time moves 0.05 s per turn, so the 0.3 s delay passes about six turns after the
    // download; the fallbacks return an empty string, not a script error, while the img is
    // missing.
    ASSERT_TRUE(spinUntil([&] {
        platform::Scheduler::instance().advance(0.05);
        return evaluate(web, QStringLiteral("(document.querySelector('img[name=\"%1\"]') || {}).src || ''").arg(first))
            .toString()
            .startsWith("bvpkg://package/ImageCache/");
    }, 30000));
    // Real time only here: the image must actually decode, with a width above zero.
    EXPECT_TRUE(spinUntil([&] {
        return evaluate(web, QStringLiteral("(function () { var i = document.querySelector('img[name=\"%1\"]');"
                                            " return i.complete && i.naturalWidth > 0; })()").arg(first)).toBool();
    }));
    EXPECT_EQ(evaluate(web, "location.protocol").toString(), "bvpkg:") << "the article's own page stays";
}

TEST_F(ArticlePageTest, TheThreeMegabyteArticleShows)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    auto model = fetchArticle(server, QStringLiteral("101002"));
    // Makes sure the body really exceeds 3 MiB of UTF-8 (3,145,728 bytes).
    ASSERT_GT(model->htmlPageContent.toUtf8().size(), 3 * 1024 * 1024);
    KWTextView view(QRectF(0, 0, 320, 568));
    ASSERT_TRUE(show(view, model, 120000));
    // The element with id "end" closes the body, so its text shows the whole body was rendered.
    EXPECT_EQ(evaluate(*view.contentWeb(), "document.getElementById('end').textContent").toString(), "全文完");
}

// The body is the server's HTML, scripts included: what they send through BVBridge raises only
// what the article view's handlers allow, and they cannot reach the channel beneath it.
TEST_F(ArticlePageTest, ScriptsOfTheBodyReachOnlyTheArticleViewsHandlers)
{
    auto model = std::make_shared<ContextModel>();
    model->modelWithDict(QJsonObject {
        { "title", "t" },
        { "pageContent", QStringLiteral(
              "<p id='body'>正文</p><script>"
              "window.probe = typeof qt === 'undefined' || !qt.webChannelTransport.send ? 'no channel' : 'channel';"
              "BVBridge.callHandler('goToLink', 'javascript:alert(1)');"
              "BVBridge.callHandler('goToLink', 'file:///etc/passwd');"
              "BVBridge.callHandler('goToLink', {url: 'http://news.example/'});"
              "BVBridge.callHandler('goToRichText', {key: 'x'});"
              "BVBridge.callHandler('eval', 'alert(1)');"
              "BVBridge.callHandler(42, 42);"
              "BVBridge.callHandler('goToLink', 'https://news.example/ok');"
              "</script>") },
    });
    KWTextView view(QRectF(0, 0, 320, 568));
    Taps taps;
    view.setKwTextViewDelegate(&taps);
    view.setMoudelId(QStringLiteral("1"));
    ASSERT_TRUE(show(view, model));
    KWWebView &web = *view.contentWeb();
    // The calls arrive in order and the allowed one is the last.
    ASSERT_TRUE(spinUntil([&] { return !taps.types.isEmpty(); }));
    // Of the seven calls only the https link gets through, as type 6; the others, a non-string
    // handler name among them, raise no tap.
    EXPECT_EQ(taps.types, QList<int> { 6 });
    EXPECT_EQ(taps.infos.first()->value(MediaOutlinkUrlKey).toString(), "https://news.example/ok");
    // probe was set while the body's script ran, so it records what that script could see of the
    // channel.
    EXPECT_EQ(evaluate(web, "window.probe").toString(), "no channel");
    EXPECT_EQ(evaluate(web, "document.getElementById('body').textContent").toString(), "正文");
}

