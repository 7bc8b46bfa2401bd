/*
 * Tests how a post goes from the app delegate to the sample server's create route and what the
 * person sees meanwhile: the multipart fields and picture parts, the status strip's text and
 * notices for each reply, what the unsent-post store keeps, and two uploads sharing one strip.
 * Each test starts signed in with the app launched by SetUp. Time moves only through advance, and
 * waitForUploads waits until no upload runs. answerCreate installs the create route once; later
 * calls only swap the reply it reads on each request.
 */
#include "ComposerTestSupport.h"

#include "shell/UnsentPostStore.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ProgressView.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"

#include "support/TestSupport.h"

#include <QtCore/QBuffer>

namespace communitytest {
namespace {

// A 12x8 picture filled with one colour, encoded as PNG; different colours give different bytes,
// so each uploaded part can be matched to the picture it came from.
QByteArray png(const QColor &colour)
{
    QImage image(QSize(12, 8), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes and must be opened for writing before save, or nothing
    // is written.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Section "2" of the community module, with no pictures, place or coordinate, so a test adds only
// the fields it checks.
WXExplosiveModel form(const QString &content)
{
    WXExplosiveModel post;
    post.mdlContent = content;
    post.mdlSectionId = QStringLiteral("2");
    post.mdlModuleId = kCommunityModule;
    return post;
}

class PostUploadTest : public ComposerScreenTest {
public:
    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        // Signing in or launching on a broken base fixture would only add failures that hide the
        // first one.
        if (HasFatalFailure())
            return;
        // Signed in before launch, so the first post of a test carries the token checked as
        // kToken1001.
        signIn();
        launchSeenApp();
    }

    AppDelegate &hub() { return *app(); }
    // The strip counts as shown only while its view exists and sits in a superview; hiding
    // detaches it rather than deleting it.
    bool stripShown() const { return app()->viewUpload() && app()->viewUpload()->superview(); }
    QString stripText() const { return app()->lblUpload()->text(); }

    // The texts of the notices on the window.
    QStringList notices() const
    {
        QStringList texts;
        // Only HUDs still showing count, so a notice that has already timed out is not reported.
        for (ui::View *view : window()->overlay(QStringLiteral("hud"))->subviews()) {
            if (auto *hud = qobject_cast<ui::HUD *>(view); hud && hud->isShowing())
                texts << hud->labelText();
        }
        return texts;
    }

    // The create route answers `body` (of `type`) until told otherwise.
    void answerCreate(const QByteArray &body, const QString &type = QStringLiteral("application/json"))
    {
        // The value is replaced on every call, and the route reads it at request time, so a new
        // answer takes effect on the next upload.
        m_reply.set({ body, type });
        // A second route for the same path is never added; m_routeAdded guards it.
        if (m_routeAdded)
            return;
        m_routeAdded = true;
        auto reply = &m_reply;
        m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/seekhelp/create"), [reply](server::ServerRequest &, server::ServerState &) {
            const auto [body, type] = reply->get();
            return server::ServerReply::raw(body, type);
        });
    }

    // Body and content type the create route sends; written by answerCreate, read by the route for
    // each request.
    testsupport::SharedValue<std::pair<QByteArray, QString>> m_reply;
    bool m_routeAdded { false };
};

TEST_F(PostUploadTest, TheMultipartBodyCarriesTheFieldsAndOnePartPerPicture)
{
    WXExplosiveModel post = form(QStringLiteral("两张图<div z3q_mark=\"pic_0\" style=\"display:none\"></div>"));
    post.mdlImages = { png(Qt::red), png(Qt::blue) };
    post.mdlCoordinate = QPointF(30.278, 120.138);
    post.mdlLocationgString = QStringLiteral("浙江省，杭州市，文三路");
    hub().addNewUploadObject(post);
    // The idle timer is off while an upload runs and back on once the last one ends.
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled());
    ASSERT_TRUE(waitForUploads());
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());

    // Not signed in, no picture, no place.
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userTokenKey"));
    hub().addNewUploadObject(form(QStringLiteral("只有字")));
    ASSERT_TRUE(waitForUploads());

    // The create requests in the order they came, so sent[0] is the full post and sent[1] the bare
    // one.
    const QList<server::ServerRequest> sent = createRequests();
    ASSERT_EQ(sent.size(), 2);
    const server::ServerRequest &full = sent[0];
    EXPECT_TRUE(full.header(QStringLiteral("content-type")).startsWith(QStringLiteral("multipart/form-data")));
    EXPECT_EQ(full.form.value(QStringLiteral("accessToken")), kToken1001);
    EXPECT_EQ(full.form.value(QStringLiteral("sortId")), "7");
    EXPECT_EQ(full.form.value(QStringLiteral("sectionId")), "2");
    EXPECT_EQ(full.form.value(QStringLiteral("location")), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_EQ(full.form.value(QStringLiteral("content")), post.mdlContent);
    // The coordinate's x is sent as latitude and its y as longitude: QPointF(30.278, 120.138)
    // gives GPS_latitude 30.278 and GPS_longitude 120.138.
    EXPECT_DOUBLE_EQ(full.form.value(QStringLiteral("GPS_longitude")).toDouble(), 120.138);
    EXPECT_DOUBLE_EQ(full.form.value(QStringLiteral("GPS_latitude")).toDouble(), 30.278);
    ASSERT_EQ(full.files.size(), 2);
    // One part per picture, named photos[i] and imagei.png in the order of mdlImages, each
    // carrying the picture's bytes unchanged.
    for (int i = 0; i < 2; ++i) {
        const server::UploadedFile *part = full.file(QStringLiteral("photos[%1]").arg(i));
        ASSERT_NE(part, nullptr) << i;
        EXPECT_EQ(part->filename, QStringLiteral("image%1.png").arg(i));
        EXPECT_EQ(part->contentType, "image/png");
        EXPECT_EQ(part->content, post.mdlImages[i]);
    }

    const server::ServerRequest &bare = sent[1];
    // An empty token and an empty place are still sent as fields, but without a coordinate both
    // GPS fields are left out.
    EXPECT_TRUE(bare.form.contains(QStringLiteral("accessToken")));
    EXPECT_EQ(bare.form.value(QStringLiteral("accessToken")), QString());
    EXPECT_EQ(bare.form.value(QStringLiteral("location")), QString());
    EXPECT_FALSE(bare.form.contains(QStringLiteral("GPS_longitude")));
    EXPECT_FALSE(bare.form.contains(QStringLiteral("GPS_latitude")));
    EXPECT_TRUE(bare.files.isEmpty());
}

TEST_F(PostUploadTest, EachResultShowsItsTextAndOnlyCodeZeroIsASuccess)
{
    struct Case {
        const char *name;
        std::function<void(PostUploadTest &)> arrange;
        QString text;
        bool success;
    };
    // Only code 0, as a number or the text "0", is a success. Code 1 shows the server's msg. A
    // missing or null code, a list, a JSON null, HTML, status 500 or a dropped connection all show
    // the same failure text.
    const QList<Case> cases {
        { "code 0", [](PostUploadTest &t) { t.answerCreate(R"({"code":0,"msg":"","data":{}})"); }, "发帖成功", true },
        { "code 0 as text", [](PostUploadTest &t) { t.answerCreate(R"({"code":"0","msg":"ok"})"); }, "发帖成功", true },
        { "code 1", [](PostUploadTest &t) { t.answerCreate(R"({"code":1,"msg":"内容含有敏感词"})"); }, "内容含有敏感词", false },
        { "no code", [](PostUploadTest &t) { t.answerCreate(R"({"msg":"ok","data":{}})"); }, "发帖失败", false },
        { "null code", [](PostUploadTest &t) { t.answerCreate(R"({"code":null})"); }, "发帖失败", false },
        { "a list", [](PostUploadTest &t) { t.answerCreate(R"([{"id":1}])"); }, "发帖失败", false },
        { "null", [](PostUploadTest &t) { t.answerCreate("null"); }, "发帖失败", false },
        { "not JSON", [](PostUploadTest &t) { t.answerCreate("<html>busy</html>", "text/html"); }, "发帖失败", false },
        { "server error", [](PostUploadTest &t) { t.server().setFailureStatus(QStringLiteral("/seekhelp/create"), 500); }, "发帖失败", false },
        { "dropped", [](PostUploadTest &t) { t.server().setDropConnection(QStringLiteral("/seekhelp/create")); }, "发帖失败", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the switches of the last case, such as the 500 status or the dropped connection,
        // so each case meets only its own setup.
        m_server->resetSwitches();
        // Emptied first, so load below sees only what this case's upload left.
        UnsentPostStore::discard(kCommunityModule);
        c.arrange(*this);
        // The running total before this case, so one success is measured as a difference.
        const int successes = m_successes;
        WXExplosiveModel post = form(QStringLiteral("结果 %1").arg(c.name));
        post.mdlImages = { png(Qt::green) };
        hub().addNewUploadObject(post);
        ASSERT_TRUE(stripShown());
        // The strip lives in the hub's own overlay, not in the screen that started the post.
        EXPECT_EQ(window()->overlay(UploadHub::kOverlayName), app()->viewUpload()->superview());
        EXPECT_EQ(stripText(), QStringLiteral("提交中..."));
        ASSERT_TRUE(waitForUploads());
        EXPECT_EQ(stripText(), c.text);
        EXPECT_TRUE(notices().contains(c.text)) << notices().join(',').toStdString();
        EXPECT_EQ(m_successes, successes + (c.success ? 1 : 0));
        // A failed post is kept whole (content, pictures, section) so it can be sent again; a
        // successful one leaves nothing.
        const std::optional<WXExplosiveModel> kept = UnsentPostStore::load(kCommunityModule);
        EXPECT_EQ(kept.has_value(), !c.success);
        if (kept) {
            EXPECT_EQ(kept->mdlContent, post.mdlContent);
            EXPECT_EQ(kept->mdlImages, post.mdlImages);
            EXPECT_EQ(kept->mdlSectionId, "2");
        }
        // The result stays on the strip for about two seconds: still there at 1.9 s, gone at 2.1
        // s, with the text and progress reset for the next upload.
        advance(1.9);
        EXPECT_TRUE(stripShown());
        advance(0.2);
        EXPECT_FALSE(stripShown());
        EXPECT_EQ(stripText(), QStringLiteral("提交中..."));
        EXPECT_EQ(app()->pgsUpload()->progress(), 0);
        advance(1.0);
    }
}

TEST_F(PostUploadTest, TwoUploadsShareOneStripThatGoesAfterTheSecondResult)
{
    // The first upload is answered late, the second at once. Late enough that the second's
    // whole round (slow under a sanitizer) ends while the first still waits.
    server::RouteSwitches late;
    // Only the first create request waits 3 s (times = 1), so the second is answered at once and
    // finishes first.
    late.delaySeconds = 3;
    late.times = 1;
    m_server->setSwitches(QStringLiteral("/seekhelp/create"), late);
    hub().addNewUploadObject(form(QStringLiteral("慢的")));
    hub().addNewUploadObject(form(QStringLiteral("快的")));
    ASSERT_TRUE(stripShown());
    // One upload still unfinished means the fast one is done while the slow one waits.
    ASSERT_TRUE(waitFor([this] { return hub().uploadHub().unfinishedUploads() == 1; }));
    EXPECT_EQ(stripText(), QStringLiteral("发帖成功"));
    EXPECT_EQ(m_successes, 1);
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled()) << "one still runs";
    // 2.5 s is past the two-second hide, yet the strip stays because an upload still runs.
    advance(2.5);
    EXPECT_TRUE(stripShown()) << "the strip stays while an upload runs";
    ASSERT_TRUE(waitForUploads());
    EXPECT_EQ(m_successes, 2);
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    // The bar reaches 1.0 over the bytes of both uploads, not just the last one.
    EXPECT_FLOAT_EQ(app()->pgsUpload()->progress(), 1.0f) << "the bar counts the bytes of both";
    // The two-second hide counts from the last result.
    advance(1.9);
    EXPECT_TRUE(stripShown());
    advance(0.2);
    EXPECT_FALSE(stripShown());
    // Exactly two requests: the late answer causes no retry.
    EXPECT_EQ(createRequests().size(), 2);
}

TEST_F(PostUploadTest, TheStripLiesOverTheStatusBarAndAnEmptyMessageHidesItAtOnce)
{
    AppDelegate &delegate = hub();
    delegate.showProgressView();
    ui::View *strip = delegate.viewUpload();
    ASSERT_TRUE(stripShown());
    // A black strip of 375x20 at the top of the window, over the status bar.
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 375, 20));
    EXPECT_EQ(strip->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(delegate.actiUpload()->frame().topLeft(), QPointF(30, 0));
    EXPECT_TRUE(delegate.actiUpload()->isAnimating());
    // Each piece sits 10 points right of the one before: indicator at x 30, label 50 wide, bar
    // 170x11 at y 6.
    EXPECT_EQ(delegate.lblUpload()->frame(), QRectF(delegate.actiUpload()->frame().right() + 10, 0, 50, 20));
    EXPECT_EQ(delegate.lblUpload()->textColor(), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(delegate.pgsUpload()->frame(), QRectF(delegate.lblUpload()->frame().right() + 10, 6, 170, 11));
    // Above every screen: the strip's overlay is the window's topmost.
    for (ui::View *overlay : window()->overlays())
        EXPECT_LE(overlay->zValue(), strip->superview()->zValue());
    // A second show keeps the one strip.
    delegate.showProgressView();
    // Showing again reuses the strip instead of adding a second one.
    EXPECT_EQ(window()->overlay(UploadHub::kOverlayName)->subviews().size(), 1);

    delegate.pgsUpload()->setProgress(0.4f);
    // An empty message hides at once, skipping the two-second result and the progress reset, and
    // stops the indicator.
    delegate.hideProgressView(QString());
    EXPECT_FALSE(stripShown());
    EXPECT_FLOAT_EQ(delegate.pgsUpload()->progress(), 0.4f) << "an empty message hides without the reset";
    EXPECT_FALSE(delegate.actiUpload()->isAnimating());
}

} // namespace
} // namespace communitytest
