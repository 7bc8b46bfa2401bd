/*
 * Gives the feed tests a fixture that opens the community home feed or a section feed on module 3,
 * drives it on the virtual clock, and reads back the requests the sample server logged and the
 * views that resulted. openFeed, openSection and subclasses' own openers store the opened screen
 * in m_feed, which idle, table, the pull helpers, cellAt and orderRow all read, so one of them
 * must run first. idle waits until neither ordering's loader has a page in flight, then runs what
 * the replies posted; every pull ends with it, so a test sees finished results. answerSections,
 * feedRequests and setLeftComponent shape or read the server and the package configuration.
 */
#pragma once

// The community feeds as a person meets them: opened on the community module against the
// in-process sample server, on the virtual clock; loaded, scrolled, pulled and tapped.

#include "CellTestSupport.h"
#include "CommunityTestSupport.h"

#include "community/compose/PostHelp2ViewController.h"
#include "community/common/SignInGate.h"
#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "account/LoginViewController.h"
#include "share/ShareRegistration.h"
#include "community/common/CommunityAddress.h"
#include "community/common/CommunityRegistration.h"
#include "community/feed/HelpEachViewController2.h"
#include "community/feed/ModeListViewController.h"
#include "community/feed/SeekHelpTableViewCell.h"
#include "community/feed/modeTableViewCell.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "core/config/ConfigurationFiles.h"
#include "core/session/MemberSession.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"

#include "ServerReply.h"
#include "ServerState.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include <atomic>

namespace feedtest {

using Order = CommunityAddress::Order;
using communitytest::kToken1002;

// Tests reach the home feed through this fixture; FeedComposeTest and FeedAppTest below add
// screens or a full program start on top of it.
class FeedTest : public communitytest::CellTest {
protected:
    // Only shell and community screens are registered; a subclass that needs more overrides this
    // and calls it first, as FeedComposeTest does.
    void registerScreens() override
    {
        registerShellScreens();
        registerCommunityScreens();
    }

    HelpEachViewController2 *openFeed()
    {
        // The qobject_cast leaves m_feed null if the route opens some other screen, which
        // openLoaded checks before going on.
        m_feed = qobject_cast<HelpEachViewController2 *>(
            open(ScreenRoute(QStringLiteral("HelpEachViewController2")).withModule(QStringLiteral("3"))));
        // As in the program, the screen's own top bar is the only one.
        navigation()->setNavigationBarHidden(true);
        // advance(0) runs what opening posted without moving the clock, so the first-page timer
        // has not fired yet; FirstPageComesAfterAPause relies on this to see the feed before any
        // request.
        advance(0);
        return m_feed;
    }

    // Opens the feed and lets its first page and sections arrive.
    HelpEachViewController2 *openLoaded()
    {
        openFeed();
        if (!m_feed)
            return nullptr;
        // Moving the clock by exactly kFirstLoadDelay fires the first page and section requests;
        // idle then waits for their replies.
        advance(HelpEachViewController2::kFirstLoadDelay);
        idle();
        return m_feed;
    }

    // The feed of a section as the home feed opens it (over the screen shown, or as the first
    // screen), with its first page in.
    ModeListViewController *openSection(const QString &sectionId)
    {
        // The store's sections go in as the mode info array, as the home feed would hand over its
        // own list; the section name is a fixed placeholder.
        const SectionFeedScreen opened = SectionFeedScreen()
                                             .setSectionId(sectionId)
                                             .setSectionName(QStringLiteral("版块"))
                                             .setModeInfoArray(store().sections());
        auto *section = qobject_cast<ModeListViewController *>(open(
            ScreenRoute(QStringLiteral("ModeListViewController")).withModule(QStringLiteral("3")).withParameters(opened)));
        navigation()->setNavigationBarHidden(true);
        // Assigning a ModeListViewController to the HelpEachViewController2 pointer means it
        // derives from it, so idle, table and the pull helpers work on a section feed unchanged.
        m_feed = section;
        if (!section)
            return nullptr;
        advance(HelpEachViewController2::kFirstLoadDelay);
        idle();
        return section;
    }

    // Every request of the feed has ended and what its end posted has run.
    void idle()
    {
        // Both orderings are checked because either may have a request out after an order switch.
        // ASSERT_TRUE in a void helper only returns from idle, so after a timeout the caller goes
        // on with a recorded failure.
        ASSERT_TRUE(waitFor([this] {
            for (Order order : { Order::LastReply, Order::Newest }) {
                const PagedLoader &loader = m_feed->feed(order).loader();
                if (loader.isLoadingFirstPage() || loader.isLoadingNextPage())
                    return false;
            }
            return true;
        }));
        // Once the loaders are quiet, drain runs the work their completions posted and advance(0)
        // fires zero-delay timers, so views reflect the reply.
        drain();
        advance(0);
    }

    KWCoveredTableView *table() const { return m_feed->hgTableView(); }

    void pull(double y)
    {
        KWCoveredTableView *shown = table();
        shown->layoutIfNeeded();
        shown->dragTo(QPointF(0, y));
        shown->releaseDrag();
        idle();
    }
    // A drag to y = -80 pulls the list down past its top, asking the first page again.
    void pullDown() { pull(-80); }
    void pullUp()
    {
        KWCoveredTableView *shown = table();
        shown->layoutIfNeeded();
        // Drags one point past the refresh threshold beyond the bottom edge so the footer asks the
        // next page; for content 1000 high in a 667 frame with threshold T that is 333 + T + 1.
        // The max with 1.0 keeps the drag positive when content is shorter than the frame.
        pull(std::max(shown->contentSize().height() - shown->frame().height() + KWRefreshTableHeaderView::Threshold + 1, 1.0));
    }

    // Unlike pull, this neither lays out first nor waits for requests; advance(1) only lets one
    // second of timers run.
    void scrollTo(double y)
    {
        table()->dragTo(QPointF(0, y));
        table()->releaseDrag();
        advance(1);
    }

    static QString pathOf(const CommunityAddress::Result &address) { return QUrl(address.url).path(); }
    // QUrl::path drops the query, so the start offset of 10 given to feedNextPage, which ends up
    // in the query, does not affect matching against the server log.
    static QString firstPagePath(Order order) { return pathOf(CommunityAddress::feedFirstPage(order, QString(), QString())); }
    static QString nextPagePath(Order order) { return pathOf(CommunityAddress::feedNextPage(order, QString(), 10, QString())); }
    static QString sectionsPath() { return pathOf(CommunityAddress::sectionList()); }

    // The requests of the feed and its sections, each as "path?query".
    QStringList feedRequests() const
    {
        QStringList seen;
        for (const server::ServerRequest &request : m_server->requests()) {
            // Keeps only /seekhelp requests, the feed pages and section list; target keeps the
            // query, as in /seekhelp/1001?start=10, so tests can check offsets and tokens.
            if (!request.path.startsWith(QStringLiteral("/seekhelp")))
                continue;
            seen << request.target;
        }
        return seen;
    }

    // Writes the token, member id and avatar address into user defaults, then marks the session
    // logged in; afterwards requests are expected to carry kToken1002 as accessToken.
    void signIn()
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("userTokenKey"), kToken1002);
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("1002"));
        defaults.setValue(QStringLiteral("header_url"), url(QStringLiteral("/images/generated/avatar-80x80-2.png")));
        MemberSession::shared().setHasLogined(true);
    }

    // The module's "navLeftComponent" in the package's main-UI file.
    void setLeftComponent(int value)
    {
        // Rewrites main_ui.json in place and then clears the configuration cache, so only screens
        // opened after this call see the new navLeftComponent.
        const QString path = m_package + QStringLiteral("/ConfigureFiles/main_ui.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray modules = root.value(QStringLiteral("moduleList")).toArray();
        for (qsizetype i = 0; i < modules.size(); ++i) {
            QJsonObject module = modules.at(i).toObject();
            // The id goes through toVariant().toString() so module 3 matches whether the file
            // stores it as the number 3 or the string "3".
            if (module.value(QStringLiteral("id")).toVariant().toString() != QLatin1String("3"))
                continue;
            QJsonObject bar = module.value(QStringLiteral("navBar")).toObject();
            bar.insert(QStringLiteral("navLeftComponent"), value);
            module.insert(QStringLiteral("navBar"), bar);
            // QJsonArray::at returns a copy, so the edited module is written back by index and the
            // array back into root.
            modules[i] = module;
        }
        root.insert(QStringLiteral("moduleList"), modules);
        ASSERT_TRUE(testsupport::rewriteFile(path, QJsonDocument(root).toJson()));
        ConfigurationFiles::clearCache();
    }

    // The section list answers m_sectionCount sections from now on.
    void answerSections()
    {
        // The route captures the shared counter rather than this, so a test may change the count
        // after the route is added and the server reads the current value on each request.
        std::shared_ptr<std::atomic<int>> count = m_sectionCount;
        m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/seekhelp/section/list/([^/]+)"),
                           [count](server::ServerRequest &, server::ServerState &) {
                               QJsonArray sections;
                               // Answers ids 1..n named 版块1..版块n with totals 3, 6, 9 and so on;
                               // with n = 0 the list is empty.
                               for (int i = 1, n = count->load(); i <= n; ++i)
                                   sections.append(QJsonObject { { "id", i }, { "name", QStringLiteral("版块%1").arg(i) },
                                                                 { "seekhelp_total", i * 3 } });
                               return server::ok(sections);
                           });
    }

    SeekHelpTableViewCell *cellAt(int row)
    {
        // Scrolling the row to the top without animation and laying out makes the table build that
        // row's cell before it is read.
        table()->scrollToRow(ui::IndexPath(0, row), ui::TableViewScrollPosition::Top, false);
        table()->layoutIfNeeded();
        return qobject_cast<SeekHelpTableViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    }

    // Finds an order menu entry by its tag, such as kNewestOrderTag; null if no view has the tag
    // or it is not a button.
    ui::Button *orderRow(int tag) const { return qobject_cast<ui::Button *>(m_feed->orderView()->viewWithTag(tag)); }

    // Null until an opener runs, and stays null if the opened screen was not a feed.
    HelpEachViewController2 *m_feed { nullptr };
    // Read by the server's threads while a test changes it.
    std::shared_ptr<std::atomic<int>> m_sectionCount { std::make_shared<std::atomic<int>>(6) };
};

} // namespace feedtest
