// Text detail styles 2, 3 and 4 on the sample server: their chrome, the status bar, the sheet or
// pill, comments, favourites and the way back.
#include "content/ContentRegistration.h"
#include "content/NEWSUI2.h"
#include "content/NEWSUI3.h"
#include "content/NEWSUI4.h"
#include "content/ShowView.h"

#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"
#include "shell/SharePanel.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Button.h"
#include "platform/device/AppInfo.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/CornerMask.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

namespace {

// Member 1001's token. signIn registers it with Log::addSecretValue as well as storing it.
const QString kToken1001 = QStringLiteral("tok-1001-6f1c9a7e2b4d");

// A share panel that only keeps the title it is given and whether it is shown. Its other setters
// do nothing, so share tests can check the title without drawing a panel.
class QuietSharePanel : public SharePanel {
public:
    void setShareStatus(int) override {}
    void setShareModel(quint8) override {}
    void setShareRow(int) override {}
    void configureUI() override {}
    void setShareTitle(const QString &title) override { m_title = title; }
    void setShareBrief(const QString &) override {}
    void setShareUrl(const QString &) override {}
    void setShareImage(const QImage &) override {}
    bool isShow() const override { return m_shown; }
    void showView() override { m_shown = true; }
    void hideView() override { m_shown = false; }
    QString m_title;
    bool m_shown { false };
};

class TextDetailStylesTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screentest::addReset(QStringLiteral("more-actions sheet"), [] { ShowView::resetForTesting(); });
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_pages.append(page.get());
            return page;
        });
        // Each share request builds a new panel through this hook. m_panel points at the last one
        // made, and stays null while no share has been asked for.
        ShellServices::shared().makeSharePanel = [this](QObject *, ui::NavigationController *) -> SharePanel * {
            m_panel = new QuietSharePanel;
            return m_panel;
        };
    }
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
    }
    void launchSeenApp()
    {
        // Stores the current build version under APP_VERSION before launching, so the launch finds
        // the stored version equal to the current one. The advance then runs past both splash
        // phases.
        platform::UserDefaults::standard().setValue(QStringLiteral("APP_VERSION"),
                                                    platform::AppInfo::current().buildVersion());
        launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
    }
    NEWSUI1 *openArticle(const QString &style, const QString &module, const QString &id)
    {
        // Routes by the style's class name with the module and item. qobject_cast gives null if
        // the opened screen is not an NEWSUI1.
        m_screen = qobject_cast<NEWSUI1 *>(open(ScreenRoute(style).withModule(module).withItem(id)));
        advance(0.5);
        return m_screen;
    }
    // True once the screen holds the article's content model, which arrives from the server after
    // opening.
    bool arrived() const { return m_screen && m_screen->contextModel(); }
    QString notice() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        // Empty while no HUD is showing, so waitFor can poll until a particular notice appears.
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
    void signIn()
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
        defaults.setValue(QStringLiteral("userTokenKey"), kToken1001);
        platform::Log::addSecretValue(kToken1001);
        MemberSession::shared().setHasLogined(true);
    }
    void favouritesOff()
    {
        // Rewrites the package's system.json with both favourites flags off. The tests call it
        // before launchSeenApp, so the launch reads the changed file. A failed open returns early
        // through ASSERT.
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
    }
    ShowView *sheet() const { return ShowView::shareLoadingView(); }
    // Opens the sheet with the screen's more button and lets it settle.
    void openSheet(ui::Button *more)
    {
        ASSERT_TRUE(tap(more));
        advance(1);
        // Fails the test if the button does not open the sheet within a second.
        ASSERT_TRUE(sheet()->isShown());
    }
    // Taps a sheet button and lets the screen hear of it.
    void tapSheet(int index)
    {
        tap(sheet()->button(index));
        // kCallDelay plus 0.1 s lets the sheet's delayed delegate call reach the screen before the
        // test checks it.
        advance(ShowView::kCallDelay + 0.1);
    }
    void hideSheet()
    {
        // hiddenViewWithAnimator is only called while the sheet is shown; the second passes either
        // way.
        if (sheet()->isShown())
            sheet()->hiddenViewWithAnimator();
        advance(1);
    }

    QList<ui::FakeWebPage *> m_pages;
    QuietSharePanel *m_panel { nullptr };
    NEWSUI1 *m_screen { nullptr };
};

} // namespace

// Style two has no top bar and no bottom bar. An 80-point floating bar sits over a text view that
// fills the screen with no margins, and the status bar stays hidden while this screen is on top.
TEST_F(TextDetailStylesTest, StyleTwoFloatsItsButtonsOverTheWholePageWithoutTheStatusBar)
{
    launchSeenApp();
    const qsizetype depth = navigation()->viewControllers().size();
    auto *screen = qobject_cast<NEWSUI2 *>(openArticle(QStringLiteral("NEWSUI2"), QStringLiteral("2"), QStringLiteral("101001")));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_TRUE(app()->isStatusBarHidden());
    const double w = screen->view()->width();
    EXPECT_EQ(screen->topBar().view(), nullptr);
    EXPECT_EQ(screen->view()->viewWithTag(NEWSUI1::kBottomBarTag), nullptr);
    EXPECT_EQ(screen->floatingTopView()->frame(), QRectF(0, 0, w, 80));
    EXPECT_EQ(screen->backButton()->frame(), QRectF(10, 27, 30, 30));
    EXPECT_EQ(screen->moreButton()->frame(), QRectF(w - 50, 27, 40, 30));
    EXPECT_EQ(screen->backButton()->cornerRadius(), 15);
    EXPECT_EQ(screen->textView()->frame(), screen->view()->bounds());
    EXPECT_EQ(screen->textView()->marginTop(), 0);
    EXPECT_EQ(screen->textView()->marginBottom(), 0);
    const QList<ui::View *> children = screen->view()->subviews();
    // Subviews later in the list draw on top, so the floating bar must come after the text view to
    // stay visible.
    EXPECT_GT(children.indexOf(screen->floatingTopView()), children.indexOf(screen->textView()));

    // The sheet's comment opens the list; leaving shows the status bar, coming back hides it.
    openSheet(screen->moreButton());
    EXPECT_EQ(sheet()->reallView()->window(), window());
    // Sheet button 0 is comment: it pushes the comment list, and the status bar shows again while
    // that list is on top.
    tapSheet(0);
    advance(0.5);
    EXPECT_NE(navigation()->topViewController(), screen);
    EXPECT_FALSE(app()->isStatusBarHidden());
    navigation()->popViewController(false);
    advance(0.5);
    EXPECT_TRUE(app()->isStatusBarHidden());

    // Share from the sheet; back pops at once.
    openSheet(screen->moreButton());
    tapSheet(2);
    ASSERT_NE(m_panel, nullptr);
    // The share panel receives the article's own title.
    EXPECT_EQ(m_panel->m_title, screen->contextModel()->title);
    advance(1);
    ASSERT_TRUE(tap(screen->backButton()));
    advance(0.5);
    // The back button pops straight back to the depth noted before opening, and the status bar is
    // shown again.
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
    EXPECT_FALSE(app()->isStatusBarHidden());
}

TEST_F(TextDetailStylesTest, StyleTwoSheetFollowsTheArticleTheMemberAndTheStore)
{
    launchSeenApp();
    // Before the article: the colour alone, so only share answers.
    m_server->setDelay(QStringLiteral("/content/101001"), 0.5);
    auto *screen = qobject_cast<NEWSUI2 *>(openArticle(QStringLiteral("NEWSUI2"), QStringLiteral("2"), QStringLiteral("101001")));
    openSheet(screen->moreButton());
    EXPECT_FALSE(sheet()->button(0)->isUserInteractionEnabled());
    EXPECT_FALSE(sheet()->button(1)->isUserInteractionEnabled());
    EXPECT_TRUE(sheet()->button(2)->isUserInteractionEnabled());
    hideSheet();
    ASSERT_TRUE(waitFor([&] { return arrived(); }));

    // Signed out: the favourite asks for a sign-in.
    openSheet(screen->moreButton());
    // With the article loaded, the comment button answers as well.
    EXPECT_TRUE(sheet()->button(0)->isUserInteractionEnabled());
    tapSheet(1);
    // Signed out, the favourite shows a HUD whose detail asks for a sign-in. The 3 s advance lets
    // it go before the next notice is read.
    EXPECT_EQ(noticeDetail(), "请登录");
    advance(3);

    // Signed in: add, then remove; each next opening shows the store's state.
    signIn();
    openSheet(screen->moreButton());
    EXPECT_EQ(sheet()->button(1)->objectName(), "bv_detail_collect");
    tapSheet(1);
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    advance(3);
    openSheet(screen->moreButton());
    // Each opening of the sheet shows the store's current state: collected after the add, plain
    // again after the remove.
    EXPECT_EQ(sheet()->button(1)->objectName(), "bv_detail_collected");
    tapSheet(1);
    ASSERT_TRUE(waitFor([&] { return notice() == "已取消收藏"; }));
    advance(3);
    openSheet(screen->moreButton());
    EXPECT_EQ(sheet()->button(1)->objectName(), "bv_detail_collect");
    hideSheet();
    // Closes the window inside the test while the article screen is still open.
    closeWindow();
}

// Article 101003 has comments closed. The sheet's comment stays grey, and the page's own comment
// link shows the comments-closed notice.
TEST_F(TextDetailStylesTest, StyleTwoWithCommentsClosedOrFavouritesOff)
{
    launchSeenApp();
    auto *screen = qobject_cast<NEWSUI2 *>(openArticle(QStringLiteral("NEWSUI2"), QStringLiteral("2"), QStringLiteral("101003")));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    openSheet(screen->moreButton());
    EXPECT_FALSE(sheet()->button(0)->isUserInteractionEnabled());
    hideSheet();
    // The page's comment link answers too.
    screen->kwTextViewMediaTapped(7, std::nullopt);
    EXPECT_EQ(notice(), "评论已关闭");
}

TEST_F(TextDetailStylesTest, StyleTwoWithFavouritesOff)
{
    // favouritesOff must come before launchSeenApp so the launch reads the changed settings.
    favouritesOff();
    launchSeenApp();
    signIn();
    auto *screen = qobject_cast<NEWSUI2 *>(openArticle(QStringLiteral("NEWSUI2"), QStringLiteral("2"), QStringLiteral("101001")));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    openSheet(screen->moreButton());
    // With favourites off, the button stays disabled and keeps the plain icon even for a signed-in
    // member.
    EXPECT_FALSE(sheet()->button(1)->isUserInteractionEnabled());
    EXPECT_EQ(sheet()->button(1)->objectName(), "bv_detail_collect");
}

// What the three styles share and where they differ, one row each.
TEST_F(TextDetailStylesTest, EachStyleKeepsItsStatusBarFramesAndWayBack)
{
    launchSeenApp();
    const qsizetype depth = navigation()->viewControllers().size();
    // Each row gives a style, the module it opens under, whether it hides the status bar, and
    // whether its back button stops the web page. Only style two leaves the page running.
    const struct {
        QString style;
        QString module;
        bool hidesStatusBar;
        bool backStopsPage;
    } rows[] = {
        { "NEWSUI2", "2", true, false },
        { "NEWSUI3", "8", true, true },
        { "NEWSUI4", "5", false, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.style.toStdString());
        // Clearing the page list makes m_pages.last() this article's page. The wait also needs
        // that page to have loaded its HTML exactly once.
        m_pages.clear();
        NEWSUI1 *screen = openArticle(row.style, row.module, QStringLiteral("101001"));
        ASSERT_NE(screen, nullptr);
        // The route named by the style string must build that exact class, not another NEWSUI1
        // subclass.
        EXPECT_EQ(screen->metaObject()->className(), row.style);
        ASSERT_TRUE(waitFor([&] { return arrived() && !m_pages.isEmpty() && m_pages.last()->htmlLoadCount() == 1; }));
        EXPECT_EQ(app()->isStatusBarHidden(), row.hidesStatusBar);
        EXPECT_EQ(screen->view()->viewWithTag(NEWSUI1::kBottomBarTag), nullptr);
        const double w = screen->view()->width();
        ui::Button *back = nullptr;
        if (auto *two = qobject_cast<NEWSUI2 *>(screen)) {
            back = two->backButton();
            EXPECT_EQ(two->moreButton()->frame(), QRectF(w - 50, 27, 40, 30));
            EXPECT_EQ(screen->textView()->frame(), screen->view()->bounds());
        } else if (auto *three = qobject_cast<NEWSUI3 *>(screen)) {
            back = three->backButton();
            EXPECT_EQ(back->frame(), QRectF(10, 27, 30, 30));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(three->pillButton(i + 1)->frame(), QRectF(w - (3 - i) * 40 - 10, 27, 40, 30));
            EXPECT_EQ(three->pillOutline()->frame(), QRectF(w - 130, 27, 120, 30));
            // Only the outer ends of the pill are rounded: the share tag on the right end, the
            // comment tag on the left end.
            EXPECT_EQ(ui::maskedCorners(three->pillButton(NEWSUI3::kShareTag)),
                      ui::RectCornerTopRight | ui::RectCornerBottomRight);
            EXPECT_EQ(ui::maskedCorners(three->pillButton(NEWSUI3::kCommentTag)),
                      ui::RectCornerTopLeft | ui::RectCornerBottomLeft);
            EXPECT_EQ(screen->textView()->frame(), screen->view()->bounds());
            EXPECT_EQ(screen->textView()->marginTop(), 0);
        } else if (auto *four = qobject_cast<NEWSUI4 *>(screen)) {
            back = qobject_cast<ui::Button *>(screen->topBar().leftButton());
            ASSERT_NE(four->topBar().rightButton(), nullptr);
            EXPECT_FALSE(four->topBar().rightButton()->isHidden());
            EXPECT_EQ(four->topBar().rightButton()->objectName(), "bv_nav_setting");
            // Style four keeps a top bar, so its text starts below the bar's bottom instead of
            // under a floating bar.
            EXPECT_EQ(screen->textView()->marginTop(), screen->topBar().view()->frame().bottom());
            EXPECT_EQ(screen->textView()->marginBottom(), 0);
            EXPECT_EQ(screen->commentButton(), nullptr);
            // Its right button opens the sheet, not the user centre.
            ASSERT_TRUE(tap(four->topBar().rightButton()));
            advance(1);
            EXPECT_TRUE(sheet()->isShown());
            // The sheet from the top bar's right button reports this screen as its delegate, and
            // hiding it leaves the article on top.
            EXPECT_EQ(sheet()->delegate(), static_cast<ShowViewDelegate *>(four));
            hideSheet();
            EXPECT_EQ(navigation()->topViewController(), screen);
        }
        ASSERT_NE(back, nullptr);
        ui::FakeWebPage *web = m_pages.last();
        const int stops = web->stopCount();
        ASSERT_TRUE(tap(back));
        // stopCount only grows when a style's back action stops the page, as the row's
        // backStopsPage says.
        EXPECT_EQ(web->stopCount() > stops, row.backStopsPage);
        advance(0.5);
        EXPECT_EQ(navigation()->viewControllers().size(), depth);
        EXPECT_FALSE(app()->isStatusBarHidden());
    }
}

// Style three's pill acts without the sheet. Comment, favourite and share each answer straight
// away, with the same notices style two shows through the sheet.
TEST_F(TextDetailStylesTest, StyleThreePillAnswersDirectly)
{
    launchSeenApp();
    auto *screen = qobject_cast<NEWSUI3 *>(openArticle(QStringLiteral("NEWSUI3"), QStringLiteral("8"), QStringLiteral("101003")));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    ASSERT_TRUE(tap(screen->pillButton(NEWSUI3::kCommentTag)));
    EXPECT_EQ(notice(), "评论已关闭");
    advance(3);
    ASSERT_TRUE(tap(screen->pillButton(NEWSUI3::kFavouriteTag)));
    EXPECT_EQ(noticeDetail(), "请登录");
    advance(3);

    // Signed in: the button follows the store at once; a failed change keeps it.
    signIn();
    ui::Button *favourite = screen->pillButton(NEWSUI3::kFavouriteTag);
    EXPECT_FALSE(favourite->isSelected());
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    // Signed in, the favourite's selected state follows the server's answer once the confirming
    // notice appears.
    EXPECT_TRUE(favourite->isSelected());
    advance(3);
    // An error reply on delete brings up a notice, but the button stays selected. After
    // resetSwitches the next delete succeeds and clears the selection.
    m_server->setErrorReply(QStringLiteral("/member/collect/delete"), 1, QStringLiteral("取消失败"));
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return !notice().isEmpty(); }));
    EXPECT_TRUE(favourite->isSelected());
    advance(3);
    m_server->resetSwitches();
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已取消收藏"; }));
    EXPECT_FALSE(favourite->isSelected());
    advance(3);

    // Share.
    ASSERT_TRUE(tap(screen->pillButton(NEWSUI3::kShareTag)));
    ASSERT_NE(m_panel, nullptr);
    // The pill's share sets the panel's title from the article, as the sheet's share does in style
    // two.
    EXPECT_EQ(m_panel->m_title, screen->contextModel()->title);
}

TEST_F(TextDetailStylesTest, StyleThreeWithFavouritesOffShowsADeadButton)
{
    favouritesOff();
    launchSeenApp();
    signIn();
    auto *screen = qobject_cast<NEWSUI3 *>(openArticle(QStringLiteral("NEWSUI3"), QStringLiteral("8"), QStringLiteral("101001")));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    ui::Button *favourite = screen->pillButton(NEWSUI3::kFavouriteTag);
    ASSERT_NE(favourite, nullptr);
    EXPECT_FALSE(favourite->isHidden());
    // With favourites off, the favourite button is still shown but takes no touches.
    EXPECT_FALSE(favourite->isUserInteractionEnabled());
    tap(favourite);
    drain();
    // drain runs pending work, so an empty request list means the tap sent nothing to the create
    // endpoint.
    EXPECT_TRUE(m_server->requests(QStringLiteral("/member/collect/create")).isEmpty());
}

TEST_F(TextDetailStylesTest, StyleFourSheetFollowsTheArticleAndTheStore)
{
    launchSeenApp();
    // As with style two, the delayed reply lets the sheet open before the article arrives, when
    // only share answers.
    m_server->setDelay(QStringLiteral("/content/101003"), 0.5);
    auto *screen = qobject_cast<NEWSUI4 *>(openArticle(QStringLiteral("NEWSUI4"), QStringLiteral("5"), QStringLiteral("101003")));
    openSheet(screen->topBar().rightButton());
    EXPECT_FALSE(sheet()->button(0)->isUserInteractionEnabled());
    EXPECT_FALSE(sheet()->button(1)->isUserInteractionEnabled());
    EXPECT_TRUE(sheet()->button(2)->isUserInteractionEnabled());
    hideSheet();
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    // Comments closed: the sheet's comment stays grey, the page's link answers.
    openSheet(screen->topBar().rightButton());
    EXPECT_FALSE(sheet()->button(0)->isUserInteractionEnabled());
    // After arrival the favourite answers even though comments are closed; signed out it asks for
    // a sign-in.
    EXPECT_TRUE(sheet()->button(1)->isUserInteractionEnabled());
    tapSheet(1);
    EXPECT_EQ(noticeDetail(), "请登录");
    advance(3);
    screen->kwTextViewMediaTapped(7, std::nullopt);
    EXPECT_EQ(notice(), "评论已关闭");
    advance(3);
    signIn();
    openSheet(screen->topBar().rightButton());
    tapSheet(1);
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    advance(3);
    openSheet(screen->topBar().rightButton());
    // After the add, the next opening of the sheet shows the collected icon.
    EXPECT_EQ(sheet()->button(1)->objectName(), "bv_detail_collected");
    hideSheet();
}
