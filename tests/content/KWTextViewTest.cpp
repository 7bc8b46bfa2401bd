/*
 * Drives KWTextView through a fake web page. loadTextData builds and loads the page HTML, image
 * results reach the page through setImage scripts, and page navigations and bridge calls become
 * kwTextViewMediaTapped calls on the delegate. Each test re-roots the home, points at the packaged
 * assets, resets the shared Scheduler and installs a page factory that returns a FakeWebPage, so
 * the test decides when loads finish and when timed work runs. The types checked are 1 image, 2
 * album, 3 video, 4 vote, 5 vote view, 6 outside link, 7 comment list, 8 rich text and 9 content.
 */
#include "content/KWTextView.h"
#include "content/KWWebView.h"

#include "core/image/KWImageCache.h"

#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/web/FakeWebPage.h"

#include "SampleServer.h"
#include "support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <memory>

#include <gtest/gtest.h>

namespace {

// One delegate call as received: its type and its optional info dictionary.
struct Tap {
    int type;
    std::optional<QVariantMap> info;
};

// Delegate that records every tap in order, so tests can check count, type and info.
struct Recorder : KWTextViewDelegate {
    QList<Tap> taps;
    void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) override { taps.append({ type, info }); }
};

// The hidden div that the page builder replaces with a media block.
QString marker(const QString &key)
{
    return QStringLiteral("<div z3q_mark=\"%1\" style=\"display:none\"></div>").arg(key);
}

// A small valid PNG, used as cached or served picture bytes.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class KWTextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
        // Each view makes its page through this factory. The view owns the page, and keeping the
        // raw pointer lets the test finish loads, navigate and read the scripts the page ran.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_page = page.get();
            return page;
        });
        m_view = std::make_unique<KWTextView>(QRectF(0, 0, 320, 568));
        m_view->setKwTextViewDelegate(&m_recorder);
    }
    void TearDown() override
    {
        // The view and its page go first, while the factory and scheduler it used are still in
        // place.
        m_view.reset();
        ui::WebView::setPageFactory(nullptr);
        platform::Scheduler::instance().reset();
    }

    // Article with four contentImages (pic_0 to pic_3) under host/generated/, an album of two, a
    // playable video, and videolink_bad, whose address gives an empty info dictionary. vote_3 has
    // the id 33.
    std::shared_ptr<ContextModel> article(const QString &body, const QString &host = QStringLiteral("http://img.example/"))
    {
        auto model = std::make_shared<ContextModel>();
        auto parts = [&](const QString &name) {
            return QJsonObject { { "host", host }, { "dir", "generated/" }, { "filepath", "" }, { "filename", name } };
        };
        model->modelWithDict(QJsonObject {
            { "pageContent", body },
            { "contentImages", QJsonArray { parts("photo-600x300-1.png"), parts("photo-600x300-2.png"),
                                            parts("photo-600x300-3.png"), parts("photo-600x300-4.png") } },
            { "contentMaterialList",
              QJsonObject { { "tuji_1", QJsonObject { { "img_src", QJsonArray { parts("a.png"), parts("b.png") } } } },
                            { "videolink_2", QJsonObject { { "video_url", "http://v.example/a.mp4" }, { "title", "片" } } },
                            { "videolink_bad", QJsonObject { { "video_url", "http://exa mple/%zz" }, { "title", "坏" } } },
                            { "vote_3", QJsonObject { { "id", 33 } } } } },
        });
        return model;
    }

    // Set each time the factory makes a page; m_view owns the page it points to.
    ui::FakeWebPage *m_page { nullptr };
    Recorder m_recorder;
    std::unique_ptr<KWTextView> m_view;
};

} // namespace

TEST_F(KWTextViewTest, LoadsTheModuleTemplateWithItsMarginsAndColour)
{
    // Module id 1 has a packaged template, so the body class is newspage_1, with the margins and
    // colour filled into it.
    m_view->setMoudelId("1");
    m_view->setMarginTop(64);
    m_view->setMarginBottom(70);
    m_view->setDetailGloabColor("#e64340");
    auto model = article("<p>正文</p>");
    m_view->loadTextData(model);
    const QString html = m_page->loadedHtml();
    EXPECT_TRUE(html.contains("body class=\"newspage_1\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("margin-top: 64.000000px;margin-bottom: 70.000000px;"));
    EXPECT_TRUE(html.contains("color: #e64340;"));
    EXPECT_TRUE(html.contains("src=\"bvpkg://package/Html/newspage.js\""));
    EXPECT_TRUE(html.contains("<p>正文</p>"));
    EXPECT_EQ(m_view->contextMdl(), model);

    // Reloading the same model: id 7 falls back to newspage_0, and rich text uses newspage.
    m_view->setMoudelId("7");
    m_view->loadTextData(model);
    EXPECT_TRUE(m_page->loadedHtml().contains("body class=\"newspage_0\""));
    m_view->setIsRichText(true);
    m_view->loadTextData(model);
    EXPECT_TRUE(m_page->loadedHtml().contains("body class=\"newspage\""));
}

TEST_F(KWTextViewTest, CachedPictureReachesThePage300msAfterTheBuildOnceLoaded)
{
    auto model = article(marker("pic_0"));
    const QString fetch = "http://img.example/generated/580x/photo-600x300-1.png";
    // Seeding the cache at the 580x address lets the build find the picture without a download.
    ASSERT_TRUE(KWImageCache::saveFileWithLink(fetch, png()));
    m_view->loadTextData(model);
    m_page->finishLoad();
    auto &scheduler = platform::Scheduler::instance();
    // 0.29 s after the build nothing has been sent. By 0.31 s there is exactly one setImage, with
    // the cached file and the full-size address.
    scheduler.advance(0.29);
    EXPECT_TRUE(m_page->evaluatedScripts().filter("setImage").isEmpty());
    scheduler.advance(0.02);
    const QString expected = QStringLiteral("setImage('bvpkg://package/ImageCache/%1','http://img.example/generated/photo-600x300-1.png');")
                                 .arg(KWImageCache::savedFileName(fetch));
    EXPECT_EQ(m_page->evaluatedScripts().filter("setImage"), QStringList { expected });
}

TEST_F(KWTextViewTest, DownloadedAndFailedPicturesReachThePage300msAfterTheirEnd)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    // The second picture's 580x address answers 404, yet it still gets a setImage call.
    server.setFailureStatus("/images/generated/580x/photo-600x300-2.png", 404);
    auto model = article(marker("pic_0") + marker("pic_1"), server.url("/images/"));
    m_view->loadTextData(model);
    m_page->finishLoad();
    auto &scheduler = platform::Scheduler::instance();
    // Both fetches must reach the server before the clock starts moving.
    ASSERT_TRUE(testsupport::waitFor([&] { return server.requests().size() >= 2; }));
    // Each answer is handed to the page 0.3 s after it arrived: the clock moves in small steps
    // while the replies come in.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        scheduler.advance(0.05);
        return m_page->evaluatedScripts().filter("setImage").size() >= 2;
    }));
    const QStringList scripts = m_page->evaluatedScripts().filter("setImage");
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts.filter("photo-600x300-1.png").size() == 1);
    EXPECT_TRUE(scripts.filter("photo-600x300-2.png").size() == 1) << "a failed download still calls setImage";
}

TEST_F(KWTextViewTest, EmptyAlbumGetsNoBlockAndNoFetch)
{
    // tuji_none is not in contentMaterialList, so its marker stays. A full second of clock time
    // then brings no setImage.
    auto model = article(marker("tuji_none"));
    m_view->loadTextData(model);
    EXPECT_TRUE(m_page->loadedHtml().contains(marker("tuji_none")));
    platform::Scheduler::instance().advance(1);
    EXPECT_TRUE(m_page->evaluatedScripts().filter("setImage").isEmpty());
}

TEST_F(KWTextViewTest, PageAddressesRaiseTheirTypes)
{
    auto model = article("");
    m_view->loadTextData(model);
    struct Case {
        QString address;
        bool mainFrame;
        bool loads;
        int type; // 0: nothing raised
    };
    // App addresses take the form testapp:<Kind>:<placeholder>:<key>. An unhandled kind, or too
    // few parts, raises nothing. http and https raise 6, and other schemes raise nothing. Only a
    // sub-frame address and the view's own page load.
    const QList<Case> cases {
        { "testapp:Image:bvpkg://package/Images/580x280@2x.png:pic_3", true, false, 1 },
        { "testapp:Album:bvpkg://package/Images/580x280@2x.png:tuji_1", true, false, 2 },
        { "testapp:Video:bvpkg://package/Images/580x280@2x.png:videolink_2", true, false, 3 },
        { "testapp:Vote-vote:vote:vote_3", true, false, 4 },
        { "testapp:Vote-view:vote:vote_3", true, false, 5 },
        { "testapp:Share:x:y", true, false, 0 },
        { "testapp:Image:short", true, false, 0 },
        { "http://news.example/a?b=1", true, false, 6 },
        { "https://news.example/s", true, false, 6 },
        { "file:///etc/passwd", true, false, 0 },
        { "javascript:alert(1)", true, false, 0 },
        { "https://video.example/embed", false, true, 0 },
        { m_view->contentWeb()->loadedPageUrl().toString(), true, true, 0 },
    };
    for (const Case &c : cases) {
        m_recorder.taps.clear();
        // navigate returns whether the page would go on to load the address.
        EXPECT_EQ(m_page->navigate(c.address, ui::WebNavigationType::LinkClicked, c.mainFrame), c.loads)
            << c.address.toStdString();
        if (c.type == 0) {
            EXPECT_TRUE(m_recorder.taps.isEmpty()) << c.address.toStdString();
            continue;
        }
        ASSERT_EQ(m_recorder.taps.size(), 1) << c.address.toStdString();
        EXPECT_EQ(m_recorder.taps[0].type, c.type) << c.address.toStdString();
    }

    m_recorder.taps.clear();
    // This second pass checks the info dictionaries. pic_3 gives index 3 with the whole listed
    // array, and a key that is not pic_N gives 0. The album gives its full addresses, the video
    // its URL and title, videolink_bad an empty dictionary and the vote its id.
    m_page->navigate("testapp:Image:bvpkg://package/Images/580x280@2x.png:pic_3");
    m_page->navigate("testapp:Image:bvpkg://package/Images/580x280@2x.png:other");
    m_page->navigate("testapp:Album:bvpkg://package/Images/580x280@2x.png:tuji_1");
    m_page->navigate("testapp:Video:bvpkg://package/Images/580x280@2x.png:videolink_2");
    m_page->navigate("testapp:Video:bvpkg://package/Images/580x280@2x.png:videolink_bad");
    m_page->navigate("testapp:Vote-vote:vote:vote_3");
    m_page->navigate("http://news.example/a?b=1");
    ASSERT_EQ(m_recorder.taps.size(), 7);
    EXPECT_EQ(m_recorder.taps[0].info->value(MediaImageIndexKey).toString(), "3");
    EXPECT_EQ(m_recorder.taps[0].info->value(MediaImageArrayKey).toStringList(), model->normalImgArray);
    EXPECT_EQ(m_recorder.taps[1].info->value(MediaImageIndexKey).toString(), "0");
    EXPECT_EQ(m_recorder.taps[2].info->value(MediaAlbumArrayKey).toStringList(),
              (QStringList { "http://img.example/generated/a.png", "http://img.example/generated/b.png" }));
    EXPECT_EQ(m_recorder.taps[3].info->value(MediaVideoUrlKey).toUrl(), QUrl("http://v.example/a.mp4"));
    EXPECT_EQ(m_recorder.taps[3].info->value(MediaVideoTitleKey).toString(), "片");
    EXPECT_TRUE(m_recorder.taps[4].info->isEmpty()) << "no valid address: an empty dictionary";
    EXPECT_EQ(m_recorder.taps[5].info->value(MediaVoteIdKey).toString(), "33");
    EXPECT_EQ(m_recorder.taps[6].info->value(MediaOutlinkUrlKey).toString(), "http://news.example/a?b=1");
}

// Page addresses are written by the page's scripts, which include the server's HTML.
TEST_F(KWTextViewTest, HostilePageAddressesLoadNothingAndRaiseOnlyTheirTypes)
{
    m_view->loadTextData(article(marker("pic_1")));
    // A 3 MiB run, used as an oversized key and as a URL tail.
    const QString huge(3 * 1024 * 1024, QLatin1Char('k'));
    struct Case {
        QString address;
        int type;          // 0: nothing
        QString index;     // for type 1
    };
    // Image indexes clamp to the int range and read leading digits (PIC_2abc gives 2), giving 0
    // when no digits follow. testapp:Image:x:pic_1, one part shorter than the rest, raises
    // nothing, and the scheme match is case-sensitive. Unknown album, video or vote-view keys
    // still raise their type, with an empty payload.
    const QList<Case> cases {
        { "testapp:Image:file:x:pic_99999999999999999999", 1, "2147483647" },
        { "testapp:Image:file:x:pic_-99999999999999999999", 1, "-2147483648" },
        { "testapp:Image:file:x:PIC_2abc", 1, "2" },
        { "testapp:Image:file:x:pic_", 1, "0" },
        { "testapp:Image:file:x:" + huge, 1, "0" },
        { "testapp:Image:x:pic_1", 0 },
        { "testapp:Image", 0, {} },
        { "testapp:", 0, {} },
        { "testapp:" + QString(100000, QLatin1Char(':')), 0, {} },
        { "testapp:Album:file:x:no_such_key", 2, {} },
        { "testapp:Video:file:x:no_such_key", 3, {} },
        { "testapp:Vote-vote:x", 0, {} },
        { "testapp:Vote-view:x:no_such_key", 5, {} },
        { "TESTAPP:Image:file:x:pic_1", 0, {} },
        { "bvpkg://package/Html/newspage.html", 0, {} },
        { "data:text/html,<script>alert(1)</script>", 0, {} },
        { "http://news.example/" + huge, 6, {} },
    };
    for (const Case &c : cases) {
        m_recorder.taps.clear();
        // No address in this list may load, whatever it raises.
        EXPECT_FALSE(m_page->navigate(c.address)) << c.address.left(60).toStdString();
        if (c.type == 0) {
            EXPECT_TRUE(m_recorder.taps.isEmpty()) << c.address.left(60).toStdString();
            continue;
        }
        ASSERT_EQ(m_recorder.taps.size(), 1) << c.address.left(60).toStdString();
        EXPECT_EQ(m_recorder.taps[0].type, c.type);
        if (c.type == 1)
            EXPECT_EQ(m_recorder.taps[0].info->value(MediaImageIndexKey).toString(), c.index) << c.address.left(60).toStdString();
        if (c.type == 2)
            EXPECT_TRUE(m_recorder.taps[0].info->value(MediaAlbumArrayKey).toStringList().isEmpty());
        if (c.type == 3 || c.type == 5)
            EXPECT_TRUE(m_recorder.taps[0].info->isEmpty());
    }
}

TEST_F(KWTextViewTest, BridgeHandlersRaiseTheirTypes)
{
    m_view->loadTextData(article(""));
    // Each of the four named handlers raises its own type; an unknown name raises nothing.
    m_page->callHandler("goToRichText", QJsonValue("editor_1"));
    m_page->callHandler("goToCommentList", QJsonValue("ignored"));
    m_page->callHandler("goToContent", QJsonValue());
    m_page->callHandler("goToLink", QJsonValue("https://link.example/"));
    m_page->callHandler("unknown", QJsonValue(1));
    ASSERT_EQ(m_recorder.taps.size(), 4);
    EXPECT_EQ(m_recorder.taps[0].type, 8);
    EXPECT_EQ(m_recorder.taps[0].info->value(MediaEditorKey).value<QJsonValue>().toString(), "editor_1");
    EXPECT_EQ(m_recorder.taps[1].type, 7);
    // goToCommentList passes no info at all, unlike the empty dictionaries raised elsewhere.
    EXPECT_FALSE(m_recorder.taps[1].info.has_value());
    EXPECT_EQ(m_recorder.taps[2].type, 9);
    EXPECT_EQ(m_recorder.taps[3].type, 6);
    EXPECT_EQ(m_recorder.taps[3].info->value(MediaOutlinkUrlKey).toString(), "https://link.example/");
    // Handlers never reply, so no message goes back to the page.
    EXPECT_TRUE(m_page->bridgeMessages().isEmpty()) << "no handler answers the page";
}

// The article body is the server's HTML and its scripts may call the bridge with anything: only
// the four handlers answer, each to the data it takes, and the page never hears back.
TEST_F(KWTextViewTest, HostileBridgeCallsRaiseOnlyWhatTheirHandlerAllows)
{
    m_view->loadTextData(article(""));
    const QString huge(3 * 1024 * 1024, QLatin1Char('a'));
    struct Case {
        QString name;
        QJsonValue data;
        int type; // 0: nothing
    };
    // goToLink takes only a string that is an http or https address with a host, and goToRichText
    // takes only a string. goToCommentList and goToContent take any data, and handler names must
    // match exactly.
    const Case cases[] = {
        { "goToLink", QJsonValue(42), 0 },
        { "goToLink", QJsonObject { { "url", "http://news.example/" } }, 0 },
        { "goToLink", QJsonArray { "http://news.example/" }, 0 },
        { "goToLink", QJsonValue(), 0 },
        { "goToLink", QJsonValue("javascript:alert(1)"), 0 },
        { "goToLink", QJsonValue("file:///etc/passwd"), 0 },
        { "goToLink", QJsonValue("bvpkg://package/Html/newspage.html"), 0 },
        { "goToLink", QJsonValue("testapp:Image:x:pic_1"), 0 },
        { "goToLink", QJsonValue("http://"), 0 },
        { "goToLink", QJsonValue("not an address"), 0 },
        { "goToLink", QJsonValue("http://news.example/" + huge), 6 },
        { "goToRichText", QJsonValue(1), 0 },
        { "goToRichText", QJsonObject { { "key", "editor_1" } }, 0 },
        { "goToRichText", QJsonValue(huge), 8 },
        { "goToCommentList", QJsonObject { { "anything", huge } }, 7 },
        { "goToContent", QJsonArray { 1, 2, 3 }, 9 },
        { "gotolink", QJsonValue("http://news.example/"), 0 },
        { "goToLink ", QJsonValue("http://news.example/"), 0 },
        { "__proto__", QJsonValue("http://news.example/"), 0 },
        { "", QJsonValue(), 0 },
        { huge, QJsonValue(), 0 },
    };
    for (const Case &c : cases) {
        m_recorder.taps.clear();
        m_page->callHandler(c.name, c.data, 1);
        if (c.type == 0) {
            EXPECT_TRUE(m_recorder.taps.isEmpty()) << c.name.left(40).toStdString() << " " << c.data.toVariant().toString().left(40).toStdString();
            continue;
        }
        ASSERT_EQ(m_recorder.taps.size(), 1) << c.name.toStdString();
        EXPECT_EQ(m_recorder.taps[0].type, c.type);
    }
    m_recorder.taps.clear();
    m_page->callHandler("goToLink", QJsonValue("https://news.example/a?b=1"));
    ASSERT_EQ(m_recorder.taps.size(), 1);
    // The link reaches the delegate as the exact string that was passed in.
    EXPECT_EQ(m_recorder.taps[0].info->value(MediaOutlinkUrlKey), QVariant(QStringLiteral("https://news.example/a?b=1")));
    EXPECT_TRUE(m_page->bridgeMessages().isEmpty()) << "no handler answers the page";
}

TEST_F(KWTextViewTest, WithoutADelegateAppAddressesStillDoNotLoad)
{
    // Without a delegate, app and web addresses are still kept from loading.
    m_view->setKwTextViewDelegate(nullptr);
    m_view->loadTextData(article(""));
    EXPECT_FALSE(m_page->navigate("testapp:Image:bvpkg://package/Images/580x280@2x.png:pic_3"));
    EXPECT_FALSE(m_page->navigate("http://news.example/"));
}

TEST_F(KWTextViewTest, NothingAfterStopLoad)
{
    m_view->loadTextData(article(""));
    // After stopLoad the page has been stopped and no address loads, not even the view's own page;
    // bridge calls raise nothing.
    m_view->stopLoad();
    EXPECT_GE(m_page->stopCount(), 1);
    EXPECT_FALSE(m_page->navigate("testapp:Image:bvpkg://package/Images/580x280@2x.png:pic_3"));
    EXPECT_FALSE(m_page->navigate("http://news.example/"));
    EXPECT_FALSE(m_page->navigate(m_view->contentWeb()->loadedPageUrl().toString()));
    m_page->callHandler("goToCommentList", QJsonValue());
    EXPECT_TRUE(m_recorder.taps.isEmpty());
}
