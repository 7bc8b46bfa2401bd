// List cells built from small style dictionaries on a 320-point screen: widths, picture sizes
// and row heights as the constraint layout gives them.
#include "ListTestSupport.h"

#include "lists/BVExtensionCell.h"
#include "lists/BVExtensionRow.h"
#include "lists/BVExtensionView.h"
#include "lists/BVSupperScriptView.h"
#include "widgets/KWHighlightedLabel.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI2BasedCell.h"
#include "lists/ListUI7BasedCell.h"
#include "lists/NewsListModel.h"
#include "platform/views/Animation.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>

#include <memory>

using namespace ui;

namespace {

constexpr double kScreen = 320;

// Both side margins take margin and both side paddings take padding. The top and bottom paddings
// are 10 and the divider is 1 high, which is where every row height's leading 10 and trailing 10 +
// 1 come from. A titleSize of 0 is used below to leave the title out.
QJsonObject baseStyle(double margin, double padding, double titleSize = 16)
{
    return QJsonObject {
        { "itemMarginLeft", margin },   { "itemMarginRight", margin },  { "itemPaddingTop", 10 },
        { "itemPaddingBottom", 10 },    { "itemPaddingLeft", padding }, { "itemPaddingRight", padding },
        { "itemNorBg", QJsonObject { { "color", "ffffff" }, { "alpha", 1 } } },
        { "title", QJsonObject { { "textSize", titleSize }, { "lineNum", 2 },
                                 { "textColor", QJsonObject { { "color", "222222" }, { "alpha", 1 } } } } },
        { "divider", QJsonObject { { "height", 1 }, { "bg", QJsonObject { { "color", "e0e0e0" }, { "alpha", 1 } } } } },
    };
}

NewsListModel item(const QString &title)
{
    return NewsListModel::fromDic(QJsonObject { { "title", title }, { "styleType", 1 } });
}

template<typename Cell>
std::unique_ptr<Cell> makeCell(const QJsonObject &style)
{
    // configureListUI runs once, before any data is loaded; a second call is ignored, as a test
    // below shows.
    auto cell = std::make_unique<Cell>();
    cell->configureListUI(style);
    return cell;
}

// Lays the cell out at its fitted height; returns that height (the row is 1 point more).
double layOut(ListCellFrame &cell)
{
    const double height = cell.compressedHeight(kScreen);
    cell.setFrame(QRectF(0, 0, kScreen, height));
    cell.layoutIfNeeded();
    // The content view is laid out after the cell, so its subviews' frames are final when the
    // tests read them.
    cell.contentView()->layoutIfNeeded();
    return height;
}

const QString kTitle = QStringLiteral("今日要闻：城市更新");

} // namespace

class ListCells : public ListTest {};

TEST_F(ListCells, FrameTitleWidthIsScreenLessMarginsAndPaddings)
{
    auto cell = makeCell<ListUI7BasedCell1>(baseStyle(10, 12));
    // 320 less two margins of 10 and two paddings of 12 gives 320 - 20 - 24 = 276. The extension
    // view gets the same maximum.
    EXPECT_DOUBLE_EQ(cell->titleMaxWidth(), 276);
    EXPECT_DOUBLE_EQ(cell->viewExtension()->maxWidth(), 276);
    const NewsListModel model = item(kTitle);
    cell->loadListUIData(&model);
    const double height = layOut(*cell);
    EXPECT_NEAR(cell->lblTitle()->frame().width(), 276, 0.01);
    EXPECT_NEAR(cell->viewContentBackground()->frame().left(), 10, 0.01);
    const double title = cell->lblTitle()->frame().height();
    // The terms are padding 10, the title, 4, then 0 where a later test puts the extension view's
    // height, padding 10 and the 1-point divider.
    EXPECT_NEAR(height, 10 + title + 4 + 0 + 10 + 1, 0.01);
}

TEST_F(ListCells, Style7SmallPictureLeavesTheTitle212AndHoldsThePicture)
{
    auto cell = makeCell<ListUI7BasedCell3>(baseStyle(0, 10));
    // The content is 320 - 20 = 300 wide; the 80-point picture and an 8-point gap leave 300 - 80 -
    // 8 = 212.
    EXPECT_DOUBLE_EQ(cell->titleMaxWidth(), 212);
    EXPECT_EQ(cell->indexPicSize(), QSizeF(80, 60));
    const NewsListModel model = item(QStringLiteral("短标题"));
    cell->loadListUIData(&model);
    const double height = layOut(*cell);
    EXPECT_NEAR(cell->lblTitle()->frame().width(), 212, 0.01);
    // A short title is lower than the 60-point picture, so the picture sets the height: 10 + 60 +
    // 10 + 1 = 81.
    EXPECT_NEAR(height, 60 + 10 + 10 + 1, 0.01);
    // The picture sits at the padding corner, (10, 10).
    EXPECT_EQ(cell->imgvIndexPic()->frame(), QRectF(10, 10, 80, 60));
}

TEST_F(ListCells, Style7ThreePicturesAre94x59)
{
    auto cell = makeCell<ListUI7BasedCell5>(baseStyle(0, 10));
    // Three pictures share the 300 points with two 8-point gaps: (300 - 16) / 3 = 94.67.
    EXPECT_NEAR(cell->indexPicSize().width(), 94.67, 0.01);
    EXPECT_NEAR(cell->indexPicSize().height(), 59.64, 0.01);
    const NewsListModel model = item(kTitle);
    cell->loadListUIData(&model);
    const double height = layOut(*cell);
    EXPECT_NEAR(cell->imgvLeading()->frame().width(), 94.67, 0.01);
    EXPECT_NEAR(cell->imgvTrailing()->frame().height(), 59.64, 0.01);
    // The last picture ends at 320 less the right padding of 10.
    EXPECT_NEAR(cell->imgvTrailing()->frame().right(), 310, 0.01);
    const double title = cell->lblTitle()->frame().height();
    // The pictures sit 8 below the text. The rounded picture height is why the tolerance is 0.02
    // here.
    EXPECT_NEAR(height, 10 + title + 4 + 0 + 8 + 59.64 + 10 + 1, 0.02);
}

TEST_F(ListCells, Style7ThreePicturesFillByIndexOnly)
{
    auto cell = makeCell<ListUI7BasedCell5>(baseStyle(0, 10));
    const Image red = Image::fromColor(Qt::red, QSizeF(4, 4));
    // Index 1 fills only the middle picture; index 3 matches none of the three and fills nothing.
    cell->fillImage(red, false, 1);
    cell->fillImage(red, false, 3);
    EXPECT_TRUE(cell->imgvLeading()->image().isNull());
    EXPECT_FALSE(cell->imgvCenter()->image().isNull());
    EXPECT_TRUE(cell->imgvTrailing()->image().isNull());
    const NewsListModel model = item(kTitle);
    cell->loadListUIData(&model);
    // Loading an item clears a picture that was filled before it.
    EXPECT_TRUE(cell->imgvCenter()->image().isNull());
}

TEST_F(ListCells, Style7BigPictureIs300x150AndWithoutTitleFollowsByFour)
{
    auto cell = makeCell<ListUI7BasedCell6>(baseStyle(0, 10));
    // The big picture takes the full 300-point content width.
    EXPECT_EQ(cell->indexPicSize(), QSizeF(300, 150));
    const NewsListModel model = item(kTitle);
    cell->loadListUIData(&model);
    layOut(*cell);
    EXPECT_NEAR(cell->imgvIndexPic()->frame().width(), 300, 0.01);
    EXPECT_NEAR(cell->imgvIndexPic()->frame().height(), 150, 0.01);

    // A title size of 0 takes the title out of the view tree. The height then runs padding,
    // picture, 4, 0, padding and divider.
    auto untitled = makeCell<ListUI7BasedCell6>(baseStyle(0, 10, 0));
    untitled->loadListUIData(&model);
    const double height = layOut(*untitled);
    EXPECT_EQ(untitled->lblTitle()->superview(), nullptr);
    EXPECT_NEAR(height, 10 + 150 + 4 + 0 + 10 + 1, 0.01);
}

TEST_F(ListCells, Style2PictureIs300x150AndTheTitleBarOnlyOverThePicture)
{
    QJsonObject style = baseStyle(0, 10);
    // A whScale of 0.5 makes the picture 300 × 0.5 = 150 high.
    style["indexPic"] = QJsonObject { { "whScale", 0.5 } };
    auto under = makeCell<ListUI2BasedCell>(style);
    EXPECT_EQ(under->indexPicSize(), QSizeF(300, 150));
    const NewsListModel model = item(kTitle);
    under->loadListUIData(&model);
    const double underHeight = layOut(*under);
    EXPECT_NEAR(under->imgvIndexPic()->frame().width(), 300, 0.01);
    // With no style set, the title sits 8 below the picture and the title background stays hidden.
    EXPECT_NEAR(under->lblTitle()->frame().top() - under->imgvIndexPic()->frame().bottom(), 8, 0.01);
    EXPECT_TRUE(under->imgvTitleBg()->isHidden());
    const double title = under->lblTitle()->frame().height();
    EXPECT_NEAR(underHeight, 10 + 150 + 8 + title + 4 + 0 + 10 + 1, 0.01);

    // Style 2 moves the title into the picture, 4 above its bottom edge. The title then adds
    // nothing to the row's height.
    style["style"] = 2;
    auto over = makeCell<ListUI2BasedCell>(style);
    over->loadListUIData(&model);
    const double overHeight = layOut(*over);
    EXPECT_FALSE(over->imgvTitleBg()->isHidden());
    EXPECT_EQ(over->lblTitle()->superview(), over->imgvIndexPic());
    EXPECT_NEAR(over->imgvIndexPic()->height() - over->lblTitle()->frame().bottom(), 4, 0.01);
    EXPECT_NEAR(overHeight, 10 + 150 + 4 + 0 + 10 + 1, 0.01);
}

TEST_F(ListCells, Style1HeightIsTheTallerOfPictureAndTextColumn)
{
    QJsonObject style = baseStyle(0, 10);
    style["indexPic"] = QJsonObject { { "width", 100 }, { "height", 70 }, { "isVisiable", true } };
    auto cell = makeCell<ListUI1BasedCell>(style);
    // 320 less two 10-point paddings, the 100-point picture and the 8-point gap gives 192.
    EXPECT_DOUBLE_EQ(cell->titleMaxWidth(), 320 - 20 - 100 - 8);
    const NewsListModel shortItem = item(QStringLiteral("短"));
    cell->loadListUIData(&shortItem);
    // The short title is lower than the 70-point picture: 10 + 70 + 10 + 1 = 91.
    EXPECT_NEAR(layOut(*cell), 10 + 70 + 10 + 1, 0.01);
    EXPECT_EQ(cell->imgvIndexPic()->frame(), QRectF(10, 10, 100, 70));
    EXPECT_NEAR(cell->lblTitle()->frame().left(), 10 + 100 + 8, 0.01);

    // A two-line title with two extension rows outgrows the picture.
    QJsonObject tall = style;
    // The 20-point margins above and below the single extension row help push the text column past
    // the picture's 70.
    QJsonObject rowDictionary { { "marginTop", 20 }, { "marginBottom", 20 }, { "lineNum", 1 },
                                { "left", QJsonArray { QJsonObject { { "key", "a" }, { "textSize", 12 } } } } };
    tall["extendLayout"] = QJsonObject { { "showType", 2 }, { "up", QJsonArray { rowDictionary } } };
    auto big = makeCell<ListUI1BasedCell>(tall);
    NewsListModel longItem = item(QStringLiteral("市政府召开常务会议，研究部署城市更新、老旧小区改造和冬季供暖保障等多项重点工作"));
    longItem.extenDic = QJsonObject { { "a", "作者" } };
    big->loadListUIData(&longItem);
    const double height = layOut(*big);
    // The text column is the title, the 4-point gap and the extension view; the row takes it
    // instead of the picture once it is taller.
    const double text = big->lblTitle()->frame().height() + 4 + big->viewExtension()->frame().height();
    EXPECT_GT(text, 70);
    EXPECT_NEAR(height, 10 + text + 10 + 1, 0.01);
}

TEST_F(ListCells, Style1ExtensionLeftTextsGiveWayToThePriceOnANarrowRow)
{
    // The author and the time on the left, a price on the right, as the list style one shows them.
    QJsonObject style = baseStyle(0, 10);
    style["indexPic"] = QJsonObject { { "width", 100 }, { "height", 70 }, { "isVisiable", true } };
    const QJsonObject grey { { "color", "888888" } };
    const QJsonObject rowDictionary {
        { "marginTop", 4 },
        { "lineNum", 1 },
        { "left", QJsonArray { QJsonObject { { "type", 1 }, { "key", "author" }, { "textSize", 11 }, { "textColor", grey } },
                               QJsonObject { { "type", 3 }, { "key", "time" }, { "dateFormat", "MM-dd HH:mm" },
                                             { "marginLeft", 8 }, { "textSize", 11 }, { "textColor", grey } } } },
        { "right", QJsonArray { QJsonObject { { "type", 2 }, { "key", "price" }, { "textSize", 13 },
                                              { "textColor", QJsonObject { { "color", "e33b3b" } } } } } },
    };
    style["extendLayout"] = QJsonObject { { "showType", 2 }, { "up", QJsonArray { rowDictionary } } };
    // A badge in the panel's top right corner narrows the text column (to 153.6 on 320 points).
    style["corners"] = QJsonObject {
        { "showType", 2 },
        { "corner1", QJsonObject { { "superscript_id", 1 }, { "onFather", 2 }, { "position", 2 }, { "fatherScale", 0.12 },
                                   { "hwScale", 0.5 }, { "marginTop", 2 }, { "marginRight", 2 }, { "text", "独家" },
                                   { "textSize", 10 }, { "textColor", QJsonObject { { "color", "ffffff" } } },
                                   { "icon", "bv_corner_red.png" } } },
    };
    struct Case {
        double width;
        bool truncated;
    };
    // At 320 points the row is too narrow for both sides and the time text is cut; at 600
    // everything fits at its natural width.
    for (const Case &c : { Case { kScreen, true }, Case { 600, false } }) {
        SCOPED_TRACE(c.width);
        // Each width gets its own cell, so nothing laid out in the narrow case carries over.
        auto cell = makeCell<ListUI1BasedCell>(style);
        const NewsListModel model = NewsListModel::fromDic(QJsonObject {
            { "title", kTitle },
            { "superscript_ids", "1" },
            { "extendValues", QJsonObject { { "author", "新华社" }, { "time", 1420070400000.0 }, { "price", "99,199,5" } } } });
        cell->loadListUIData(&model);
        // The height is asked at the case's width rather than through layOut, which only uses
        // kScreen.
        cell->setFrame(QRectF(0, 0, c.width, cell->compressedHeight(c.width)));
        cell->layoutIfNeeded();
        cell->contentView()->layoutIfNeeded();
        BVExtensionRow *extensionRow = cell->viewExtension()->upRows()[0];
        ASSERT_EQ(extensionRow->leftCells().size(), 2);
        ASSERT_EQ(extensionRow->rightCells().size(), 1);
        // Rects are converted into the cell's coordinates so the cells from both sides of the row
        // can be compared.
        const auto inCell = [&cell](View *view) { return view->convertRectTo(view->bounds(), cell.get()); };
        const QRectF author = inCell(extensionRow->leftCells()[0]);
        const QRectF time = inCell(extensionRow->leftCells()[1]);
        const QRectF price = inCell(extensionRow->rightCells()[0]);
        EXPECT_GT(price.width(), 0);
        // The time ends no later than the price starts and sits 8 after the author, as its
        // marginLeft gives.
        EXPECT_LE(time.right(), price.left() + 0.01);
        EXPECT_NEAR(time.left() - author.right(), 8, 0.01);
        // The price sits flush with the extension view's right edge.
        EXPECT_NEAR(price.right(), inCell(cell->viewExtension()).right(), 0.01);
        // Only a row too narrow for both sides shortens a left text; the author keeps its width.
        Label *timeText = extensionRow->leftCells()[1]->lblText();
        EXPECT_EQ(timeText->isTruncated(), c.truncated);
        EXPECT_FALSE(extensionRow->leftCells()[0]->lblText()->isTruncated());
        EXPECT_NEAR(author.width(), extensionRow->leftCells()[0]->lblText()->intrinsicContentSize().width(), 0.01);
        if (!c.truncated)
            EXPECT_NEAR(time.width(), timeText->intrinsicContentSize().width(), 0.01);
    }
}

TEST_F(ListCells, Style1HiddenPictureKeepsItsMinimumHeight)
{
    QJsonObject style = baseStyle(0, 10);
    style["indexPic"] = QJsonObject { { "width", 100 }, { "height", 80 }, { "isVisiable", false } };
    auto cell = makeCell<ListUI1BasedCell>(style);
    // A hidden picture still reports its configured 100 × 80 size.
    EXPECT_EQ(cell->indexPicSize(), QSizeF(100, 80));
    const NewsListModel model = item(QStringLiteral("短"));
    cell->loadListUIData(&model);
    // The hidden picture still holds the row at 10 + 80 + 10 + 1 = 91, yet the title starts at the
    // padding, 10.
    EXPECT_NEAR(layOut(*cell), 10 + 80 + 10 + 1, 0.01);
    EXPECT_NEAR(cell->lblTitle()->frame().left(), 10, 0.01);
    EXPECT_TRUE(cell->imgvIndexPic()->isHidden());
    // Filling a hidden picture leaves it empty.
    cell->fillImage(Image::fromColor(Qt::red), false);
    EXPECT_TRUE(cell->imgvIndexPic()->image().isNull());
}

TEST_F(ListCells, ASecondStyleIsIgnoredAndColoursWithoutAlphaAreTransparent)
{
    QJsonObject style = baseStyle(0, 10);
    style["title"] = QJsonObject { { "textSize", 16 }, { "textColor", QJsonObject { { "color", "ff0000" } } } };
    style["divider"] = QJsonObject { { "height", 1 }, { "bg", QJsonObject { { "color", "00ff00" } } } };
    auto cell = makeCell<ListUI7BasedCell1>(style);
    // This second configuration would give 320 - 60 - 60 = 200. The 300 comes from the first
    // style's 0 margins and 10-point paddings.
    cell->configureListUI(baseStyle(30, 30, 30));
    EXPECT_DOUBLE_EQ(cell->titleMaxWidth(), 300);
    // Both colours in the first style have no "alpha", so they come out fully transparent.
    EXPECT_EQ(cell->lblTitle()->textColor().alpha(), 0);
    EXPECT_EQ(cell->viewSeparator()->backgroundColor().alpha(), 0);
}

TEST_F(ListCells, TouchedLookAndBackAndDividerKeepsItsColour)
{
    QJsonObject style = baseStyle(0, 10);
    style["itemPreBg"] = QJsonObject { { "color", "0000ff" }, { "alpha", 1 } };
    auto cell = makeCell<ListUI7BasedCell1>(style);
    cell->setSelected(false, false);
    // Unselecting shows the itemNorBg white.
    EXPECT_EQ(cell->viewContentBackground()->backgroundColor(), QColor(Qt::white));
    cell->setHighlighted(true, false);
    // Highlighting switches the background to the itemPreBg blue.
    EXPECT_EQ(cell->viewContentBackground()->backgroundColor(), QColor(Qt::blue));
    cell->viewSeparator()->setBackgroundColor(Qt::black);
    // The divider keeps the e0e0e0 from the style, even after its colour is set directly.
    EXPECT_EQ(cell->viewSeparator()->backgroundColor(), QColor(0xe0, 0xe0, 0xe0));
    cell->setHighlighted(false, false);
    EXPECT_EQ(cell->viewContentBackground()->backgroundColor(), QColor(Qt::white));
}

TEST_F(ListCells, AnimatedPictureFadesInOverHalfASecond)
{
    auto cell = makeCell<ListUI7BasedCell3>(baseStyle(0, 10));
    ImageView *picture = cell->imgvIndexPic();
    // An animated fill starts a fade on the picture; 0.6 seconds of scheduler time run past it and
    // leave full alpha.
    cell->fillImage(Image::fromColor(Qt::red, QSizeF(8, 8)), true);
    EXPECT_TRUE(AnimationEngine::instance().isAnimating(picture));
    platform::Scheduler::instance().advance(0.6);
    EXPECT_FALSE(AnimationEngine::instance().isAnimating(picture));
    EXPECT_DOUBLE_EQ(picture->alpha(), 1);
    // A plain fill starts no animation and shows the image at once.
    cell->fillImage(Image::fromColor(Qt::blue, QSizeF(8, 8)), false);
    EXPECT_FALSE(AnimationEngine::instance().isAnimating(picture));
    EXPECT_FALSE(picture->image().isNull());
}

// The sample news list's "要闻" component puts the item's tag in a badge at the panel's top
// right, over where a one-picture row's title runs. A title that would run under the shown
// badge wraps before it (the title keeps the badge's reach and the standard space from the
// panel's edge); without the badge it keeps its whole width.
TEST_F(ListCells, ATitleWrapsBeforeABadgeInThePanelsTopCorner)
{
    // The component comes from the sample package's module 1 style file. If several components are
    // named ListUI7, the last one wins.
    QFile file(QStringLiteral(BV_PACKAGE_DIR "/ConfigureFiles/module_1_style.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject component;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).object().value("components").toArray()) {
        if (entry.toObject().value("itemName").toString() == QLatin1String("ListUI7"))
            component = entry.toObject();
    }
    ASSERT_FALSE(component.isEmpty());
    auto cell = makeCell<ListUI7BasedCell3>(component);
    BVSupperScriptView *badge = nullptr;
    // The badge with id "32" must exist and be placed on the content background for the checks
    // below to mean anything.
    for (BVSupperScriptView *view : cell->ssManager().supperScripts()) {
        if (view->ssId() == QLatin1String("32"))
            badge = view;
    }
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(badge->superview(), cell->viewContentBackground());

    struct Case {
        const char *ids;
        bool badgeShown;
    };
    // Shown, hidden, then shown again on the same cell: the clearance has to be dropped and then
    // come back when the cell is reused.
    for (const Case &c : { Case { "32", true }, Case { "", false }, Case { "32", true } }) {
        SCOPED_TRACE(c.ids);
        const NewsListModel model = NewsListModel::fromDic(QJsonObject {
            { "title", QStringLiteral("全省重点项目集中开工 总投资超两千亿元") }, { "styleType", 3 },
            { "superscript_ids", c.ids }, { "tag", QStringLiteral("要闻") } });
        cell->loadListUIData(&model);
        const double height = layOut(*cell);
        const QRectF title = cell->lblTitle()->frame();
        if (c.badgeShown) {
            ASSERT_GT(badge->frame().width(), 0);
            EXPECT_TRUE(badge->frame().bottom() > title.top());
            // The title ends at least 8 before the badge's left edge.
            EXPECT_LE(title.right() + 8, badge->frame().left() + 0.01);
            EXPECT_GT(cell->titleBadgeClearance(), 0);
        } else {
            EXPECT_NEAR(badge->frame().width(), 0, 0.01);
            EXPECT_NEAR(title.width(), cell->titleMaxWidth(), 0.01);
            EXPECT_EQ(cell->titleBadgeClearance(), 0);
        }
        // The narrower title still shows whole in its two lines, and the row grows with it.
        EXPECT_NEAR(title.width() + cell->titleBadgeClearance(), cell->titleMaxWidth(), 0.01);
        EXPECT_NEAR(title.height(), cell->lblTitle()->sizeThatFits(QSizeF(title.width(), 0)).height(), 0.01);
        EXPECT_GE(height, title.bottom());
    }
}
