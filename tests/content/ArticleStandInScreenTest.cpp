// The text-detail screen as it stands: the detail request, the article in its KWTextView, and
// what a failing or hostile reply shows.
#include "content/ArticleStandInScreen.h"
#include "content/ContentRegistration.h"
#include "content/KWWebView.h"

#include "shell/ShellRegistration.h"

#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/web/FakeWebPage.h"

#include "shell/ScreenRegistry.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>

#include <functional>

namespace {

// Fixture that opens the article screen through its route, with web pages made as fakes so that
// the test can count HTML loads.
class ArticleStandInScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Each new web view's page comes from this factory, and m_page is always set to the newest
        // one, so pageLoads counts loads on the latest page only.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_page = page.get();
            return page;
        });
    }
    // The window is closed before the page factory is cleared and the base fixture is torn down.
    void TearDown() override
    {
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerContentScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("ArticleStandIn"),
                                                [] { return new ArticleStandInScreen(QStringLiteral("ArticleStandIn")); });
    }

    // The screen is opened with module "1" and the given item; if the opened screen is not an
    // ArticleStandInScreen, the cast gives null and m_screen becomes null.
    ArticleStandInScreen *openArticle(const QString &id)
    {
        auto *screen = qobject_cast<ArticleStandInScreen *>(
            open(ScreenRoute(QStringLiteral("ArticleStandIn")).withModule(QStringLiteral("1")).withItem(id)));
        m_screen = screen;
        return screen;
    }

    // Gives an empty string when there is no screen, no HUD, or a HUD that is not showing, so an
    // empty expectation means no notice is on screen.
    QString noticeTitle() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
    // Gives the text of the first label inside the failure tip, but only while the tip is attached
    // to a superview; a detached or missing tip gives an empty string.
    QString failTip() const
    {
        ui::View *tip = m_screen ? m_screen->loadState().failedTip() : nullptr;
        if (!tip || !tip->superview())
            return QString();
        for (ui::View *child : tip->subviews()) {
            if (auto *label = qobject_cast<ui::Label *>(child))
                return label->text();
        }
        return QString();
    }
    int pageLoads() const { return m_page ? m_page->htmlLoadCount() : 0; }

    ui::FakeWebPage *m_page { nullptr };
    ArticleStandInScreen *m_screen { nullptr };
};

} // namespace

TEST_F(ArticleStandInScreenTest, TheArticleOfTheDetailRequestShowsInItsTextView)
{
    ArticleStandInScreen *screen = openArticle(QStringLiteral("101001"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    EXPECT_FALSE(screen->article()->htmlPageContent.isEmpty());
    EXPECT_EQ(screen->textView()->contextMdl(), screen->article());
    EXPECT_EQ(failTip(), QString());
    EXPECT_EQ(noticeTitle(), QString());
}

// One failing reply: arrange sets up the fault on the server path, and title and detail are the
// notice texts expected, where empty means no notice.
struct FailingReply {
    const char *what;
    std::function<void(server::SampleServer &, const QString &path)> arrange;
    QString title;
    QString detail;
};

// Transport faults and unreadable bodies show the generic network notice, an error code shows the
// server's message with no detail, and an empty array or null data shows no notice; every case
// shows the failure tip.
TEST_F(ArticleStandInScreenTest, FailingAndHostileRepliesShowTheFailureAndLoadNoPage)
{
    const QString path = QStringLiteral("/content/101001");
    const FailingReply replies[] = {
        { "dropped connection", [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "HTTP 500", [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 500); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "not JSON", [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "cut short", [](server::SampleServer &s, const QString &p) { s.setCutBody(p, 40); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "error code", [](server::SampleServer &s, const QString &p) { s.setErrorReply(p, 1, QStringLiteral("稿件不存在")); },
          QStringLiteral("稿件不存在"), QString() },
        { "data an array", [](server::SampleServer &s, const QString &p) { s.setEmptyData(p, server::EmptyData::EmptyArray); },
          QString(), QString() },
        { "data null", [](server::SampleServer &s, const QString &p) { s.setEmptyData(p, server::EmptyData::Null); },
          QString(), QString() },
    };
    for (const FailingReply &reply : replies) {
        SCOPED_TRACE(reply.what);
        // Clears the previous case's fault so that each case meets only its own.
        m_server->resetSwitches();
        reply.arrange(*m_server, path);
        ArticleStandInScreen *screen = openArticle(QStringLiteral("101001"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitFor([&] { return !failTip().isEmpty(); }));
        EXPECT_EQ(failTip(), QStringLiteral("网络不给力,稍后重试!"));
        EXPECT_EQ(noticeTitle(), reply.title);
        EXPECT_EQ(noticeDetail(), reply.detail);
        EXPECT_EQ(pageLoads(), 0);
        EXPECT_EQ(screen->loadState().logo() ? screen->loadState().logo()->superview() : nullptr, nullptr) << "the loading tip gave way";
        // Closing the window and clearing m_page lets the next case count only its own page's
        // loads.
        closeWindow();
        m_page = nullptr;
    }
}

TEST_F(ArticleStandInScreenTest, TheFailureTipRetriesTheRequest)
{
    const QString path = QStringLiteral("/content/101001");
    m_server->setFailureStatus(path, 503);
    ArticleStandInScreen *screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return !failTip().isEmpty(); }));
    advance(5);
    m_server->resetSwitches();
    // The tip is kept before tapping so that it can be checked as detached once the retry
    // succeeds.
    ui::View *tip = screen->loadState().failedTip();
    // The tip stands over the empty page, where a person sees and taps it.
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    EXPECT_EQ(tip->superview(), nullptr);
}

TEST_F(ArticleStandInScreenTest, AReplyAfterTheScreenIsGoneReachesNothing)
{
    const QString path = QStringLiteral("/content/101001");
    // The delay keeps the reply in flight long enough for the screen to close first.
    m_server->setDelay(path, 0.2);
    openArticle(QStringLiteral("101001"));
    // On its way: the server has it (closing before would only cancel it).
    ASSERT_TRUE(waitFor([&] { return m_server->requests(path).size() == 1; }));
    closeWindow();
    // Cleared so that the helpers do not reach into the closed screen.
    m_screen = nullptr;
    drain();
    // Moves past the 0.2 delay so that the late reply is delivered; the count staying at one shows
    // it caused no second request.
    advance(1);
    EXPECT_EQ(m_server->requests(path).size(), 1);
}
