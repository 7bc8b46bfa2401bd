// The paged list on screen: a PagedTable bound to a covered table (or a paging table) in a
// screen, driven by pulls against the sample server's list of 45 items in pages of 20.
#include "widgets/BVTableView.h"
#include "widgets/BVTipView.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/PagedTable.h"

#include "core/store/DataManage.h"
#include "shell/LoadStateView.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Reachability.h"
#include "platform/tables/TableViewCell.h"

#include "support/screen/ScreenTest.h"

#include "SampleServer.h"
#include "ServerReply.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace {

using Look = PagedTable::Look;
using State = PagedLoader::State;

// The list's address on the sample server: 45 items, 20 per page.
const QString kPath = QStringLiteral("/bv-sample-guid-0001/2/listcontents");

// What pages reached a screen, kept apart from it so a test can look after the screen is gone.
struct Applied {
    // The screen and the test share this object through a shared_ptr, so the count can still be
    // read after the screen is deleted.
    int pages { 0 };
};

// A plain list screen: its rows are the items' ids, its paged list a PagedTable with its own
// looks.
class ItemsScreen : public QBCommonViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ItemsScreen(const QString &address, std::shared_ptr<Applied> applied)
        : m_list(
              [address](int from) { return from == 0 ? address : address + QStringLiteral("?from=%1").arg(from); },
              [this, applied](const QJsonValue &data, PagedLoader::Source source) -> std::optional<int> {
                  // An object without a list is an empty page; anything else is no page.
                  if (!data.isObject())
                      return std::nullopt;
                  const QJsonValue list = data.toObject().value(QStringLiteral("listData"));
                  ++applied->pages;
                  // Cache and Server pages replace the rows and only NextPage appends, so the rows
                  // go from 20 to 40 to 45.
                  if (source != PagedLoader::Source::NextPage)
                      m_ids.clear();
                  for (const QJsonValue &item : list.toArray())
                      m_ids << item.toObject().value(QStringLiteral("id")).toVariant().toString();
                  return int(list.toArray().size());
              })
    {
    }

    void viewDidLoad() override
    {
        QBCommonViewController::viewDidLoad();
        m_table = new KWCoveredTableView(view()->bounds());
        m_table->setShowTop(true);
        m_table->setShowBottom(true);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        view()->addSubview(m_table);
        // attach binds the list to the table created just above; load then starts the first page
        // as soon as the view loads.
        m_list.attach(m_table);
        m_list.load();
    }

    int numberOfRows(ui::TableView &, int) override { return int(m_ids.size()); }
    // Each row's text is an item id, and rows() counts those ids.
    ui::TableViewCell *cellForRow(ui::TableView &, const ui::IndexPath &indexPath) override
    {
        auto *cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
        cell->textLabel()->setText(m_ids.value(indexPath.row));
        return cell;
    }

    KWCoveredTableView *table() const { return m_table; }
    PagedTable &list() { return m_list; }
    int rows() const { return int(m_ids.size()); }

private:
    QStringList m_ids;
    KWCoveredTableView *m_table { nullptr };
    PagedTable m_list;
};

class PagedTableTest : public screentest::ScreenTest {
protected:
    ItemsScreen *openList()
    {
        m_screen = show(new ItemsScreen(url(kPath), m_applied));
        return m_screen;
    }
    bool idle()
    {
        return waitFor([this] {
            // Reads the loader through the screen, so this is only meaningful while the screen
            // exists.
            const PagedLoader &loader = m_screen->list().loader();
            return !loader.isLoadingFirstPage() && !loader.isLoadingNextPage();
        });
    }
    // A pull past the edge, released; then what the release started ends.
    void pull(double y)
    {
        KWCoveredTableView *table = m_screen->table();
        // Laying out first makes contentSize and frame current before the drag offset is computed.
        table->layoutIfNeeded();
        table->dragTo(QPointF(0, y));
        table->releaseDrag();
    }
    void pullDown() { pull(-80); }
    void pullUp()
    {
        KWCoveredTableView *table = m_screen->table();
        table->layoutIfNeeded();
        // Drags Threshold + 1 past the bottom edge. For example, content 1000 high in a 667 frame
        // gives 333 + Threshold + 1. The max keeps the value at 1 or more when the content is
        // shorter than the table.
        pull(std::max(table->contentSize().height() - table->frame().height() + KWRefreshTableHeaderView::Threshold + 1, 1.0));
    }
    qsizetype requests() const { return m_server->requests(kPath).size(); }

    std::shared_ptr<Applied> m_applied { std::make_shared<Applied>() };
    ItemsScreen *m_screen { nullptr };
};

TEST_F(PagedTableTest, PullDownEndsOnEveryOutcome)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> misbehave;
        int rowsAfter;
    };
    // After the first page, every case keeps 20 rows, because a failure leaves the shown rows in
    // place.
    const Case cases[] = {
        { "a page", [](server::SampleServer &) {}, 20 },
        { "an error code", [](server::SampleServer &s) { s.setErrorReply(kPath, 7, QStringLiteral("暂停")); }, 20 },
        { "HTTP 500", [](server::SampleServer &s) { s.setFailureStatus(kPath, 500); }, 20 },
        { "a body that is not JSON", [](server::SampleServer &s) { s.setMalformedBody(kPath); }, 20 },
        { "data that is no page", [](server::SampleServer &s) { s.setEmptyData(kPath, server::EmptyData::Null); }, 20 },
        { "a null reply",
          [](server::SampleServer &s) {
              s.addRoute("GET", kPath, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::raw("null", QStringLiteral("application/json"));
              });
          },
          20 },
    };
    openList();
    ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 20; }));
    KWCoveredTableView *table = m_screen->table();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Advancing a second before each case lets the previous release animation finish.
        advance(1);
        c.misbehave(*m_server);
        const qsizetype before = requests();
        pullDown();
        EXPECT_TRUE(table->topReloading());
        EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Loading);
        // Each pull sends exactly one request, and the header leaves its reloading state whatever
        // the reply.
        ASSERT_TRUE(waitFor([&] { return requests() == before + 1 && !table->topReloading(); }));
        EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
        advance(1);
        // Once the header settles, it gives back its top inset.
        EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
        EXPECT_EQ(m_screen->rows(), c.rowsAfter);
        m_server->resetSwitches();
    }
}

TEST_F(PagedTableTest, PullUpEndsAndLoadMoreGoesAfterTheLastPageUntilAPullDown)
{
    openList();
    ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 20; }));
    KWCoveredTableView *table = m_screen->table();
    int noMore = 0;
    m_screen->list().onNoMore = [&noMore] { ++noMore; };
    // The third pull gets the empty page, so the rows stay at 45 and the list ends.
    for (const int rows : { 40, 45, 45 }) {
        advance(1);
        pullUp();
        EXPECT_TRUE(table->bottomReloading());
        ASSERT_TRUE(waitFor([&] { return m_screen->rows() == rows && !table->bottomReloading() && idle(); }));
    }
    EXPECT_EQ(noMore, 1);
    // Ending the list hides the footer, removes it from the table and detaches its delegate.
    EXPECT_FALSE(table->showBottom());
    EXPECT_EQ(table->viewBottomRefresh()->superview(), nullptr);
    EXPECT_EQ(table->viewBottomRefresh()->delegate(), nullptr);

    // A pull-up now asks nothing and leaves no inset.
    advance(1);
    const qsizetype asked = requests();
    pullUp();
    drain();
    advance(1);
    EXPECT_EQ(requests(), asked);
    // Nothing is asked and no bottom inset is left, because the footer is gone.
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);

    // Scrolls back to the top so the pull-down starts from the top edge.
    table->setContentOffset(QPointF(0, 0));
    pullDown();
    // The pull-down restores the footer at once, before its reply arrives.
    EXPECT_TRUE(table->showBottom());
    EXPECT_EQ(table->viewBottomRefresh()->superview(), table);
    ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 20 && !table->topReloading(); }));
    advance(1);
    pullUp();
    // Paging starts over after the reload, so the next pull-up gives 40 rows.
    ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 40; }));
}

TEST_F(PagedTableTest, EachLoadStateHasOneLook)
{
    // Idle and Content both show no look; each other state has a look of its own.
    const std::pair<State, Look> mapping[] = {
        { State::Idle, Look::None },       { State::Loading, Look::Loading }, { State::Content, Look::None },
        { State::Empty, Look::Empty },     { State::Failed, Look::Failed },   { State::Offline, Look::Offline },
    };
    for (const auto &[state, look] : mapping)
        EXPECT_EQ(PagedTable::lookFor(state), look) << int(state);
}

TEST_F(PagedTableTest, LooksShowOnTheTableAndTheirButtonRefreshes)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> misbehave;
        bool offline;
        Look look;
        QString text;
    };
    const Case cases[] = {
        { "empty list", [](server::SampleServer &s) { s.setEmptyData(kPath, server::EmptyData::EmptyObject); }, false,
          Look::Empty, QStringLiteral("暂时没内容,稍后重试!") },
        { "failure", [](server::SampleServer &s) { s.setFailureStatus(kPath, 500); }, false, Look::Failed,
          QStringLiteral("网络不给力,稍后重试!") },
        { "no network", [](server::SampleServer &) {}, true, Look::Offline, QStringLiteral("未连接到网络,稍后重试!") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing stored: the list starts empty.
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, url(kPath));
        c.misbehave(*m_server);
        if (c.offline)
            platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
        openList();
        // When the wait fails, the message prints the current look and the loader's state.
        ASSERT_TRUE(waitFor([&] { return m_screen->list().look() == c.look; })) << int(m_screen->list().look())
                                                                               << " state " << int(m_screen->list().loader().state());
        ASSERT_NE(findText(c.text), nullptr);
        // A failed first page must not leave the pull-down header in its loading state.
        EXPECT_EQ(m_screen->table()->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);

        // The card's button asks again, and a list that comes shows no card.
        m_server->resetSwitches();
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::ViaWiFi);
        // The empty card and the failure card have different button titles; the offline case uses
        // the failure card's title.
        ASSERT_TRUE(tapText(LoadStateView::actionTitleOf(c.look == Look::Empty ? LoadStateView::Look::Empty
                                                                               : LoadStateView::Look::Failed)));
        ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 20; }));
        EXPECT_EQ(m_screen->list().look(), Look::None);
        EXPECT_EQ(findText(c.text), nullptr);
        // Closing the window ends the screen, so the next case opens a new one.
        closeWindow();
    }
}

TEST_F(PagedTableTest, LoadingLookWhileTheFirstPageIsOnItsWay)
{
    m_server->setDelay(kPath, 0.5);
    openList();
    // Because of the 0.5 s delay, the look is still Loading right after opening.
    EXPECT_EQ(m_screen->list().look(), Look::Loading);
    // An on-screen image view with subviews of its own is what the test takes as the loading look
    // being shown.
    EXPECT_NE(findView<ui::ImageView>([](ui::ImageView *logo) { return logo->superview() && !logo->subviews().isEmpty(); }),
              nullptr);
    ASSERT_TRUE(waitFor([&] { return m_screen->rows() == 20; }));
    EXPECT_EQ(m_screen->list().look(), Look::None);
}

TEST_F(PagedTableTest, ReplyAfterTheScreenIsGoneIsNeverApplied)
{
    m_server->setDelay(kPath, 0.3);
    openList();
    // Waits until the request has been sent, so it is still in flight when the window closes.
    ASSERT_TRUE(waitFor([&] { return requests() == 1; }));
    closeWindow();
    drain();
    advance(1);
    // The shared count outlives the screen and stays at 0.
    EXPECT_EQ(m_applied->pages, 0);
}

// A paging table's own header, footer and tip, with the binding as its data delegate.
TEST_F(PagedTableTest, PagingTableLoadsThroughTheBindingAndShowsItsTip)
{
    // The rows of a paging table come from its binding's pages.
    const auto makeList = [this](BVTableView *table) {
        return std::make_unique<PagedTable>(
            [this](int from) { return from == 0 ? url(kPath) : url(kPath) + QStringLiteral("?from=%1").arg(from); },
            [table](const QJsonValue &data, PagedLoader::Source source) -> std::optional<int> {
                const QJsonValue items = data.toObject().value(QStringLiteral("listData"));
                if (!items.isArray())
                    return std::nullopt;
                // Next pages append to the table. Cache and Server pages reset it, with the second
                // argument true only for Server.
                if (source == PagedLoader::Source::NextPage)
                    table->appendData(items.toArray().toVariantList(), true);
                else
                    table->resetData(items.toArray().toVariantList(), source == PagedLoader::Source::Server);
                return int(items.toArray().size());
            });
    };
    auto *table = new BVTableView(QRectF(0, 0, 375, 600), Qt::red);
    std::unique_ptr<PagedTable> list = makeList(table);
    list->attach(table);
    // attach makes the binding the table's data delegate, so loadData below goes through it.
    EXPECT_EQ(table->dataDelegate(), static_cast<BVTableViewDataDelegate *>(list.get()));
    table->loadData();
    advance(1);
    ASSERT_TRUE(waitFor([&] { return table->getItemsConut() == 20; }));
    EXPECT_NE(table->refreshFooter(), nullptr);
    // Destroying the binding clears the table's data delegate.
    list.reset();
    // The table asks nobody once its binding is gone.
    EXPECT_EQ(table->dataDelegate(), nullptr);
    delete table;

    // A first load that fails covers a table that never had rows with the no-network tip.
    DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, url(kPath));
    // With nothing stored and a 500, the first load fails on a table that has no rows.
    m_server->setFailureStatus(kPath, 500);
    table = new BVTableView(QRectF(0, 0, 375, 600), Qt::red);
    list = makeList(table);
    list->attach(table);
    table->loadData();
    advance(1);
    ASSERT_TRUE(waitFor([&] { return !table->tipView()->isHidden(); }));
    // The 500 appears as the no-network tip.
    EXPECT_EQ(table->tipView()->tipType(), BVTipView::NoNetwork);
    EXPECT_EQ(table->getItemsConut(), 0);
    list.reset();
    delete table;
}

} // namespace
