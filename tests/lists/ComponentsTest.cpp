// The cell factory, the corner badges, the list item model and the carousel.
#include "ListTestSupport.h"

#include "lists/BVSupperScriptManager.h"
#include "lists/Component_Founction.h"
#include "lists/KWSliderController.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI7CompCell.h"
#include "lists/NewsListModel.h"
#include "lists/SliderCell_component.h"
#include "platform/controls/ImageView.h"
#include "widgets/BrimvalePageController.h"
#include "platform/controls/Button.h"
#include "platform/tables/IndexPath.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"

#include <memory>

using namespace ui;

namespace {

// Records picture requests; the test answers them.
struct FakeFetcher {
    // One recorded fetch: the URL the cell asked for and the callback a test calls later with an
    // image and a flag, so it decides when each answer arrives and in which order.
    struct Request {
        QString url;
        Component_Founction::ImageHandler handler;
    };
    // Installs a process-wide fetcher that only appends to requests. No picture is loaded or
    // answered on its own, so every image a cell shows in these tests comes from a handler call
    // made by the test itself.
    FakeFetcher()
    {
        Component_Founction::setImageFetcher([this](const QString &url, Component_Founction::ImageHandler handler) {
            requests.append({ url, std::move(handler) });
        });
    }
    // Clears the global hook when the fetcher goes out of scope. Without this, a later fetch would
    // append to the list of a destroyed object.
    ~FakeFetcher() { Component_Founction::setImageFetcher({}); }
    QList<Request> requests;
};

// An 8×8 image of one colour. The tests read pixel (0, 0) to tell which answer reached which image
// view.
QImage picture(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Picture dictionary split into host, dir, filepath and filename parts. The request URL built from
// it ends with the filename, which is how the test at 390 tells requests apart.
QJsonObject pictureObject(const QString &name)
{
    return QJsonObject { { "host", "http://127.0.0.1/" }, { "dir", "img/" }, { "filepath", "2015/" }, { "filename", name } };
}

} // namespace

// Registers the list cell classes after the base setup, so the factory below can create cells by
// name.
class Components : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        registerListCells();
    }
};

// The ListUI7 mark is appended to the class name. For ListUI2 the mark "3" is ignored. A component
// with an id adds "#" and the id.
TEST_F(Components, NamesFollowTheListMark)
{
    EXPECT_EQ(Component_Founction::reuseIdentifierWithListUIMark("ListUI7", "6"), "ListUI7CompCell6");
    EXPECT_EQ(Component_Founction::reuseIdentifierWithListUIMark("ListUI2", "3"), "ListUI2Cell_component");
    EXPECT_EQ(Component_Founction::reuseIdentifierWithListUIMark("ListUI2", "3", QJsonObject { { "id", 21 } }),
              "ListUI2Cell_component#21");
}

TEST_F(Components, CreatesConfiguredCellsByNameAndAPlainCellForUnknownNames)
{
    const QJsonObject component { { "id", 12 }, { "itemName", "ListUI7" }, { "itemPaddingLeft", 10 },
                                  { "itemPaddingRight", 10 } };
    // Style "3" gives a ListUI7CompCell3 that keeps the component dictionary, and the id 12 ends
    // its reuse identifier.
    std::unique_ptr<TableViewCell> cell(Component_Founction::achieveCompCell(component, "ListUI7", "3", nullptr));
    auto *style7 = qobject_cast<ListUI7CompCell3 *>(cell.get());
    ASSERT_NE(style7, nullptr);
    EXPECT_TRUE(style7->dictConfigure().has_value());
    EXPECT_EQ(cell->reuseIdentifier(), "ListUI7CompCell3#12");

    // Mark "8" has no registered class. The factory still returns a cell, but a plain one rather
    // than a ListUICell, and it writes exactly one log line.
    std::unique_ptr<TableViewCell> unknown(Component_Founction::achieveCompCell(component, "ListUI7", "8", nullptr));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(dynamic_cast<ListUICell *>(unknown.get()), nullptr);
    EXPECT_EQ(logLines.size(), 1);
}

// The style number decides how many pictures a cell asks for. Style 2 asks for none, style 3 for
// one, and style 5 for one per child that is an object.
TEST_F(Components, PictureRoadsByStyleNumber)
{
    FakeFetcher fetcher;
    const QJsonObject component { { "id", 12 }, { "itemPaddingLeft", 10 }, { "itemPaddingRight", 10 },
                                  { "title", QJsonObject { { "textSize", 15 } } } };
    const IndexPath path { 0, 0 };

    std::unique_ptr<TableViewCell> titleOnly(Component_Founction::achieveCompCell(component, "ListUI7", "2", nullptr));
    Component_Founction::loadComp(titleOnly.get(), NewsListModel::fromDic({ { "styleType", 2 } }), path, nullptr);
    EXPECT_TRUE(fetcher.requests.isEmpty());

    std::unique_ptr<TableViewCell> small(Component_Founction::achieveCompCell(component, "ListUI7", "3", nullptr));
    Component_Founction::loadComp(small.get(), NewsListModel::fromDic({ { "styleType", 3 } }), path, nullptr);
    EXPECT_EQ(fetcher.requests.size(), 1);

    fetcher.requests.clear();
    // The null child in the middle makes no request. So there are two requests, and the second,
    // index 1, is for c.jpg, the trailing picture.
    const QJsonObject three { { "styleType", 5 },
                              { "childsData", QJsonArray { pictureObject("a.jpg"), QJsonValue(), pictureObject("c.jpg") } } };
    std::unique_ptr<TableViewCell> cell(Component_Founction::achieveCompCell(component, "ListUI7", "5", nullptr));
    Component_Founction::loadComp(cell.get(), NewsListModel::fromDic(three), path, nullptr);
    ASSERT_EQ(fetcher.requests.size(), 2);
    EXPECT_TRUE(fetcher.requests[1].url.endsWith("c.jpg"));
    // Only the c.jpg answer is given. It lands in the trailing view, and the leading view stays
    // empty because its request is never answered.
    fetcher.requests[1].handler(picture(Qt::red), true);
    auto *pictures = qobject_cast<ListUI7BasedCell5 *>(cell.get());
    EXPECT_FALSE(pictures->imgvTrailing()->image().isNull());
    EXPECT_TRUE(pictures->imgvLeading()->image().isNull());

    // Reused for an item without child pictures: nothing of the previous row stays.
    Component_Founction::loadComp(cell.get(), NewsListModel::fromDic({ { "styleType", 5 } }), path, nullptr);
    // The reloaded item has no childsData, so the trailing image set above is cleared.
    EXPECT_TRUE(pictures->imgvTrailing()->image().isNull());
}

namespace {
// Each cell is built and loaded with its own index path and the table, so each picture request is
// tied to a row of this table.
class OneRowSource : public TableViewDataSource {
public:
    int numberOfRows(TableView &, int) override { return rows; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = Component_Founction::achieveCompCell(component, "ListUI1", "1", &table);
        Component_Founction::loadComp(cell, NewsListModel::fromDic({ { "title", "标题" } }), indexPath, &table);
        return cell;
    }
    // A visible indexPic makes each row ask for one picture; with rows at 2 that gives two
    // requests.
    QJsonObject component { { "id", 82 }, { "indexPic", QJsonObject { { "width", 80 }, { "height", 60 }, { "isVisiable", true } } } };
    int rows { 2 };
};
} // namespace

TEST_F(Components, LatePictureForAnotherRowIsDropped)
{
    FakeFetcher fetcher;
    TableView table(QRectF(0, 0, 320, 400));
    OneRowSource source;
    table.setDataSource(&source);
    table.reloadData();
    table.layoutIfNeeded();
    // Both rows fit in the 400-high table, so layout creates both cells and both fetches.
    ASSERT_EQ(fetcher.requests.size(), 2);
    auto *first = dynamic_cast<ListUI1BasedCell *>(table.cellForRowAtIndexPath(IndexPath { 0, 0 }));
    ASSERT_NE(first, nullptr);
    // The first row's picture arrives while its cell still shows that row: it is put in.
    fetcher.requests[0].handler(picture(Qt::red), true);
    EXPECT_EQ(first->imgvIndexPic()->image().image().pixelColor(0, 0), QColor(Qt::red));
    // A download started for another row arrives in the cell that now shows row 0: dropped.
    Component_Founction::loadComp(first, NewsListModel::fromDic({ { "title", "旧" } }), IndexPath { 0, 1 }, &table);
    ASSERT_EQ(fetcher.requests.size(), 3);
    fetcher.requests[2].handler(picture(Qt::blue), false);
    EXPECT_NE(first->imgvIndexPic()->image().image().pixelColor(0, 0), QColor(Qt::blue));
    // A cell off screen and not reused takes it.
    std::unique_ptr<TableViewCell> offscreen(
        Component_Founction::achieveCompCell(source.component, "ListUI1", "1", nullptr));
    // This cell is not in the table, so the row check does not stop the answer, even for row 5.
    Component_Founction::loadComp(offscreen.get(), NewsListModel::fromDic({}), IndexPath { 0, 5 }, &table);
    fetcher.requests.last().handler(picture(Qt::blue), false);
    EXPECT_EQ(dynamic_cast<ListUI1BasedCell *>(offscreen.get())->imgvIndexPic()->image().image().pixelColor(0, 0),
              QColor(Qt::blue));
}

// An object with at least one non-empty array value gives true. Empty arrays or an empty object
// give false without logging. A non-object gives false and logs the single message checked at 452.
TEST_F(Components, JustDicHasData)
{
    EXPECT_TRUE(Component_Founction::justDicHasData(
        QJsonValue(QJsonObject { { "1", QJsonArray {} }, { "2", QJsonArray { QJsonObject {} } } })));
    EXPECT_FALSE(Component_Founction::justDicHasData(QJsonValue(QJsonObject { { "1", QJsonArray {} } })));
    EXPECT_FALSE(Component_Founction::justDicHasData(QJsonValue(QJsonObject {})));
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_FALSE(Component_Founction::justDicHasData(QJsonValue(QJsonArray {})));
    EXPECT_EQ(logLines, QStringList { "不是一个字典" });
}

TEST_F(Components, ListItemModelFields)
{
    // Numbers become strings: the id 7 gives "7", and the numeric width prints with six decimals
    // while the string height is kept as it is. A null title becomes "". The array extendValues is
    // not an object, so it gives an empty extenDic. The non-object childsData entry 3 leaves
    // hostStr2 empty, and the others fill by position.
    const NewsListModel model = NewsListModel::fromDic(json(R"({"id": 7, "title": null, "styleType": "0",
        "indexPic": {"width": 300, "height": "200"}, "extendValues": [1],
        "childsData": [{"host": "h1"}, 3, {"host": "h3"}, {"host": "h4"}]})"));
    EXPECT_EQ(model.idStr, "7");
    EXPECT_EQ(model.titleStr, "");
    EXPECT_EQ(model.cssId, "4");
    EXPECT_EQ(model.imgwidth, "300.000000");
    EXPECT_EQ(model.imgheight, "200");
    EXPECT_TRUE(model.extenDic.isEmpty());
    EXPECT_EQ(model.hostStr1, "h1");
    EXPECT_EQ(model.hostStr2, "");
    EXPECT_EQ(model.hostStr3, "h3");
    EXPECT_TRUE(model.dataDict.has_value());
    // dataDict is set for the non-empty object above but left unset for an empty one.
    EXPECT_FALSE(NewsListModel::fromDic(QJsonObject {}).dataDict.has_value());
}

class Badges : public ListTest {};

TEST_F(Badges, PlacementLinesUpAndCollapses)
{
    View parent(QRectF(0, 0, 200, 100));
    View panel(QRectF(0, 0, 200, 100));
    BVSupperScriptManager manager;
    // Five corners, but only corner1 and corner2 become badges. corner4 names host 4, which does
    // not exist, so it is the one that logs.
    const QJsonObject corners = json(R"({"showType": 2,
        "corner1": {"superscript_id": 3, "onFather": 1, "position": 1, "fatherScale": 0.1, "hwScale": 0.5,
                    "marginLeft": 4, "marginRight": 2, "marginTop": 5, "text": "热"},
        "corner2": {"superscript_id": 5, "onFather": 1, "position": 1, "fatherScale": 0.2, "hwScale": 0.5,
                    "marginLeft": 3, "key": "label"},
        "corner3": {"superscript_id": 6, "onFather": 2, "position": 5},
        "corner4": {"superscript_id": 7, "onFather": 4, "position": 2},
        "corner5": {"superscript_id": 8, "onFather": 1, "position": 2}})");
    manager.loadSupperScriptWithViews({ &parent, &panel, nullptr }, corners);
    ASSERT_EQ(manager.supperScripts().size(), 2);
    EXPECT_EQ(logLines, QStringList { "暂不支持id为 4 类型的控件添加角标" });
    BVSupperScriptView *first = manager.supperScripts()[0];
    BVSupperScriptView *second = manager.supperScripts()[1];

    // Layout from the 200×100 parent: the width is 0.1 × 200 = 20 and the height is 20 × 0.5 = 10,
    // at marginLeft 4 and marginTop 5. The second badge starts at 4 + 20, plus first.marginRight
    // 2, plus its own marginLeft 3, which is 29. Its text comes from extendValues through its key.
    manager.loadSupperScriptData(json(R"({"superscript_ids": "3,5", "extendValues": {"label": "独家"}})"));
    parent.layoutIfNeeded();
    EXPECT_NEAR(first->frame().left(), 4, 0.001);
    EXPECT_NEAR(first->frame().top(), 5, 0.001);
    EXPECT_NEAR(first->frame().width(), 20, 0.001);
    EXPECT_NEAR(first->frame().height(), 10, 0.001);
    EXPECT_NEAR(second->frame().left(), 24 + 2 + 3, 0.001);
    EXPECT_EQ(second->lblText()->text(), "独家");

    // The ids are split on commas without trimming, so " 5" matches nothing and the second badge
    // collapses to width 0.
    manager.loadSupperScriptData(json(R"({"superscript_ids": "3, 5"})"));
    parent.layoutIfNeeded();
    EXPECT_NEAR(second->frame().width(), 0, 0.001);
    // The hidden first badge drops both its width and its left offset to 0, but its marginRight 2
    // still counts, giving 0 + 2 + 3 = 5.
    manager.loadSupperScriptData(json(R"({"superscript_ids": "5"})"));
    parent.layoutIfNeeded();
    EXPECT_NEAR(first->frame().width(), 0, 0.001);
    EXPECT_NEAR(second->frame().left(), 0 + 2 + 3, 0.001);
    // No text of its own and no value: the label is cleared but the badge stays shown.
    EXPECT_EQ(second->lblText()->text(), "");
    // 0.2 × 200 = 40: the width is kept even with an empty label.
    EXPECT_NEAR(second->frame().width(), 40, 0.001);
}

TEST_F(Badges, PlaceholderHostAndCentreOnlyOnTheFirstHost)
{
    View panel(QRectF(0, 0, 100, 100));
    BVSupperScriptManager manager;
    // Host 1 is null, so corner1 is dropped. corner2 asks for the centre (position 5) on host 2,
    // which is not allowed, so it is dropped too. Only one line is logged between the two.
    manager.loadSupperScriptWithViews({ nullptr, &panel, &panel },
                                      json(R"({"corner1": {"superscript_id": 1, "onFather": 1, "position": 1},
                                               "corner2": {"superscript_id": 2, "onFather": 2, "position": 5}})"));
    EXPECT_TRUE(manager.supperScripts().isEmpty());
    EXPECT_EQ(logLines.size(), 1);
}

class Carousel : public ListTest {};

namespace {
// Remembers the last tapped page index and the title of its item.
class Items : public SliderCellDelegate {
public:
    void didSelectImage(qint64 index, const NewsListModelPtr &model) override
    {
        selected = index;
        title = model->titleStr;
    }
    qint64 selected { -1 };
    QString title;
};

// count items titled 图片0, 图片1 and so on, each with one picture, so each page makes one fetch.
NewsListModelList items(int count)
{
    NewsListModelList list;
    for (int i = 0; i < count; ++i)
        list.append(std::make_shared<NewsListModel>(
            NewsListModel::fromDic({ { "title", QStringLiteral("图片%1").arg(i) }, { "indexPic", pictureObject("p.jpg") } })));
    return list;
}
} // namespace

TEST_F(Carousel, HeightFromTheSlideSettings)
{
    // 160 matches the 320 width used below: (320 − 10 − 10) × 0.5 + 5 + 5.
    EXPECT_DOUBLE_EQ(SliderCell_component::heightForCellWithStyleFile(json(
                         R"({"marginLeft": 10, "marginRight": 10, "marginTop": 5, "marginBottom": 5, "whScale": 0.5})")),
                     160);
}

TEST_F(Carousel, AutoAdvanceWrapsToTheFirstPictureAndTapsReportTheItem)
{
    FakeFetcher fetcher;
    Items delegate;
    SliderCell_component cell("SliderCell_component",
                              json(R"({"whScale": 0.5, "textSize": 14, "rollTime": 3, "isRoll": true, "indexContent": "•"})"),
                              &delegate);
    cell.loadCellWithStyleFile({}, items(3));
    KWSliderController *slider = cell.cellSliderView();
    // With no margins, the height is 320 × 0.5 = 160.
    EXPECT_EQ(slider->frame().height(), 160);
    // The picture on show is asked for at once, the others on the next turn.
    EXPECT_EQ(fetcher.requests.size(), 1);
    auto &scheduler = platform::Scheduler::instance();
    scheduler.runPending();
    EXPECT_EQ(fetcher.requests.size(), 3);
    EXPECT_EQ(slider->titleLabel()->text(), "图片0");
    // The indicator is 60×20, flush with the right edge (320 − 60) and level with the title.
    EXPECT_EQ(slider->pageIndicator()->frame(), QRectF(320 - 60, slider->titleLabel()->frame().y(), 60, 20));

    // After rollTime 3 the move starts, and the extra second lets it finish before the index reads
    // 1.
    scheduler.advance(3.1);
    scheduler.advance(1);
    EXPECT_EQ(slider->currentIndex(), 1);
    EXPECT_EQ(slider->titleLabel()->text(), "图片1");
    // Two more intervals go 1 → 2 → 0: after the last page it wraps back to the first, with the
    // offset reset to 0.
    scheduler.advance(3);
    scheduler.advance(3);
    scheduler.advance(1);
    EXPECT_EQ(slider->currentIndex(), 0);
    EXPECT_NEAR(slider->pictureScroller()->contentOffset().x(), 0, 0.01);

    // Offsets past either end are clamped. −400 gives page 0, and 320 × 3 + 200 = 1160 gives the
    // last page, 2.
    slider->pictureScroller()->setContentOffset(QPointF(-400, 0));
    EXPECT_EQ(slider->currentIndex(), 0);
    slider->pictureScroller()->setContentOffset(QPointF(320 * 3 + 200, 0));
    EXPECT_EQ(slider->currentIndex(), 2);

    // Each page is a Button tagged kButtonTag plus its index. A tap reports that index and the
    // item's title.
    auto *button = qobject_cast<Button *>(slider->pictureScroller()->viewWithTag(KWSliderController::kButtonTag + 2));
    ASSERT_NE(button, nullptr);
    slider->selectImage(button);
    EXPECT_EQ(delegate.selected, 2);
    EXPECT_EQ(delegate.title, "图片2");
    // Turns auto-advance off before the cell is destroyed.
    slider->setCanScrollerAuto(false);
}

TEST_F(Carousel, ShownAgainWithTheSameItemsKeepsItsPages)
{
    FakeFetcher fetcher;
    Items delegate;
    SliderCell_component cell("SliderCell_component", json(R"({"whScale": 0.5, "indexContent": "•"})"), &delegate);
    auto &scheduler = platform::Scheduler::instance();
    const NewsListModelList shown = items(3);
    cell.loadCellWithStyleFile({}, shown);
    scheduler.runPending();
    // One fetch at once and two on the next scheduler turn, one per page.
    ASSERT_EQ(fetcher.requests.size(), 3);
    fetcher.requests.at(0).handler(picture(Qt::red), true);
    const View *firstPage = cell.cellSliderView()->pictureScroller()->viewWithTag(KWSliderController::kButtonTag);
    ASSERT_NE(firstPage, nullptr);

    // The row comes back into view with the same items: nothing is asked for or built again.
    cell.loadCellWithStyleFile({}, NewsListModelList(shown));
    scheduler.runPending();
    EXPECT_EQ(fetcher.requests.size(), 3);
    EXPECT_EQ(cell.cellSliderView()->pictureScroller()->viewWithTag(KWSliderController::kButtonTag), firstPage);

    // New items (a refreshed column), even as many with the same titles, are shown anew.
    cell.loadCellWithStyleFile({}, items(3));
    scheduler.runPending();
    EXPECT_EQ(fetcher.requests.size(), 6);
    EXPECT_NE(cell.cellSliderView()->pictureScroller()->viewWithTag(KWSliderController::kButtonTag), firstPage);
}

TEST_F(Carousel, NoIntervalMeansNoAutoAdvance)
{
    FakeFetcher fetcher;
    Items delegate;
    // There is no rollTime, so even with isRoll set nothing advances after 10 seconds. The
    // indicator text "NULL" means no page indicator is made.
    SliderCell_component cell("SliderCell_component", json(R"({"whScale": 0.5, "isRoll": true, "indexContent": "NULL"})"),
                              &delegate);
    cell.loadCellWithStyleFile({}, items(2));
    platform::Scheduler::instance().advance(10);
    EXPECT_EQ(cell.cellSliderView()->currentIndex(), 0);
    EXPECT_EQ(cell.cellSliderView()->pageIndicator(), nullptr);
}
