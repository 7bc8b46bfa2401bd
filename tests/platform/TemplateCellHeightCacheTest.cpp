/*
 * Tests TemplateCellHeightCache, which builds one template cell per reuse identifier from a
 * registered factory, lets a callback set it up for a row, fits its height at a given width and
 * caches the result by index path. TitleCell holds a wrapping label pinned to its content view.
 * The tests compare fitted heights with a separately measured label plus the cell's insets. They
 * also check invalidation by row, by section and in full, unknown identifiers, and that a cell
 * laid out at the fitted height shows its whole title.
 */
#include "platform/controls/Label.h"
#include "platform/layout/ConstraintMaker.h"
#include "platform/layout/TemplateCellHeightCache.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class TitleCell : public TableViewCell {
public:
    explicit TitleCell(const QString &identifier) : TableViewCell(TableViewCellStyle::Default, identifier)
    {
        title = new Label();
        title->setFont(Font::systemFont(16));
        title->setNumberOfLines(0);
        title->setLineBreakMode(LineBreakMode::WordWrapping);
        contentView()->addSubview(title);
        makeConstraints(title, [this](ConstraintMaker &make) {
            // Insets of 10 at the top, 15 on each side and 12 at the bottom. The last test
            // confirms this with x = 15, width 290 at 320, and y = 10.
            make.edges().equalTo(contentView()).insets(EdgeInsets(10, 15, 12, 15));
        });
    }
    Label *title;
};

// Index 1 is expected to fit taller than index 0 at 290 points.
const QString kTexts[] = {
    QStringLiteral("短标题"),
    QStringLiteral("一个比较长的标题，在三百二十点宽的屏幕上会折成两行或者更多行来显示完整的内容"),
    QStringLiteral("第三行"),
};

} // namespace

TEST(TemplateCellHeightCache, FitsTheTemplateConfiguredForTheRowAndCachesByIndexPath)
{
    TemplateCellHeightCache cache;
    int made = 0;
    cache.registerFactory(QStringLiteral("title"), [&made]() -> View * {
        ++made;
        return new TitleCell(QStringLiteral("title"));
    });
    int configured = 0;
    auto configureRow = [&](int row) {
        // Captures row by value so each callback keeps its own row, and counts every time the
        // template is set up.
        return [&, row](View *cell) {
            ++configured;
            static_cast<TitleCell *>(cell)->title->setText(kTexts[row]);
        };
    };
    auto expected = [](int row) {
        Label measure;
        measure.setFont(Font::systemFont(16));
        measure.setNumberOfLines(0);
        measure.setLineBreakMode(LineBreakMode::WordWrapping);
        measure.setText(kTexts[row]);
        // Top inset 10, the text's height at 320 - 30 = 290, bottom inset 12, plus 1 more point.
        // The second test sets that extra point to 0, and the third subtracts it.
        return 10 + measure.textSize(320 - 30).height() + 12 + 1;
    };

    EXPECT_NEAR(cache.heightForRow(QStringLiteral("title"), IndexPath(0, 0), 320, configureRow(0)), expected(0), 0.01);
    const double tall = cache.heightForRow(QStringLiteral("title"), IndexPath(0, 1), 320, configureRow(1));
    EXPECT_NEAR(tall, expected(1), 0.01);
    EXPECT_GT(tall, expected(0));
    // Both rows share the single "title" template.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(configured, 2);

    // Cached: the template is not configured again.
    EXPECT_NEAR(cache.heightForRow(QStringLiteral("title"), IndexPath(0, 1), 320, configureRow(1)), tall, 0.01);
    EXPECT_EQ(configured, 2);
    EXPECT_TRUE(cache.hasCachedHeight(IndexPath(0, 0)));

    // Invalidating a row, or reloading, fits again.
    cache.invalidateIndexPath(IndexPath(0, 1));
    // After invalidating row 1, it is fitted again; configuring it with text 2 shows the new
    // height comes from a fresh fit.
    EXPECT_NEAR(cache.heightForRow(QStringLiteral("title"), IndexPath(0, 1), 320, configureRow(2)), expected(2), 0.01);
    EXPECT_EQ(configured, 3);
    cache.invalidateAll();
    EXPECT_FALSE(cache.hasCachedHeight(IndexPath(0, 0)));
    // invalidateAll clears the stored heights but keeps the template: row 0 set up with text 1
    // gives the earlier tall height without a second factory call.
    EXPECT_NEAR(cache.heightForRow(QStringLiteral("title"), IndexPath(0, 0), 320, configureRow(1)), tall, 0.01);
    EXPECT_EQ(made, 1);
}

TEST(TemplateCellHeightCache, OneTemplatePerReuseIdentifierAndSectionsInvalidateApart)
{
    TemplateCellHeightCache cache;
    cache.setExtraHeight(0);
    cache.registerFactory(QStringLiteral("a"), [] { return new TitleCell(QStringLiteral("a")); });
    cache.registerFactory(QStringLiteral("b"), [] { return new TitleCell(QStringLiteral("b")); });
    View *a = cache.templateCell(QStringLiteral("a"));
    View *b = cache.templateCell(QStringLiteral("b"));
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.templateCell(QStringLiteral("a")), a);
    EXPECT_EQ(cache.templateCell(QStringLiteral("missing")), nullptr);
    // An unknown identifier has no template and fits to 0, even with no configure callback.
    EXPECT_EQ(cache.heightForRow(QStringLiteral("missing"), IndexPath(9, 9), 320, nullptr), 0);

    // A null callback fits the template as it is, which still stores a height for the index path.
    cache.heightForRow(QStringLiteral("a"), IndexPath(0, 0), 320, nullptr);
    cache.heightForRow(QStringLiteral("b"), IndexPath(1, 0), 320, nullptr);
    // Only section 0's heights are dropped; section 1's entry remains.
    cache.invalidateSection(0);
    EXPECT_FALSE(cache.hasCachedHeight(IndexPath(0, 0)));
    EXPECT_TRUE(cache.hasCachedHeight(IndexPath(1, 0)));
}

TEST(TemplateCellHeightCache, ACellLaidOutAtTheFittedHeightShowsTheWholeTitle)
{
    TemplateCellHeightCache cache;
    cache.registerFactory(QStringLiteral("title"), [] { return new TitleCell(QStringLiteral("title")); });
    const double height = cache.heightForRow(QStringLiteral("title"), IndexPath(0, 0), 320,
                                             [](View *cell) { static_cast<TitleCell *>(cell)->title->setText(kTexts[1]); });
    TitleCell cell(QStringLiteral("title"));
    cell.title->setText(kTexts[1]);
    // Removing the extra point leaves exactly the height the constraints need.
    cell.setFrame(QRectF(0, 0, 320, height - 1));
    cell.layoutIfNeeded();
    EXPECT_NEAR(cell.title->frame().x(), 15, 0.01);
    EXPECT_NEAR(cell.title->width(), 290, 0.01);
    EXPECT_NEAR(cell.title->frame().y(), 10, 0.01);
    // The label gets the cell's height less the 10 + 12 insets, enough to hold every line.
    EXPECT_NEAR(cell.title->height(), height - 1 - 22, 0.01);
    EXPECT_FALSE(cell.title->isTruncated());
}
