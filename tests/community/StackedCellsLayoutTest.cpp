// Feed post cells, the post detail's cells and the more-replies cell of the fixture posts, stacked
// with their pictures, lay out at once (the screen tour shows them on their screens).
#include "CellTestSupport.h"

#include "community/detail/DetailCommentTabelViewCell.h"
#include "community/detail/DetailViewTabelViewCell.h"
#include "community/feed/SeekHelpTableViewCell.h"
#include "community/detail/ZanHeadViewListCell.h"
#include "community/feed/modeTableViewCell.h"
#include "community/detail/replyTableViewCell.h"
#include "community/feed/sectionModel.h"
#include "shell/AppDelegate.h"

#include "platform/navigation/Window.h"

#include <memory>

namespace communitytest {
namespace {

// Fixture whose stack helper places the given cells one under another in a 375-wide window and
// checks that their layout settles once their pictures are in.
class StackedCellsLayout : public CellTest {
protected:
    // Stacks the cells top to bottom in a window as tall as they are, lets their pictures
    // arrive, and sees the layout settle.
    void stack(const QString &name, const QList<std::pair<ui::TableViewCell *, double>> &cells,
                const QColor &background = QColor(0xee, 0xee, 0xee))
    {
        // The window is exactly as tall as the rows together; for example, five feed rows plus the
        // two 44-high section rows give the height of the five feed rows plus 88.
        double height = 0;
        for (const auto &[cell, rowHeight] : cells)
            height += rowHeight;
        auto window = std::make_unique<ui::Window>(QSizeF(375, height));
        auto *root = new ui::View(QRectF(0, 0, 375, height));
        root->setBackgroundColor(background);
        double y = 0;
        // Each cell's frame starts where the previous one ended, so rows of 120 and 44 get frames
        // at y 0 and y 120, and none overlap.
        for (const auto &[cell, rowHeight] : cells) {
            cell->setFrame(QRectF(0, y, 375, rowHeight));
            root->addSubview(cell);
            y += rowHeight;
        }
        window->setRootView(root);
        // Pending work is drained and the clock is moved on so that the cells' pictures can arrive
        // before layout is checked.
        drain();
        advance(1);
        // The first pass takes in whatever the arrived pictures changed; the second must find
        // nothing left to do, so a zero pass count shows the layout came to rest instead of
        // changing itself again.
        window->layoutIfNeeded();
        window->layoutIfNeeded();
        // The name passed in is streamed into the failure message, so a failure shows which group
        // of cells did not settle.
        EXPECT_EQ(window->lastLayoutPassCount(), 0) << name.toStdString();
    }
};

// Five fixture feed posts followed by two section rows, stacked together.
TEST_F(StackedCellsLayout, FeedPosts)
{
    useWidth(375);
    launchApp();
    QList<std::pair<ui::TableViewCell *, double>> cells;
    for (const int id : { 603, 604, 606, 608, 620 }) {
        const helpData post = feedPost(id);
        auto *cell = new SeekHelpTableViewCell(ui::TableViewCellStyle::Subtitle, QStringLiteral("replyCell"));
        // The row in the index path is the number of cells added so far, so the five posts take
        // rows 0 to 4.
        cell->loadCellDataForCellWithModel(post, ui::IndexPath(0, int(cells.size())), 375,
                                           SignInFacts { true, QStringLiteral("1001"), true });
        // Each row gets the height the cell's own class computes for the same post, so the stack
        // checks that content fits the height it asks for.
        cells.append({ cell, SeekHelpTableViewCell::heightForCellWithModel(post) });
    }
    // The two section rows are built from dictionaries of id, name and count, and each is given a
    // fixed height of 44.
    for (const auto &[id, name, count] : { std::tuple { 1, "邻里互助", 12 }, std::tuple { 2, "二手闲置", 3 } }) {
        sectionModel section;
        section.modelWithDic(QJsonObject { { "id", id }, { "name", QString::fromUtf8(name) }, { "seekhelp_total", count } });
        auto *cell = new modeTableViewCell();
        cell->loadSectionData(section);
        cell->setBackgroundColor(Qt::white);
        cells.append({ cell, 44 });
    }
    stack(QStringLiteral("SeekHelpTableViewCell"), cells);
}

// The detail body, its likes row and up to five comment rows of post 603, each sized by its own
// class's height method.
TEST_F(StackedCellsLayout, PostDetail)
{
    useWidth(375);
    launchApp();
    const helpDetailData post = detailPost(603);
    QList<std::pair<ui::TableViewCell *, double>> cells;
    auto *body = new DetailViewTabelViewCell();
    body->loadDataForDetailViewCellWithModel(post);
    body->setBackgroundColor(Qt::white);
    cells.append({ body, DetailViewTabelViewCell::cellHeightForDetailCellWithModel(post) });
    auto *likes = new ZanHeadViewListCell();
    likes->loadZanHeadViewDataWithArray(post.mdlJointArray);
    likes->setBackgroundColor(QColor(0xf7, 0xf7, 0xf7));
    cells.append({ likes, ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(post.mdlJointArray) });
    // Comment rows go in section 2; only the first five comments are stacked, or fewer if the post
    // has fewer.
    for (int row = 0; row < std::min<int>(5, post.mdlCommentArray.size()); ++row) {
        auto *cell = new DetailCommentTabelViewCell();
        cell->loadDataForDetailCommentViewCellWithModel(post.mdlCommentArray.at(row), ui::IndexPath(2, row));
        cell->setBackgroundColor(QColor(0xf7, 0xf7, 0xf7));
        cells.append({ cell, DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(post.mdlCommentArray.at(row)) });
    }
    stack(QStringLiteral("HelpEachDetaileCells"), cells, Qt::white);

    // Only the first comment with more than three replies gets a more-replies cell, stacked on its
    // own; if no comment qualifies, this part checks nothing.
    for (const commentModel &comment : post.mdlCommentArray) {
        if (comment.mdlReplyDataArray.size() <= 3)
            continue;
        auto *cell = new replyTableViewCell();
        cell->loadReplyCellDataWithModel(comment);
        stack(QStringLiteral("replyTableViewCell"), { { cell, replyTableViewCell::heightForReplyCellWithModel(comment) } },
               Qt::white);
        break;
    }
}

} // namespace
} // namespace communitytest
