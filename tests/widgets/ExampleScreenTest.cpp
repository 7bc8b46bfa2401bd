// A new screen as docs/architecture.md ("Adding a screen") shows it: registered by name, its
// chrome from the module, and a PagedTable that joins its loader, its covered table and the
// looks of its load states.
#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedTable.h"

#include "shell/LoadStateView.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"

#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

namespace {

// The titles of a list of items at the route's address, under the top bar of the route's module.
class ItemListScreen : public QBCommonViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The first callback maps a starting offset to a request address: for route address A, offset
    // 0 asks for A itself and offset 20 asks for A?from=20. A route without an address gives an
    // empty base.
    explicit ItemListScreen(const ScreenRoute &route)
        : m_list([address = route.address.value_or(QString())](int from) {
                     return from == 0 ? address : address + QStringLiteral("?from=%1").arg(from);
                 },
                 [this](const QJsonValue &data, PagedLoader::Source source) { return apply(data, source); })
    {
    }

    void viewDidLoad() override
    {
        QBCommonViewController::viewDidLoad();
        // applyChrome runs first because the table's top cover, the header height and the list's
        // theme colour below all read the top bar.
        applyChrome(ModuleChrome::forModule(idString()));
        auto *table = new KWCoveredTableView(view()->bounds());
        table->setTopCoverHeight(topBar().height());
        table->setShowTop(true);
        table->setShowBottom(true);
        table->setDataSource(this);
        table->setDelegate(this);
        // Placing the table below the top bar keeps the bar drawn over the scrolling rows.
        view()->insertSubviewBelow(table, topBar().view());
        m_list.themeColor = topBar().navColor();
        // The table is attached before load() so that the first states and rows reach it.
        m_list.attach(table);
        m_list.load();
    }

    int numberOfRows(ui::TableView &, int) override { return int(m_titles.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("item"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("item"));
        // Rows index m_titles directly, so numberOfRows must report the size of that same list.
        cell->textLabel()->setText(m_titles.at(indexPath.row));
        return cell;
    }
    double heightForHeader(ui::TableView &, int) override { return topBar().height(); }

    PagedLoader &loader() { return m_list.loader(); }
    // Whether a load-state card stands on the list.
    bool showsStateCard() const
    {
        // Only these three looks count as a card, and every other look returns false.
        return m_list.look() == PagedTable::Look::Empty || m_list.look() == PagedTable::Look::Failed
            || m_list.look() == PagedTable::Look::Offline;
    }

private:
    // Returns this page's item count, or nullopt when listData is not an array, leaving the titles
    // untouched. A NextPage source appends titles, and any other source replaces them. An item
    // with no title adds an empty string, so the row count still matches the item count.
    std::optional<int> apply(const QJsonValue &data, PagedLoader::Source source)
    {
        const QJsonValue list = data.toObject().value(QStringLiteral("listData"));
        if (!list.isArray())
            return std::nullopt;
        if (source != PagedLoader::Source::NextPage)
            m_titles.clear();
        for (const QJsonValue &item : list.toArray())
            m_titles << item.toObject().value(QStringLiteral("title")).toString();
        return int(list.toArray().size());
    }

    PagedTable m_list;
    QStringList m_titles;
};

class ExampleScreenTest : public screentest::ScreenTest {
protected:
    static inline const QString kPath = QStringLiteral("/bv-sample-guid-0001/2/listcontents");

    // The base registration runs first so its screens stay available alongside ItemListScreen.
    void registerScreens() override
    {
        ScreenTest::registerScreens();
        ScreenRegistry::shared().registerScreen<ItemListScreen>(QStringLiteral("ItemListScreen"));
    }

    ItemListScreen *openList()
    {
        // Module "2" selects the chrome and url(kPath) points at the test server. The result is
        // null if the opened screen is not an ItemListScreen.
        return dynamic_cast<ItemListScreen *>(
            open(ScreenRoute(QStringLiteral("ItemListScreen")).withModule(QStringLiteral("2")).withAddress(url(kPath))));
    }
};

TEST_F(ExampleScreenTest, ListOfItemsUnderItsModulesTopBar)
{
    ItemListScreen *screen = openList();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(topScreen(), screen);
    ASSERT_TRUE(waitFor([&] { return screen->loader().state() == PagedLoader::State::Content; }));
    EXPECT_NE(findText(QStringLiteral("视频")), nullptr); // the module's title
    EXPECT_EQ(screen->loader().itemCount(), 20);
    EXPECT_FALSE(screen->showsStateCard());
    EXPECT_GT(findViews([](ui::View *view) { return qobject_cast<ui::TableViewCell *>(view) != nullptr; }).size(), 3);
}

TEST_F(ExampleScreenTest, FailureShowsTheLoadStateViewAndItsButtonRetries)
{
    // The 500 status is served only once, so the first load fails and the retry gets the normal
    // response.
    m_server->setSwitches(kPath, server::RouteSwitches { .httpStatus = 500, .times = 1 });
    ItemListScreen *screen = openList();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->loader().state() == PagedLoader::State::Failed; }));
    ASSERT_TRUE(screen->showsStateCard());
    EXPECT_NE(findText(LoadStateView::messageOf(LoadStateView::Look::Failed)), nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] { return screen->loader().state() == PagedLoader::State::Content; }));
    // Runs pending work before the card is checked again.
    advance(0);
    EXPECT_FALSE(screen->showsStateCard());
    EXPECT_EQ(findText(LoadStateView::messageOf(LoadStateView::Look::Failed)), nullptr);
}

} // namespace
