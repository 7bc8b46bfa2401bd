// The community's home feed as a person meets it: opened on the community module against the
// in-process sample server, on the virtual clock; loaded, scrolled, pulled and tapped, its views
// read.

#include "FeedTestSupport.h"

namespace {

using namespace feedtest;

// The first page waits for kFirstLoadDelay: 0.01 seconds earlier nothing has been asked and no
// table exists; at the delay the first page and section list go out, and their replies give 10
// rows, the header's name and topic count, and 6 sections.
TEST_F(FeedTest, FirstPageComesAfterAPauseAndFillsTheHeaderAndRows)
{
    openFeed();
    ASSERT_NE(m_feed, nullptr);
    advance(HelpEachViewController2::kFirstLoadDelay - 0.01);
    drain();
    EXPECT_TRUE(m_server->requests(firstPagePath(Order::LastReply)).isEmpty());
    EXPECT_EQ(table(), nullptr);
    advance(0.01);
    idle();
    QStringList asked = feedRequests();
    // The two requests go out together, so their order in the log is not fixed; sorting makes the
    // comparison stable.
    asked.sort();
    EXPECT_EQ(asked, (QStringList { firstPagePath(Order::LastReply), sectionsPath() }));
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(table()->numberOfRows(0), 10);
    EXPECT_EQ(m_feed->newReplyArray().size(), 10);
    EXPECT_TRUE(findText(QStringLiteral("柏谷社区")));
    // The header shows the topic count behind a prefix, as 话题45 for 45.
    EXPECT_TRUE(findText(QStringLiteral("话题45")));
    EXPECT_EQ(m_feed->headerView()->height(), 213);
    EXPECT_EQ(m_feed->nameTitleLabel()->text(), QStringLiteral("柏谷社区"));
    EXPECT_FALSE(m_feed->selectOrderButton()->isHidden());
    EXPECT_EQ(m_feed->modeArray().size(), 6);
    // The loading logo has gone.
    EXPECT_TRUE(findViews([](ui::View *view) { return view->className() == QLatin1String("ActivityIndicator"); }).isEmpty());
}

// One fixture runs a visitor pass and then a member pass; signIn is never undone, so the visitor
// must come first. The member's requests carry the token as ?accessToken= on a bare path and
// &accessToken= after start=10.
TEST_F(FeedTest, RequestsByOrderSignInAndPage)
{
    struct Case {
        const char *name;
        bool signedIn;
    };
    for (const Case &c : { Case { "visitor", false }, Case { "member", true } }) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn();
        // Clearing the log at the start of each pass keeps the visitor's requests out of the
        // member's check.
        m_server->clearLog();
        ASSERT_NE(openLoaded(), nullptr);
        const QString token = c.signedIn ? QStringLiteral("?accessToken=") + kToken1002 : QString();
        const QString andToken = c.signedIn ? QStringLiteral("&accessToken=") + kToken1002 : QString();
        pullUp();
        // The first switch to the newest order asks its first page; switching back asks nothing.
        table()->setContentOffset(QPointF(0, 400));
        ASSERT_TRUE(tap(m_feed->selectOrderButton()));
        EXPECT_FALSE(m_feed->orderView()->isHidden());
        ASSERT_TRUE(tap(orderRow(HelpEachViewController2::kNewestOrderTag)));
        EXPECT_TRUE(m_feed->orderView()->isHidden());
        EXPECT_FALSE(m_feed->selectOrderButton()->isSelected());
        idle();
        advance(1);
        EXPECT_EQ(table()->contentOffset(), QPointF(0, 0));
        EXPECT_EQ(m_feed->order(), Order::Newest);
        EXPECT_TRUE(orderRow(HelpEachViewController2::kNewestOrderTag)->isSelected());
        EXPECT_FALSE(orderRow(HelpEachViewController2::kLastReplyOrderTag)->isSelected());
        pullUp();
        // Calls the click handlers directly, reaching the same switch back to last reply without a
        // tap.
        m_feed->selectOrderClick();
        m_feed->headerViewButtonDidClick(orderRow(HelpEachViewController2::kLastReplyOrderTag));
        idle();
        advance(1);
        EXPECT_EQ(m_feed->order(), Order::LastReply);
        // The 20 rows from the two pages fetched earlier are still there, and no request is sent
        // for them.
        EXPECT_EQ(table()->numberOfRows(0), 20);
        EXPECT_EQ(m_feed->newTextArray().size(), 20);

        // The section list goes with each first page, its reply in any order with the page's.
        QStringList asked = feedRequests();
        // One section request went with each first page; what remains must be exactly the two
        // first pages and two next pages, in this order.
        EXPECT_EQ(asked.removeAll(sectionsPath()), 2);
        EXPECT_EQ(asked, (QStringList {
                                      QStringLiteral("/seekhelp/1001/latest_comment") + token,
                                      QStringLiteral("/seekhelp/1001?start=10") + andToken,
                                      QStringLiteral("/seekhelp/1001/seekhelp") + token,
                                      QStringLiteral("/seekhelp/1001/seekhelp?start=10") + andToken,
                                  }));
        // Closing the window lets the member pass open a fresh feed on the same server.
        closeWindow();
    }
}

// Two pull-ups give 30 rows over three pages; the expected likes come straight from the store for
// member 1002 at the same offsets 0, 10 and 20, and every row's like button must match.
TEST_F(FeedTest, MemberSeesTheirLikesOnEveryPage)
{
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    pullUp();
    pullUp();
    ASSERT_EQ(m_feed->newReplyArray().size(), 30);
    // The member's likes as the server keeps them.
    QSet<QString> liked;
    for (int page = 0; page < 3; ++page) {
        const QJsonObject data = store().feedPage(server::CommunityStore::Order::LastReply, std::nullopt, page * 10, 1002);
        for (const QJsonValue &post : data.value(QStringLiteral("content")).toArray()) {
            if (post.toObject().value(QStringLiteral("is_joint")).toInt() == 1)
                liked << post.toObject().value(QStringLiteral("id")).toVariant().toString();
        }
    }
    int likedLater = 0;
    for (int row = 0; row < 30; ++row) {
        SeekHelpTableViewCell *cell = cellAt(row);
        ASSERT_NE(cell, nullptr) << row;
        const bool isLiked = liked.contains(m_feed->newReplyArray().at(row).sqTextId);
        EXPECT_EQ(cell->zanBtn()->isSelected(), isLiked) << row;
        // Only rows 10 to 29 are counted, so the test fails if likes reach the first page alone.
        likedLater += row >= 10 && isLiked;
    }
    EXPECT_GT(likedLater, 0) << "the fixture has likes of 1002 after the first page";
}

// An empty next page turns load-more off until a first page arrives; pull-ups in between send
// nothing and end at once.
TEST_F(FeedTest, EmptyNextPageEndsLoadMoreUntilTheNextFirstPage)
{
    ASSERT_NE(openLoaded(), nullptr);
    // 45 posts: four more pages, the last of five; then an empty one.
    for (int page = 0; page < 4; ++page)
        pullUp();
    EXPECT_EQ(m_feed->newReplyArray().size(), 45);
    EXPECT_TRUE(table()->showBottom());
    EXPECT_FALSE(findText(HelpEachViewController2::kNoMoreNotice));
    // The fifth pull-up gets the empty page: the no-more notice shows, the footer hides and the
    // rows stay at 45.
    pullUp();
    EXPECT_TRUE(findText(HelpEachViewController2::kNoMoreNotice));
    EXPECT_FALSE(table()->showBottom());
    EXPECT_FALSE(table()->bottomReloading());
    EXPECT_EQ(table()->numberOfRows(0), 45);

    // A pull-up now asks nothing and ends at once.
    advance(3);
    m_server->clearLog();
    pullUp();
    EXPECT_TRUE(feedRequests().isEmpty());
    EXPECT_FALSE(table()->bottomReloading());

    // The next first page brings load-more back.
    table()->setContentOffset(QPointF(0, 0));
    // Only a first page restores load-more: the rows drop back to 10, the footer returns, and one
    // pull-up then asks exactly one next page.
    pullDown();
    EXPECT_FALSE(table()->topReloading());
    EXPECT_TRUE(table()->showBottom());
    EXPECT_EQ(m_feed->newReplyArray().size(), 10);
    pullUp();
    EXPECT_EQ(m_server->requests(nextPagePath(Order::LastReply)).size(), 1);
    EXPECT_EQ(m_feed->newReplyArray().size(), 20);
}

// Each case breaks the first-page path of a loaded feed and pulls down; the pull must end, any
// expected text must show, and no sealed cover or loading indicator may remain.
TEST_F(FeedTest, FailedFirstPagesKeepTheRowsAndEndThePull)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &, const QString &path)> fail;
        QString shown;
        QString message;
        int rows { 10 }; // a page the server accepted replaces the rows, however few it reads
    };
    // Transport failures all show the same network notice; the code-7 refusal shows the server's
    // message alone; null data keeps the 10 rows; replies with readable structure but bad contents
    // still replace the rows, with 0 or 300 rows here.
    const Case cases[] = {
        { "connection dropped", [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "http 502", [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 502); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "cut body", [](server::SampleServer &s, const QString &p) { s.setCutBody(p, 40); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "malformed body", [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); },
          QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试") },
        { "refusal", [](server::SampleServer &s, const QString &p) { s.setErrorReply(p, 7, QStringLiteral("社区维护中")); },
          QStringLiteral("社区维护中"), QString() },
        { "null data", [](server::SampleServer &s, const QString &p) { s.setEmptyData(p, server::EmptyData::Null); },
          QString(), QString() },
        { "content not a list",
          [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  return server::ok(QJsonObject { { "name", "x" }, { "content", "many" } });
              });
          },
          QString(), QString(), 0 },
        { "entries not objects",
          [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  return server::ok(QJsonObject { { "name", "x" }, { "content", QJsonArray { 1, "two", QJsonValue(), QJsonArray {} } } });
              });
          },
          QString(), QString(), 0 },
        { "many posts with wrong-typed fields",
          [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  QJsonArray posts;
                  // Every field has the wrong type in some rows, alternating by i % 2 and i % 3,
                  // and contents run to 2000 characters; all 300 posts must still become rows.
                  for (int i = 0; i < 300; ++i)
                      posts.append(QJsonObject { { "id", i % 2 ? QJsonValue(i) : QJsonValue(QJsonArray {}) },
                                                 { "content", i % 3 ? QJsonValue(QString(2000, QChar(u'字'))) : QJsonValue(5) },
                                                 { "contentImage", i % 2 ? QJsonValue("x") : QJsonValue(QJsonArray { 1, QJsonObject {} }) },
                                                 { "comment", QJsonObject { { "a", 1 } } }, { "commentNum", "many" },
                                                 { "memberName", QJsonValue() }, { "is_joint", "yes" } });
                  return server::ok(QJsonObject { { "name", 7 }, { "seekhelpTotal", QJsonArray {} }, { "content", posts } });
              });
          },
          QString(), QString(), 300 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openLoaded(), nullptr);
        ASSERT_EQ(table()->numberOfRows(0), 10);
        const QString path = firstPagePath(Order::LastReply);
        c.fail(*m_server, path);
        pullDown();
        EXPECT_FALSE(table()->topReloading());
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(findText(c.shown));
            if (!c.message.isEmpty())
                EXPECT_TRUE(findText(c.message));
        }
        EXPECT_EQ(table()->numberOfRows(0), c.rows);
        EXPECT_EQ(m_feed->newReplyArray().size(), c.rows);
        if (c.rows > 10) {
            // The rows far down are filled as they come into view.
            ASSERT_NE(cellAt(c.rows - 1), nullptr);
        }
        EXPECT_EQ(m_feed->blackTipView(), nullptr);
        EXPECT_TRUE(findViews([](ui::View *view) { return view->className() == QLatin1String("ActivityIndicator"); }).isEmpty());
        // Each case leaves switches or routes on the server, so a fresh server starts before the
        // next case opens a new feed.
        closeWindow();
        startServer();
    }
}

// A dropped connection and then a code-3 refusal on the next page each show their notice, end the
// footer and keep 10 rows; once the switch clears, the third pull-up adds the second page.
TEST_F(FeedTest, FailedNextPageKeepsTheRows)
{
    ASSERT_NE(openLoaded(), nullptr);
    m_server->setDropConnection(nextPagePath(Order::LastReply));
    pullUp();
    EXPECT_TRUE(findText(QStringLiteral("网络连接错误")));
    EXPECT_FALSE(table()->bottomReloading());
    EXPECT_EQ(table()->numberOfRows(0), 10);
    advance(3);
    // The drop is cleared before the refusal is set, so only one failure is active on the path.
    m_server->clearSwitches(nextPagePath(Order::LastReply));
    m_server->setErrorReply(nextPagePath(Order::LastReply), 3, QStringLiteral("请稍后再试"));
    pullUp();
    EXPECT_TRUE(findText(QStringLiteral("请稍后再试")));
    EXPECT_FALSE(table()->bottomReloading());
    EXPECT_EQ(table()->numberOfRows(0), 10);
    advance(3);
    m_server->clearSwitches(nextPagePath(Order::LastReply));
    pullUp();
    EXPECT_EQ(table()->numberOfRows(0), 20);
}

// Code 1 on the first page covers the feed with kSealedText instead of the server's message; the
// sections panel still works over the cover, and a later good first page removes it.
TEST_F(FeedTest, SealedCommunityIsCoveredWhileTheTopBarStillAnswers)
{
    m_server->setErrorReply(firstPagePath(Order::LastReply), 1, QStringLiteral("已查封"));
    ASSERT_NE(openLoaded(), nullptr);
    ASSERT_NE(m_feed->blackTipView(), nullptr);
    EXPECT_TRUE(findText(HelpEachViewController2::kSealedText));
    EXPECT_FALSE(findText(QStringLiteral("已查封")));
    // The sections button still opens its panel over the cover.
    ASSERT_TRUE(tap(m_feed->banKuaiButton()));
    advance(HelpEachViewController2::kPanelSeconds);
    EXPECT_EQ(m_feed->blackModeView()->alpha(), 1);
    ASSERT_TRUE(tap(m_feed->blackModeView()));
    advance(HelpEachViewController2::kPanelSeconds);
    EXPECT_EQ(m_feed->blackModeView()->alpha(), 0);

    // A later first page that answers opens the community again.
    m_server->clearSwitches(firstPagePath(Order::LastReply));
    m_feed->refreshData();
    idle();
    EXPECT_FALSE(findText(HelpEachViewController2::kSealedText));
    EXPECT_EQ(table()->numberOfRows(0), 10);

    // On a next page code 1 is only a notice.
    m_server->setErrorReply(nextPagePath(Order::LastReply), 1, QStringLiteral("已查封"));
    advance(3);
    pullUp();
    EXPECT_TRUE(findText(QStringLiteral("已查封")));
    EXPECT_FALSE(findText(HelpEachViewController2::kSealedText));
    // The failed next page leaves the 10 rows of the first page as they were.
    EXPECT_EQ(table()->numberOfRows(0), 10);
}

// The bar's alpha follows the offset: 0 up to 150, 0.5 at 225 and 1 from 300, a linear fade from
// 150 to 300 in which 225 is halfway.
TEST_F(FeedTest, TopBarFadesInPastTheHeader)
{
    ASSERT_NE(openLoaded(), nullptr);
    ui::View *bar = m_feed->topBar().view();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->alpha(), 0);
    // Over the header the title cannot be reached.
    EXPECT_FALSE(tap(m_feed->selectOrderButton()));
    struct Step {
        double y;
        double alpha;
    };
    for (const Step &step : { Step { 100, 0 }, Step { 150, 0 }, Step { 225, 0.5 }, Step { 300, 1 }, Step { 600, 1 } }) {
        table()->setContentOffset(QPointF(0, step.y));
        EXPECT_DOUBLE_EQ(bar->alpha(), step.alpha) << step.y;
    }
    ASSERT_TRUE(tap(m_feed->selectOrderButton()));
    EXPECT_FALSE(m_feed->orderView()->isHidden());
    // At 200 the open menu stays; at 149, below the start of the fade, it closes and the order
    // button is deselected.
    table()->setContentOffset(QPointF(0, 200));
    EXPECT_FALSE(m_feed->orderView()->isHidden());
    table()->setContentOffset(QPointF(0, 149));
    EXPECT_TRUE(m_feed->orderView()->isHidden());
    EXPECT_FALSE(m_feed->selectOrderButton()->isSelected());
}

// navLeftComponent 0 puts the order button at x 15 and its menu at 45, while 1 moves both to 80;
// the menu stays 113×70. The value is set before each feed opens.
TEST_F(FeedTest, TitleAndOrderMenuFollowTheModulesLeftButton)
{
    struct Case {
        int left;
        double buttonX;
        double menuX;
    };
    for (const Case &c : { Case { 0, 15, 45 }, Case { 1, 80, 80 } }) {
        SCOPED_TRACE(c.left);
        setLeftComponent(c.left);
        ASSERT_NE(openLoaded(), nullptr);
        EXPECT_EQ(m_feed->selectOrderButton()->frame().x(), c.buttonX);
        EXPECT_EQ(m_feed->orderView()->frame().x(), c.menuX);
        EXPECT_EQ(m_feed->orderView()->frame().size(), QSizeF(113, 70));
        closeWindow();
    }
}

// The route is added once and each case changes the count before opening. Four sections give a
// 176-point list that does not scroll, five give 220 and scroll, 44 points a row in both; zero
// shows kNoSectionsNotice and leaves the panel hidden.
TEST_F(FeedTest, SectionsPanelBySectionCount)
{
    struct Case {
        int count;
        double listHeight;
        bool scrolls;
    };
    answerSections();
    for (const Case &c : { Case { 4, 176, false }, Case { 5, 220, true }, Case { 0, 0, false } }) {
        SCOPED_TRACE(c.count);
        *m_sectionCount = c.count;
        ASSERT_NE(openLoaded(), nullptr);
        ASSERT_TRUE(tap(m_feed->banKuaiButton()));
        if (c.count == 0) {
            EXPECT_TRUE(findText(HelpEachViewController2::kNoSectionsNotice));
            EXPECT_EQ(m_feed->blackModeView()->alpha(), 0);
            closeWindow();
            continue;
        }
        advance(HelpEachViewController2::kPanelSeconds);
        EXPECT_EQ(m_feed->blackModeView()->alpha(), 1);
        EXPECT_EQ(m_feed->modeTableView()->frame().height(), c.listHeight);
        EXPECT_EQ(m_feed->modeTableView()->isScrollEnabled(), c.scrolls);
        // Open, the panel's bottom sits at the bottom of the dimmed view; once closed, its top
        // sits there, so it has slid out below.
        EXPECT_EQ(m_feed->modeBgView()->frame().bottom(), m_feed->blackModeView()->height());
        EXPECT_TRUE(findText(QStringLiteral("版块1")));
        // A tap on the dimmed area closes the panel in half a second.
        ASSERT_TRUE(tap(m_feed->blackModeView()));
        advance(HelpEachViewController2::kPanelSeconds);
        EXPECT_EQ(m_feed->blackModeView()->alpha(), 0);
        EXPECT_EQ(m_feed->modeBgView()->frame().top(), m_feed->blackModeView()->height());
        closeWindow();
    }
}

// Tapping the second section row pushes the section feed for module 3 with that section's id and
// name and all 6 sections, and closes the panel.
TEST_F(FeedTest, SectionRowOpensTheSectionFeed)
{
    ASSERT_NE(openLoaded(), nullptr);
    ASSERT_TRUE(tap(m_feed->banKuaiButton()));
    advance(HelpEachViewController2::kPanelSeconds);
    const sectionModel second = m_feed->modeArray().at(1);
    m_feed->modeTableView()->layoutIfNeeded();
    ASSERT_TRUE(tap(m_feed->modeTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1))));
    advance(1);
    auto *opened = qobject_cast<ModeListViewController *>(topScreen());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->idString(), QStringLiteral("3"));
    EXPECT_EQ(opened->sectionId(), second.mdlSectionId);
    EXPECT_EQ(opened->sectionName(), second.mdlSectionName);
    ASSERT_EQ(opened->modeInfoArray().size(), 6);
    EXPECT_EQ(opened->modeInfoArray().at(1).mdlSectionName, second.mdlSectionName);
    EXPECT_EQ(m_feed->blackModeView()->alpha(), 0);
}

// Each notification reloads the feed: exactly one first page and one section list are asked, and
// the 20 rows drop back to 10.
TEST_F(FeedTest, NewPostsAndCommentsReloadTheFirstPageAndSections)
{
    ASSERT_NE(openLoaded(), nullptr);
    pullUp();
    ASSERT_EQ(m_feed->newReplyArray().size(), 20);
    for (const QString &name : { QStringLiteral("postTieSuccess"), QStringLiteral("refreshDetailTextComment") }) {
        SCOPED_TRACE(name.toStdString());
        m_server->clearLog();
        platform::NotificationCenter::defaultCenter().post(name);
        idle();
        EXPECT_EQ(m_server->requests(firstPagePath(Order::LastReply)).size(), 1);
        EXPECT_EQ(m_server->requests(sectionsPath()).size(), 1);
        EXPECT_EQ(m_feed->newReplyArray().size(), 10);
    }
}

// Composing needs a member: the gate signs in first, then the composer comes over the feed with
// the feed's sections.
class FeedComposeTest : public FeedTest {
protected:
    // The sign-in gate and composer open account screens and use share services, which the base
    // fixture does not register.
    void registerScreens() override
    {
        FeedTest::registerScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
        registerShareServices();
    }

    // The composer as the feed presents it: the root of its own navigation controller.
    PostHelp2ViewController *presentedComposer() const
    {
        // The composer may be presented from the feed or from the navigation controller, so both
        // are checked; it is the top screen of the presented KWNavigationController.
        for (ui::ViewController *from : { static_cast<ui::ViewController *>(m_feed), static_cast<ui::ViewController *>(navigation()) }) {
            auto *carrier = from ? qobject_cast<KWNavigationController *>(from->presentedViewController()) : nullptr;
            if (carrier)
                return qobject_cast<PostHelp2ViewController *>(carrier->topViewController());
        }
        return nullptr;
    }
};

// As a visitor, compose shows 请先登录 and after kLoginDelay the login screen opens; signing in,
// running its completion block and popping it makes the gate retry after kRetryDelay and present
// the composer with the feed's module and sections.
TEST_F(FeedComposeTest, ComposeButtonSignsInFirstThenOpensTheComposerWithTheSections)
{
    ASSERT_NE(openLoaded(), nullptr);
    ASSERT_TRUE(tap(m_feed->postButton()));
    EXPECT_NE(findText(QStringLiteral("请先登录")), nullptr);
    advance(SignInGate::kLoginDelay + 0.1);
    auto *login = qobject_cast<LoginViewController *>(topScreen());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->loginCompletedBlock());

    signIn();
    // Runs the block the gate left on the login screen, as a finished login would.
    login->loginCompletedBlock()();
    navigation()->popViewController(false);
    advance(SignInGate::kRetryDelay + 0.1);
    PostHelp2ViewController *composer = presentedComposer();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->moduleId(), QStringLiteral("3"));
    ASSERT_EQ(composer->sectionArray().size(), m_feed->modeArray().size());
    EXPECT_EQ(composer->sectionArray().value(0).mdlSectionName, m_feed->modeArray().value(0).mdlSectionName);
}

// The member button with the program's picture downloader.
class FeedAppTest : public FeedTest {
protected:
    // Unlike openFeed, this starts the program first, gives its start-up five seconds, and leaves
    // the navigation bar as the program set it.
    HelpEachViewController2 *openInApp()
    {
        launchApp();
        advance(5);
        m_feed = qobject_cast<HelpEachViewController2 *>(
            open(ScreenRoute(QStringLiteral("HelpEachViewController2")).withModule(QStringLiteral("3"))));
        if (!m_feed)
            return nullptr;
        advance(HelpEachViewController2::kFirstLoadDelay);
        idle();
        return m_feed;
    }
};

// Signed in, the member button takes the header_url address and the picture is fetched from the
// sample server; after logOut the address is empty and the packaged sqUser_shadow.png is shown.
TEST_F(FeedAppTest, MemberButtonShowsTheMembersPictureUntilSignOut)
{
    signIn();
    ASSERT_NE(openInApp(), nullptr);
    const QString address = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    EXPECT_EQ(m_feed->memberPictureAddress(), address);
    // The fetch is confirmed by the avatar's path appearing in the server log, waited for rather
    // than read once.
    ASSERT_TRUE(waitFor([&] { return !m_server->requests(QUrl(address).path()).isEmpty(); }));
    EXPECT_TRUE(m_feed->headerAvatarImageView()->clipsToBounds());

    MemberSession::shared().logOut();
    advance(0);
    EXPECT_TRUE(m_feed->memberPictureAddress().isEmpty());
    EXPECT_EQ(m_feed->headerAvatarImageView()->image().image(), community::cells::packaged(QStringLiteral("sqUser_shadow.png")).image());
}

} // namespace
