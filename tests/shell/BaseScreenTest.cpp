/*
 * Checks the behaviour that module screens share through QBCommonViewController. It covers the top
 * bar each module gets from its chrome, the bar's buttons and title slot, the sign-in message dot,
 * the load-state tips, the notice and loading HUDs, the share panel's platform mask, and the
 * comment sheet and list. ModuleScreen is a minimal module screen that builds its bar in
 * viewDidLoad and counts reloads. BaseScreenTest launches the app and advances two seconds;
 * showRoot and push then put screens on the app's navigation and advance the clock so that they
 * are shown.
 */
#include "ShellFixture.h"

#include "content/KWCommentOnView.h"
#include "content/KWCommentOnViewController.h"
#include "share/ShareView.h"
#include "shell/DetailCommonViewController.h"
#include "shell/LoadStateView.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"
#include "platform/controls/ImageView.h"
#include "platform/text/Keyboard.h"
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/navigation/Window.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <functional>

namespace shelltest {
namespace {

// A module screen: the calling order of the module screens' viewDidLoad.
class ModuleScreen : public QBCommonViewController {
public:
    // The module id chosen here selects the chrome and the title in viewDidLoad.
    explicit ModuleScreen(const QString &moduleId) { setIdString(moduleId); }
    // configureTopBar runs first; the painting, the background, the title and the buttons then all
    // read ModuleChrome::forModule for the same id.
    void viewDidLoad() override
    {
        QBCommonViewController::viewDidLoad();
        configureTopBar();
        topBar().paint(ModuleChrome::forModule(idString()));
        TopBar::paintBackground(view(), ModuleChrome::forModule(idString()).viewBackground);
        topBar().setTitle(TopBar::moduleTitle(idString()));
        applyChromeButtons(ModuleChrome::forModule(idString()));
    }
    // Counts reloads so that the tip buttons' taps can be checked.
    void reloadLocalViewData() override { ++reloads; }
    int reloads { 0 };
};

class BaseScreenTest : public ShellTest {
protected:
    // Two seconds pass after launch so that the launch's timed steps in that span have run before
    // a screen is shown.
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        advance(2);
    }

    KWNavigationController *navigation() { return m_app->bvAppNavigation(); }

    // Replaces the root screen with `screen` and shows it.
    ModuleScreen *showRoot(ModuleScreen *screen)
    {
        // setViewControllers replaces the whole stack. Calling view() loads the screen, so
        // viewDidLoad has built the bar before the caller reads it.
        navigation()->setViewControllers({ screen });
        advance(0.1);
        screen->view();
        return screen;
    }

    ModuleScreen *push(ModuleScreen *screen)
    {
        // The push is not animated, so the short advance below is enough for the screen to be on
        // top.
        navigation()->pushViewController(screen, false);
        advance(0.1);
        return screen;
    }
};

TEST_F(BaseScreenTest, RootScreen_TopBarFromTheModule)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    ui::View *top = screen->topBar().view();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->superview(), screen->view());
    // Full width and 64 high: the 20-point top strip plus a 44-point bar.
    EXPECT_EQ(top->frame(), QRectF(0, 0, 375, 64));
    auto *bar = qobject_cast<ui::NavigationBar *>(top);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->barTintColor(), QColor(0xd0, 0x02, 0x1b));
    EXPECT_EQ(screen->topBar().navColor(), QColor(0xd0, 0x02, 0x1b));
    EXPECT_EQ(screen->topBar().navColorString(), "d0021b");
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(0xf5, 0xf5, 0xf5));

    // Module 1 has an image title, the weather widget on the left and the user on the right.
    auto *title = qobject_cast<ui::ImageView *>(screen->topBar().titleSlot());
    ASSERT_NE(title, nullptr);
    // The 132 by 34 image title is centred: x = (375 − 132) / 2 = 121.5, and y is 25.
    EXPECT_EQ(title->frame(), QRectF((375 - 132) / 2.0, 25, 132, 34));
    EXPECT_FALSE(title->image().isNull());
    ui::Button *left = screen->topBar().leftButton();
    ui::Button *right = screen->topBar().rightButton();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->tag(), TopBar::kLeftButtonTag);
    EXPECT_EQ(right->tag(), TopBar::kRightButtonTag);
    EXPECT_EQ(left->superview(), top);
    // The left button is 54 wide from the edge; the right one is 44 wide and ends 6 points short
    // of the right edge, at 375 − 44 − 6 = 325.
    EXPECT_EQ(left->frame(), QRectF(0, 20, 54, 44));
    EXPECT_EQ(right->frame(), QRectF(325, 20, 44, 44));
    EXPECT_FALSE(left->isHidden());
    // The left button shows no image of its own; the weather widget sits inside it instead.
    EXPECT_TRUE(left->image().isNull());
    EXPECT_FALSE(right->isHidden());
    EXPECT_FALSE(right->image().isNull());
    EXPECT_EQ(m_app->returnWeatherView()->superview(), left);
}

TEST_F(BaseScreenTest, TopButtons_InsetsMarginsAndResets)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    ui::Button *left = screen->topBar().leftButton();
    ui::Button *right = screen->topBar().rightButton();
    ASSERT_TRUE(left && right);
    // The left icon is inset 16 from the sides and the right icon 11; both are inset 11 at top and
    // bottom.
    EXPECT_EQ(left->imageEdgeInsets(), ui::EdgeInsets(11, 16, 11, 16));
    EXPECT_EQ(right->imageEdgeInsets(), ui::EdgeInsets(11, 11, 11, 11));
    const ui::AutoresizingMask vertical = ui::FlexibleTopMargin | ui::FlexibleBottomMargin;
    EXPECT_EQ(left->autoresizingMask(), ui::FlexibleRightMargin | vertical);
    EXPECT_EQ(right->autoresizingMask(), ui::FlexibleLeftMargin | vertical);

    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const ui::Image normal(red);
    const ui::Image highlighted(blue);
    struct Case {
        std::function<void()> reset;
        ui::Button *button;
        ui::EdgeInsets insetsAfter;
    };
    // resetButton keeps each side's usual insets, while resetButtonFilled clears them so that the
    // image fills the button.
    const Case cases[] = {
        { [&] { screen->topBar().resetButton(TopBar::Side::Left, normal, highlighted); }, left, ui::EdgeInsets(11, 16, 11, 16) },
        { [&] { screen->topBar().resetButton(TopBar::Side::Right, normal, highlighted); }, right, ui::EdgeInsets(11, 11, 11, 11) },
        { [&] { screen->topBar().resetButtonFilled(TopBar::Side::Left, normal, highlighted); }, left, ui::EdgeInsets() },
        { [&] { screen->topBar().resetButtonFilled(TopBar::Side::Right, normal, highlighted); }, right, ui::EdgeInsets() },
    };
    for (const Case &c : cases) {
        // The button is hidden and its image cleared first, so the checks show that the reset
        // itself unhides it and sets both images.
        c.button->setHidden(true);
        c.button->setImage(ui::Image());
        c.reset();
        EXPECT_FALSE(c.button->isHidden()) << c.button->tag();
        EXPECT_EQ(c.button->image(), normal) << c.button->tag();
        EXPECT_EQ(c.button->image(ui::ControlStateHighlighted), highlighted) << c.button->tag();
        EXPECT_EQ(c.button->imageEdgeInsets(), c.insetsAfter) << c.button->tag();
    }
}

TEST_F(BaseScreenTest, PushedScreen_BackButtonAndNoRightButton)
{
    showRoot(new ModuleScreen("1"));
    ModuleScreen *pushed = push(new ModuleScreen("2"));
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    ui::Button *left = pushed->topBar().leftButton();
    ui::Button *right = pushed->topBar().rightButton();
    ASSERT_TRUE(left && right);
    EXPECT_FALSE(left->isHidden());
    EXPECT_FALSE(left->image().isNull());
    // A pushed screen has no visible right button; its left button carries the back image.
    EXPECT_TRUE(right->isHidden());
    // Module 2 has a text title.
    auto *title = qobject_cast<ui::Label *>(pushed->topBar().titleSlotInHost());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "视频");
    EXPECT_EQ(title->textColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(title->frame().center().x(), 375 / 2.0);
    EXPECT_EQ(title->frame().y(), 20);

    // Tapping back pops the screen, leaving only the root.
    left->onTouchUpInside();
    advance(0.5);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

// The top bar's typed parts are the views the tags name; a part the screen removes is gone from
// the bar, and a title that changes kind is the new slot.
TEST_F(BaseScreenTest, TopBar_TypedPartsAreTheTaggedViews)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    const TopBar &bar = screen->topBar();
    ASSERT_NE(bar.view(), nullptr);
    EXPECT_EQ(bar.view(), screen->view()->viewWithTag(TopBar::kBarTag));
    EXPECT_EQ(bar.navigationBar(), bar.view());
    EXPECT_EQ(bar.button(TopBar::Side::Left), screen->view()->viewWithTag(TopBar::kLeftButtonTag));
    EXPECT_EQ(bar.button(TopBar::Side::Right), screen->view()->viewWithTag(TopBar::kRightButtonTag));
    ui::View *slot = bar.titleSlot();
    ASSERT_NE(qobject_cast<ui::ImageView *>(slot), nullptr);
    EXPECT_EQ(slot, bar.view()->viewWithTag(TopBar::kTitleTag));

    // A text title on an image slot makes a new label with the title tag in the bar, and the old
    // image view leaves the bar.
    screen->topBar().setTitle(QStringLiteral("网页"));
    auto *label = qobject_cast<ui::Label *>(bar.titleSlot());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->tag(), TopBar::kTitleTag);
    EXPECT_EQ(label->superview(), bar.view());
    EXPECT_EQ(slot->superview(), nullptr);

    auto *titleView = new ui::View(QRectF(0, 0, 80, 30));
    screen->topBar().setTitle(titleView);
    EXPECT_EQ(bar.titleSlot(), titleView);
    EXPECT_EQ(titleView->tag(), TopBar::kTitleTag);
    // A custom title view keeps its width, is centred, and takes the bar's 44-point height below
    // the 20-point strip: x = (375 − 80) / 2 = 147.5.
    EXPECT_EQ(titleView->frame(), QRectF((375 - 80) / 2.0, 20, 80, 44));

    ui::Button *right = screen->topBar().rightButton();
    right->removeFromSuperview();
    // The typed accessors find the buttons by tag in the view, so a button removed from it reads
    // as null.
    EXPECT_EQ(screen->topBar().rightButton(), nullptr);
    EXPECT_EQ(bar.button(TopBar::Side::Right), nullptr);
    delete right;
    // Built again, a bar gets the missing button back and keeps the one it has.
    ui::Button *left = screen->topBar().leftButton();
    screen->topBar().addButtons(TopBar::ButtonPlace::InBar);
    EXPECT_EQ(screen->topBar().leftButton(), left);
    ASSERT_NE(screen->topBar().rightButton(), nullptr);
    EXPECT_EQ(screen->topBar().rightButton()->superview(), bar.view());
}

TEST_F(BaseScreenTest, TextTitle_CutToTheWidestAndPadded)
{
    ModuleScreen *screen = showRoot(new ModuleScreen(QString()));
    // With an empty module id the title can be 110 points narrower than the bar: 375 − 110 = 265.
    EXPECT_DOUBLE_EQ(screen->topBar().titleMaxWidth(), 375 - 110);
    // The menu's title for no module.
    auto *label = qobject_cast<ui::Label *>(screen->topBar().titleSlotInHost());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "柏谷新闻");
    const double measured = ui::Label::measure("柏谷新闻", label->font(), screen->topBar().titleMaxWidth(), 1).width();
    // The label is its measured one-line width plus 4 points.
    EXPECT_NEAR(label->frame().width(), measured + 4, 0.01);

    // A 60-character title is cut to titleMaxWidth and stays centred.
    screen->topBar().setTitle(QString(60, QChar(u'宽')));
    EXPECT_DOUBLE_EQ(label->frame().width(), screen->topBar().titleMaxWidth());
    EXPECT_DOUBLE_EQ(label->frame().center().x(), 375 / 2.0);

    // An image title later replaced by a text shows the text in a new label.
    screen->topBar().setTitle(TopBar::packagedImage("bv_nav_title_logo.png"));
    EXPECT_NE(qobject_cast<ui::ImageView *>(screen->topBar().titleSlotInHost()), nullptr);
    screen->topBar().setTitle(QStringLiteral("网页"));
    auto *text = qobject_cast<ui::Label *>(screen->topBar().titleSlot());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "网页");
}

TEST_F(BaseScreenTest, ButtonKinds_MenuPostsDrawerHooksAndUnknownModuleHidesBoth)
{
    // Module 5 shows a left button and no right button.
    ModuleScreen *screen = showRoot(new ModuleScreen("5"));
    EXPECT_FALSE(screen->topBar().leftButton()->isHidden());
    EXPECT_TRUE(screen->topBar().rightButton()->isHidden());

    // An unknown module id hides both buttons.
    ModuleScreen *unknown = showRoot(new ModuleScreen("no-such-module"));
    EXPECT_TRUE(unknown->topBar().leftButton()->isHidden());
    EXPECT_TRUE(unknown->topBar().rightButton()->isHidden());

    // Module 2: settings on the right, a tap pushes the settings screen.
    ModuleScreen *video = showRoot(new ModuleScreen("2"));
    video->topBar().rightButton()->onTouchUpInside();
    advance(0.5);
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    // The pushed screen is identified by its meta-object class name.
    EXPECT_EQ(QString(navigation()->topViewController()->metaObject()->className()), "SettingViewController");
}

TEST_F(BaseScreenTest, UserDidLogin_OneDotHoweverOftenTheNotificationComes)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    // The sign-in notification is posted twice; there must still be only one dot.
    MemberSession::shared().setHasLogined(true);
    platform::UserDefaults::standard().setInteger("newMessage", 3);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(MemberSession::kHasLoginNotification);
    center.post(MemberSession::kHasLoginNotification);
    ui::Button *right = screen->topBar().rightButton();
    ui::View *dot = screen->topBar().newMessageDot();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->superview(), right);
    // The dot is 8 points square, 15 points in from the right button's right edge and 10 down.
    EXPECT_EQ(dot->frame(), QRectF(right->width() - 15, 10, 8, 8));
    EXPECT_EQ(dot->backgroundColor(), QColor(0xfa, 0, 0));
    // Counts the 8-by-8 children, since a second dot would be another view of that size.
    int dots = 0;
    for (ui::View *child : right->subviews())
        dots += child->frame().size() == QSizeF(8, 8) ? 1 : 0;
    EXPECT_EQ(dots, 1);
}

TEST_F(BaseScreenTest, DestroyedScreen_ReceivesNoNotification)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    const std::size_t before = center.observerCount(MemberSession::kHasLoginNotification);
    auto *screen = new ModuleScreen("1");
    // Calling view() loads the screen, and the loaded screen is what adds the sign-in observer.
    screen->view();
    EXPECT_GT(center.observerCount(MemberSession::kHasLoginNotification), before) << "a loaded screen listens for sign-in";
    delete screen;
    // The screen's observations end with it: nothing is left to call into freed memory.
    EXPECT_EQ(center.observerCount(MemberSession::kHasLoginNotification), before);
    center.post(MemberSession::kHasLoginNotification);
}

TEST_F(BaseScreenTest, Tips_ReplaceEachOther)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    ui::View *host = screen->view();
    screen->loadState().showFailed(host);
    ASSERT_NE(screen->loadState().failedTip(), nullptr);
    EXPECT_EQ(screen->loadState().failedTip()->superview(), host);
    // Below the top bar.
    EXPECT_LT(host->subviews().indexOf(screen->loadState().failedTip()), host->subviews().indexOf(screen->topBar().view()));
    // Showing one tip removes the one shown before; showing the same tip twice leaves it in the
    // host once.
    screen->loadState().showEmpty(host);
    EXPECT_EQ(screen->loadState().failedTip()->superview(), nullptr);
    EXPECT_EQ(screen->loadState().emptyTip()->superview(), host);
    screen->loadState().showEmpty(host);
    EXPECT_EQ(host->subviews().count(screen->loadState().emptyTip()), 1);
    // The empty tip is 160 by 190 and centred in the host.
    EXPECT_EQ(screen->loadState().emptyTip()->center(), QPointF(host->width() / 2, host->height() / 2));
    EXPECT_EQ(screen->loadState().emptyTip()->size(), QSizeF(160, 190));

    screen->loadState().showLoading(host);
    EXPECT_EQ(screen->loadState().emptyTip()->superview(), nullptr);
    EXPECT_EQ(screen->loadState().logo()->superview(), host);
    screen->loadState().showOffline(host);
    EXPECT_EQ(screen->loadState().logo()->superview(), nullptr);
    EXPECT_EQ(screen->loadState().offlineTip()->superview(), host);
    // clear() removes whichever tip is up.
    screen->loadState().clear();
    EXPECT_EQ(screen->loadState().offlineTip()->superview(), nullptr);
}

TEST_F(BaseScreenTest, Tips_ShowTheirTextsAndTheThemeColouredButton)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    screen->loadState().showEmpty(screen->view());
    QStringList texts;
    // Only children that show text contribute, in subview order: the message first, then the
    // button title.
    for (ui::View *child : screen->loadState().emptyTip()->subviews()) {
        if (auto text = child->shownText())
            texts << *text;
    }
    EXPECT_EQ(texts, (QStringList { "暂时没内容,稍后重试!", "刷新看看" }));
}

// The tips are load-state cards in the screen's theme colour whose buttons reload the screen.
TEST_F(BaseScreenTest, Tips_AreLoadStateCardsWhoseButtonsReload)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    ui::View *host = screen->view();
    // The empty, failed and offline tips differ only in look, picture, message and button title;
    // the offline tip uses the failed picture.
    const struct {
        std::function<void()> show;
        std::function<ui::View *()> tip;
        LoadStateView::Look look;
        QString picture;
        QString message;
        QString button;
    } cases[] = {
        { [&] { screen->loadState().showEmpty(host); }, [&] { return screen->loadState().emptyTip(); }, LoadStateView::Look::Empty,
          "bv_loading_empty.png", "暂时没内容,稍后重试!", "刷新看看" },
        { [&] { screen->loadState().showFailed(host); }, [&] { return screen->loadState().failedTip(); },
          LoadStateView::Look::Failed, "bv_loading_fail.png", "网络不给力,稍后重试!", "点击重试" },
        { [&] { screen->loadState().showOffline(host); }, [&] { return screen->loadState().offlineTip(); }, LoadStateView::Look::Offline,
          "bv_loading_fail.png", "未连接到网络,稍后重试!", "点击重试" },
    };
    int reloads = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        c.show();
        auto *tip = qobject_cast<LoadStateView *>(c.tip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->presentation(), LoadStateView::Presentation::Card);
        EXPECT_EQ(tip->look(), c.look);
        EXPECT_EQ(LoadStateView::pictureOf(c.look), c.picture);
        EXPECT_FALSE(tip->pictureView()->image().isNull());
        // Card layout inside 160 by 190: the picture is 115 high at the top, the message 10 points
        // below it at 125, and the button is inset 13 on each side, 13 + 134 + 13 = 160.
        EXPECT_EQ(tip->pictureView()->frame(), QRectF(0, 0, 160, 115));
        EXPECT_EQ(tip->messageLabel()->frame(), QRectF(0, 125, 160, 16));
        EXPECT_EQ(tip->message(), c.message);
        EXPECT_EQ(tip->actionButton()->title(), c.button);
        EXPECT_EQ(tip->actionButton()->frame(), QRectF(13, 166, 134, 30));
        EXPECT_EQ(tip->frame(), QRectF((host->width() - 160) / 2, (host->height() - 190) / 2, 160, 190));
        // The tip takes the top bar's colour.
        EXPECT_EQ(tip->themeColor(), screen->topBar().navColor());
        EXPECT_EQ(tip->detailLabel(), nullptr);
        tip->actionButton()->onTouchUpInside();
        // The reload counter runs across all three cases, so each tap must add exactly one.
        EXPECT_EQ(screen->reloads, ++reloads);
    }
}

TEST_F(BaseScreenTest, NetworkErrorNotice_DisappearsAfterTwoSeconds)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    // The network-error notice stays for two seconds: it is up at 1.9 s and gone by 2.9 s.
    screen->notice().showNetworkError();
    ui::HUD *hud = screen->notice().hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), "网络连接错误");
    EXPECT_EQ(hud->detailsLabelText(), "请检查网络链接后重试");
    // The HUD is added as the screen view's topmost subview.
    EXPECT_EQ(screen->view()->subviews().last(), hud);
    advance(1.9);
    EXPECT_TRUE(hud->isShowing());
    advance(1.0);
    EXPECT_FALSE(hud->isShowing());
}

// The comment sheet's messages reach the screen's notice.
TEST_F(BaseScreenTest, Notice_NumberTitleShownAsTextAndEmptyNoticeNotShown)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    // A null title with an empty message shows nothing; a number title is shown as its text, here
    // 404.
    screen->commentOnViewShowMessage(QVariant(), QString());
    EXPECT_FALSE(screen->notice().hud()->isShowing());
    screen->commentOnViewShowMessage(QVariant(404), QStringLiteral("x"));
    EXPECT_TRUE(screen->notice().hud()->isShowing());
    EXPECT_EQ(screen->notice().hud()->labelText(), "404");
}

TEST_F(BaseScreenTest, LoadingHUD_StaysAtLeastHalfASecond)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    screen->loading().attach(screen->view());
    screen->loading().show();
    advance(0.2);
    screen->loading().hide();
    advance(0.25);
    EXPECT_TRUE(screen->loading().hud()->isShowing());
    advance(0.1);
    EXPECT_FALSE(screen->loading().hud()->isShowing());
}

// With neither WeChat nor QQ installed, the panel gets mask 0xC1 and three entries. Installing
// WeChat changes the mask and the row count, and the earlier panel is released, so its QPointer
// reads null.
TEST_F(BaseScreenTest, SharePanel_MaskFromKeysAndInstalledApps)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    platform::vendor::WXApi::shared().setInstalled(false);
    platform::vendor::QQApp::shared().setInstalled(false);
    screen->sharing().show("标题", "摘要", "", QVariant());
    QPointer<ShareView> first = qobject_cast<ShareView *>(screen->sharing().panel());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shareModel(), 0xC1);
    EXPECT_EQ(first->shareArray(), (QStringList { "新浪微博", "邮件分享", "短信分享" }));
    EXPECT_TRUE(first->isShow());
    EXPECT_EQ(first->shareUrl(), "");
    EXPECT_EQ(first->shareTitle(), "标题");

    // The WeChat stand-in answers whether WeChat is installed.
    platform::vendor::WXApi::shared().setInstalled(true);
    screen->sharing().show("标题", "摘要", "h", QVariant());
    auto *second = qobject_cast<ShareView *>(screen->sharing().panel());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first) << "the screen's previous panel is released";
    EXPECT_EQ(second->shareModel(), 0xCD);
    EXPECT_EQ(second->shareUrl(), "h");
    EXPECT_EQ(second->shareRow(), 4);
}

// The panel reads the platform keys as they stand in the file, through their typed form: a
// number or boolean key counts as its text, a key that is no value counts as none.
TEST_F(BaseScreenTest, SharePanel_MaskFromTheKeysAsTheyStand)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    platform::vendor::WXApi::shared().setInstalled(true);
    platform::vendor::QQApp::shared().setInstalled(true);
    const struct {
        const char *name;
        QJsonValue sinaKey;
        QJsonValue sinaSecret;
        QJsonValue wxAppId;
        QJsonValue qAppId;
        quint8 mask;
    } cases[] = {
        { "every platform", "key", "secret", "wx1", "1001", 0xFD },
        { "numbers and booleans", 12345, true, 7, 8, 0xFD },
        { "no Sina secret", "key", "", "wx1", QJsonValue(QJsonValue::Null), 0xCC },
        { "lists and objects", QJsonArray { "key" }, "secret", QJsonObject(), QJsonArray(), 0xC0 },
    };
    // Each row sets all four keys before showing the panel, so no row inherits a key from the one
    // before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setSystemValue(QStringLiteral("shareKey"), QStringLiteral("sinaWeiboAppKey"), c.sinaKey);
        setSystemValue(QStringLiteral("shareKey"), QStringLiteral("sinaWeiboAppSecret"), c.sinaSecret);
        setSystemValue(QStringLiteral("shareKey"), QStringLiteral("wxAppId"), c.wxAppId);
        setSystemValue(QStringLiteral("shareKey"), QStringLiteral("qAppId"), c.qAppId);
        screen->sharing().show("标题", "摘要", "", QVariant());
        auto *panel = qobject_cast<ShareView *>(screen->sharing().panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->shareModel(), c.mask);
    }
}

TEST_F(BaseScreenTest, CommentSheet_OpensOverTheWindowAndFollowsTheKeyboard)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    // The sheet opens with only the content id; it reports to the screen and sits in the window's
    // sheet overlay, not in the screen's view.
    screen->commenting().open("c-9", QString(), QString());
    auto *sheet = qobject_cast<KWCommentOnView *>(screen->commenting().sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cIdStr(), "c-9");
    EXPECT_EQ(sheet->commentDelegate(), screen);
    EXPECT_EQ(sheet->superview(), m_app->window()->overlay("sheet"));

    // A 250-point keyboard at the bottom of a 667-point screen lifts the bar to sit on it after
    // the 0.4 s animation: y = 667 − 250 − kBarHeight.
    platform::NotificationCenter::defaultCenter().post(
        ui::Keyboard::WillShowNotification, nullptr,
        { { ui::Keyboard::FrameEndKey, QRectF(0, 667 - 250, 375, 250) } });
    advance(0.4);
    EXPECT_DOUBLE_EQ(sheet->keybarView()->frame().y(), 667 - 250 - KWCommentOnView::kBarHeight);
    EXPECT_DOUBLE_EQ(sheet->touchViewHiddenText()->alpha(), 0.5);
}

TEST_F(BaseScreenTest, CommentList_PushedWithTheContentAndModuleIds)
{
    ModuleScreen *screen = showRoot(new ModuleScreen("1"));
    // pushList takes the content id and then the module id; the pushed list keeps them as idStr
    // and idString.
    screen->commenting().pushList("c-1", "1");
    advance(0.5);
    auto *list = qobject_cast<KWCommentOnViewController *>(navigation()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->idStr(), "c-1");
    EXPECT_EQ(list->idString(), "1");
}

TEST_F(BaseScreenTest, DetailScreen_KeepsItsIds)
{
    // A detail screen holds its ids without being loaded or shown.
    DetailCommonViewController detail;
    detail.setDetailIdStr("901");
    detail.setModuleId("1");
    EXPECT_EQ(detail.detailIdStr(), "901");
    EXPECT_EQ(detail.moduleId(), "1");
}

} // namespace
} // namespace shelltest
