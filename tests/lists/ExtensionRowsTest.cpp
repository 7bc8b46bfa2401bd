// Extension rows and cells built from small layout dictionaries and measured by the solver.
#include "ListTestSupport.h"

#include "lists/BVExtensionCell.h"
#include "lists/BVExtensionPriceView.h"
#include "lists/BVExtensionRow.h"
#include "lists/BVExtensionView.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/layout/LayoutPriority.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QTimeZone>

using namespace ui;

namespace {

// Width of the host view and the maximum width given to the extension view. Frame checks below
// compare against it.
constexpr double kWidth = 300;

// An extension view pinned to a host view of the given width.
class Host {
public:
    // The view is configured while it is already a subview, given the maximum width, and then
    // pinned to all four edges of host. So the host's fitted size is the extension view's size.
    explicit Host(const QJsonObject &layout)
    {
        view = new BVExtensionView();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        host.addSubview(view);
        view->configureUI(layout);
        view->setMaxWidth(kWidth);
        view->configureConstraintsAtOnce();
        makeConstraints(view, [this](ConstraintMaker &make) { make.edges().equalTo(&host); });
    }

    double fittedHeight()
    {
        // Width is required at 300 and height is at the fitting level, so the result is the
        // smallest height the row constraints allow.
        return host.systemLayoutSizeFittingSize(QSizeF(kWidth, 0), LayoutPriority::Required,
                                                LayoutPriority::FittingSizeLevel)
            .height();
    }

    void layOut(double height)
    {
        // Gives the host a real frame and runs layout, so row and cell frames can be read.
        host.setFrame(QRectF(0, 0, kWidth, height));
        host.layoutIfNeeded();
    }

    View host { QRectF(0, 0, kWidth, 100) };
    BVExtensionView *view;
};

// A one-key text cell (type 1) at size 12. Only its horizontal margins vary.
QJsonObject textCell(const QString &key, double marginLeft = 0, double marginRight = 0)
{
    return QJsonObject { { "type", 1 },        { "key", key },
                         { "textSize", 12 },   { "textColor", QJsonObject { { "color", "333333" } } },
                         { "marginLeft", marginLeft }, { "marginRight", marginRight } };
}

// A row dictionary with vertical margins, left and right cell lists, and lineNum, which defaults
// to 1.
QJsonObject row(double top, double bottom, const QJsonArray &left, const QJsonArray &right = {}, int lineNum = 1)
{
    return QJsonObject { { "marginTop", top }, { "marginBottom", bottom }, { "lineNum", lineNum },
                         { "left", left },     { "right", right } };
}

} // namespace

class ExtensionRows : public ListTest {};

TEST_F(ExtensionRows, ShowType2ShowsOnlyTheTopRowsAndIsAsTallAsThem)
{
    // showType 2 builds only the up rows. The height is the row's marginTop 3, plus the label's
    // line height, plus marginBottom 5.
    const QJsonObject layout { { "showType", 2 },
                               { "up", QJsonArray { row(3, 5, { textCell("a") }) } },
                               { "down", QJsonArray { row(1, 1, { textCell("b") }) } } };
    Host host(layout);
    ASSERT_EQ(host.view->upRows().size(), 1);
    EXPECT_TRUE(host.view->downRows().isEmpty());
    host.view->loadData(QJsonObject { { "a", "作者" } });
    const double lineHeight = host.view->upRows()[0]->leftCells()[0]->lblText()->intrinsicContentSize().height();
    EXPECT_NEAR(host.fittedHeight(), 3 + lineHeight + 5, 0.01);
    EXPECT_EQ(host.view->upRows()[0]->tag(), BVExtensionView::kUpRowTag);
}

TEST_F(ExtensionRows, SplitLayoutStacksBottomRowsUpwardsWithTheirGaps)
{
    // In the split layout, down rows stack upwards from the bottom. Row 0 ends at 200 − 2 = 198.
    // Each gap is the lower row's marginTop plus the upper row's marginBottom: 1 + 4, then 3 + 6.
    const QJsonObject layout { { "showType", 1 },
                               { "down", QJsonArray { row(1, 2, { textCell("a") }), row(3, 4, { textCell("a") }),
                                                      row(5, 6, { textCell("a") }) } } };
    Host host(layout);
    host.view->loadData(QJsonObject { { "a", "x" } });
    host.layOut(200);
    const auto rows = host.view->downRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NEAR(rows[0]->frame().bottom(), 198, 0.01);
    EXPECT_NEAR(rows[0]->frame().top() - rows[1]->frame().bottom(), 4 + 1, 0.01);
    EXPECT_NEAR(rows[1]->frame().top() - rows[2]->frame().bottom(), 6 + 3, 0.01);
    // Down rows are tagged kDownRowTag plus their index.
    EXPECT_EQ(rows[2]->tag(), BVExtensionView::kDownRowTag + 2);
}

TEST_F(ExtensionRows, OneColumnPutsBottomRowZeroLowest)
{
    // With no showType the down rows still run in reverse order. Row 1 sits at the top at its
    // marginTop 3, and row 0 is lowest, with its marginBottom 2 left below it.
    const QJsonObject layout { { "down", QJsonArray { row(1, 2, { textCell("a") }), row(3, 4, { textCell("a") }) } } };
    Host host(layout);
    host.view->loadData(QJsonObject { { "a", "x" } });
    const double height = host.fittedHeight();
    host.layOut(height);
    const auto rows = host.view->downRows();
    EXPECT_NEAR(rows[1]->frame().top(), 3, 0.01);
    EXPECT_NEAR(rows[0]->frame().top() - rows[1]->frame().bottom(), 4 + 1, 0.01);
    EXPECT_NEAR(height - rows[0]->frame().bottom(), 2, 0.01);
}

TEST_F(ExtensionRows, NoRowsGiveHeightZero)
{
    // Both an empty layout and an empty up list fit to height 0.
    Host empty(QJsonObject {});
    EXPECT_NEAR(empty.fittedHeight(), 0, 0.01);
    Host none(QJsonObject { { "showType", 0 }, { "up", QJsonArray {} } });
    EXPECT_NEAR(none.fittedHeight(), 0, 0.01);
}

TEST_F(ExtensionRows, WrappingRowSpansItsFirstLeftCellAndMovesTheRestRight)
{
    struct Case {
        QJsonValue lineNum;
        int expectedLines;
    };
    // In all three cases (lineNum missing, −3 or 2) the row wraps. The first left cell stays alone
    // and spans the full 300. The other left cell moves to the front of the right group. Missing
    // or negative values give 0 lines, and 2 gives 2.
    for (const Case &c : { Case { QJsonValue(), 0 }, Case { -3, 0 }, Case { 2, 2 } }) {
        QJsonObject rowDictionary = row(0, 0, { textCell("one"), textCell("two") }, { textCell("three") });
        if (c.lineNum.isUndefined())
            rowDictionary.remove("lineNum");
        else
            rowDictionary["lineNum"] = c.lineNum;
        Host host(QJsonObject { { "up", QJsonArray { rowDictionary } } });
        BVExtensionRow *extensionRow = host.view->upRows()[0];
        EXPECT_EQ(extensionRow->numberOfLines(), c.expectedLines);
        ASSERT_EQ(extensionRow->leftCells().size(), 1);
        ASSERT_EQ(extensionRow->rightCells().size(), 2);
        EXPECT_EQ(extensionRow->rightCells()[0]->dictConfigure()->value("key").toString(), "two");
        EXPECT_EQ(extensionRow->rightCells()[1]->dictConfigure()->value("key").toString(), "three");
        EXPECT_EQ(extensionRow->leftCells()[0]->lblText()->numberOfLines(), c.expectedLines);
        host.view->loadData(QJsonObject { { "one", "标题" }, { "two", "2" }, { "three", "3" } });
        host.layOut(host.fittedHeight());
        EXPECT_NEAR(extensionRow->leftCells()[0]->frame().width(), kWidth, 0.01);
    }
}

TEST_F(ExtensionRows, SingleLineRightGroupKeepsTheFacingMarginsApart)
{
    // The right group is laid from the right edge. Cell b ends at 300, and the gap to c is c's
    // marginRight 7 plus b's marginLeft 3.
    Host host(QJsonObject {
        { "up", QJsonArray { row(0, 0, { textCell("a") }, { textCell("b", 3, 0), textCell("c", 0, 7) }) } } });
    host.view->loadData(QJsonObject { { "a", "左" }, { "b", "右一" }, { "c", "右二" } });
    host.layOut(host.fittedHeight());
    const auto right = host.view->upRows()[0]->rightCells();
    EXPECT_NEAR(right[0]->frame().left() - right[1]->frame().right(), 7 + 3, 0.01);
    EXPECT_NEAR(right[0]->frame().right(), kWidth, 0.01);
    // Right cells are tagged kRightCellTag plus their index.
    EXPECT_EQ(right[1]->tag(), BVExtensionRow::kRightCellTag + 1);
}

TEST_F(ExtensionRows, ASecondConfigurationChangesNothing)
{
    Host host(QJsonObject { { "up", QJsonArray { row(0, 0, { textCell("a") }) } } });
    // A second configureUI is ignored, so the two new rows are not added.
    host.view->configureUI(QJsonObject { { "up", QJsonArray { row(0, 0, {}), row(0, 0, {}) } } });
    EXPECT_EQ(host.view->upRows().size(), 1);
}

class ExtensionCells : public ListTest {};

TEST_F(ExtensionCells, PriceValuesSplitIntoCurrentFormerAndDiscount)
{
    struct Case {
        const char *value;
        QString current, former, discount;
        double gaps[4];
    };
    // The value is split on commas into current, former and discount. A discount already ending in
    // 折 is not given a second one. The four gaps are 2 up to the last part present; an empty
    // current still counts, as ",199" gives {2, 2, 0, 0}.
    const Case cases[] = {
        { "99,199,5", QStringLiteral("￥99"), QStringLiteral("￥199"), QStringLiteral(" 5折 "), { 2, 2, 2, 2 } },
        { "99", QStringLiteral("￥99"), QString(), QString(), { 2, 0, 0, 0 } },
        { ",199", QString(), QStringLiteral("￥199"), QString(), { 2, 2, 0, 0 } },
        { "88,100,8.8折", QStringLiteral("￥88"), QStringLiteral("￥100"), QStringLiteral(" 8.8折 "), { 2, 2, 2, 2 } },
    };
    // One cell is reused for every case, so each loadData must reset the labels and gaps left by
    // the case before.
    BVExtensionCell cell;
    cell.configureUI(QJsonObject { { "type", 2 }, { "key", "price" }, { "textSize", 14 } });
    ASSERT_NE(cell.viewPrice(), nullptr);
    for (const Case &c : cases) {
        cell.loadData(QJsonObject { { "price", c.value } });
        const auto labels = cell.viewPrice()->priceLabelArray();
        EXPECT_EQ(labels[0]->text(), c.current) << c.value;
        EXPECT_EQ(labels[1]->text(), c.former) << c.value;
        EXPECT_EQ(labels[2]->text(), c.discount) << c.value;
        // A former price is shown struck through.
        if (!c.former.isEmpty())
            EXPECT_TRUE(labels[1]->isStrikeThrough());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cell.viewPrice()->variableConstraints()[i]->constant(), c.gaps[i]) << c.value << " gap " << i;
    }
}

TEST_F(ExtensionCells, DateShowsTheMomentInTheDeviceTimeZone)
{
    const QTimeZone saved = platform::Scheduler::instance().timeZone();
    // The value is in milliseconds since the epoch, and the expected text is that moment shifted
    // by the 8-hour offset. EXPECT does not abort the test, so the saved zone is restored even
    // when the check fails.
    platform::Scheduler::instance().setTimeZone(QTimeZone(8 * 3600));
    BVExtensionCell cell;
    cell.configureUI(QJsonObject { { "type", 3 }, { "key", "time" }, { "textSize", 12 } });
    cell.loadData(QJsonObject { { "time", 1420070400000.0 } });
    EXPECT_EQ(cell.lblText()->text(), "2015-01-01 08:00:00");
    platform::Scheduler::instance().setTimeZone(saved);
}

TEST_F(ExtensionCells, FixedTextsWithoutValueAndEmptyTextAsOneSpace)
{
    BVExtensionCell date;
    // With no value, the fixed text and the indexContent are joined.
    date.configureUI(QJsonObject { { "type", 3 }, { "key", "time" }, { "text", "发布" }, { "indexContent", "于" } });
    date.loadData(QJsonObject {});
    EXPECT_EQ(date.lblText()->text(), "发布于");

    BVExtensionCell text;
    text.configureUI(QJsonObject { { "type", 1 }, { "key", "views" } });
    // A number is shown as its text. A missing key shows one space, while null data shows an empty
    // string.
    text.loadData(QJsonObject { { "views", 12 } });
    EXPECT_EQ(text.lblText()->text(), "12");
    text.loadData(QJsonObject {});
    EXPECT_EQ(text.lblText()->text(), " ");
    text.loadData(QJsonValue());
    EXPECT_EQ(text.lblText()->text(), "");
}

// The icon file does not exist, so the icon view gets no image.
TEST_F(ExtensionCells, MissingIconLeavesNoGap)
{
    BVExtensionCell cell;
    cell.configureUI(QJsonObject { { "type", 1 }, { "key", "a" }, { "icon", "no_such_icon.png" },
                                   { "iconHeight", 10 }, { "iconTextSpace", 5 } });
    cell.loadData(QJsonObject { { "a", "x" } });
    EXPECT_TRUE(cell.imgvIcon()->image().isNull());
}

namespace {
// Counts each clear and fill callback a cell makes during loadData.
class CountingDelegate : public BVExtensionCellDelegate {
public:
    void extensionCellDidClearConstraintsConstant(BVExtensionCell *) override { ++cleared; }
    void extensionCellDidFillConstraintsConstant(BVExtensionCell *) override { ++filled; }
    int cleared { 0 };
    int filled { 0 };
};
} // namespace

TEST_F(ExtensionCells, EmptyCellStillReportsClearAndFill)
{
    CountingDelegate delegate;
    BVExtensionCell cell;
    cell.configureUI(QJsonObject { { "type", 4 } });
    cell.setDelegate(&delegate);
    // Even a type 4 cell without a key clears on each load (twice). Only the object data reports a
    // fill; the null value does not.
    cell.loadData(QJsonObject { { "a", 1 } });
    cell.loadData(QJsonValue());
    EXPECT_EQ(delegate.cleared, 2);
    EXPECT_EQ(delegate.filled, 1);
}
