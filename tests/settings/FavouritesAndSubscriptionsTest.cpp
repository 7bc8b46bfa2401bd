// The local favourites list over COLLECT_DATABASE (tabs, thumbnails, edit mode, deletion) and
// the subscription list over the "pelto_module" default, driven through the window.

#include "SettingsScreenTest.h"

#include "settings/CellForTujiList.h"
#include "settings/CollectViewController.h"
#include "settings/SubscibeViewController.h"

#include "core/config/Json_Decoder.h"
#include "core/store/DataManage.h"

#include "platform/controls/ImageView.h"
#include "platform/input/TestInput.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"

namespace {

using settingstest::SettingsScreenTest;

class FavouritesTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // The favourites table is created here, after the base set-up, so every test's store()
        // calls and the list's first load find it in place.
        DataManage::shareDataManage().createCollectTableName(DataManage::kCollectTable);
    }

    // Writes one favourite straight into the database without going through the screen. In these
    // tests type 0 records show on tab 0 and type 1 records on tab 1. The collect time is fixed so
    // its label text can be searched for. The pictures count adds that many image URLs and sets
    // the count text to match: 5 gives five URLs and "5".
    static void store(int type, const QString &module, const QString &id, const QString &title, int pictures = 0)
    {
        CollectModel record;
        record.model_ColumnType = type;
        record.model_ModuleId = module;
        record.model_DetailId = id;
        record.model_CollectTime = QStringLiteral("2026-03-09 10:00");
        record.model_Title = title;
        for (int i = 0; i < pictures; ++i)
            record.model_ImageUrlArray << QStringLiteral("http://127.0.0.1:9/none-%1.jpg").arg(i);
        record.model_Tuji_Count = QString::number(pictures);
        DataManage::shareDataManage().insertCollectData(DataManage::kCollectTable, record);
    }

    // Pushes a fresh list that loads from the database when it opens, so each test stores its
    // records before calling this.
    CollectViewController *openList() { return push<CollectViewController>(new CollectViewController); }

    // Returns whether the tap hit the tab button, not whether the tab changed. The second of time
    // lets the switch finish before the caller reads collectTableView(), which returns a different
    // table for each tab.
    bool selectTab(CollectViewController *list, int index)
    {
        const bool tapped = tap(list->slideSwitchView()->buttonForTab(index));
        advance(1);
        return tapped;
    }

    // Shows the row's delete button (the edit mode's control) and taps it.
    bool deleteRow(CollectViewController *list, int row)
    {
        // Every row is in section 0. A row with no laid-out cell, or a cell with no editing
        // control, makes this return false instead of tapping nothing.
        ui::TableViewCell *cell = list->collectTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        if (!cell || !cell->editingControl() || !tap(cell->editingControl()))
            return false;
        // The half second lets the delete confirmation button appear after the editing control is
        // tapped; without it the button may still be null.
        advance(0.5);
        if (!cell->deleteConfirmationButton() || !tap(cell->deleteConfirmationButton()))
            return false;
        advance(1);
        return true;
    }
};

TEST_F(FavouritesTest, NewestStoredFirstWithTheEmptyPictureOnTheOtherTab)
{
    store(0, QStringLiteral("news"), QStringLiteral("1"), QStringLiteral("第一条"));
    store(0, QStringLiteral("livmedia"), QStringLiteral("2"), QStringLiteral("第二条"));
    CollectViewController *list = openList();
    ASSERT_EQ(list->itemDataArray().size(), 2);
    // Both records share the same collect time, yet the one stored second comes first, so the
    // newest-first order does not come from the time text.
    EXPECT_EQ(list->itemDataArray().first().model_Title, QStringLiteral("第二条"));
    EXPECT_NE(findText(QStringLiteral("第二条")), nullptr);
    EXPECT_NE(findText(QStringLiteral("视频")), nullptr);
    EXPECT_NE(findText(QStringLiteral("收藏时间: 2026-03-09 10:00")), nullptr);
    // emptyImage() gives the placeholder on the given table; it is null while the table has rows
    // and present once it has none.
    EXPECT_EQ(list->emptyImage(list->collectTableView()), nullptr);
    ASSERT_TRUE(selectTab(list, 1));
    // Tab 1 holds no type 1 records here, so switching to it sets selectNum to 1, empties the
    // array and brings up the placeholder.
    EXPECT_EQ(list->selectNum(), 1);
    EXPECT_TRUE(list->itemDataArray().isEmpty());
    EXPECT_NE(list->emptyImage(list->collectTableView()), nullptr);
}

TEST_F(FavouritesTest, AnImageSetShowsUpToThreeThumbnails)
{
    store(1, QStringLiteral("tuji"), QStringLiteral("10"), QStringLiteral("无图"), 0);
    store(1, QStringLiteral("tuji"), QStringLiteral("11"), QStringLiteral("两张"), 2);
    store(1, QStringLiteral("tuji"), QStringLiteral("12"), QStringLiteral("五张"), 5);
    CollectViewController *list = openList();
    ASSERT_TRUE(selectTab(list, 1));
    // Pairs of row and expected visible thumbnails. Rows come newest first, so row 0 is the
    // five-picture set, capped at three thumbnails; row 1 shows its two; row 2 has none.
    const QList<std::pair<int, int>> rows { { 0, 3 }, { 1, 2 }, { 2, 0 } };
    for (const auto &[row, shown] : rows) {
        auto *cell = qobject_cast<CellForTujiList *>(list->collectTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        ASSERT_NE(cell, nullptr) << row;
        int visible = 0;
        for (ui::ImageView *thumb : { cell->firstImage(), cell->secondImage(), cell->thirdImage() })
            visible += thumb->isHidden() ? 0 : 1;
        EXPECT_EQ(visible, shown) << row;
    }
    // The count label shows the stored count with its suffix, including the pictures beyond the
    // three thumbnails.
    EXPECT_NE(findText(QStringLiteral("5图")), nullptr);
}

TEST_F(FavouritesTest, EditingAnEmptyTabSaysThereIsNothing)
{
    CollectViewController *list = openList();
    ASSERT_NE(list->topBar().rightButton(), nullptr);
    ASSERT_TRUE(tap(list->topBar().rightButton()));
    // With no rows, the edit button shows a notice instead of entering edit mode.
    EXPECT_EQ(hudText(), QStringLiteral("此栏目下无收藏数据"));
    EXPECT_FALSE(list->collectTableView()->isEditing());
}

TEST_F(FavouritesTest, DeletingRemovesEveryStoredPairAndTheLastRowLeavesEditing)
{
    // Both records share module "news" and id "1"; only their titles differ.
    store(0, QStringLiteral("news"), QStringLiteral("1"), QStringLiteral("重复一"));
    store(0, QStringLiteral("news"), QStringLiteral("1"), QStringLiteral("重复二"));
    CollectViewController *list = openList();
    ASSERT_EQ(list->itemDataArray().size(), 2);
    ASSERT_TRUE(tap(list->topBar().rightButton()));
    EXPECT_TRUE(list->collectTableView()->isEditing());
    EXPECT_TRUE(list->topBar().rightButton()->isSelected());
    ASSERT_TRUE(deleteRow(list, 0));
    EXPECT_EQ(list->itemDataArray().size(), 1);
    // After one delete, the database holds no type 0 record at all while the list still shows one
    // row. The stored delete removed both records with that module and id; the in-memory array
    // lost only the tapped row.
    EXPECT_TRUE(DataManage::shareDataManage().getCollectDataByType(DataManage::kCollectTable, 0).isEmpty());
    EXPECT_TRUE(list->collectTableView()->isEditing());
    ASSERT_TRUE(deleteRow(list, 0));
    EXPECT_TRUE(list->itemDataArray().isEmpty());
    // Deleting the last row leaves edit mode, deselects the edit button and brings up the
    // placeholder, all without a further tap.
    EXPECT_FALSE(list->collectTableView()->isEditing());
    EXPECT_FALSE(list->topBar().rightButton()->isSelected());
    EXPECT_NE(list->emptyImage(list->collectTableView()), nullptr);
}

// A tab switch while the table of the tab left still moves: that table shows no rows from then
// on, never the other tab's records, and shows its own again when its tab comes back.
TEST_F(FavouritesTest, TheTableOfTheTabLeftShowsNoRecordsOfTheOtherTab)
{
    // Twelve articles give the first table something to scroll; tab 1 gets one image set.
    for (int i = 0; i < 12; ++i)
        store(0, QStringLiteral("news"), QString::number(i), QStringLiteral("文章%1").arg(i));
    store(1, QStringLiteral("tuji"), QStringLiteral("50"), QStringLiteral("图集一"), 2);
    CollectViewController *list = openList();
    KWCoveredTableView *articles = list->collectTableView();
    ASSERT_EQ(articles->numberOfRows(0), 12);
    // A flick: the table moves on while the other tab is chosen.
    articles->dragTo(QPointF(0, 200));
    // Two drag steps 0.02 s apart give the release a speed, so the table is still moving when the
    // tab switch happens.
    advance(0.02);
    articles->dragTo(QPointF(0, 400));
    articles->releaseDrag();
    ASSERT_TRUE(selectTab(list, 1));
    KWCoveredTableView *sets = list->collectTableView();
    // Each tab has its own table object, and collectTableView() returns the current tab's.
    ASSERT_NE(sets, articles);
    EXPECT_EQ(sets->numberOfRows(0), 1);
    EXPECT_EQ(articles->numberOfRows(0), 0);
    // Scrolling and laying out the left table again checks that no cell is built for it from the
    // other tab's data.
    articles->setContentOffset(QPointF(0, 100));
    articles->layoutIfNeeded();
    EXPECT_TRUE(articles->visibleCells().isEmpty());

    ASSERT_TRUE(selectTab(list, 0));
    // Coming back swaps the counts again. The newest article, stored last, heads the array.
    EXPECT_EQ(articles->numberOfRows(0), 12);
    EXPECT_EQ(sets->numberOfRows(0), 0);
    EXPECT_EQ(list->itemDataArray().first().model_Title, QStringLiteral("文章11"));
}

TEST_F(FavouritesTest, ReselectingTheTabKeepsTheEditMode)
{
    store(0, QStringLiteral("news"), QStringLiteral("1"), QStringLiteral("一条"));
    CollectViewController *list = openList();
    ASSERT_TRUE(tap(list->topBar().rightButton()));
    // Tapping the tab already selected keeps edit mode; only leaving for tab 1 and coming back
    // ends it.
    ASSERT_TRUE(selectTab(list, 0));
    EXPECT_TRUE(list->collectTableView()->isEditing());
    ASSERT_TRUE(selectTab(list, 1));
    ASSERT_TRUE(selectTab(list, 0));
    EXPECT_FALSE(list->collectTableView()->isEditing());
}

class SubscriptionsTest : public SettingsScreenTest {
protected:
    // Gives one entry per row: the objectName of the last image view in the row's content view,
    // which the tests compare with image file names. A row with no cell gives an empty string, so
    // the list still matches the row count.
    QStringList marks(SubscibeViewController *list) const
    {
        QStringList names;
        for (int row = 0; row < list->subscibeTableView()->numberOfRows(0); ++row) {
            ui::TableViewCell *cell = list->subscibeTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
            QString name;
            for (ui::View *child : cell ? cell->contentView()->subviews() : QList<ui::View *>()) {
                if (qobject_cast<ui::ImageView *>(child))
                    name = child->objectName();
            }
            names << name;
        }
        return names;
    }
};

TEST_F(SubscriptionsTest, TheFirstTapStoresOneIdAndTheSecondAnEmptyList)
{
    auto *list = push<SubscibeViewController>(new SubscibeViewController);
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    // At least two modules are needed so the tapped row can be told apart from the rest.
    ASSERT_GE(modules.size(), 2);
    ASSERT_EQ(list->subscibeTableView()->numberOfRows(0), modules.size());
    EXPECT_NE(findText(modules.first().nameStr()), nullptr);
    // Before any tap every row shows the confirm image. After the second tap below, an empty
    // stored list turns every row to the add image, so having nothing stored and storing an empty
    // list are read differently.
    EXPECT_EQ(marks(list), QStringList(modules.size(), QStringLiteral("pelto_rss_confirm.png")));

    // The first tap on a row that shows confirm stores only that module's id, so every other row
    // switches to the add image.
    ASSERT_TRUE(tapRow(modules.first().nameStr()));
    EXPECT_EQ(SubscibeViewController::storedModules(), QStringList { modules.first().moduleIdStr() });
    QStringList expected(modules.size(), QStringLiteral("pelto_rss_add.png"));
    expected[0] = QStringLiteral("pelto_rss_confirm.png");
    EXPECT_EQ(marks(list), expected);

    ASSERT_TRUE(tapRow(modules.first().nameStr()));
    EXPECT_EQ(SubscibeViewController::storedModules(), QStringList());
    EXPECT_EQ(marks(list), QStringList(modules.size(), QStringLiteral("pelto_rss_add.png")));

    // Leaving the screen after a change writes "refresh" under the "dingyue" key, which is checked
    // once the pop has finished.
    navigation()->popViewController(false);
    advance(1);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("dingyue")), QStringLiteral("refresh"));
}

} // namespace
