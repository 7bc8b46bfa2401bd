// The about page (its request, its title and its links, on a page without an engine) and the
// QR code popup (its card's path on the virtual clock, its dim layer and its package image).

#include "SettingsScreenTest.h"

#include "settings/AboutUsViewController.h"
#include "settings/MyQrcodeView.h"
#include "settings/SettingViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "core/config/UIImageExtend.h"
#include "core/net/KWRequest.h"

#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/web/FakeWebPage.h"
#include "platform/web/WebView.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>

#include <condition_variable>
#include <mutex>

#ifdef BV_HAVE_QRENCODE
#include <qrencode.h>
#endif

namespace {

using settingstest::SettingsScreenTest;

// An empty screen, registered under the outlink name so the tests can spot it on the stack with
// qobject_cast. Q_OBJECT here needs the .moc include at the end of the file.
class OutLinkDetailViewController : public QBCommonViewController {
    Q_OBJECT
};

// Makes every web view in these tests use a FakeWebPage. The fixture remembers the latest page and
// counts how many were made, so tests can check the loads and navigations of the page and see
// whether a new one appeared.
class AboutPageTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // Installed before the base SetUp, so any web view made during setup already gets a fake
        // page.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            // Kept as a plain pointer only; the unique_ptr hands the page over to whoever asked
            // for it.
            m_page = page.get();
            ++m_pagesMade;
            return page;
        });
        SettingsScreenTest::SetUp();
        // The outlink screen the router opens for http:// addresses.
        ScreenRegistry::shared().registerScreen(QStringLiteral("OutLinkDetailViewController"),
                                                ScreenRegistry::Factory([] { return new OutLinkDetailViewController; }));
    }
    void TearDown() override
    {
        // Reverses SetUp: the base tears down its screens first, then the factory is cleared so
        // later tests get the normal page.
        SettingsScreenTest::TearDown();
        ui::WebView::setPageFactory(nullptr);
    }

    // The latest page made; it goes with its screen.
    ui::FakeWebPage *m_page { nullptr };
    // Counts every page the factory has made. The late-reply test compares it before and after.
    int m_pagesMade { 0 };
};

TEST_F(AboutPageTest, FromSettingsTheTitleIsAboutUsAndThePageComesFromTheServer)
{
    auto *about = push<AboutUsViewController>(new AboutUsViewController);
    EXPECT_NE(findText(QStringLiteral("关于我们")), nullptr);
    EXPECT_EQ(about->topBar().rightButton(), nullptr);
    ASSERT_NE(m_page, nullptr);
    ASSERT_TRUE(waitFor([&] { return m_page->htmlLoadCount() == 1; }));
    EXPECT_TRUE(m_page->loadedHtml().contains(QStringLiteral("<script>")));
    EXPECT_FALSE(m_page->scriptsEnabled());
    // The web view sits below the 64-point bar on the 375 by 667 screen, so its height is 667 - 64
    // = 603.
    EXPECT_EQ(about->webView()->frame(), QRectF(0, 64, 375, 667 - 64));
}

TEST_F(AboutPageTest, LinksOpenByScheme)
{
    auto *about = push<AboutUsViewController>(new AboutUsViewController);
    ASSERT_TRUE(waitFor([&] { return m_page->htmlLoadCount() == 1; }));
    // The page's own load.
    EXPECT_TRUE(m_page->navigate(m_page->url().toString(), ui::WebNavigationType::Other));
    // https stays inside.
    EXPECT_TRUE(m_page->navigate(QStringLiteral("https://127.0.0.1/about/secure.html")));
    EXPECT_EQ(topScreen(), about);
    // Other schemes are refused.
    for (const QString &address : { QStringLiteral("mailto:service@example.com"), QStringLiteral("file:///etc/passwd"),
                                    QStringLiteral("javascript:alert(1)"), QStringLiteral("bvpkg://package/Pages/x.html") })
        EXPECT_FALSE(m_page->navigate(address)) << address.toStdString();
    EXPECT_EQ(topScreen(), about);
    // http opens an outlink screen, but not over one.
    EXPECT_FALSE(m_page->navigate(url(QStringLiteral("/about/plain.html"))));
    advance(1);
    ASSERT_NE(qobject_cast<OutLinkDetailViewController *>(topScreen()), nullptr);
    // The stack depth with the outlink on top; a second http link must not push another outlink
    // screen over it.
    const qsizetype depth = navigation()->viewControllers().size();
    EXPECT_FALSE(m_page->navigate(url(QStringLiteral("/about/other.html"))));
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
}

TEST_F(AboutPageTest, FailedRepliesShowTheirNotice)
{
    const QString path = QStringLiteral("/app/1001/aboutus");
    // Each case pairs a server reply with the notice it must raise: a null body, a refusal code
    // carrying its own message, and an html field that is not text.
    const QList<std::pair<server::ServerReply, QString>> cases {
        { server::ServerReply::raw("null", QStringLiteral("application/json")), QStringLiteral("数据有错误") },
        { server::ServerReply::envelope(4, QStringLiteral("页面不存在"), QJsonValue()), QStringLiteral("页面不存在") },
        { server::ServerReply::envelope(0, QString(), QJsonObject { { "html", 1 } }), QStringLiteral("数据有错误") },
    };
    for (const auto &[reply, text] : cases) {
        answer(QStringLiteral("GET"), path, reply);
        auto *about = push<AboutUsViewController>(new AboutUsViewController);
        Q_UNUSED(about);
        // The notice must appear and no HTML may be loaded. The screen is then popped, and
        // advance(3) lets the notice go before the next case.
        ASSERT_TRUE(waitFor([&] { return hudText() == text; })) << hudText().toStdString();
        EXPECT_EQ(m_page->htmlLoadCount(), 0);
        navigation()->popViewController(false);
        advance(3);
    }
    // What cannot be read is a failed transfer: no notice, a blank page.
    answer(QStringLiteral("GET"), path, server::ServerReply::raw("<<", QStringLiteral("text/html")));
    push<AboutUsViewController>(new AboutUsViewController);
    // The three cases above each sent one request, so a count of 4 shows this screen's request has
    // gone out.
    ASSERT_TRUE(waitFor([&] { return sent(path) == 4; }));
    drain();
    // drain plus a short advance give the reply time to be handled before the test checks that no
    // notice appeared.
    advance(0.1);
    EXPECT_EQ(hudText(), QString());
    EXPECT_EQ(m_page->htmlLoadCount(), 0);
}

// The page is closed while its reply is on the way: the reply reaches nobody, so no notice shows
// over the screen below.
TEST_F(AboutPageTest, ClosedWhileItsReplyIsOnTheWay_NothingHearsIt)
{
    // Holds the route's reply back until release is called. The handler waits on another thread's
    // signal, hence the mutex and condition variable.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open { false };
        void release()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    // Releases the gate when the test function exits, including an early exit from a failed
    // ASSERT, so the blocked handler is never left waiting.
    const std::unique_ptr<Gate, void (*)(Gate *)> releaseAtEnd(gate.get(), [](Gate *g) { g->release(); });
    const QString path = QStringLiteral("/app/1001/aboutus");
    // The handler captures the shared_ptr, so the Gate lives as long as the route does, even after
    // the test body ends.
    m_server->addRoute(QStringLiteral("GET"), path, [gate](server::ServerRequest &, server::ServerState &) {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        return server::ServerReply::envelope(4, QStringLiteral("页面不存在"), QJsonValue());
    });
    // QPointer becomes null once the screen is deleted, which the ASSERT below checks.
    QPointer<AboutUsViewController> about = push<AboutUsViewController>(new AboutUsViewController);
    ASSERT_TRUE(waitFor([&] { return sent(path) == 1; }));
    EXPECT_EQ(m_page->htmlLoadCount(), 0);
    const int pagesMade = m_pagesMade;
    navigation()->popViewController(false);
    // Gives the popped screen time to be destroyed before its reply is let through.
    advance(1);
    ASSERT_TRUE(about.isNull());

    gate->release();
    // A later request to the same server has its answer, so the closed page's is in too.
    bool drained = false;
    // A second request to the same server. Once its callback runs, the earlier blocked reply has
    // had its turn as well.
    RequestHandle probe = KWRequest::sharedRequestInstance().request(
        url(QStringLiteral("/health")), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &, const HttpError &) { drained = true; });
    ASSERT_TRUE(waitFor([&] { return drained; }));
    // Gives any notice the late reply might raise time to appear.
    advance(3);
    EXPECT_EQ(hudText(), QString());
    // The closed screen's page went with it, and the late reply made no other.
    EXPECT_EQ(m_pagesMade, pagesMade);
}

class QrcodePopupTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // Registered before the base SetUp so the shared popup is reset between tests.
        screentest::addReset(QStringLiteral("qrcode"), [] { MyQrcodeView::resetForTesting(); });
        SettingsScreenTest::SetUp();
    }
    // Reads the presentation frame, i.e. where the card is drawn at this moment of the animation,
    // rather than where it will end up.
    static double cardY() { return MyQrcodeView::shareLoadingView()->erweimaView()->presentationFrame().y(); }
};

TEST_F(QrcodePopupTest, TheCardDropsInAndLeavesByTheDimLayer)
{
    push<SettingViewController>(
        ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { 1.0 }));
    // Screen height. With a 312-point card the resting y is (667 - 312) / 2 = 177.5, and the
    // overshoot point is 207.5.
    const double H = 667;
    ASSERT_TRUE(tapRow(QStringLiteral("我的二维码")));
    MyQrcodeView *popup = MyQrcodeView::shareLoadingView();
    ASSERT_NE(popup->erweimaView(), nullptr);
    EXPECT_EQ(popup->titleLabel()->text(), QStringLiteral("分享柏谷新闻"));
    // Starts at -312, fully above the top edge.
    EXPECT_EQ(cardY(), -312);
    // After 0.2 s the card is between its start and the overshoot. By 0.4 s it reaches 207.5, and
    // by 0.6 s it settles back to 177.5 with the dim layer at half alpha.
    advance(0.2);
    EXPECT_GT(cardY(), -312);
    EXPECT_LT(cardY(), (H - 312) / 2 + 30);
    advance(0.2);
    EXPECT_NEAR(cardY(), (H - 312) / 2 + 30, 0.5);
    advance(0.2);
    EXPECT_NEAR(cardY(), (H - 312) / 2, 0.5);
    EXPECT_DOUBLE_EQ(popup->bgView()->presentationAlpha(), 0.5);

    // A tap on the card keeps it.
    ASSERT_TRUE(tap(popup->erweimaView()));
    advance(1);
    EXPECT_DOUBLE_EQ(cardY(), (H - 312) / 2);

    // A tap on the dim layer: up by 20, off the bottom, parked above.
    ui::test::tap(popup->bgView(), QPointF(20, 20));
    // By 0.18 s the card has risen 20 points to 157.5, and the popup cannot be dismissed while it
    // leaves.
    advance(0.18);
    EXPECT_NEAR(cardY(), (H - 312) / 2 - 20, 0.5);
    EXPECT_FALSE(popup->canDismiss());
    // About 0.57 s after the tap the card is near the bottom edge (667, within 5 points). 0.1 s
    // later it is parked back at -312, the popup can be dismissed, and the dim layer is clear.
    advance(0.39);
    EXPECT_NEAR(cardY(), H, 5);
    advance(0.1);
    EXPECT_DOUBLE_EQ(cardY(), -312);
    EXPECT_TRUE(popup->canDismiss());
    EXPECT_DOUBLE_EQ(popup->bgView()->presentationAlpha(), 0);

    // A second showing reuses the views.
    ui::View *card = popup->erweimaView();
    ASSERT_TRUE(tapRow(QStringLiteral("我的二维码")));
    EXPECT_EQ(MyQrcodeView::shareLoadingView(), popup);
    EXPECT_EQ(popup->erweimaView(), card);
    advance(0.6);
    EXPECT_DOUBLE_EQ(cardY(), (H - 312) / 2);
}

#ifdef BV_HAVE_QRENCODE
// Encodes the package's share address with libqrencode (version 0 picks the smallest that fits,
// level M, 8-bit mode, case-sensitive). It then checks every module of each image resolution
// against the code.
TEST(QrcodeImage, ThePackageImageHoldsTheShareAddressOfTheSamplePackage)
{
    QFile system(QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles/system.json"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    const QByteArray address = QJsonDocument::fromJson(system.readAll())
                                   .object()
                                   .value(QStringLiteral("appInfo"))
                                   .toObject()
                                   .value(QStringLiteral("shareUrl"))
                                   .toString()
                                   .toUtf8();
    ASSERT_FALSE(address.isEmpty());
    QRcode *code = QRcode_encodeString(address.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    for (const char *name : { "bv_recommend_qrcode.png", "bv_recommend_qrcode@2x.png", "bv_recommend_qrcode@3x.png" }) {
        SCOPED_TRACE(name);
        const QImage image(QStringLiteral(BV_PACKAGE_DIR "/Images/") + QLatin1String(name));
        ASSERT_FALSE(image.isNull());
        // Adds a four-module margin on each side: a code 29 modules wide gives 37, so the image
        // width must be a multiple of 37.
        const int modules = code->width + 8;
        ASSERT_EQ(image.width() % modules, 0);
        // Pixels per module. For example, a 111-pixel image of 37 modules gives 3.
        const int side = image.width() / modules;
        int differ = 0;
        for (int y = 0; y < modules; ++y) {
            for (int x = 0; x < modules; ++x) {
                const bool inside = x >= 4 && y >= 4 && x < code->width + 4 && y < code->width + 4;
                // In libqrencode's data the lowest bit of each byte marks a dark module. Margin
                // cells are always light.
                const bool dark = inside && (code->data[(y - 4) * code->width + (x - 4)] & 1);
                // Samples the pixel at the module's centre. A gray level below 128 counts as dark.
                const bool shown = qGray(image.pixel(x * side + side / 2, y * side + side / 2)) < 128;
                differ += dark != shown ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0);
    }
    QRcode_free(code);
}
#endif

} // namespace

#include "AboutAndQrcodeTest.moc"
