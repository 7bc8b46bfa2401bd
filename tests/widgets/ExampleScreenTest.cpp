// A new screen as docs/architecture.md ("Adding a screen") shows it: a factory registration, a
// chrome call and a paged loader wired to a table and the load-state view.
#include "widgets/PagedLoader.h"

#include "shell/LoadStateView.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"

#include "platform/Label.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

namespace {

// The titles of a list of items at the route's address, under the top bar of the route's module.
class ItemListScreen : public QBCommonViewController, public ui::TableViewDataSource {
public:
    explicit ItemListScreen(const ScreenRoute &route)
        : m_loader([address = route.address.value_or(QString())](int from) {
                       return from == 0 ? address : address + QStringLiteral("?from=%1").arg(from);
                   },
                   [this](const QJsonValue &data, PagedLoader::Source source) { return apply(data, source); })
    {
        setIdString(route.moduleId.value_or(QString()));
    }

    void viewDidLoad() override
    {
        QBCommonViewController::viewDidLoad();
        applyChrome(ModuleChrome::forModule(idString()));
        const double top = headerViewHeight();
        m_table = new ui::TableView(QRectF(0, top, view()->width(), view()->height() - top));
        m_table->setDataSource(this);
        view()->addSubview(m_table);
        m_loader.onStateChanged = [this](PagedLoader::State state) { showState(state); };
        m_loader.load();
    }

    int numberOfRows(ui::TableView &, int) override { return int(m_titles.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("item"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("item"));
        cell->textLabel()->setText(m_titles.at(indexPath.row));
        return cell;
    }

    PagedLoader &loader() { return m_loader; }
    LoadStateView *stateView() const { return m_stateView.data(); }

private:
    std::optional<int> apply(const QJsonValue &data, PagedLoader::Source source)
    {
        const QJsonValue list = data.toObject().value(QStringLiteral("listData"));
        if (!list.isArray())
            return std::nullopt;
        if (source != PagedLoader::Source::NextPage)
            m_titles.clear();
        for (const QJsonValue &item : list.toArray())
            m_titles << item.toObject().value(QStringLiteral("title")).toString();
        if (m_table)
            m_table->reloadData();
        return int(list.toArray().size());
    }

    void showState(PagedLoader::State state)
    {
        if (m_stateView)
            m_stateView->deleteLater();
        const auto look = state == PagedLoader::State::Empty ? LoadStateView::Look::Empty
            : state == PagedLoader::State::Offline           ? LoadStateView::Look::Offline
                                                              : LoadStateView::Look::Failed;
        if (state == PagedLoader::State::Empty || state == PagedLoader::State::Failed
            || state == PagedLoader::State::Offline) {
            m_stateView = new LoadStateView(look, navColor());
            m_stateView->setAction(QStringLiteral("点击重试"), [this] { m_loader.refresh(); });
            m_stateView->placeOn(m_table);
        }
    }

    PagedLoader m_loader;
    QPointer<ui::TableView> m_table;
    QPointer<LoadStateView> m_stateView;
    QStringList m_titles;
};

class ExampleScreenTest : public screentest::ScreenTest {
protected:
    static inline const QString kPath = QStringLiteral("/bv-sample-guid-0001/2/listcontents");

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("ItemListScreen"), [](const ScreenRoute &route) {
            return std::unique_ptr<ui::ViewController>(std::make_unique<ItemListScreen>(route));
        });
    }

    ItemListScreen *openList()
    {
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
    EXPECT_EQ(screen->stateView(), nullptr);
    EXPECT_GT(findViews([](ui::View *view) { return qobject_cast<ui::TableViewCell *>(view) != nullptr; }).size(), 3);
}

TEST_F(ExampleScreenTest, FailureShowsTheLoadStateViewAndItsButtonRetries)
{
    m_server->setSwitches(kPath, server::RouteSwitches { .httpStatus = 500, .times = 1 });
    ItemListScreen *screen = openList();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->loader().state() == PagedLoader::State::Failed; }));
    ASSERT_NE(screen->stateView(), nullptr);
    EXPECT_NE(findText(LoadStateView::messageOf(LoadStateView::Look::Failed)), nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] { return screen->loader().state() == PagedLoader::State::Content; }));
    advance(0);
    EXPECT_EQ(screen->stateView(), nullptr);
}

} // namespace
