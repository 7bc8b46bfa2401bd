// Text detail style 1 on the sample server: the request, the bars, the tips, the favourite, the
// share, the page taps, and the rich-text page it opens.
#include "content/ContentRegistration.h"
#include "content/KWCommentOnViewController.h"
#include "content/NEWSUI1.h"
#include "content/OutLinkDetailViewController.h"
#include "content/RichTextDetailViewController.h"

#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"
#include "shell/SharePanel.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

namespace {

// Token that signIn saves under userTokenKey and passes to platform::Log::addSecretValue; no test
// compares against its text.
const QString kToken1001 = QStringLiteral("tok-1001-6f1c9a7e2b4d");

// The share panel as the base screen fills it.
class RecordingSharePanel : public SharePanel {
public:
    // The share test reads only title, brief and url, so the other setters ignore their arguments.
    void setShareStatus(int) override {}
    void setShareModel(quint8) override {}
    void setShareRow(int) override {}
    void configureUI() override {}
    void setShareTitle(const QString &title) override { m_title = title; }
    void setShareBrief(const QString &brief) override { m_brief = brief; }
    void setShareUrl(const QString &url) override { m_url = url; }
    void setShareImage(const QImage &) override {}
    bool isShow() const override { return m_shown; }
    void showView() override { m_shown = true; }
    void hideView() override { m_shown = false; }

    // Read directly by ShareOffersTheArrivedArticle; each holds the last value the screen passed
    // in.
    QString m_title;
    QString m_brief;
    QString m_url;
    // showView and hideView flip this flag, so isShow reports the most recent call. A new panel
    // starts hidden.
    bool m_shown { false };
};

// SetUp replaces the web page factory and the shell's image viewer, movie player and share panel
// hooks with recorders. Each test can then open an article and check what the screen asked for,
// without any real viewer, player or panel appearing.
class NEWSUI1Test : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Every web view made after this point gets a FakeWebPage. The unique_ptr goes to the
        // caller, and m_pages keeps only the raw pointer, so page() is the newest page.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_pages.append(page.get());
            return page;
        });
        ShellServices &services = ShellServices::shared();
        // Records the arguments and returns null, so the test reads m_viewer and no viewer screen
        // opens.
        services.showFullImage = [this](ui::View *view, const QStringList &urls, int index, const QColor &marker) {
            m_viewer = { view, urls, index, marker };
            return static_cast<ui::View *>(nullptr);
        };
        services.presentMoviePlayer = [this](const QUrl &url, const QString &title) { m_player = { url, title }; };
        // Each call makes a new panel and points m_panel at it. m_panel stays null until the
        // screen first asks for one, and the share test relies on that.
        services.makeSharePanel = [this](QObject *, ui::NavigationController *) -> SharePanel * {
            m_panel = new RecordingSharePanel;
            return m_panel;
        };
    }
    void TearDown() override
    {
        // The factory lambda captures this, so it is cleared before the fixture goes away; the
        // window is closed first.
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerContentScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("DetailVoteViewController"),
                                                [] { return new StandInDetailScreen(QStringLiteral("DetailVoteViewController")); });
    }

    // The module goes on the route only when it is not a null QString; passing QString() leaves it
    // off. The half-second advance lets the push finish. The result is null when the opened screen
    // is not a NEWSUI1.
    NEWSUI1 *openArticle(const QString &id, const QString &module = QStringLiteral("1"))
    {
        ScreenRoute route(QStringLiteral("NEWSUI1"));
        if (!module.isNull())
            route.withModule(module);
        m_screen = qobject_cast<NEWSUI1 *>(open(route.withItem(id)));
        advance(0.5); // the push
        return m_screen;
    }
    // True once the screen holds a context model. The failure tests expect it to stay false.
    bool arrived() const { return m_screen && m_screen->contextModel(); }
    // The newest page belongs to the most recently opened screen. Tests clear m_pages before
    // opening again, so a closed screen's page is never read.
    ui::FakeWebPage *page() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }
    // Returns 0 both when no page exists and when a page has loaded no HTML.
    int pageLoads() const { return page() ? page()->htmlLoadCount() : 0; }
    // Empty when the HUD is hidden or there is no screen, so comparing with "" cannot tell a
    // hidden HUD from a shown one with an empty label.
    QString notice() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
    // A tip counts as shown only while it has a superview; a null tip counts as not shown.
    bool shown(ui::View *tip) const { return tip && tip->superview(); }
    ui::View *bar() const { return m_screen->view()->viewWithTag(NEWSUI1::kBottomBarTag); }
    // Null when the bar is missing or the tagged view is not a Button. This is how the favourites
    // test sees the removed favourite button.
    ui::Button *barButton(int tag) const { return bar() ? qobject_cast<ui::Button *>(bar()->viewWithTag(tag)) : nullptr; }
    // These tests reach the share button by its objectName "share", looking only at the bar's
    // direct subviews.
    ui::Button *shareButton() const
    {
        for (ui::View *child : bar()->subviews()) {
            if (child->objectName() == QLatin1String("share"))
                return qobject_cast<ui::Button *>(child);
        }
        return nullptr;
    }
    // The count button sits in the top bar, not the bottom bar, and is null for an article with
    // comments closed.
    ui::Button *countButton() const
    {
        return qobject_cast<ui::Button *>(m_screen->topBar().view()->viewWithTag(NEWSUI1::kCommentCountTag));
    }
    QString lastQuery(const QString &path) const
    {
        const QList<server::ServerRequest> sent = m_server->requests(path);
        return sent.isEmpty() ? QStringLiteral("<none>") : QUrl(sent.last().target).query();
    }
    // Saves the member id and token in the defaults and marks the session as logged in. Favourite
    // creation and the comment sheet both depend on this.
    void signIn()
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
        defaults.setValue(QStringLiteral("userTokenKey"), kToken1001);
        platform::Log::addSecretValue(kToken1001);
        MemberSession::shared().setHasLogined(true);
    }
    ui::ViewController *top() const { return navigation()->topViewController(); }
    // The application as a returning reader starts it: no guide, the splash over.
    void launchSeenApp()
    {
        // Saving the current build version before launchApp is what makes this launch count as a
        // returning one. The advance then runs past the splash and its finish, plus 0.1 s.
        platform::UserDefaults::standard().setValue(QStringLiteral("APP_VERSION"),
                                                    platform::AppInfo::current().buildVersion());
        launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
    }

    // Last arguments passed to showFullImage; index stays -1 until the first call.
    struct Viewer {
        ui::View *view { nullptr };
        QStringList urls;
        int index { -1 };
        QColor marker;
    } m_viewer;
    // Last url and title passed to presentMoviePlayer.
    struct Player {
        QUrl url;
        QString title;
    } m_player;
    RecordingSharePanel *m_panel { nullptr };
    QList<ui::FakeWebPage *> m_pages;
    NEWSUI1 *m_screen { nullptr };
};

} // namespace

TEST_F(NEWSUI1Test, TheArticleShowsUnderTheModulesTopBarWithTheBottomBar)
{
    NEWSUI1 *screen = openArticle(QStringLiteral("101001"));
    ASSERT_NE(screen, nullptr);
    // A single HTML load means the article arrived and was rendered once.
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    // Module "1" sends tplId=101; TheTemplateIdFollowsTheModule covers the other modules.
    EXPECT_EQ(lastQuery(QStringLiteral("/content/101001")), "tplId=101");
    const double w = screen->view()->width();
    const double h = screen->view()->height();
    // The text view covers the whole view, and the margins keep the text clear of the top bar and
    // the bottom bar.
    EXPECT_EQ(screen->textView()->frame(), QRectF(0, 0, w, h));
    EXPECT_EQ(screen->textView()->marginTop(), screen->topBar().view()->frame().bottom());
    EXPECT_EQ(screen->textView()->marginBottom(), 70);
    // The bar is 50 high and runs along the bottom edge.
    EXPECT_EQ(bar()->frame(), QRectF(0, h - 50, w, 50));
    EXPECT_EQ(bar()->backgroundColor(), QColor("#f9f9f9"));
    // Share sits 15 from the right edge (w-59+44 = w-15). Favourite ends where share starts
    // (w-103+44 = w-59). The box runs from x 15 to w-120, leaving a 17-point gap before favourite.
    EXPECT_EQ(shareButton()->frame(), QRectF(w - 59, 3, 44, 44));
    EXPECT_EQ(barButton(NEWSUI1::kFavouriteTag)->frame(), QRectF(w - 103, 3, 44, 44));
    EXPECT_EQ(barButton(NEWSUI1::kCommentBoxTag)->frame(), QRectF(15, 10, w - 135, 30));
    EXPECT_TRUE(findText(QStringLiteral("我来说两句...")));
    // The count comes from the article reply. The button is 80 by 44 in the top bar's bottom right
    // corner.
    EXPECT_EQ(countButton()->title(), "211 评论");
    EXPECT_EQ(countButton()->frame(), QRectF(screen->topBar().view()->width() - 80, screen->topBar().view()->height() - 44, 80, 44));
    // With comments open the top bar has no right button; the closed-comments article shows one.
    EXPECT_EQ(screen->topBar().rightButton(), nullptr);
    EXPECT_EQ(screen->tplId(), "101");
}

TEST_F(NEWSUI1Test, TheTemplateIdFollowsTheModule)
{
    const struct {
        QString module;
        QString query;
    } cases[] = { { QString(), "tplId=Tpl1" }, { QStringLiteral("2"), "tplId=102" }, { QStringLiteral("3"), "" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module.toStdString());
        // Clearing the log makes lastQuery see only this case's request.
        m_server->clearLog();
        NEWSUI1 *screen = openArticle(QStringLiteral("101004"), c.module);
        ASSERT_TRUE(waitFor([&] { return arrived(); }));
        EXPECT_EQ(lastQuery(QStringLiteral("/content/101004")), c.query);
        EXPECT_EQ(screen->tplId(), c.module.isNull() ? "Tpl1" : c.module == "3" ? "" : "102");
        // Each case closes its screen, so the next openArticle starts fresh.
        closeWindow();
    }
    // Both the id and the tplId value are percent-encoded, slashes and dots included. For example,
    // "1/../2 x" becomes "1%2F..%2F2%20x", so the id stays one path segment and section('/', -1)
    // returns all of it.
    EXPECT_EQ(NEWSUI1::articleAddress(QStringLiteral("1/../2 x"), QStringLiteral("a b")).section('/', -1),
              "1%2F..%2F2%20x?tplId=a%20b");
}

TEST_F(NEWSUI1Test, TheCountButtonOpensTheCommentsOfTheDetailId)
{
    // The comment list is pushed onto the app's own navigation, so the app is launched first.
    launchSeenApp();
    openArticle(QStringLiteral("101004"));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    EXPECT_EQ(countButton()->title(), "12 评论");
    // The count button opens the comment list for the detail id, 101004.
    ASSERT_TRUE(tap(countButton()));
    advance(0.5);
    auto *list = qobject_cast<KWCommentOnViewController *>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->idStr(), "101004");
}

TEST_F(NEWSUI1Test, CommentCountsClosedCommentsAndAnEmptyBody)
{
    NEWSUI1 *screen = openArticle(QStringLiteral("101003"));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    // Article 101003 has comments closed: there is no count button, the top bar shows a right
    // button instead, and the comment box only shows a notice.
    EXPECT_EQ(countButton(), nullptr);
    EXPECT_NE(screen->topBar().rightButton(), nullptr);
    ASSERT_TRUE(tap(barButton(NEWSUI1::kCommentBoxTag)));
    EXPECT_EQ(notice(), "评论已关闭");
    EXPECT_EQ(screen->commenting().sheet(), nullptr);
    closeWindow();

    // The favourite tap further down needs a member.
    signIn();
    // Dropping the closed screen's page means pageLoads reads 0 unless the new screen loads HTML.
    m_pages.clear();
    screen = openArticle(QStringLiteral("101006"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    // Article 101006 has an empty body. The empty tip shows and no HTML loads, but the count
    // button still appears.
    EXPECT_TRUE(shown(screen->loadState().emptyTip()));
    EXPECT_EQ(pageLoads(), 0);
    EXPECT_EQ(countButton()->title(), "3 评论");
    ASSERT_TRUE(tap(barButton(NEWSUI1::kFavouriteTag)));
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    EXPECT_TRUE(barButton(NEWSUI1::kFavouriteTag)->isSelected());
    closeWindow();
    // Reopening shows that the favourite state comes from the store even when there is no body to
    // render.
    screen = openArticle(QStringLiteral("101006"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_TRUE(barButton(NEWSUI1::kFavouriteTag)->isSelected()) << "set from the store with the empty body";
    ASSERT_TRUE(tap(barButton(NEWSUI1::kCommentBoxTag)));
    EXPECT_NE(screen->commenting().sheet(), nullptr) << "the box opens the sheet when comments are open";
}

TEST_F(NEWSUI1Test, RefusalsAndFailuresShowTheirTexts)
{
    const QString path = QStringLiteral("/content/101001");
    // A refusal shows the server's text as the notice title with no detail, and none of the three
    // load tips appear.
    m_server->setErrorReply(path, 1, QStringLiteral("稿件不存在"));
    NEWSUI1 *screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return notice() == "稿件不存在"; }));
    EXPECT_EQ(noticeDetail(), "");
    EXPECT_FALSE(shown(screen->loadState().failedTip()));
    EXPECT_FALSE(shown(screen->loadState().emptyTip()));
    EXPECT_FALSE(shown(screen->loadState().logo()));
    closeWindow();

    const struct {
        const char *what;
        std::function<void(server::SampleServer &)> arrange;
        QString title;
    } failures[] = {
        { "dropped", [&](server::SampleServer &s) { s.setDropConnection(path); }, "网络连接错误" },
        { "not JSON", [&](server::SampleServer &s) { s.setMalformedBody(path); }, "网络连接错误" },
        { "JSON null",
          [&](server::SampleServer &s) {
              s.addRoute(QStringLiteral("GET"), path,
                         [](server::ServerRequest &, server::ServerState &) { return server::ServerReply::json(QJsonValue()); });
          },
          "" },
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.what);
        // resetSwitches clears the previous case's switch. The route added for JSON null stays on
        // its path, as the comment below notes.
        m_server->resetSwitches();
        c.arrange(*m_server);
        screen = openArticle(QStringLiteral("101001"));
        // Each failure ends with the failure tip shown and no context model.
        ASSERT_TRUE(waitFor([&] { return shown(screen->loadState().failedTip()); }));
        EXPECT_EQ(notice(), c.title);
        EXPECT_FALSE(arrived());
        closeWindow();
    }

    // The failure tip loads again (another article: the null reply above stays on its path).
    const QString other = QStringLiteral("/content/101004");
    m_server->resetSwitches();
    // Article 101004 avoids the JSON-null route left on 101001.
    m_server->setDropConnection(other);
    screen = openArticle(QStringLiteral("101004"));
    ASSERT_TRUE(waitFor([&] { return shown(screen->loadState().failedTip()); }));
    EXPECT_EQ(noticeDetail(), "请检查网络链接后重试");
    // Switches are reset before the retry, so tapping the tip reaches a working server.
    m_server->resetSwitches();
    advance(3);
    // The retry loads the article once and removes the failure tip.
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    EXPECT_FALSE(shown(screen->loadState().failedTip()));
}

TEST_F(NEWSUI1Test, FavouritesNeedAMemberAndFollowTheStore)
{
    NEWSUI1 *screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    ui::Button *favourite = barButton(NEWSUI1::kFavouriteTag);
    // Signed out, the tap asks the reader to log in through the notice detail and leaves the title
    // empty.
    ASSERT_TRUE(tap(favourite));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(noticeDetail(), "请登录");
    closeWindow();

    signIn();
    screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    favourite = barButton(NEWSUI1::kFavouriteTag);
    EXPECT_FALSE(favourite->isSelected());
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    EXPECT_TRUE(favourite->isSelected());
    // Exactly one create request goes out. It carries the article's rid as relationId and the
    // screen's tplId as templateId.
    const QList<server::ServerRequest> created = m_server->requests(QStringLiteral("/member/collect/create"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].param("relationId"), "r101001");
    EXPECT_EQ(created[0].param("templateId"), "101");
    advance(3);
    // A second tap on a selected favourite removes it and clears the selection.
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已取消收藏"; }));
    EXPECT_FALSE(favourite->isSelected());
    closeWindow();

    // Without favourites in the configuration: no button and a wider box.
    const QString system = m_package + QStringLiteral("/ConfigureFiles/system.json");
    QFile file(system);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject extras = root.value(QStringLiteral("extras")).toObject();
    extras.insert(QStringLiteral("favoritesInSetting"), false);
    extras.insert(QStringLiteral("favoritesInMenu"), false);
    root.insert(QStringLiteral("extras"), extras);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_EQ(barButton(NEWSUI1::kFavouriteTag), nullptr);
    // Without favourite, the box width grows by 52 (from w-135 to w-83) and ends at w-68, 9 points
    // before share.
    EXPECT_EQ(barButton(NEWSUI1::kCommentBoxTag)->frame(), QRectF(15, 10, screen->view()->width() - 83, 30));
}

TEST_F(NEWSUI1Test, ShareOffersTheArrivedArticle)
{
    // The delay lets the first share tap land before the article arrives.
    m_server->setDelay(QStringLiteral("/content/101001"), 0.3);
    NEWSUI1 *screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(tap(shareButton()));
    // No article means no panel is requested, so m_panel is still null.
    EXPECT_EQ(m_panel, nullptr) << "nothing to share before the article";
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    ASSERT_TRUE(tap(shareButton()));
    ASSERT_NE(m_panel, nullptr);
    const QString title = screen->contextModel()->title;
    EXPECT_EQ(m_panel->m_title, title);
    // The brief is the title, " 分享自 ", the app's display name and " 客户端".
    EXPECT_EQ(m_panel->m_brief, title + QStringLiteral(" 分享自 ") + platform::AppInfo::current().displayName()
                                    + QStringLiteral(" 客户端"));
    EXPECT_EQ(m_panel->m_url, "http://www.example.com/content/101001.html");
}

TEST_F(NEWSUI1Test, EveryPageTapReachesItsTarget)
{
    // Pushed screens go onto the app's navigation, and back() pops them to the recorded depth.
    launchSeenApp();
    NEWSUI1 *screen = openArticle(QStringLiteral("101001"));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    ui::FakeWebPage *web = page();
    const qsizetype depth = navigation()->viewControllers().size();
    // Pops without animation, advancing half a second per pop, until only the starting screens
    // remain.
    auto back = [&] {
        while (navigation()->viewControllers().size() > depth) {
            navigation()->popViewController(false);
            advance(0.5);
        }
    };

    // The number after pic_ is the index into the article's normal images. The viewer also gets
    // the screen's view and the top bar's colour.
    web->navigate(QStringLiteral("testapp:Image:bvpkg://package/x.png:pic_1"));
    EXPECT_EQ(m_viewer.view, screen->view());
    EXPECT_EQ(m_viewer.index, 1);
    EXPECT_EQ(m_viewer.urls, screen->contextModel()->normalImgArray);
    EXPECT_EQ(m_viewer.marker, screen->topBar().navColor());

    // An album link opens its own two photos from index 0, not the article's images.
    web->navigate(QStringLiteral("testapp:Album:bvpkg://package/x.png:tuji_501"));
    EXPECT_EQ(m_viewer.index, 0);
    ASSERT_EQ(m_viewer.urls.size(), 2);
    EXPECT_TRUE(m_viewer.urls[0].endsWith("photo-600x400-3.png"));

    // The player gets the url and title of the video material named in the link.
    web->navigate(QStringLiteral("testapp:Video:bvpkg://package/x.png:videolink_601"));
    EXPECT_EQ(m_player.url, QUrl(url(QStringLiteral("/media/sample-4s.mp4"))));
    EXPECT_EQ(m_player.title, "雪场航拍");

    // A Vote-vote link pushes the vote screen with the number after vote_ as its detail id.
    web->navigate(QStringLiteral("testapp:Vote-vote:vote:vote_9001"));
    advance(0.5);
    auto *vote = qobject_cast<DetailCommonViewController *>(top());
    ASSERT_NE(vote, nullptr);
    EXPECT_EQ(vote->detailIdStr(), "9001");
    back();

    // A Vote-view link on this screen pushes nothing.
    web->navigate(QStringLiteral("testapp:Vote-view:vote:vote_9001"));
    advance(0.5);
    EXPECT_EQ(navigation()->viewControllers().size(), depth) << "type 5 does nothing";

    // A plain web link pushes the out-link screen.
    web->navigate(QStringLiteral("http://www.example.com/winter.html"));
    advance(0.5);
    auto *link = qobject_cast<OutLinkDetailViewController *>(top());
    ASSERT_NE(link, nullptr);
    back();

    web->callHandler(QStringLiteral("goToCommentList"), QJsonValue());
    advance(0.5);
    auto *list = qobject_cast<KWCommentOnViewController *>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->idStr(), "101001") << "the comments of the detail id";
    back();

    // Saved so the test can check that opening the rich-text page leaves the opener's model as it
    // was.
    const QString body = screen->contextModel()->htmlPageContent;
    // The handler's string is the editor key. The rich page shows that block on its own model and
    // loads it into the newest page.
    web->callHandler(QStringLiteral("goToRichText"), QJsonValue(QStringLiteral("editor_1")));
    advance(0.5);
    auto *rich = qobject_cast<RichTextDetailViewController *>(top());
    ASSERT_NE(rich, nullptr);
    EXPECT_FALSE(rich->isShowDetail());
    EXPECT_EQ(rich->contentType(), "editor_1");
    EXPECT_TRUE(rich->contextModel()->htmlPageContent.contains("editor-block"));
    EXPECT_TRUE(page()->loadedHtml().contains("editor-block"));
    back();
    EXPECT_EQ(screen->contextModel()->htmlPageContent, body) << "the opener's article is unchanged";

    // With no key, the rich page shows the whole detail, built from the opener's htmlContent.
    web->callHandler(QStringLiteral("goToContent"), QJsonValue());
    advance(0.5);
    rich = qobject_cast<RichTextDetailViewController *>(top());
    ASSERT_NE(rich, nullptr);
    EXPECT_TRUE(rich->isShowDetail());
    EXPECT_EQ(rich->contextModel()->htmlPageContent, screen->contextModel()->htmlContent);
    back();

    // Leaving through the back button stops the article page at least once.
    ASSERT_TRUE(tap(screen->topBar().leftButton()));
    EXPECT_GE(web->stopCount(), 1) << "back stops the page";
}

TEST_F(NEWSUI1Test, AVoteTapWithoutAnIdRoutesWithoutADetailId)
{
    // This article's only vote material has an empty id, and its page carries the hidden vote
    // marker.
    m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/content/777"), [](server::ServerRequest &, server::ServerState &) {
        return server::ok(QJsonObject {
            { "id", 777 }, { "rid", "r777" }, { "title", "t" }, { "commentOpen", 1 },
            { "pageContent", "<p>x</p><div z3q_mark=\"vote_1\" style=\"display:none\"></div>" },
            { "contentMaterialList", QJsonObject { { "vote_1", QJsonObject { { "id", "" }, { "title", "v" } } } } },
        });
    });
    openArticle(QStringLiteral("777"));
    ASSERT_TRUE(waitFor([&] { return pageLoads() == 1; }));
    page()->navigate(QStringLiteral("testapp:Vote-vote:vote:vote_1"));
    advance(0.5);
    auto *vote = qobject_cast<DetailCommonViewController *>(top());
    ASSERT_NE(vote, nullptr);
    // The vote screen is still pushed, with an empty detail id.
    EXPECT_TRUE(vote->detailIdStr().isEmpty());
}

TEST_F(NEWSUI1Test, TheRichTextPageShowsItsBlockOrTheBodyAndIgnoresListTaps)
{
    auto article = std::make_shared<ContextModel>();
    // The body is in pageContent, and the editor holds one block with content (e1) and one with
    // null content (e2).
    article->modelWithDict(QJsonObject {
        { "title", "t" }, { "content", "" }, { "pageContent", "<p id='body'>正文</p>" },
        { "contentExt", QJsonObject { { "editor", QJsonObject { { "e1", QJsonObject { { "content", "<p>块</p>" } } },
                                                                { "e2", QJsonObject { { "content", QJsonValue() } } } } } } },
    });
    const struct {
        bool whole;
        QString key;
        int loads;
        QString shows;
    } cases[] = {
        { true, QString(), 0, QString() },
        { false, QStringLiteral("missing"), 1, QStringLiteral("id='body'") },
        { false, QStringLiteral("e2"), 1, QStringLiteral("id='body'") },
        { false, QStringLiteral("e1"), 1, QStringLiteral("<p>块</p>") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        m_pages.clear();
        auto *rich = new RichTextDetailViewController;
        rich->setModuleId(QStringLiteral("1"));
        // The shared model is handed to every case, so checking it each time shows that no case
        // changes it.
        rich->setContextModel(article);
        rich->setIsShowDetail(c.whole);
        rich->setContentType(c.key);
        show(rich);
        EXPECT_EQ(pageLoads(), c.loads);
        if (c.loads)
            EXPECT_TRUE(page()->loadedHtml().contains(c.shows));
        EXPECT_TRUE(rich->textView()->isRichText());
        EXPECT_EQ(article->htmlPageContent, "<p id='body'>正文</p>") << "the opener's model is unchanged";
        closeWindow();
    }

    // With no module id or content type set, none of the list, content, rich-text or vote-view
    // taps pushes a screen.
    auto *rich = new RichTextDetailViewController;
    rich->setContextModel(article);
    show(rich);
    const qsizetype depth = navigation()->viewControllers().size();
    page()->callHandler(QStringLiteral("goToCommentList"), QJsonValue());
    page()->callHandler(QStringLiteral("goToContent"), QJsonValue());
    page()->callHandler(QStringLiteral("goToRichText"), QJsonValue(QStringLiteral("e1")));
    page()->navigate(QStringLiteral("testapp:Vote-view:vote:vote_1"));
    advance(0.5);
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
}
