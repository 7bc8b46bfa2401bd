// The feed of one community section as a person meets it: opened from the home feed's sections,
// its requests narrowed to the section, another section picked in its own panel, and its
// differences from the home feed. Against the sample server on the virtual clock.

#include "FeedTestSupport.h"

#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

namespace {

using namespace feedtest;

// Matches any single path segment under /seekhelp/, so one route or error switch covers every feed
// page path of that shape.
const QString kLastReplyPageRoute = QStringLiteral("/seekhelp/([^/]+)");

class SectionFeedTest : public FeedTest {
protected:
    // The queries of the feed pages asked, by path.
    QStringList pageQueries(const QString &path) const
    {
        // In request order, so a comparison checks both how many pages were asked and each page's
        // query.
        QStringList seen;
        for (const server::ServerRequest &request : m_server->requests(path))
            seen << QUrl(request.target).query();
        return seen;
    }

    // Section 7 answers what section 2 holds (eight posts), by last reply.
    void answerSectionSevenWithSectionTwo()
    {
        // Whatever section_id is asked, the reply is section 2's posts by last reply, so section 7
        // gets eight posts; a missing or non-numeric start reads as 0.
        m_server->addRoute(QStringLiteral("GET"), kLastReplyPageRoute, [](server::ServerRequest &request, server::ServerState &state) {
            bool isNumber = false;
            const qsizetype start = request.param(QStringLiteral("start")).toLongLong(&isNumber);
            server::CommunityStore &community = state.community();
            // Seeded before feedPage so the store holds its posts on the first request.
            community.seedIfNeeded(request);
            return server::ok(community.feedPage(server::CommunityStore::Order::LastReply, 2, isNumber ? start : 0, std::nullopt));
        });
    }

    void pickSection(int row)
    {
        // Opens the section panel, waits out its animation plus 0.1 s, and lays out the table so
        // the row's cell exists before it is tapped.
        ASSERT_TRUE(tap(m_feed->banKuaiButton()));
        advance(HelpEachViewController2::kPanelSeconds + 0.1);
        m_feed->modeTableView()->layoutIfNeeded();
        ASSERT_TRUE(tap(m_feed->modeTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row))));
    }
};

TEST_F(SectionFeedTest, RequestsCarryTheSectionAndNoSectionListIsAsked)
{
    signIn();
    answerSectionSevenWithSectionTwo();
    ModeListViewController *section = openSection(QStringLiteral("7"));
    ASSERT_NE(section, nullptr);
    // The section's first request carries only section_id and the token; the sections list is
    // never asked.
    const QString lastReply = nextPagePath(Order::LastReply);
    EXPECT_EQ(pageQueries(lastReply), QStringList { QStringLiteral("section_id=7&accessToken=") + kToken1002 });
    EXPECT_TRUE(m_server->requests(sectionsPath()).isEmpty());
    ASSERT_EQ(section->newReplyArray().size(), 8);
    // The screen still holds six sections, though it asked for none.
    EXPECT_EQ(section->modeArray().size(), 6);

    m_server->clearLog();
    pullUp();
    // The next page starts after the eight posts already held.
    EXPECT_EQ(pageQueries(lastReply), QStringList { QStringLiteral("section_id=7&start=8&accessToken=") + kToken1002 });

    // The newest order of the section.
    m_server->clearLog();
    table()->setContentOffset(QPointF(0, 400));
    advance(0.1);
    m_feed->selectOrderClick();
    m_feed->headerViewButtonDidClick(orderRow(HelpEachViewController2::kNewestOrderTag));
    idle();
    EXPECT_EQ(pageQueries(firstPagePath(Order::Newest)), QStringList { QStringLiteral("section_id=7&accessToken=") + kToken1002 });
    EXPECT_TRUE(m_server->requests(sectionsPath()).isEmpty());

    // A visitor asks without the token.
    MemberSession::shared().setHasLogined(false);
    m_server->clearLog();
    pullDown();
    EXPECT_EQ(pageQueries(firstPagePath(Order::Newest)), QStringList { QStringLiteral("section_id=7") });
}

TEST_F(SectionFeedTest, AnotherSectionLoadsInPlaceTheSameOneOnlyClosesThePanel)
{
    ModeListViewController *section = openSection(QStringLiteral("1"));
    ASSERT_NE(section, nullptr);
    ASSERT_FALSE(section->newReplyArray().isEmpty());
    m_feed->selectOrderClick();
    m_feed->headerViewButtonDidClick(orderRow(HelpEachViewController2::kNewestOrderTag));
    idle();
    ASSERT_FALSE(section->newTextArray().isEmpty());
    // The stack depth before the pick, to show the new section loads in place instead of pushing a
    // screen.
    const int depth = int(Navigator::stack(section).size());

    m_server->clearLog();
    // Picking another row empties both lists at once and resets the order to last reply before any
    // answer arrives.
    pickSection(1);
    EXPECT_TRUE(section->newReplyArray().isEmpty());
    EXPECT_TRUE(section->newTextArray().isEmpty());
    EXPECT_EQ(section->order(), Order::LastReply);
    EXPECT_EQ(section->sectionId(), QStringLiteral("2"));
    idle();
    advance(HelpEachViewController2::kPanelSeconds);
    EXPECT_EQ(topScreen(), section);
    EXPECT_EQ(int(Navigator::stack(section).size()), depth);
    // Signed out in this test, so the new section's first page carries section_id=2 and no token.
    EXPECT_EQ(pageQueries(nextPagePath(Order::LastReply)), QStringList { QStringLiteral("section_id=2") });
    ASSERT_EQ(section->newReplyArray().size(), 8);
    for (const helpData &post : section->newReplyArray())
        EXPECT_EQ(post.sqTextModuleId, QStringLiteral("2"));
    EXPECT_EQ(table()->numberOfRows(0), 8);
    // Once the panel closes, the dimming view is fully transparent again.
    EXPECT_EQ(section->blackModeView()->alpha(), 0);

    m_server->clearLog();
    // The row of the current section only closes the panel: no feed request and the posts stay.
    pickSection(1);
    idle();
    advance(HelpEachViewController2::kPanelSeconds);
    EXPECT_TRUE(feedRequests().isEmpty());
    EXPECT_EQ(section->newReplyArray().size(), 8);
    EXPECT_EQ(section->blackModeView()->alpha(), 0);
}

TEST_F(SectionFeedTest, CodeOneIsANoticeAndNoBackgroundShowsThePackagedPicture)
{
    // Code 1 on the page route shows the server's message as a notice, not the sealed-section
    // text, and adds no tip view.
    m_server->setErrorReply(kLastReplyPageRoute, 1, QStringLiteral("该版块已关闭"));
    ModeListViewController *section = openSection(QStringLiteral("1"));
    ASSERT_NE(section, nullptr);
    EXPECT_NE(findText(QStringLiteral("该版块已关闭")), nullptr);
    EXPECT_FALSE(findText(HelpEachViewController2::kSealedText));
    EXPECT_EQ(section->blackTipView(), nullptr);
    // Lets the notice time out before the next part.
    advance(3);

    // A page without "background" (null or absent) shows "SqBg.png".
    m_server->resetSwitches();
    // The background the route answers; Undefined means the key is left out, any other value is
    // sent as it is.
    auto answered = std::make_shared<testsupport::SharedValue<QJsonValue>>();
    m_server->addRoute(QStringLiteral("GET"), kLastReplyPageRoute, [answered](server::ServerRequest &request, server::ServerState &state) {
        server::CommunityStore &community = state.community();
        community.seedIfNeeded(request);
        QJsonObject page = community.feedPage(server::CommunityStore::Order::LastReply, 1, 0, std::nullopt);
        // Removed first so the page has the key only when the case gives one.
        page.remove(QStringLiteral("background"));
        const QJsonValue background = answered->get();
        if (!background.isUndefined())
            page.insert(QStringLiteral("background"), background);
        return server::ok(page);
    });
    for (const QJsonValue &background : { QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined) }) {
        answered->set(background);
        // Cleared first, so the image checked below can only come from this refresh.
        if (section->headerView())
            section->headerView()->setHeaderImage(ui::Image());
        section->refreshData();
        idle();
        ASSERT_NE(section->headerView(), nullptr);
        EXPECT_EQ(section->headerView()->headerImage().image(), community::cells::packaged(QStringLiteral("SqBg.png")).image());
    }

    // Its posts' section tags do nothing here.
    SeekHelpTableViewCell *cell = cellAt(0);
    ASSERT_NE(cell, nullptr);
    // Tapping a post's section tag inside a section feed opens nothing; the section stays on top.
    ASSERT_TRUE(tap(cell->modeBtn()));
    advance(0.5);
    EXPECT_EQ(topScreen(), section);
}

TEST_F(SectionFeedTest, TheFeedCoversTheWholeView)
{
    ModeListViewController *section = openSection(QStringLiteral("1"));
    ASSERT_NE(section, nullptr);
    // The table and the dimming view both take the whole view's height.
    EXPECT_EQ(table()->frame().height(), section->view()->height());
    EXPECT_EQ(section->blackModeView()->frame().height(), section->view()->height());
}

TEST_F(SectionFeedTest, ComposerStartsInTheSectionWithTheHomeFeedsSections)
{
    signIn();
    ModeListViewController *section = openSection(QStringLiteral("4"));
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(tap(section->postButton()));
    advance(1);
    PostHelp2ViewController *composer = nullptr;
    // The composer may be presented by the section or by the navigation controller; both are
    // searched for its carrier.
    for (ui::ViewController *from : { static_cast<ui::ViewController *>(section), static_cast<ui::ViewController *>(navigation()) }) {
        if (auto *carrier = from ? qobject_cast<KWNavigationController *>(from->presentedViewController()) : nullptr)
            composer = qobject_cast<PostHelp2ViewController *>(carrier->topViewController());
    }
    ASSERT_NE(composer, nullptr);
    // The composer starts in the section it came from, with module "3" and the six sections of the
    // home feed.
    EXPECT_EQ(composer->sectionId(), QStringLiteral("4"));
    EXPECT_EQ(composer->moduleId(), QStringLiteral("3"));
    EXPECT_EQ(composer->sectionArray().size(), 6);
}

} // namespace
