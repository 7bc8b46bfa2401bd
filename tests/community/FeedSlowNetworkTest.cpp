// The community feeds on a slow network: a page held on its way while the person switches the
// order or the section, scrolls and leaves. The table shows the list of the order shown, row for
// row, whatever arrives when. Against the sample server, its replies held on the virtual clock.

#include "FeedTestSupport.h"

#include "community/common/SignInFacts.h"

#include "shell/Navigator.h"

#include <cctype>

namespace {

using namespace feedtest;

constexpr double kHold = 4;

class FeedSlowNetworkTest : public FeedTest {
protected:
    // The member button of a person signed out opens the sign-in screen over the feed.
    void registerScreens() override
    {
        FeedTest::registerScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
    }

    // Section 1's feed pushed over a root screen, so that it can be left.
    ModeListViewController *openSectionOverRoot()
    {
        showRootScreen();
        return openSection(QStringLiteral("1"));
    }

    // Down through the first page, until the top bar and its title show.
    void scrollDownThroughFirstPage()
    {
        KWCoveredTableView *shown = table();
        shown->layoutIfNeeded();
        scrollTo(std::max(600.0, shown->contentSize().height() - shown->height() - 100));
    }

    // The title's menu, then the row of that order, as a person taps them.
    void chooseOrder(int tag)
    {
        ASSERT_TRUE(tap(m_feed->selectOrderButton()));
        ASSERT_TRUE(tap(orderRow(tag)));
    }

    // Scrolled down, the newest order chosen while its first page is held; a second later the
    // page is still on its way.
    void switchToNewestWithItsFirstPageHeld()
    {
        scrollDownThroughFirstPage();
        holdReplies(firstPagePath(Order::Newest), kHold);
        chooseOrder(HelpEachViewController2::kNewestOrderTag);
        drain();
        advance(1);
        ASSERT_EQ(heldReplies(), 1);
    }

    // The table shows exactly the list of the order shown: as many rows, and each cell in view
    // showing its row's post.
    void expectTableShowsItsOrder()
    {
        KWCoveredTableView *shown = table();
        ASSERT_NE(shown, nullptr);
        shown->layoutIfNeeded();
        const QList<helpData> &posts =
            m_feed->order() == Order::LastReply ? m_feed->newReplyArray() : m_feed->newTextArray();
        ASSERT_EQ(shown->numberOfRows(0), posts.size());
        for (ui::TableViewCell *cell : shown->visibleCells()) {
            const std::optional<ui::IndexPath> path = shown->indexPathForCell(cell);
            ASSERT_TRUE(path);
            auto *post = qobject_cast<SeekHelpTableViewCell *>(cell);
            ASSERT_NE(post, nullptr);
            const SeekHelpCellLayout layout =
                SeekHelpCellLayout::make(posts.at(path->row), shown->width(), SignInFacts::current());
            EXPECT_EQ(post->briefLabel()->text(), layout.text) << "row " << path->row;
        }
    }
};

// The order switch of a person who has scrolled down: the newest order's first page is on its
// way when the table goes back to the top.
TEST_F(FeedSlowNetworkTest, OrderSwitchedWhileItsFirstPageIsOnItsWayScrollsUpOverNoRows)
{
    ASSERT_NE(openLoaded(), nullptr);
    scrollDownThroughFirstPage();
    holdReplies(firstPagePath(Order::Newest), kHold);

    chooseOrder(HelpEachViewController2::kNewestOrderTag);
    drain();
    EXPECT_EQ(heldReplies(), 1);
    // The animated scroll to the top passes over rows the newest order does not have yet.
    advance(1);
    EXPECT_EQ(m_feed->order(), Order::Newest);
    EXPECT_TRUE(m_feed->newTextArray().isEmpty());
    expectTableShowsItsOrder();

    advance(kHold);
    idle();
    ASSERT_FALSE(m_feed->newTextArray().isEmpty());
    expectTableShowsItsOrder();
}

enum class Feed { Home, Section };
enum class Meanwhile {
    SwitchBack, // back to the order whose list is held
    Scroll,     // a drag through the table
    Leave,      // another screen over the feed (the home feed), or the feed popped (a section's)
};

struct HeldPageCase {
    const char *name;
    Feed feed;
    Meanwhile meanwhile;
};

class FeedHeldPageTest : public FeedSlowNetworkTest, public ::testing::WithParamInterface<HeldPageCase> {};

// The newest order's first page held while the person does something else; then it arrives.
TEST_P(FeedHeldPageTest, TheTableShowsTheListOfItsOrderWhenThePageArrives)
{
    const HeldPageCase c = GetParam();
    SCOPED_TRACE(c.name);
    if (c.feed == Feed::Home)
        ASSERT_NE(openLoaded(), nullptr);
    else
        ASSERT_NE(openSectionOverRoot(), nullptr);
    QPointer<HelpEachViewController2> feed = m_feed;
    const QList<helpData> lastReply = m_feed->newReplyArray();
    ASSERT_FALSE(lastReply.isEmpty());
    ASSERT_NO_FATAL_FAILURE(switchToNewestWithItsFirstPageHeld());

    switch (c.meanwhile) {
    case Meanwhile::SwitchBack:
        // Over no rows the title does not show: the menu is reached as the header's own call.
        m_feed->selectOrderClick();
        m_feed->headerViewButtonDidClick(orderRow(HelpEachViewController2::kLastReplyOrderTag));
        advance(1);
        EXPECT_EQ(m_feed->order(), Order::LastReply);
        expectTableShowsItsOrder();
        scrollDownThroughFirstPage();
        break;
    case Meanwhile::Scroll:
        scrollThrough(table(), 120, 40);
        expectTableShowsItsOrder();
        break;
    case Meanwhile::Leave:
        if (c.feed == Feed::Home) {
            ASSERT_TRUE(tap(m_feed->userButton()));
            advance(1);
            ASSERT_NE(topScreen(), m_feed);
        } else {
            Navigator::pop(m_feed, false);
            advance(1);
            drain();
            EXPECT_TRUE(feed.isNull());
        }
        break;
    }

    advance(kHold);
    drain();
    advance(1);
    EXPECT_EQ(heldReplies(), 0);
    if (!feed)
        return;
    if (c.meanwhile == Meanwhile::Leave) {
        Navigator::popTo(feed, false);
        advance(1);
    }
    idle();
    // The held page filled its own list, whichever order shows.
    EXPECT_FALSE(m_feed->newTextArray().isEmpty());
    EXPECT_EQ(m_feed->newReplyArray().size(), lastReply.size());
    expectTableShowsItsOrder();
    scrollThrough(table(), 120, 40);
    expectTableShowsItsOrder();
}

INSTANTIATE_TEST_SUITE_P(HeldPages, FeedHeldPageTest,
                         ::testing::Values(HeldPageCase { "home feed, switched back", Feed::Home, Meanwhile::SwitchBack },
                                           HeldPageCase { "home feed, scrolled", Feed::Home, Meanwhile::Scroll },
                                           HeldPageCase { "home feed, left", Feed::Home, Meanwhile::Leave },
                                           HeldPageCase { "section feed, switched back", Feed::Section, Meanwhile::SwitchBack },
                                           HeldPageCase { "section feed, scrolled", Feed::Section, Meanwhile::Scroll },
                                           HeldPageCase { "section feed, left", Feed::Section, Meanwhile::Leave }),
                         [](const ::testing::TestParamInfo<HeldPageCase> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// Another section picked while the newest order of the first one is on its way: that page is of
// a section no longer shown and never reaches its list.
TEST_F(FeedSlowNetworkTest, APageOfTheSectionLeftNeverFillsTheNewSectionsList)
{
    ModeListViewController *section = openSectionOverRoot();
    ASSERT_NE(section, nullptr);
    ASSERT_NO_FATAL_FAILURE(switchToNewestWithItsFirstPageHeld());

    ASSERT_TRUE(tap(m_feed->banKuaiButton()));
    advance(HelpEachViewController2::kPanelSeconds + 0.1);
    m_feed->modeTableView()->layoutIfNeeded();
    ASSERT_TRUE(tap(m_feed->modeTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1))));
    EXPECT_EQ(section->sectionId(), QStringLiteral("2"));
    EXPECT_EQ(section->order(), Order::LastReply);
    idle();
    expectTableShowsItsOrder();

    advance(kHold);
    idle();
    EXPECT_TRUE(section->newTextArray().isEmpty());
    // The newest order of the new section is asked when it is chosen.
    holdReplies(firstPagePath(Order::Newest), 0);
    m_server->clearLog();
    scrollDownThroughFirstPage();
    chooseOrder(HelpEachViewController2::kNewestOrderTag);
    idle();
    ASSERT_EQ(m_server->requests(firstPagePath(Order::Newest)).size(), 1);
    EXPECT_TRUE(m_server->requests(firstPagePath(Order::Newest)).first().target.contains(QStringLiteral("section_id=2")));
    expectTableShowsItsOrder();
}

} // namespace
