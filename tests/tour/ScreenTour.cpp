// The screen tour: the program's registrations against the in-process sample server on the
// virtual clock, screens opened the way a person reaches them (the guide's pages, the tabs, a
// column switch, a row, the More rows, routes), each checked for its content. With
// BV_TOUR_DIR=dir each screen is also written as <ScreenClass>.png and .json (its view tree);
// a state adds "-state" (ListUI1-columns.png). scripts/tour does that into out/tour/.

#include "AppRegistration.h"

#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/BVMyFriendsViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionDetailViewController.h"
#include "chat/BVConversionViewController.h"
#include "chat/BVMessageListViewController.h"
#include "chat/BVMyGroupViewController.h"
#include "account/BVUserInfoViewController.h"
#include "account/EditUserInfoViewController.h"
#include "account/VipCenterViewController.h"
#include "core/session/MemberSession.h"
#include "account/LoginViewController.h"

#include "share/SendFullScreenWeiboViewController.h"
#include "share/SendWeiboViewController.h"
#include "share/ShareButton.h"
#include "share/ShareButtonView.h"
#include "share/ShareView.h"
#include "share/SinaWeibo.h"

#include "content/KWCommentOnView.h"
#include "content/KWCommentOnViewController.h"
#include "content/KWWebView.h"
#include "content/NEWSUI1.h"
#include "content/NEWSUI2.h"
#include "content/RichTextDetailViewController.h"
#include "content/ShowView.h"
#include "community/compose/MHImagePickerMutilSelector.h"
#include "community/compose/PostHelp2ViewController.h"
#include "media/DetailVoteViewController.h"
#include "media/VoteResultCell.h"

#include "share/SinaWeiboViewController.h"

#include "media/DemoPhoto.h"
#include "media/DetailsImageViewController.h"
#include "media/DetailsVodViewController.h"
#include "media/KWMoviePlayerView.h"
#include "media/KWMoviePlayerViewController.h"
#include "media/ShowFullImageViewController.h"
#include "media/ZVZoomingScrollView.h"

#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"
#include "shell/CMTabBar.h"
#include "shell/CMTabBarController.h"
#include "shell/GuidanceViewController.h"
#include "shell/KWNavigationController.h"
#include "shell/LoadStateView.h"
#include "shell/MainViewController.h"
#include "shell/MoreMenuViewController.h"
#include "shell/Navigator.h"
#include "shell/ShellServices.h"
#include "shell/QBCommonViewController.h"
#include "shell/StandInScreen.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/ListView.h"
#include "community/feed/HelpEachViewController2.h"
#include "community/feed/ModeListViewController.h"
#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/member/DeatilUserCentetViewController.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/member/SqUserCenterViewController.h"
#include "community/common/ParallaxHeaderView.h"
#include "weather/CellForWeather.h"
#include "weather/WeatherCircleView.h"
#include "weather/WeatherView.h"
#include "lists/ListUI1.h"
#include "widgets/SUNSlideSwitchView.h"

#include "core/net/HttpTransfer.h"
#include "core/text/Pinyin.h"

#include "platform/overlays/ActionSheet.h"
#include "platform/storage/Paths.h"
#include "platform/text/RichTextView.h"
#include "platform/runtime/Application.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/vendor/PhotoLibrary.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/controls/Button.h"
#include "platform/storage/UserDefaults.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/ScrollView.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/View.h"
#include "platform/web/WebView.h"
#include "chatui/RCChatInputBar.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageContent.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/media/QtVideoEngine.h"

#include "support/ChatServer.h"
#include "support/screen/ScreenTest.h"

#include "settings/MyQrcodeView.h"
#include "settings/SettingViewController.h"
#include "shell/ScreenInterfaces.h"
#include "core/store/DataManage.h"
#include "platform/device/AppInfo.h"
#include "platform/input/TestInput.h"


#include "SampleImages.h"
#include "ChatService.h"
#include "ServerState.h"

#include <QtCore/QDateTime>

#include <atomic>
#include <tuple>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <httplib.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace {

// The screen's own class, as the registry names it.
QString className(const QObject *object)
{
    // Demangles the dynamic type's name: typeid on a dereferenced polymorphic pointer reports the
    // object's real class, so `object` must not be null. On failure (status not 0) the raw mangled
    // name is kept. std::free accepts the null pointer that a failed demangle returns. The last
    // "::" section is the result, so "ns::ListUI1" gives "ListUI1".
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    const QString text = status == 0 ? QString::fromLatin1(name) : QString::fromLatin1(typeid(*object).name());
    std::free(name);
    return text.section(QStringLiteral("::"), -1);
}

bool isStandIn(ui::ViewController *screen)
{
    return qobject_cast<const StandInScreen *>(screen) || qobject_cast<const StandInDetailScreen *>(screen);
}

// Screens registered with their top bar only, whose content comes with their own library.
const QStringList kStillToBuild {};

// The tour fixture adds content waits, content checks and named captures over the screen-test
// support. m_captured records every capture name even when no folder is set, so nameFor chooses
// names the same way in both modes.
class ScreenTour : public screentest::ScreenTest {
protected:
    // A view whose centre lies at or above this window y counts as part of the top bar and is left
    // out of content checks.
    static constexpr double kTopBarHeight = 64;

    // The base set-up comes first: it starts the sample server and makes the home and package the
    // tour writes into.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_tourDir = qEnvironmentVariable("BV_TOUR_DIR");
        if (!m_tourDir.isEmpty())
            QDir().mkpath(m_tourDir);
    }

    // Every library's screens are registered, not only the shell's, so routes to any screen
    // resolve.
    void registerScreens() override { registerAllLibraries(); }

    // Shown texts inside `view` (labels, buttons, fields, cells) under the top bar.
    QStringList textsIn(const ui::View *view) const
    {
        // Texts are gathered in shownViews() order. A text counts only if its view lies inside
        // `view`, sits below the top bar and shows something other than whitespace.
        QStringList texts;
        for (ui::View *shown : shownViews()) {
            if (!shown->isDescendantOfView(view) || !belowTopBar(shown))
                continue;
            if (const std::optional<QString> text = shown->shownText(); text && !text->trimmed().isEmpty())
                texts << *text;
        }
        return texts;
    }

    bool belowTopBar(const ui::View *view) const
    {
        // A rect converted to a null view comes out in window coordinates. A label spanning y 20
        // to 44 has its centre at 32 and is left out; one spanning 100 to 120 has its centre at
        // 110 and counts if it also overlaps the window.
        const QRectF inWindow = view->convertRectTo(view->bounds(), nullptr);
        return inWindow.center().y() > kTopBarHeight && inWindow.intersects(window()->bounds());
    }

    // What a built screen shows under its top bar: rows, texts, or a loaded web page.
    bool showsContent(ui::ViewController *screen) const
    {
        // Rows are checked first, then texts, then a page. Any one of them is enough.
        return showsRows(screen) || !textsIn(screen->view()).isEmpty() || showsPage(screen);
    }

    // Whether a web view inside the screen shows a page it has finished loading.
    bool showsPage(ui::ViewController *screen) const
    {
        // A page counts only once its web view has stopped loading and has either a requested or a
        // loaded URL. A blank web view with neither is not content.
        return !findViews([&](ui::View *view) {
                    auto *web = qobject_cast<ui::WebView *>(view);
                    return web && web->isDescendantOfView(screen->view()) && belowTopBar(web) && !web->isLoading()
                        && (!web->url().isEmpty() || !web->loadedPageUrl().isEmpty());
                }).isEmpty();
    }

    // Lets the screen's replies arrive: its content or its load-state look. A page's first load
    // starts the web engine, which on a busy two-core machine takes many seconds; the wait ends
    // as soon as the content shows.
    static constexpr int kContentWaitMs = 30000;
    // The total virtual time the content wait may add: at 0.25 seconds a poll, at most 20 clock
    // steps.
    static constexpr double kContentClockSeconds = 5;

    static bool noReplyOnItsWay()
    {
        // Every QNetworkReply still parented to the shared transfer's manager must be finished.
        // With no replies at all the check holds.
        const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
        return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
    }
    void waitForContent(ui::ViewController *screen)
    {
        // Screens start their first load a moment after they show and stop their spinner a moment
        // after the reply: the clock moves on while no reply is on its way, a few seconds at most,
        // so that no request's own time limit is reached by the waiting.
        double advanced = 0;
        // Done means the screen shows either its load-state look, or content without a spinner. In
        // both cases no reply may be pending and no page loading.
        const auto shown = [&] {
            return (loadState(screen) || (showsContent(screen) && !loadingIn(screen))) && noReplyOnItsWay()
                && !pageLoadingIn(screen);
        };
        if (!isStandIn(screen) && !kStillToBuild.contains(className(screen)))
            waitFor([&] {
                if (shown())
                    return true;
                // The clock moves only while nothing is on the wire, so a slow real reply never
                // sees its request time out on the virtual clock. With replies pending, the poll
                // just spins the event loop.
                if (advanced < kContentClockSeconds && noReplyOnItsWay()) {
                    advance(0.25);
                    advanced += 0.25;
                }
                return shown();
            }, kContentWaitMs);
        // Half a second more lets the timers that the arrived replies started, such as a spinner's
        // stop, run.
        advance(0.5);
        // The pictures of what is shown, through the request layer and the image downloader; a
        // page may ask for its pictures only once its reply is laid out, so twice.
        const auto picturesArrived = [] {
            const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
            const AppDelegate *app = AppDelegate::shared();
            const KWImageDownloader *pictures = app ? app->imageDownloader() : nullptr;
            return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); })
                && (!pictures || pictures->downloadOperationCount() == 0);
        };
        // A first round can bring in a reply whose layout then asks for pictures; the second round
        // lets those arrive and be drained as well.
        for (int round = 0; round < 2; ++round) {
            waitFor(picturesArrived);
            drain();
            advance(0.5);
        }
    }

    // Whether a spinner still turns inside the screen.
    bool loadingIn(ui::ViewController *screen) const
    {
        // Spinners are matched by class name, not by type. Any shown one inside the screen's view
        // means it is still loading.
        return !findViews([&](ui::View *view) {
                    return view->className() == QLatin1String("ActivityIndicator")
                        && view->isDescendantOfView(screen->view());
                }).isEmpty();
    }

    // Whether a web view inside the screen is still loading its page.
    bool pageLoadingIn(ui::ViewController *screen) const
    {
        // Unlike showsPage, a web view anywhere in the screen counts here, even one under the top
        // bar or out of the window.
        return !findViews([&](ui::View *view) {
                    auto *web = qobject_cast<ui::WebView *>(view);
                    return web && web->isDescendantOfView(screen->view()) && web->isLoading();
                }).isEmpty();
    }

    // Whether a table inside the screen shows a row.
    bool showsRows(ui::ViewController *screen) const
    {
        // Only cells below the top bar count, so a header cell hidden under the bar does not make
        // a screen look filled.
        const QList<ui::View *> cells = findViews([&](ui::View *view) {
            return qobject_cast<ui::TableViewCell *>(view) && view->isDescendantOfView(screen->view())
                && belowTopBar(view);
        });
        return !cells.isEmpty();
    }

    // A shown load-state look (an empty tip, a failure) inside the screen, or nullptr.
    LoadStateView *loadState(ui::ViewController *screen) const
    {
        // The first shown load-state view inside the screen is returned; a later one is not looked
        // at.
        for (ui::View *view : shownViews()) {
            if (auto *state = qobject_cast<LoadStateView *>(view); state && state->isDescendantOfView(screen->view()))
                return state;
        }
        return nullptr;
    }

    // A screen that is built shows its content under its top bar (rows or texts), no spinner,
    // no stand-in caption and no load-state look. A stand-in shows the caption naming its
    // screen; a screen still on the list of those to build shows only its top bar.
    void expectContent(ui::ViewController *screen, const QString &name)
    {
        // Every failure below is labelled with the capture name, which tells apart several checks
        // of the same class.
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(screen, nullptr);
        const QStringList texts = textsIn(screen->view());
        if (isStandIn(screen)) {
            EXPECT_TRUE(texts.contains(className(screen))) << texts.join(u'|').toStdString();
            return;
        }
        // A screen still on the list must not show content. If it does, the list has to be
        // updated, and the message says so.
        if (kStillToBuild.contains(className(screen))) {
            EXPECT_FALSE(showsContent(screen)) << "built now: take it off kStillToBuild";
            return;
        }
        // A page may reload once more after its first load on a busy machine: its content is
        // what it settles on.
        waitFor([&] { return showsContent(screen) && !pageLoadingIn(screen); }, kContentWaitMs);
        EXPECT_TRUE(showsContent(screen));
        EXPECT_FALSE(loadingIn(screen));
        EXPECT_EQ(screen->view()->viewWithTag(StandInScreen::kCaptionTag), nullptr);
        const LoadStateView *state = loadState(screen);
        EXPECT_EQ(state, nullptr) << (state ? state->message().toStdString() : std::string());
    }

    // Writes the window as `name`.png and .json when the tour has a folder; every name once.
    void capture(const QString &name)
    {
        // A duplicate name fails the test, since its files would overwrite the earlier capture's.
        EXPECT_FALSE(m_captured.contains(name)) << name.toStdString();
        m_captured << name;
        if (m_tourDir.isEmpty())
            return;
        ui::Window *shown = window();
        // Pending layout is run before writing, so the picture and the tree dump show the same
        // frames.
        shown->layoutIfNeeded();
        EXPECT_TRUE(shown->saveScreenshot(m_tourDir + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
        EXPECT_TRUE(shown->saveTreeDump(m_tourDir + u'/' + name + QStringLiteral(".json"))) << name.toStdString();
    }

    // The name of a screen's capture: its class, or the class with a state when the class has
    // been captured already.
    QString nameFor(ui::ViewController *screen, const QString &state) const
    {
        // The first capture of a class takes its bare name; later ones add the state. A second
        // ListUI1 opened as tab 2 becomes "ListUI1-tab2".
        const QString name = className(screen);
        return m_captured.contains(name) ? name + u'-' + state : name;
    }

    CMTabBarController *tabs() const
    {
        // The root navigation controller's first screen is the tab bar controller after launch.
        // Before launch, or under another root, the result is nullptr.
        KWNavigationController *root = navigation();
        if (!root || root->viewControllers().isEmpty())
            return nullptr;
        return qobject_cast<CMTabBarController *>(root->viewControllers().first());
    }

    GuidanceViewController *guide() const
    {
        // The guide is looked for among the child screens of the window's root screen; it is gone
        // once it has closed.
        ui::ViewController *root = ui::rootViewController(window());
        for (ui::ViewController *child : root ? root->childViewControllers() : QList<ui::ViewController *>()) {
            if (auto *found = qobject_cast<GuidanceViewController *>(child))
                return found;
        }
        return nullptr;
    }

    // Opens the tab as a finger would and waits for its content.
    ui::ViewController *openTab(int index)
    {
        // The tab's button is tapped through hit testing, so a splash or guide still over it makes
        // the tap fail and the result null. `index` must be a valid button index.
        CMTabBarController *bar = tabs();
        if (!bar || !tap(bar->tabBar()->buttons().at(index)))
            return nullptr;
        // A tenth of a second lets the selection change before the selected screen is read.
        advance(0.1);
        ui::ViewController *screen = bar->selectedViewController();
        if (screen)
            waitForContent(screen);
        return screen;
    }

    QString m_tourDir;
    QStringList m_captured;
};

TEST_F(ScreenTour, SplashGuideTabsColumnsRowsMoreAndRoutes)
{
    // A person who has chosen three weather cities.
    platform::UserDefaults::standard().setValue(QStringLiteral("weather_city"), QVariantList { "杭州", "上海", "北京" });
    // The whole program starts here: its window replaces the fixture's, and window() and
    // navigation() now refer to the application's.
    AppDelegate &app = launchApp();
    ASSERT_NE(window(), nullptr);
    // Launching must not load the transliterator; it stays unloaded until its first use.
    EXPECT_FALSE(Pinyin::isLoaded()) << "start-up leaves the transliterator to its first use";

    // The splash with its picture, over the main screen.
    ASSERT_NE(app.startImage(), nullptr);
    // The splash must have a decoded picture, not only an image view.
    EXPECT_FALSE(app.startImage()->image().isNull());
    capture(QStringLiteral("MainViewController-splash"));

    // The guide of a first start; the splash ends under it. It leaves when pulled past its last
    // page.
    advance(AppDelegate::kGuideDelay + 0.05);
    GuidanceViewController *pages = guide();
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->imageArray().size(), 0);
    // After the splash's time and its fade, the splash view is gone and the guide is what shows.
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds);
    EXPECT_EQ(app.startImage(), nullptr);
    capture(className(pages));
    ui::ScrollView *pager = pages->scrollerView();
    // The offset of the last page is width times (pages − 1). Four pages of width 375 give 1125,
    // and the drag goes 40 past that, beyond the last page.
    const double last = pager->width() * (pages->imageArray().size() - 1);
    pager->setContentOffset(QPointF(last, 0));
    pager->dragTo(QPointF(last + 40, 0));
    pager->releaseDrag();
    // The guide's closing animation plus half a second; after it the guide must be gone from the
    // root's children.
    advance(GuidanceViewController::kCloseSeconds + 0.5);
    EXPECT_EQ(guide(), nullptr);

    // Each tab but More: a list shows the rows of the sample server.
    CMTabBarController *bar = tabs();
    ASSERT_NE(bar, nullptr);
    const int tabCount = int(bar->tabBar()->buttons().size());
    // The last button is More; all the others are content tabs.
    ASSERT_EQ(tabCount, MainViewController::kTabsBeforeMore + 1);
    ListUI1 *firstList = nullptr;
    for (int i = 0; i < tabCount - 1; ++i) {
        ui::ViewController *screen = openTab(i);
        ASSERT_NE(screen, nullptr) << i;
        // A class seen on an earlier tab gets "tabN" with a 1-based number.
        const QString name = nameFor(screen, QStringLiteral("tab%1").arg(i + 1));
        expectContent(screen, name);
        // The first list tab is kept for the row tap after the loop.
        if (auto *list = qobject_cast<ListUI1 *>(screen)) {
            EXPECT_TRUE(showsRows(list)) << name.toStdString();
            if (!firstList)
                firstList = list;
        }
        capture(name);

        // The community feed scrolled past its header, and its sections panel.
        if (auto *community = qobject_cast<HelpEachViewController2 *>(screen)) {
            ASSERT_NE(community->hgTableView(), nullptr);
            // 320 points down scrolls the feed past its header.
            community->hgTableView()->setContentOffset(QPointF(0, 320));
            advance(0.5);
            waitForContent(community);
            capture(QStringLiteral("HelpEachViewController2-scrolled"));
            // Back to the top as a finger scrolls, so the header's blurred copy fades with it.
            community->hgTableView()->setContentOffset(QPointF(0, 0), true);
            advance(0.5);
            ASSERT_TRUE(tap(community->banKuaiButton()));
            advance(HelpEachViewController2::kPanelSeconds + 0.1);
            waitForContent(community);
            // The panel's dimming view is fully opaque once the panel has finished opening.
            EXPECT_EQ(community->blackModeView()->alpha(), 1);
            capture(QStringLiteral("HelpEachViewController2-sections"));
            // A section of the panel opens that section's feed.
            community->modeTableView()->layoutIfNeeded();
            // Without layout first, the panel's table may not have made its first cell yet.
            ASSERT_TRUE(tap(community->modeTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0))));
            advance(HelpEachViewController2::kPanelSeconds + 0.1);
            auto *section = qobject_cast<ModeListViewController *>(topScreen());
            ASSERT_NE(section, nullptr);
            advance(HelpEachViewController2::kFirstLoadDelay + 0.1);
            waitForContent(section);
            expectContent(section, className(section));
            capture(QStringLiteral("ModeListViewController"));
            // The section feed is popped without animation, so the next tab tap meets the tab
            // screen.
            Navigator::pop(section, false);
            advance(0.5);
        }

        // The weather tab's add button opens the saved cities, and their add button the picker.
        if (auto *weather = qobject_cast<QBCommonViewController *>(screen); weather && weather->isWeatherListScreen()) {
            // The air-quality gauge, its row brought to the middle by the title's PM button.
            auto *city = findView<WeatherView>([&](WeatherView *page) { return page->isDescendantOfView(weather->view()); });
            ASSERT_NE(city, nullptr);
            ASSERT_TRUE(tap(city->titleCell()->weatherTitleview()->pMButton()));
            advance(1 + WeatherCircleView::kCountSeconds);
            // The PM button scrolls the air-quality row into view; the gauge view must then be
            // among the shown views.
            EXPECT_TRUE(shownViews().contains(city->airQualityInfoCell()->weatherAirQualityInfo()->weatherCircleView()));
            capture(QStringLiteral("WeatherCircleView"));
            // Back to the top, so the top bar's right button is reachable for the steps below.
            city->weatherTbList()->setContentOffset(QPointF(0, 0));
            advance(1);
            QBCommonViewController *from = weather;
            // Each step taps the right button of the screen the step before opened: the weather
            // screen, then the saved cities.
            for (const char *step : { "manager", "picker" }) {
                ASSERT_NE(from, nullptr) << step;
                ASSERT_TRUE(tap(from->topBar().rightButton())) << step;
                advance(1);
                ui::ViewController *opened = topScreen();
                waitForContent(opened);
                expectContent(opened, className(opened));
                capture(className(opened));
                // If the opened screen is not a QBCommonViewController, `from` becomes null and
                // the next step's assertion stops the test.
                from = qobject_cast<QBCommonViewController *>(opened);
            }
            EXPECT_TRUE(m_captured.contains(QStringLiteral("CitiesManageViewController")));
            EXPECT_TRUE(m_captured.contains(QStringLiteral("SearchViewController")));
            // Back to the tab screen, so the next tab opens over an empty stack.
            navigation()->popToRootViewController(false);
            advance(1);
        }

        // The first list with columns switches to its second column.
        auto *list = qobject_cast<ListUI1 *>(screen);
        SUNSlideSwitchView *columns = list ? list->slideSwitchView() : nullptr;
        // Only one list gets the column switch, and only when its column bar is actually shown.
        if (list && columns && !m_captured.contains(QStringLiteral("ListUI1-columns"))
            && shownViews().contains(columns->topScrollView())) {
            ui::Button *second = columns->buttonForTab(1);
            ASSERT_NE(second, nullptr);
            ASSERT_TRUE(tap(second));
            // The marker animation must finish before the second column's table is looked for.
            advance(SUNSlideSwitchView::MarkerAnimationDuration + 0.05);
            // The column counts as shown once its table exists, is shown and has made at least one
            // visible cell.
            EXPECT_TRUE(waitFor([&] {
                const QList<KWCoveredTableView *> tables = list->tableViewArray();
                return tables.size() > 1 && tables.at(1) && shownViews().contains(tables.at(1))
                    && !tables.at(1)->visibleCells().isEmpty();
            }));
            waitForContent(list);
            capture(QStringLiteral("ListUI1-columns"));
        }
    }
    // At least one list tab must have offered columns.
    EXPECT_TRUE(m_captured.contains(QStringLiteral("ListUI1-columns")));

    // A row of the first list opens its screen.
    ASSERT_NE(firstList, nullptr);
    // The first tab is reselected; it must still hold the same list screen as before.
    ASSERT_TRUE(tap(bar->tabBar()->buttons().at(0)));
    advance(0.5);
    ASSERT_EQ(bar->selectedViewController(), firstList);
    // The first row in full view that a finger reaches and that opens a screen.
    const QList<ui::View *> candidates = findViews([&](ui::View *view) {
        return qobject_cast<ui::TableViewCell *>(view) && view->isDescendantOfView(firstList->view())
            && window()->bounds().contains(view->convertRectTo(view->bounds(), nullptr));
    });
    ASSERT_FALSE(candidates.isEmpty());
    // Rows are tried in order until a tap pushes a screen. A row that opens nothing leaves the
    // stack at one and the loop goes on.
    for (ui::View *row : candidates) {
        if (!tap(row))
            continue;
        advance(1);
        if (navigation()->viewControllers().size() > 1)
            break;
    }
    // Exactly one screen must have been pushed.
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    ui::ViewController *opened = topScreen();
    waitForContent(opened);
    expectContent(opened, nameFor(opened, QStringLiteral("row")));
    capture(nameFor(opened, QStringLiteral("row")));
    navigation()->popViewController(false);
    advance(1);

    // More, and each of its rows.
    ASSERT_TRUE(tap(bar->tabBar()->buttons().last()));
    advance(0.5);
    auto *more = qobject_cast<MoreMenuViewController *>(bar->selectedViewController());
    ASSERT_NE(more, nullptr);
    // Rows of section 0 only: every row of More is walked below.
    const int rows = more->moreTableView()->numberOfRows(0);
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(showsRows(more));
    capture(className(more));
    for (int i = 0; i < rows; ++i) {
        // A row whose cell has not been made (off screen) fails the assertion.
        ui::TableViewCell *cell = more->moreTableView()->cellForRowAtIndexPath(ui::IndexPath(0, i));
        ASSERT_NE(cell, nullptr) << i;
        ASSERT_TRUE(tap(cell)) << i;
        advance(1);
        ASSERT_EQ(navigation()->viewControllers().size(), 2) << i;
        ui::ViewController *screen = topScreen();
        // 聊天 signed out: the conversation list asks the member to sign in first.
        if (auto *messages = qobject_cast<BVMessageListViewController *>(screen)) {
            advance(1);
            EXPECT_NE(messages->bvTipView(), nullptr);
            EXPECT_TRUE(textsIn(screen->view()).contains(QStringLiteral("登录后才能使用")));
            EXPECT_TRUE(messages->dataTable()->isHidden());
            capture(className(screen) + QStringLiteral("-signedout"));
            navigation()->popViewController(false);
            advance(1);
            continue;
        }
        waitForContent(screen);
        const QString name = nameFor(screen, QStringLiteral("more%1").arg(i + 1));
        expectContent(screen, name);
        capture(name);
        navigation()->popViewController(false);
        advance(1);
    }

    // The 图片 module from More: a row of its list opens an image set, and the full-screen
    // viewer opens over it through the shell's hook.
    int picturesRow = -1;
    // The row is found by a view inside its cell that shows exactly the module's name. The loop
    // stops at the first match.
    for (int i = 0; i < rows && picturesRow < 0; ++i) {
        ui::TableViewCell *cell = more->moreTableView()->cellForRowAtIndexPath(ui::IndexPath(0, i));
        const QList<ui::View *> named = findViews([&](ui::View *view) {
            return cell && view->isDescendantOfView(cell) && view->shownText() == std::optional<QString>(QStringLiteral("图片"));
        });
        if (!named.isEmpty())
            picturesRow = i;
    }
    ASSERT_GE(picturesRow, 0);
    ASSERT_TRUE(tap(more->moreTableView()->cellForRowAtIndexPath(ui::IndexPath(0, picturesRow))));
    advance(1);
    ui::ViewController *picturesList = topScreen();
    waitForContent(picturesList);
    DetailsImageViewController *imageSet = nullptr;
    const QList<ui::View *> pictureRows = findViews([&](ui::View *view) {
        return qobject_cast<ui::TableViewCell *>(view) && view->isDescendantOfView(picturesList->view())
            && window()->bounds().contains(view->convertRectTo(view->bounds(), nullptr));
    });
    // Rows are tried one by one. A row that opened something other than an image set is popped, so
    // the next tap happens on the list again.
    for (ui::View *row : pictureRows) {
        if (!tap(row))
            continue;
        advance(1);
        imageSet = qobject_cast<DetailsImageViewController *>(topScreen());
        if (imageSet)
            break;
        if (topScreen() != picturesList) {
            navigation()->popViewController(false);
            advance(1);
        }
    }
    ASSERT_NE(imageSet, nullptr);
    waitForContent(imageSet);
    // The image set counts only once its first page shows a decoded picture.
    EXPECT_TRUE(waitFor([&] {
        ZVZoomingScrollView *page = imageSet->browser()->pageAtIndex(0);
        return page && !page->photoImageView()->image().isNull();
    }));
    advance(0.5);
    expectContent(imageSet, className(imageSet));
    capture(nameFor(imageSet, QStringLiteral("picture")));
    // The shell's hook must be set; calling an empty std::function would throw
    // std::bad_function_call.
    ASSERT_TRUE(bool(ShellServices::shared().showFullImage));
    QStringList urls;
    for (int i = 0; i < imageSet->photoCount(); ++i)
        urls << imageSet->photo(i)->url().toString();
    // The hook gets every photo URL, index 0 to start with and the set's top-bar colour. The
    // screen it returns must be the full-image viewer.
    auto *viewer = qobject_cast<ShowFullImageViewController *>(
        ShellServices::shared().showFullImage(imageSet->view(), urls, 0, imageSet->topBar().navColor()));
    ASSERT_NE(viewer, nullptr);
    advance(ShowFullImageViewController::kFade + 0.1);
    EXPECT_TRUE(waitFor([&] {
        ZVZoomingScrollView *page = viewer->browser()->pageAtIndex(0);
        return page && !page->photoImageView()->image().isNull();
    }));
    advance(0.5);
    capture(className(viewer));
    navigation()->popToRootViewController(false);
    advance(1);

    // Screens reached by route: the sign-in screen that several screens open.
    ui::ViewController *signIn = open(ScreenRoute(QStringLiteral("LoginViewController")));
    ASSERT_NE(signIn, nullptr);
    advance(1);
    expectContent(signIn, className(signIn));
    capture(nameFor(signIn, QStringLiteral("route")));

    // From the sign-in screen: its forgotten-password sheet, the mail reset it opens, sign-up
    // (phone and mail tabs) and the code screen a phone sign-up goes on to.
    ASSERT_TRUE(tapText(QStringLiteral("忘记密码")));
    advance(1);
    // Exactly one action sheet must be visible after the tap.
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    capture(QStringLiteral("LoginViewController-forgotten"));
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("邮箱找回")));
    advance(1);
    ui::ViewController *reset = topScreen();
    ASSERT_NE(dynamic_cast<BVAccountInputViewController *>(reset), nullptr);
    expectContent(reset, className(reset));
    capture(className(reset));
    navigation()->popViewController(false);
    advance(1);
    // This default is set before tapping sign-up, and the screen reads it to show the phone tab.
    platform::UserDefaults::standard().setValue(QStringLiteral("openMobileRegister"), QStringLiteral("1"));
    ASSERT_TRUE(tapText(QStringLiteral("立即注册")));
    advance(1);
    ui::ViewController *signUp = topScreen();
    ASSERT_NE(dynamic_cast<BVSignUpViewController *>(signUp), nullptr);
    expectContent(signUp, className(signUp));
    capture(className(signUp));
    // The phone field is found by its placeholder among all shown text fields.
    auto *phone = findView<ui::TextField>([](ui::TextField *f) { return f->placeholder() == QStringLiteral("手机号"); });
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(tap(phone));
    phone->setText(QStringLiteral("13900020002"));
    // The code screen comes only after the server's reply, so the test waits for it instead of
    // advancing a fixed time.
    ASSERT_TRUE(tapText(QStringLiteral("注册")));
    ASSERT_TRUE(waitFor([this] { return dynamic_cast<BVPhoneCodeViewController *>(topScreen()) != nullptr; }));
    advance(1);
    expectContent(topScreen(), QStringLiteral("BVPhoneCodeViewController"));
    capture(className(topScreen()));

    // Back on the sign-in screen, its social row's Sina Weibo button opens the authorisation
    // page of the Sina Weibo stand-in.
    auto *login = qobject_cast<LoginViewController *>(signIn);
    ASSERT_NE(login, nullptr);
    // Popping to the sign-in screen drops the sign-up and code screens together.
    navigation()->popToViewController(login, false);
    advance(1);
    ASSERT_FALSE(login->socialButtonViews().isEmpty());
    capture(QStringLiteral("LoginViewController-social"));
    // No Sina Weibo app on this machine takes the sign-on.
    platform::vendor::SinaWeiboApp::shared().setInstalled(false);
    platform::Application::shared().setOpener([](const QUrl &url) {
        return !url.scheme().startsWith(QLatin1String("sinaweibo"));
    });
    ASSERT_TRUE(tap(login->socialButtonViews().last()));
    advance(1);
    auto *sinaPage = qobject_cast<SinaWeiboViewController *>(topScreen());
    ASSERT_NE(sinaPage, nullptr);
    ui::WebView *sinaWeb = sinaPage->webView();
    // advance(0) runs what is due without moving the clock; the page must end on the authorize
    // path and have stopped loading.
    ASSERT_TRUE(waitFor([&] {
        advance(0);
        return !sinaWeb->isLoading() && sinaWeb->url().path().endsWith(QStringLiteral("/oauth2/authorize"));
    }));
    advance(1);
    // The engine paints on its own time.
    drain();
    expectContent(sinaPage, className(sinaPage));
    capture(className(sinaPage));
    navigation()->popViewController(false);
    advance(1);

    // The second sign-in screen, by its registered name.
    ui::ViewController *second = open(ScreenRoute(QStringLiteral("BVSignInViewController")));
    ASSERT_NE(second, nullptr);
    advance(1);
    expectContent(second, className(second));
    capture(className(second));

    // The full-screen video player, presented as the article pages present it, on the real
    // engine: the window turns to landscape while it shows, and back when its back button
    // dismisses it.
    if (QFile::exists(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/sample-4s.mp4"))) {
        navigation()->popToRootViewController(false);
        advance(1);
        ASSERT_TRUE(ShellServices::shared().presentMoviePlayer);
        ShellServices::shared().presentMoviePlayer(QUrl(url(QStringLiteral("/media/sample-4s.mp4"))), QStringLiteral("样片"));
        advance(1);
        auto *player = qobject_cast<KWMoviePlayerViewController *>(navigation()->presentedViewController());
        ASSERT_NE(player, nullptr);
        // While the player shows, the window size is swapped from 375×667 to 667×375.
        EXPECT_EQ(window()->screenSize(), QSizeF(667, 375));
        // More than two frames shown proves the real engine is playing, not just opened.
        EXPECT_TRUE(waitFor([&] {
            auto *engine = qobject_cast<platform::QtVideoEngine *>(player->moviePlayerInstance());
            return engine && engine->framesShown() > 2;
        }, 20000));
        capture(className(player));
        ASSERT_TRUE(tap(player->viewPlayer()->btnBack()));
        advance(1);
        EXPECT_EQ(navigation()->presentedViewController(), nullptr);
        EXPECT_EQ(window()->screenSize(), QSizeF(375, 667));
    }

    // The share panel over the first list, and the Sina Weibo compose sheet it opens for an
    // account the Sina Weibo stand-in knows.
    {
        navigation()->popToRootViewController(false);
        advance(1);
        auto *list = qobject_cast<QBCommonViewController *>(openTab(0));
        ASSERT_NE(list, nullptr);
        advance(1);
        // Showing the share panel needs a title, a summary, a link and an empty extra value.
        list->sharing().show(QStringLiteral("样例标题"), QStringLiteral("一段分享的简介"),
                                         url(QStringLiteral("/content/1")), QVariant());
        auto *panel = qobject_cast<ShareView *>(list->sharing().panel());
        ASSERT_NE(panel, nullptr);
        advance(1);
        capture(className(panel));
        // The token is entered in the server's "sinaweibo" state area with a uid and a client id.
        // The client gets the same token and uid and an expiry 30 days past the virtual now, so it
        // starts the compose sheet without asking for authorisation.
        const QString token = QStringLiteral("2.00tourtoken000000000000000000");
        m_server->state().update(QStringLiteral("sinaweibo"), [&](QJsonObject &area) {
            QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
            tokens.insert(token, QJsonObject { { QStringLiteral("uid"), QStringLiteral("5500000001") },
                                               { QStringLiteral("client_id"), QStringLiteral("sample-sina-weibo-key-0000") } });
            area.insert(QStringLiteral("tokens"), tokens);
        });
        SinaWeibo *client = SinaWeibo::shared();
        ASSERT_NE(client, nullptr);
        client->setAccessToken(token);
        client->setUserID(QStringLiteral("5500000001"));
        client->setExpirationDate(platform::Scheduler::instance().currentDateTime().addDays(30));
        ShareButtonView *sina = nullptr;
        // The button is found by its name label among the panel's share buttons; the last match
        // wins.
        for (ui::View *view : panel->shareSubBgView()->subviews()) {
            auto *button = qobject_cast<ShareButtonView *>(view);
            if (button && button->shareName()->text() == QStringLiteral("新浪微博"))
                sina = button;
        }
        ASSERT_NE(sina, nullptr);
        ASSERT_TRUE(tap(sina->shareButton()));
        // The compose sheet appears only after the panel's own steps, so the test waits for it.
        ASSERT_TRUE(waitFor([&] { return panel->sendWeiboView() != nullptr; }));
        advance(1);
        capture(className(panel->sendWeiboView()));
        panel->sendWeiboView()->didCloseButtonClick();
        advance(1);

        // The panel's full-screen road: the same post as a whole screen presented over the list.
        panel->setShareStatus(1);
        panel->goToShareView();
        advance(1);
        auto *presented = qobject_cast<ui::NavigationController *>(navigation()->presentedViewController());
        ASSERT_NE(presented, nullptr);
        auto *fullScreen = qobject_cast<SendFullScreenWeiboViewController *>(presented->topViewController());
        ASSERT_NE(fullScreen, nullptr);
        expectContent(fullScreen, className(fullScreen));
        capture(className(fullScreen));
        fullScreen->back();
        advance(1);
        EXPECT_EQ(navigation()->presentedViewController(), nullptr);
        panel->setShareStatus(0);

        // A landed detail screen's share button opens the panel with its picture set.
        ScreenRoute route(QStringLiteral("DetailsImageViewController"));
        route.itemId = QStringLiteral("801001");
        auto *detail = qobject_cast<DetailsImageViewController *>(open(route));
        ASSERT_NE(detail, nullptr);
        waitForContent(detail);
        advance(1);
        // A point inside the top bar near its right edge, worked out from the window width.
        // Whatever button lies under it is taken as the share button.
        const QPointF shareButton(window()->bounds().width() - 93 + 22, 64 - 22);
        auto *button = qobject_cast<ui::Button *>(window()->hitTest(shareButton));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(tap(button));
        advance(1);
        // A QPointer turns null when its ShareView is deleted, which lets the test check that the
        // panel goes with its screen.
        QPointer<ShareView> detailPanel = qobject_cast<ShareView *>(detail->sharing().panel());
        ASSERT_NE(detailPanel, nullptr);
        EXPECT_TRUE(detailPanel->isShow());
        EXPECT_TRUE(detailPanel->superview());
        navigation()->popToRootViewController(false);
        advance(1);
        EXPECT_FALSE(detailPanel) << "the detail screen took its panel with it";
    }

    // A pushed web page, as a link opens it: the sample topic page on the real engine, its site
    // named behind it.
    navigation()->popToRootViewController(false);
    advance(1);
    // The call only makes the screen for the link; the test pushes it itself.
    ui::ViewController *pushedPage = Navigator::navigateToControllerWithOutLink(
        url(QStringLiteral("/h5/topic/winter-travel.html")), QString(), QString(), QString());
    ASSERT_NE(pushedPage, nullptr);
    navigation()->pushViewController(pushedPage, false);
    advance(1);
    waitForContent(pushedPage);
    // Drained once more, since the engine paints on its own time.
    drain();
    expectContent(pushedPage, className(pushedPage));
    capture(nameFor(pushedPage, QStringLiteral("pushed")));
    navigation()->popViewController(false);
    advance(1);


    // The comments of an article, as its comment button opens them, and the comment sheet its
    // bottom bar opens over them.
    {
        navigation()->popToRootViewController(false);
        advance(1);
        auto *base = qobject_cast<QBCommonViewController *>(tabs() ? tabs()->selectedViewController() : nullptr);
        ASSERT_NE(base, nullptr);
        // The server writes the comments' times on its clock: the tour's time.
        m_server->state().setClockOffset(qint64(platform::Scheduler::instance().now() * 1000)
                                         - QDateTime::currentMSecsSinceEpoch());
        // Opens the comment list of the given item with the given second argument, as the
        // article's comment button does.
        base->commenting().pushList(QStringLiteral("101001"), QStringLiteral("1"));
        advance(1);
        auto *comments = qobject_cast<KWCommentOnViewController *>(topScreen());
        ASSERT_NE(comments, nullptr);
        // The sample server's first page holds 20 comments; the check waits for exactly that
        // count.
        ASSERT_TRUE(waitFor([&] { return comments->commentDataArray().size() == 20; }));
        waitForContent(comments);
        expectContent(comments, className(comments));
        capture(className(comments));
        // The write button is the first subview of the list's bottom bar.
        auto *write = qobject_cast<ui::Button *>(comments->bottomBar()->subviews().value(0));
        ASSERT_TRUE(tap(write));
        // The sheet slides in over its move time, and only after that is it read from the
        // commenting helper.
        advance(KWCommentOnView::kMoveSeconds + 0.1);
        auto *sheet = qobject_cast<KWCommentOnView *>(comments->commenting().sheet());
        ASSERT_NE(sheet, nullptr);
        sheet->commentTextView()->setText(QStringLiteral("冰雪季，去哈尔滨看冰雕！"));
        capture(QStringLiteral("KWCommentOnView"));
        ASSERT_TRUE(tap(sheet->offBtn()));
        advance(1);

        // A comment's row opens the action list with its report button.
        ui::TableViewCell *row = comments->commentTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
        ASSERT_TRUE(row && tap(row));
        advance(1);
        // The action list is found as the first shown ListView of any kind.
        auto *actions = findView<ListView>();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(findText(QStringLiteral("举报")));
        capture(QStringLiteral("ListView"));
        ASSERT_TRUE(tapText(QStringLiteral("取消")));
        advance(1);
        navigation()->popToRootViewController(false);
        advance(1);
    }

    // The table row holding a view.
    const auto rowOf = [](ui::View *view) {
        while (view && !qobject_cast<ui::TableViewCell *>(view))
            view = view->superview();
        return view;
    };
    // The member's own screens, signed in as lin_qiao: my profile, the change-password screen
    // behind its password row, another member's profile, and the older VIP centre with its
    // profile editor.
    {
        navigation()->popToRootViewController(false);
        advance(1);
        // The sample member signs in straight against the server. The "data" object of the reply
        // is handed to the session as if the sign-in screen had received it.
        httplib::Client client("127.0.0.1", m_server->port());
        const auto reply = client.Post("/member/login", httplib::Params { { "userName", "lin_qiao" },
                                                                          { "password", "linqiao2026" },
                                                                          { "identifier", "5" } });
        ASSERT_TRUE(reply && reply->status == 200);
        const QJsonObject record =
            QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("data").toObject();
        ASSERT_FALSE(record.isEmpty());
        MemberSession::shared().updateUserInfo(record);
        ui::ViewController *profile = open(ScreenRoute(QStringLiteral("BVMyInfoViewController")));
        ASSERT_NE(profile, nullptr);
        waitForContent(profile);
        expectContent(profile, className(profile));
        capture(className(profile));
        // rowOf turns the label's text into its row, so the tap goes to the cell.
        ASSERT_TRUE(tap(rowOf(findText(QStringLiteral("密码")))));
        advance(1);
        expectContent(topScreen(), QStringLiteral("BVModifyPasswordViewController"));
        capture(className(topScreen()));
        navigation()->popViewController(false);
        advance(1);
        ASSERT_TRUE(tap(rowOf(findText(QStringLiteral("签名")))));
        advance(1);
        // The class is checked by name, without its header being included.
        ASSERT_EQ(className(topScreen()), QStringLiteral("BVUserInfoEditViewController"));
        expectContent(topScreen(), QStringLiteral("BVUserInfoEditViewController"));
        capture(className(topScreen()));
        navigation()->popToRootViewController(false);
        advance(1);

        // Another member's profile, made directly with the member id and nickname it needs.
        auto *member = new BVUserInfoViewController(QJsonObject { { "memberId", "1002" }, { "nickName", "周禾" } });
        navigation()->pushViewController(member, false);
        advance(1);
        // advance(0) runs what is due each poll until the profile has loaded its member's data.
        ASSERT_TRUE(waitFor([&] {
            advance(0);
            return member->hasUserInfo();
        }));
        waitForContent(member);
        expectContent(member, className(member));
        capture(className(member));
        navigation()->popToRootViewController(false);
        advance(1);

        // This user-defaults value is read by the VIP centre and is set before the route opens it.
        platform::UserDefaults::standard().setValue(QStringLiteral("type"), QStringLiteral("qq"));
        ui::ViewController *vip = open(ScreenRoute(QStringLiteral("VipCenterViewController")));
        ASSERT_NE(vip, nullptr);
        waitForContent(vip);
        expectContent(vip, className(vip));
        capture(className(vip));
        ASSERT_TRUE(tap(rowOf(findText(QStringLiteral("修改资料")))));
        advance(1);
        auto *editor = qobject_cast<EditUserInfoViewController *>(topScreen());
        ASSERT_NE(editor, nullptr);
        waitForContent(editor);
        expectContent(editor, className(editor));
        capture(className(editor));
        navigation()->popToRootViewController(false);
        advance(1);
    }

    // At least eight captures, a floor well under the count the walk above makes.
    EXPECT_GE(m_captured.size(), 8);
    if (!m_tourDir.isEmpty()) {
        // With a folder, each capture must have written a non-empty picture and a tree dump that
        // parses as a JSON object.
        for (const QString &name : m_captured) {
            EXPECT_GT(QFileInfo(m_tourDir + u'/' + name + QStringLiteral(".png")).size(), 0) << name.toStdString();
            QFile dump(m_tourDir + u'/' + name + QStringLiteral(".json"));
            ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_TRUE(QJsonDocument::fromJson(dump.readAll()).isObject()) << name.toStdString();
        }
    }
}

// The settings screens: the settings button of the 视频 tab, its rows' screens, the report form
// by name, and the screens no route opens (the alternative settings, favourites and
// subscriptions), each written once.
TEST_F(ScreenTour, SettingsAndItsScreens)
{
    // The stored version equals the build's. The first test leaves it unset and meets the guide
    // pages; this one goes straight to the tabs after the splash.
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    // Tab index 1; its top-bar right button opens the settings.
    ui::ViewController *videos = openTab(1);
    auto *videoScreen = qobject_cast<QBCommonViewController *>(videos);
    ASSERT_NE(videoScreen, nullptr);
    ASSERT_TRUE(tap(videoScreen->topBar().rightButton()));
    advance(1);
    auto *settings = qobject_cast<SettingViewController *>(topScreen());
    ASSERT_NE(settings, nullptr);
    waitForContent(settings);
    expectContent(settings, className(settings));
    capture(className(settings));

    // The statement box of the version row.
    settings->showMoreActionView();
    advance(1);
    capture(QStringLiteral("SettingViewController-statement"));
    settings->cancelButtonClick();
    advance(1);

    // The QR code popup.
    settings->showQrcode();
    advance(1);
    capture(QStringLiteral("MyQrcodeView"));
    // The popup is closed by a tap at (10, 10) on its background view, away from the code itself.
    ui::test::tap(MyQrcodeView::shareLoadingView()->bgView(), QPointF(10, 10));
    advance(1);

    // The rows that open screens.
    for (const QString &row : { QStringLiteral("意见反馈"), QStringLiteral("关于我们"), QStringLiteral("背景管理") }) {
        ui::View *label = findText(row);
        while (label && !qobject_cast<ui::TableViewCell *>(label))
            label = label->superview();
        ASSERT_TRUE(label && tap(label)) << row.toStdString();
        advance(1);
        ui::ViewController *opened = topScreen();
        waitForContent(opened);
        // The opened screens may fetch pictures after their content shows, so those are drained
        // before the check.
        drain();
        const QString name = nameFor(opened, QStringLiteral("settings"));
        expectContent(opened, name);
        capture(name);
        navigation()->popViewController(false);
        advance(1);
    }

    // The report form, by its name, as a comment list opens it.
    ui::ViewController *form = open(ScreenRoute(QStringLiteral("BVReportViewController"))
                                        .withParameters(ReportScreen()
                                                            .setReportTypeEnum(2)
                                                            .setRelationId(QStringLiteral("101001"))
                                                            .setRelationContent(QStringLiteral("全国冬季旅游季启动"))
                                                            .setRelationComment(QStringLiteral("这条评论不实"))
                                                            .setTableName(QStringLiteral("article_comment"))
                                                            .setReportedUname(QStringLiteral("小王"))
                                                            .setReportedUid(QStringLiteral("8"))));
    ASSERT_NE(form, nullptr);
    advance(1);
    expectContent(form, className(form));
    capture(className(form));
    navigation()->popToRootViewController(false);
    advance(1);

    // The screens no route opens.
    DataManage::shareDataManage().createCollectTableName(DataManage::kCollectTable);
    CollectModel article;
    article.model_ModuleId = QStringLiteral("news");
    article.model_DetailId = QStringLiteral("101001");
    article.model_CollectTime = QStringLiteral("2026-03-08 09:12");
    article.model_Title = QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路");
    article.model_ImageUrlArray = { url(QStringLiteral("/images/generated/photo-320x240-1.jpg")) };
    DataManage::shareDataManage().insertCollectData(DataManage::kCollectTable, article);
    // Each screen is opened by name over the tab screen, checked and popped, one after another.
    for (const QString &screenName :
         { QStringLiteral("BVSettingViewController"), QStringLiteral("CollectViewController"), QStringLiteral("SubscibeViewController") }) {
        ui::ViewController *screen = open(ScreenRoute(screenName));
        ASSERT_NE(screen, nullptr) << screenName.toStdString();
        advance(1);
        waitForContent(screen);
        expectContent(screen, screenName);
        capture(className(screen));
        navigation()->popToRootViewController(false);
        advance(1);
    }
    if (!m_tourDir.isEmpty()) {
        for (const QString &name : m_captured)
            EXPECT_GT(QFileInfo(m_tourDir + u'/' + name + QStringLiteral(".png")).size(), 0) << name.toStdString();
    }
}

// An article of the 新闻 tab in the default style with its pictures on the page, and a vote from
// its row, before and after a vote.
TEST_F(ScreenTour, AnArticleWithItsPicturesAndAVoteWithItsResults)
{
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    auto *news = qobject_cast<ListUI1 *>(openTab(0));
    ASSERT_NE(news, nullptr);
    // The first column's table; openRow scrolls only this one.
    KWCoveredTableView *table = news->tableViewArray().value(0);
    ASSERT_NE(table, nullptr);

    // Scrolls the list until the row titled `title` is in full view, and taps it.
    const auto openRow = [&](const QString &title) -> ui::ViewController * {
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (int row = 0; row < table->numberOfRows(section); ++row) {
                table->scrollToRow(ui::IndexPath(section, row), ui::TableViewScrollPosition::Middle, false);
                advance(0.1);
                if (findText(title)) {
                    // Into the middle of the list, clear of the tab bar.
                    table->scrollToRow(ui::IndexPath(section, std::min(row + 2, table->numberOfRows(section) - 1)),
                                       ui::TableViewScrollPosition::Middle, false);
                    advance(0.1);
                    break;
                }
            }
            // Every shown view with the title: a row's label, or a carousel's caption.
            const QList<ui::View *> labels = findViews([&](ui::View *view) {
                return view->shownText() == std::optional<QString>(title) && belowTopBar(view);
            });
            bool tapped = false;
            for (ui::View *label : labels) {
                ui::View *cell = label;
                while (cell && !qobject_cast<ui::TableViewCell *>(cell))
                    cell = cell->superview();
                // A cell tap is tried first; a carousel caption has no cell, so the label itself
                // is tapped.
                if ((cell && tap(cell)) || tap(label)) {
                    tapped = true;
                    break;
                }
            }
            // Without a tap in this section, the search goes on to the next one.
            if (!tapped)
                continue;
            advance(1);
            return topScreen();
        }
        // nullptr when no section has a tappable view with the title.
        return nullptr;
    };

    auto *article = qobject_cast<NEWSUI1 *>(openRow(QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路")));
    ASSERT_NE(article, nullptr);
    waitForContent(article);
    KWWebView *web = article->textView() ? article->textView()->contentWeb() : nullptr;
    ASSERT_NE(web, nullptr);
    // Each picture reaches the page 0.3 s after its download.
    const QString shownPictures = QStringLiteral(
        "Array.prototype.filter.call(document.images, function (i) {"
        " return i.src.indexOf('bvpkg://package/ImageCache/') === 0 && i.complete && i.naturalWidth > 0; }).length");
    // The script runs asynchronously; the lambda spins until its callback has run. A missing
    // result gives −1, which never satisfies a count check.
    const auto picturesOnPage = [&] {
        int count = -1;
        bool done = false;
        web->evaluateJavaScript(shownPictures, [&](std::optional<QVariant> result) {
            done = true;
            count = result ? result->toInt() : -1;
        });
        waitFor([&] { return done; });
        return count;
    };
    // Each poll moves the clock a tenth of a second, so the 0.3-second hand-over of each picture
    // can happen; it waits until at least two are on the page.
    EXPECT_TRUE(waitFor([&] {
        advance(0.1);
        return picturesOnPage() >= 2;
    }, 30000));
    expectContent(article, QStringLiteral("NEWSUI1-pictures"));
    // The button's title carries the sample article's comment count.
    EXPECT_EQ(article->commentButton()->title(), QStringLiteral("211 评论"));
    capture(QStringLiteral("NEWSUI1-pictures"));

    // The page's "相关阅读" link opens the whole text on a rich-text page of its own.
    bool clicked = false;
    // The link is clicked inside the page, so the page's own navigation path opens the rich-text
    // screen.
    web->evaluateJavaScript(QStringLiteral("document.getElementById('related-link').click(); true"),
                            [&](std::optional<QVariant>) { clicked = true; });
    ASSERT_TRUE(waitFor([&] { return clicked; }));
    RichTextDetailViewController *rich = nullptr;
    // The clock moves each poll, since the new screen is pushed from work posted on the virtual
    // clock.
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        rich = qobject_cast<RichTextDetailViewController *>(topScreen());
        return rich != nullptr;
    }, 30000));
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return rich->textView() && rich->textView()->contentWeb() && !rich->textView()->contentWeb()->isLoading();
    }, 30000));
    waitForContent(rich);
    expectContent(rich, className(rich));
    capture(className(rich));
    navigation()->popViewController(false);
    advance(1);
    navigation()->popToRootViewController(false);
    advance(1);

    // Votes are reached from their own row of the same list.
    ui::ViewController *voteRow = openRow(QStringLiteral("投票｜你心中的年度城市关键词是哪一个？"));
    auto *vote = qobject_cast<DetailVoteViewController *>(voteRow);
    ASSERT_NE(vote, nullptr);
    waitForContent(vote);
    // The vote's data must have arrived before its content is checked.
    ASSERT_TRUE(waitFor([&] { return vote->vote() != nullptr; }));
    expectContent(vote, className(vote));
    capture(className(vote));

    // The third option, row index 2, is chosen and then the vote button is tapped.
    ui::TableViewCell *third = vote->voteTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 2));
    ASSERT_TRUE(third && tap(third));
    ASSERT_TRUE(tap(vote->voteBtn()));
    // After the vote the same row turns into a result cell; the wait ends when cell (0, 2) is one.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<VoteResultCell *>(vote->voteTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 2))); }));
    advance(1.5);
    // The result texts need the extra time to show.
    EXPECT_TRUE(findText(QStringLiteral("60.00%")));
    capture(QStringLiteral("DetailVoteViewController-results"));
    navigation()->popToRootViewController(false);
    advance(1);
}

TEST_F(ScreenTour, UserCentreAndTheMembersLists)
{
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);

    // Signed out.
    ui::ViewController *centre = open(ScreenRoute(QStringLiteral("BVUserCenterViewController")));
    ASSERT_NE(centre, nullptr);
    advance(1);
    expectContent(centre, className(centre));
    capture(className(centre) + QStringLiteral("-signedout"));
    navigation()->popToRootViewController(false);
    advance(1);

    // The older registration by name and password, by its registered name.
    ui::ViewController *registration = open(ScreenRoute(QStringLiteral("CommonRigisterViewController")));
    ASSERT_NE(registration, nullptr);
    advance(1);
    expectContent(registration, className(registration));
    capture(className(registration));
    navigation()->popToRootViewController(false);
    advance(1);

    // Signed in as lin_qiao, with favourites, fans, follows and a blacklist on the server.
    httplib::Client client("127.0.0.1", m_server->port());
    const auto reply = client.Post("/member/login", httplib::Params { { "userName", "lin_qiao" },
                                                                      { "password", "linqiao2026" },
                                                                      { "identifier", "5" } });
    ASSERT_TRUE(reply && reply->status == 200);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("data").toObject();
    ASSERT_FALSE(record.isEmpty());
    MemberSession::shared().updateUserInfo(record);
    // The server state is keyed by member id 1001. It marks 1002 as followed and 2001 as
    // blacklisted with a nickname, and lists two favourites. Their createTime strings are plain
    // text for the server.
    m_server->state().setValue("friendships", "1001",
                               QJsonObject { { "1002", QJsonObject { { "isFollowed", 1 } } },
                                             { "2001", QJsonObject { { "isBlack", true }, { "nickName", QStringLiteral("拉黑的人") } } } });
    m_server->state().setValue("favourites", "1001",
                               QJsonArray { QJsonObject { { "id", "102" }, { "memberId", "1001" }, { "type", "livmedia" },
                                                          { "relationId", "301" }, { "title", QStringLiteral("冬季旅游季") },
                                                          { "brief", QStringLiteral("多地推出冰雪主题线路") },
                                                          { "picture", url(QStringLiteral("/images/generated/photo-320x240-1.jpg")) },
                                                          { "createTime", "2026-03-08 09:12:00" } },
                                            QJsonObject { { "id", "101" }, { "memberId", "1001" }, { "type", "news" },
                                                          { "relationId", "101001" }, { "title", QStringLiteral("全国冬季旅游季启动") },
                                                          { "brief", QStringLiteral("多地推出冰雪主题线路") }, { "picture", "" },
                                                          { "createTime", "2026-03-07 18:30:00" } } });
    centre = open(ScreenRoute(QStringLiteral("BVUserCenterViewController")));
    ASSERT_NE(centre, nullptr);
    advance(1);
    // The signed-in centre loads more, so the clock moves and replies drain twice.
    drain();
    advance(1);
    expectContent(centre, className(centre));
    capture(className(centre) + QStringLiteral("-signedin"));
    navigation()->popToRootViewController(false);
    advance(1);
    // Each list screen is opened by name over the tab screen and popped before the next.
    for (const QString &screenName : { QStringLiteral("BVMyFriendsViewController"), QStringLiteral("BVMyFansViewController"),
                                       QStringLiteral("BVMyBlackViewController"), QStringLiteral("BVMyFavouriteViewController") }) {
        ui::ViewController *screen = open(ScreenRoute(screenName));
        ASSERT_NE(screen, nullptr) << screenName.toStdString();
        advance(1);
        drain();
        advance(1);
        waitForContent(screen);
        expectContent(screen, screenName);
        capture(className(screen));
        navigation()->popToRootViewController(false);
        advance(1);
    }
    // A system group of the address book: the tap joins it and opens its conversation.
    auto *book = qobject_cast<BVMyFriendsViewController *>(open(ScreenRoute(QStringLiteral("BVMyFriendsViewController"))));
    ASSERT_NE(book, nullptr);
    // The system group's row, once the server's list has come.
    int row = -1;
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        const QJsonArray groups = book->friendsItems().value(0);
        for (row = 0; row < groups.size(); ++row) {
            if (groups.at(row).toObject().value("groupName").toString() == QStringLiteral("本地生活交流群"))
                return true;
        }
        return false;
    }, 30000));
    advance(1);
    ui::TableViewCell *group = book->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
    ASSERT_NE(group, nullptr);
    // Tapped once the list's loading look has gone from over it.
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return tap(group);
    }, 30000));
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        // Joining goes through the server before the conversation opens, so the top screen is
        // checked by name each poll.
        return Navigator::isScreen(topScreen(), QStringLiteral("BVConversionViewController"));
    }, 30000));
    advance(1);
    // The group has no messages yet and the input bar's keys are pictures: the screen shows the
    // group's name as its title, its input bar and no load-state look.
    auto *conversation = qobject_cast<BVConversionViewController *>(topScreen());
    ASSERT_NE(conversation, nullptr);
    // The title is set from the group's data after the screen shows, so it is waited for.
    EXPECT_TRUE(waitFor([&] { return conversation->laTitle()->text() == QStringLiteral("本地生活交流群"); }, 30000))
        << conversation->laTitle()->text().toStdString();
    platform::im::RCChatInputBar *inputBar = conversation->chatSessionInputBarControl();
    ASSERT_NE(inputBar, nullptr);
    EXPECT_TRUE(shownViews().contains(inputBar));
    EXPECT_TRUE(shownViews().contains(inputBar->inputTextField()));
    EXPECT_FALSE(loadingIn(conversation));
    const LoadStateView *state = loadState(conversation);
    EXPECT_EQ(state, nullptr) << (state ? state->message().toStdString() : std::string());
    capture(className(conversation) + QStringLiteral("-systemgroup"));
    navigation()->popToRootViewController(false);
    advance(1);
    if (!m_tourDir.isEmpty()) {
        for (const QString &name : m_captured)
            EXPECT_GT(QFileInfo(m_tourDir + u'/' + name + QStringLiteral(".png")).size(), 0) << name.toStdString();
    }
}

} // namespace

namespace {

// The chat's lists signed in, against the chat server: the conversation list with a private and
// a group conversation, and the saved groups.
TEST_F(ScreenTour, ChatConversationListAndMyGroups)
{
    // The chat server is shared across tests and started here; on failure, its message explains
    // why.
    testsupport::ChatServer &chat = testsupport::ChatServer::shared();
    ASSERT_TRUE(chat.start()) << chat.failure().toStdString();
    // The chat service with the server's API base and domain. clearAll empties it, so
    // conversations from another run do not show in the list.
    server::ChatService service(server::ChatService::Settings { chat.apiBase(), chat.domain(), QString() });
    ASSERT_TRUE(service.clearAll());
    // The package made again now that the chat server runs: its "imServer" points at it.
    makePackage(m_server->baseUrl());
    m_server->state().setChat(std::make_shared<server::ChatService>(service.settings()));
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    httplib::Client client("127.0.0.1", m_server->port());
    const auto reply = client.Post("/member/login", httplib::Params { { "userName", "lin_qiao" },
                                                                      { "password", "linqiao2026" },
                                                                      { "identifier", "5" } });
    ASSERT_TRUE(reply && reply->status == 200);
    MemberSession::shared().updateUserInfo(
        QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("data").toObject());
    // 1 is the value meaning "no answer yet"; the callback stores the result code, and 0 is the
    // one the test accepts.
    std::atomic<int> connected { 1 };
    BVChatHelper::loginIMServer([&](int code, const QString &) { connected = code; });
    ASSERT_TRUE(waitFor([&] { return connected != 1; }, 30000));
    ASSERT_EQ(connected, 0);
    // One group and one private text message are sent, so the list has one conversation of each
    // kind. Each wait ends on either callback.
    for (const auto &[type, target, text] : { std::tuple { platform::im::ConversationType::Group, QStringLiteral("9101"), QStringLiteral("周六早上八点集合") },
                                              std::tuple { platform::im::ConversationType::Private, QStringLiteral("1002"), QStringLiteral("明天见") } }) {
        std::atomic<int> sent { 0 };
        platform::im::RCIMClient::sharedRCIMClient().sendMessage(
            type, target, std::make_shared<platform::im::RCTextMessage>(text), QString(), [&](qint64) { sent = 1; },
            [&](platform::im::SendError, qint64) { sent = 2; });
        ASSERT_TRUE(waitFor([&] { return sent != 0; }, 30000));
    }

    auto *list = qobject_cast<BVMessageListViewController *>(open(ScreenRoute(QStringLiteral("BVMessageListViewController"))));
    ASSERT_NE(list, nullptr);
    // Two items are expected, the group's shown as its name after a prefix.
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return list->messageItems().size() == 2 && textsIn(list->view()).contains(QStringLiteral("群:周末徒步群"));
    }, 30000));
    waitForContent(list);
    expectContent(list, className(list));
    capture(className(list));

    // Each conversation opened from its row, then its details.
    for (const QString &row : { QStringLiteral("群:周末徒步群"), QStringLiteral("老周") }) {
        const bool group = row.startsWith(QStringLiteral("群:"));
        // The row's cell is found by its title label's exact text.
        ASSERT_TRUE(tap(findView<BVMessageItemCell>([&](BVMessageItemCell *cell) { return cell->titleLabel()->text() == row; })))
            << row.toStdString();
        advance(1);
        auto *conversation = qobject_cast<BVConversionViewController *>(topScreen());
        ASSERT_NE(conversation, nullptr);
        ASSERT_TRUE(waitFor([&] {
            return conversation->laTitle()->text() == (group ? QStringLiteral("周末徒步群") : QStringLiteral("老周"));
        }, 30000));
        drain();
        advance(1);
        // Only the group conversation is captured, so the private one does not take the class name
        // a second time.
        if (group) {
            expectContent(conversation, className(conversation));
            capture(className(conversation));
        }
        ASSERT_TRUE(tap(conversation->settingButton()));
        advance(1);
        auto *details = qobject_cast<BVConversionDetailViewController *>(topScreen());
        ASSERT_NE(details, nullptr);
        // At least five members for the group's details and two for the private conversation.
        ASSERT_TRUE(waitFor([&] { return details->memberItems().size() >= (group ? 5 : 2); }, 30000));
        drain();
        advance(1);
        waitForContent(details);
        expectContent(details, className(details));
        capture(className(details) + (group ? QString() : QStringLiteral("-private")));
        // Popping back to the list keeps it for the next row.
        navigation()->popToViewController(list, false);
        advance(1);
    }
    navigation()->popToRootViewController(false);
    advance(1);

    ui::ViewController *groups = open(ScreenRoute(QStringLiteral("BVMyGroupViewController")));
    ASSERT_NE(groups, nullptr);
    advance(1);
    waitForContent(groups);
    expectContent(groups, className(groups));
    capture(className(groups));
    navigation()->popToRootViewController(false);
    advance(1);
    // Logs off the chat client before the test ends.
    BVChatHelper::logoffRCIM();
    advance(1);
}

// Articles in styles 2, 3 and 4 (the more-actions sheet open over style 2) and a video playing
// in its detail page.
TEST_F(ScreenTour, ArticleStylesTwoToFourAndAVideoPlaying)
{
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);

    // Each entry pairs a style's class name with the module id it is opened under; all open the
    // same item.
    const struct {
        const char *style;
        const char *module;
    } styles[] = { { "NEWSUI2", "2" }, { "NEWSUI3", "8" }, { "NEWSUI4", "5" } };
    for (const auto &entry : styles) {
        const QString style = QLatin1String(entry.style);
        ui::ViewController *screen =
            open(ScreenRoute(style).withModule(QLatin1String(entry.module)).withItem(QStringLiteral("101001")));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(className(screen), style);
        waitForContent(screen);
        // Every style here is handled as NEWSUI1, the type that gives access to the text view.
        auto *article = qobject_cast<NEWSUI1 *>(screen);
        ASSERT_NE(article, nullptr);
        EXPECT_TRUE(waitFor([&] { return article->textView() && article->textView()->contentWeb()
                                         && !article->textView()->contentWeb()->isLoading(); }, 30000));
        advance(1);
        capture(style);
        // Only the second style has the more-actions button checked here.
        if (auto *two = qobject_cast<NEWSUI2 *>(screen)) {
            ASSERT_TRUE(tap(two->moreButton()));
            advance(1);
            EXPECT_TRUE(ShowView::shareLoadingView()->isShown());
            capture(QStringLiteral("NEWSUI2-sheet"));
            ShowView::shareLoadingView()->hiddenViewWithAnimator();
            advance(1);
        }
        navigation()->popToRootViewController(false);
        advance(1);
    }

    // Video detail opened by route with a module and an item.
    auto *video = qobject_cast<DetailsVodViewController *>(open(ScreenRoute(QStringLiteral("DetailsVodViewController"))
                                                                    .withModule(QStringLiteral("2"))
                                                                    .withItem(QStringLiteral("221003"))));
    ASSERT_NE(video, nullptr);
    waitForContent(video);
    // The player's own spinner waits under the poster until play, so the page is checked by its texts.
    ASSERT_NE(video->detailMdl(), nullptr);
    // The page is checked by its title text, taken from the detail model.
    EXPECT_TRUE(findText(video->detailMdl()->mdlTitle));
    EXPECT_EQ(loadState(video), nullptr);
    capture(className(video));
    // The play button must exist and take the tap; the screen then records the click.
    ASSERT_TRUE(video->playButton() && tap(video->playButton()));
    EXPECT_TRUE(video->hasClickPlay());
    platform::VideoEngine *engine = video->mediaPlayerController()->moviePlayerInstance();
    ASSERT_NE(engine, nullptr);
    // The clock moves each poll; playback past half a second proves the engine is really playing.
    EXPECT_TRUE(waitFor([&] {
        advance(0.1);
        return engine->currentPlaybackTime() > 0.5;
    }, 30000));
    capture(QStringLiteral("DetailsVodViewController-playing"));
    navigation()->popToRootViewController(false);
    advance(1);
}

TEST_F(ScreenTour, ComposingAPostWithPicturesItsSectionAndTheUpload)
{
    // A signed-in member with pictures in the photo library; the feed's compose button opens the
    // composer this way.
    platform::vendor::PhotoLibrary::fillWithSamples(platform::Paths::home() + QStringLiteral("/PhotoLibrary"));
    auto &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    // A member id, a token and the session flag stand for a sign-in done before.
    defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
    defaults.setValue(QStringLiteral("userTokenKey"), QStringLiteral("tok-1001-6f1c9a7e2b4d"));
    MemberSession::shared().setHasLogined(true);
    launchApp();
    // A tenth of a second past the splash, instead of a full one, before the first tab's content
    // is awaited.
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
    // tabs() is used unchecked here; launchApp has made the tab bar controller the root's first
    // screen.
    waitForContent(tabs()->selectedViewController());
    // The community tab, whose compose button presents the composer.
    ASSERT_NE(openTab(2), nullptr);

    // The sections file holds a base placeholder, replaced by the server's base URL so the section
    // data point at it.
    QFile sections(m_server->dataDir() + QStringLiteral("/community/sections.json"));
    ASSERT_TRUE(sections.open(QIODevice::ReadOnly));
    QByteArray sectionText = sections.readAll();
    sectionText.replace("{{base}}", m_server->baseUrl().toUtf8());
    ScreenRoute route(QStringLiteral("PostHelp2ViewController"));
    route.withModule(QStringLiteral("3")).withParameters(PostComposeScreen { QJsonDocument::fromJson(sectionText).array(), QString() });
    // present() returns the navigation controller it presents the composer in.
    KWNavigationController *carrier = PostHelp2ViewController::present(route, topScreen());
    ASSERT_NE(carrier, nullptr);
    advance(0.6);
    auto *composer = qobject_cast<PostHelp2ViewController *>(carrier->topViewController());
    ASSERT_NE(composer, nullptr);
    ui::RichTextView *editor = composer->richTextView();
    editor->insertText(QStringLiteral("文三路的早市开张了，来逛逛吧！"));
    // Two pictures go in between two texts, the second scaled to 800×1000.
    composer->insertPicture(ui::Image(ui::ImagePickerController::cameraPicture()));
    editor->insertText(QStringLiteral("\n卖菜的大爷说明天还有。"));
    composer->insertPicture(ui::Image(ui::ImagePickerController::cameraPicture().scaled(800, 1000)));
    advance(0.5);
    EXPECT_TRUE(findText(QStringLiteral("发表话题")));
    // Each inserted picture is one attachment of the editor.
    EXPECT_EQ(editor->attachments().size(), 2);
    capture(QStringLiteral("PostHelp2ViewController"));

    ASSERT_TRUE(tap(composer->showMoreActionButton()));
    advance(0.5);
    EXPECT_TRUE(findText(QStringLiteral("宠物天地")));
    capture(QStringLiteral("PostHelp2ViewController-sections"));
    // Section buttons are tagged from a base; base + 1 is tapped.
    ASSERT_TRUE(tap(composer->keyBoardMoreActionView()->viewWithTag(PostHelp2ViewController::kSectionButtonTagBase + 1)));
    advance(0.5);

    // The album with the panel and two picks.
    ASSERT_TRUE(tap(composer->pictureButton()));
    advance(0.6);
    // The picker panel's button at index 1 opens the album picker.
    ASSERT_TRUE(tap(composer->pickerView()->buttonAt(1)));
    advance(0.6);
    auto *picker = qobject_cast<ui::ImagePickerController *>(carrier->presentedViewController());
    ASSERT_NE(picker, nullptr);
    // The picker's top screen's view is the albums table; its first row opens the grid.
    auto *albums = qobject_cast<ui::TableView *>(picker->topViewController()->view());
    ASSERT_NE(albums, nullptr);
    ASSERT_TRUE(tap(albums->cellForRowAtIndexPath(ui::IndexPath(0, 0))));
    advance(0.6);
    ui::View *grid = picker->topViewController()->view()->subviews().value(0);
    ASSERT_NE(grid, nullptr);
    // The grid takes a finger's touch at the photo's place.
    for (int tile = 1; tile <= 2; ++tile) {
        ui::View *photo = grid->viewWithTag(tile);
        ASSERT_NE(photo, nullptr);
        const QPointF point = photo->convertRectTo(photo->bounds(), nullptr).center();
        ui::test::press(window(), point);
        ui::test::release(window(), point);
    }
    // The multi-selector reports both picks once it has handled them.
    ASSERT_TRUE(waitFor([&] { return composer->mutilSelector()->pics().size() == 2; }));
    drain(); // the grid's thumbnails
    advance(0.5);
    EXPECT_TRUE(findText(QStringLiteral("当前选中2张(最多5张)")));
    capture(QStringLiteral("ImagePickerController-multi"));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    advance(0.6);
    // The two pictures inserted by hand plus the two picked make four attachments.
    EXPECT_EQ(editor->attachments().size(), 4);

    // The upload runs on after the composer has gone: the strip over the screen below.
    m_server->setDelay(QStringLiteral("/seekhelp/create"), 3);
    ASSERT_TRUE(tap(composer->topBar().rightButton()));
    // Past the composer's close delay the composer must be dismissed while the upload strip stays.
    advance(PostHelp2ViewController::kCloseDelay + 0.6);
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    ASSERT_NE(app()->viewUpload(), nullptr);
    EXPECT_NE(app()->viewUpload()->superview(), nullptr);
    EXPECT_TRUE(findText(QStringLiteral("提交中...")));
    capture(QStringLiteral("HelpEachViewController2-uploading"));
    // The server is stopped here, with the delayed create request still outstanding.
    m_server->stop();
}

} // namespace

namespace {

// The community's picture header over a feed, filled as the home feed fills it (the community's
// avatar, name and topic count), on its own.
TEST_F(ScreenTour, CommunityPictureHeader)
{
    // Loads a sample image by name at scale 2; an unknown name gives an empty image.
    const auto picture = [](const QString &name) {
        const std::optional<server::SampleImages::Image> image = server::SampleImages::image(name);
        return image ? ui::Image(QImage::fromData(image->bytes), 2) : ui::Image();
    };
    auto *screen = show(new StandInScreen(QStringLiteral("社区")));
    // As in the program, the screen's own top bar is the only one.
    navigation()->setNavigationBarHidden(true);
    // The table starts below the top bar and fills the rest of a 667-point window: 667 − 64 = 603
    // points.
    auto *table = new ui::TableView(QRectF(0, kTopBarHeight, 375, 667 - kTopBarHeight));
    screen->view()->addSubview(table);
    // The header's size is 375×213; its about-me button is hidden, and it shows an avatar, a name,
    // a count and a background picture.
    ParallaxHeaderView *header = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(375, 213));
    header->aboutMeBtn()->setHidden(true);
    header->sqView()->setImage(picture(QStringLiteral("generated/avatar-120x120-3.png")));
    header->sqNameLabel()->setText(QStringLiteral("柏谷社区"));
    header->sqTextLabel()->setText(QStringLiteral("45"));
    header->setHeaderImage(picture(QStringLiteral("generated/photo-750x426-2.jpg")));
    table->setTableHeaderView(header);
    // One second lets the header lay out and show before it is checked.
    advance(1);
    ASSERT_TRUE(shownViews().contains(header));
    EXPECT_TRUE(findText(QStringLiteral("柏谷社区")));
    capture(QStringLiteral("ParallaxHeaderView"));
}

} // namespace

namespace {

// A community post opened by route with its body, likes and comments, its menu open, and one
// comment's replies on the more-replies screen.
TEST_F(ScreenTour, CommunityPostDetailItsMenuAndMoreReplies)
{
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);

    // The post is opened by route with a module and an item.
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(
        open(ScreenRoute(QStringLiteral("HelpEachDetaileViewController")).withModule(QStringLiteral("2")).withItem(QStringLiteral("603"))));
    ASSERT_NE(detail, nullptr);
    waitForContent(detail);
    expectContent(detail, className(detail));
    EXPECT_TRUE(detail->showsPost());
    capture(className(detail));

    ASSERT_TRUE(tap(detail->topBar().rightButton()));
    advance(1);
    EXPECT_TRUE(findText(QStringLiteral("分享帖子")));
    capture(QStringLiteral("HelpEachDetaileViewController-menu"));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    advance(1);

    // The fourth comment holds five replies: its button opens them all.
    KWCoveredTableView *table = detail->detailTableView();
    // Section 2, row 3, the fourth comment, is scrolled to the middle; layout is then run so its
    // cell exists.
    table->scrollToRow(ui::IndexPath(2, 3), ui::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    auto *cell = qobject_cast<DetailCommentTabelViewCell *>(table->cellForRowAtIndexPath(ui::IndexPath(2, 3)));
    ASSERT_NE(cell, nullptr);
    // The cell's more-replies button opens the replies screen.
    ASSERT_TRUE(tap(cell->checkMoreReply()));
    advance(1);
    ui::ViewController *more = topScreen();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(className(more), QStringLiteral("MoreReplyViewController"));
    waitForContent(more);
    expectContent(more, className(more));
    capture(className(more));
    navigation()->popToRootViewController(false);
    advance(1);
}

} // namespace

namespace {

// A member's community page, own and another's with its menu, and the member lists: related to
// me and one day's entries.
TEST_F(ScreenTour, MemberCommunityPageAndItsLists)
{
    platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
    launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    httplib::Client client("127.0.0.1", m_server->port());
    const auto reply = client.Post("/member/login", httplib::Params { { "userName", "lin_qiao" },
                                                                      { "password", "linqiao2026" },
                                                                      { "identifier", "5" } });
    ASSERT_TRUE(reply && reply->status == 200);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("data").toObject();
    ASSERT_FALSE(record.isEmpty());
    MemberSession::shared().updateUserInfo(record);
    // Someone liked and commented on lin_qiao's posts.
    client.Post("/seekhelp/joint/create", httplib::Params { { "accessToken", "tok-1002-83d0b5c1e9fa" }, { "jointType", "main" },
                                                            { "contentId", "601" } });
    client.Post("/seekhelp/comment/create", httplib::Params { { "accessToken", "tok-1003-2a7e44c0d913" }, { "commentType", "main" },
                                                              { "contentId", "601" }, { "content", "宝宝八个月可以试试米粉和菜泥" } });

    // Opens a member's page with the given user id and name. The detail class it names is the
    // screen its rows open.
    const auto openPage = [&](const QString &userId, const QString &name) {
        MemberPageScreen page;
        page.setUserId(userId).setOtherName(name).setDetailClassString(QStringLiteral("HelpEachDetaileViewController"));
        auto *screen = qobject_cast<SqUserCenterViewController *>(
            open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withModule(QStringLiteral("2")).withParameters(page)));
        // The page waits its first-load delay before asking for data.
        advance(SqUserCenterViewController::kFirstLoadDelay);
        if (screen)
            waitForContent(screen);
        advance(1);
        return screen;
    };
    SqUserCenterViewController *own = openPage(QStringLiteral("1001"), QString());
    ASSERT_NE(own, nullptr);
    // The own page must know it is the signed-in member's and show entries.
    EXPECT_TRUE(own->isMe());
    EXPECT_FALSE(own->ucDataArray().isEmpty());
    capture(QStringLiteral("SqUserCenterViewController"));
    navigation()->popToRootViewController(false);
    advance(1);

    SqUserCenterViewController *other = openPage(QStringLiteral("1002"), QStringLiteral("周禾"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isMe());
    capture(QStringLiteral("SqUserCenterViewController-other"));
    ASSERT_TRUE(tap(other->topBar().rightButton()));
    advance(1);
    EXPECT_TRUE(findText(QStringLiteral("Ta的帖子")));
    capture(QStringLiteral("SqUserCenterViewController-menu"));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    advance(1);
    navigation()->popToRootViewController(false);
    advance(1);

    // The related-to-me list is opened with its type only.
    auto *related = qobject_cast<DeatilUserCentetViewController *>(
        open(ScreenRoute(QStringLiteral("DeatilUserCentetViewController"))
                 .withModule(QStringLiteral("2"))
                 .withParameters(MemberListScreen().setType(QStringLiteral("aboutMe")))));
    ASSERT_NE(related, nullptr);
    waitForContent(related);
    advance(1);
    capture(QStringLiteral("DeatilUserCentetViewController"));
    navigation()->popToRootViewController(false);
    advance(1);

    // One day's list for a member, with a type, user id, date text and request type.
    auto *oneDay = qobject_cast<DeatilUserCentetViewController *>(
        open(ScreenRoute(QStringLiteral("DeatilUserCentetViewController"))
                 .withParameters(MemberListScreen()
                                     .setType(QStringLiteral("other"))
                                     .setUserId(QStringLiteral("1001"))
                                     .setTime(QStringLiteral("2026-11-20"))
                                     .setRequestType(QStringLiteral("seekhelp")))));
    ASSERT_NE(oneDay, nullptr);
    waitForContent(oneDay);
    advance(1);
    // The one-day list must have at least one entry.
    EXPECT_GT(oneDay->entryCount(), 0);
    capture(QStringLiteral("DeatilUserCentetViewController-day"));
    navigation()->popToRootViewController(false);
    advance(1);
}

} // namespace
