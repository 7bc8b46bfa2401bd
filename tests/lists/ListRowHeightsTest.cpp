// Row heights of the list tables: measured on one template per cell kind, kept per item, cell
// kind and width.
#include "ListTestSupport.h"

#include "lists/ListRowHeights.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/NewsListModel.h"
#include "platform/tables/TableViewCell.h"

#include <memory>

namespace {

QJsonObject listStyle()
{
    // Three title lines let a long title give a taller row than a short one.
    return QJsonObject {
        { "itemMarginLeft", 10 },   { "itemMarginRight", 10 },   { "itemPaddingTop", 10 },
        { "itemPaddingBottom", 10 }, { "itemPaddingLeft", 8 },   { "itemPaddingRight", 8 },
        { "title", QJsonObject { { "textSize", 16 }, { "lineNum", 3 } } },
    };
}

NewsListModelPtr item(const QString &title)
{
    // Items are shared pointers. An equal item made again is measured again, as the last case
    // shows, so the cache tells items apart by object.
    return std::make_shared<NewsListModel>(NewsListModel::fromDic(QJsonObject { { "title", title }, { "styleType", 1 } }));
}

class ListRowHeightsTest : public ListTest {
protected:
    double height(const NewsListModelPtr &row, const QString &identifier, double width)
    {
        // The factory runs only when a template for the identifier is needed; it builds a
        // ListUI1Cell for that identifier, styled like the rows.
        return heights.height(row, identifier, width, [identifier] {
            auto *cell = new ListUI1Cell(identifier);
            cell->configureListUI(listStyle());
            return cell;
        });
    }

    ListRowHeights heights;
};

TEST_F(ListRowHeightsTest, MeasuresOncePerItemCellKindAndWidth)
{
    const NewsListModelPtr shortRow = item(QStringLiteral("短标题"));
    const NewsListModelPtr longRow = item(QString(60, QChar(u'长')));
    const double shortHeight = height(shortRow, QStringLiteral("CellIdentifier"), 320);
    const double longHeight = height(longRow, QStringLiteral("CellIdentifier"), 320);
    EXPECT_GT(longHeight, shortHeight);
    // Two different items of one kind at one width give two measures.
    EXPECT_EQ(heights.measureCount(), 2);

    struct Case {
        const char *what;
        NewsListModelPtr row;
        QString identifier;
        double width;
        // This is the running measure count, since the cases run in order and share the cache.
        int measuredAfter;
        double expected; // 0: any height
    };
    // Only a new width, a new kind or a new item object measures again; the first two cases come
    // from the cache with their earlier heights.
    const Case cases[] = {
        { "same item, kind and width", shortRow, QStringLiteral("CellIdentifier"), 320, 2, shortHeight },
        { "the other item again", longRow, QStringLiteral("CellIdentifier"), 320, 2, longHeight },
        { "another width", longRow, QStringLiteral("CellIdentifier"), 200, 3, 0 },
        { "another cell kind", shortRow, QStringLiteral("Other"), 320, 4, shortHeight },
        { "an equal item that is another object", item(QStringLiteral("短标题")), QStringLiteral("CellIdentifier"), 320,
          5, shortHeight },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double measured = height(c.row, c.identifier, c.width);
        EXPECT_EQ(heights.measureCount(), c.measuredAfter);
        if (c.expected > 0)
            EXPECT_DOUBLE_EQ(measured, c.expected);
        else
            EXPECT_GT(measured, 0);
    }
    // One template per cell kind, kept.
    EXPECT_EQ(heights.offscreenCells().size(), 2u);
}

} // namespace
