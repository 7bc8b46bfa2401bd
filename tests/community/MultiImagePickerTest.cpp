/*
 * Tests a multi-image selector that sits between a photo-library picker and a delegate. The
 * fixture writes two albums of single-colour pictures and presents the picker from a bare
 * controller. The selector is the picker's delegate and is also given the picker back. Tests open
 * an album by name, tap grid tiles, strip thumbnails and the done text. They then check the
 * selector's picks, counter label and strip layout, and what reached the recording delegate.
 */
#include "ComposerTestSupport.h"

#include "platform/controls/ImageView.h"
#include "platform/views/HorizontalListView.h"

namespace communitytest {
namespace {

// Keeps every list the selector hands over, one entry per call, and always answers true, so the
// count of entries equals the number of handovers.
class RecordingSelectorDelegate : public MHImagePickerMutilSelectorDelegate {
public:
    bool imagePickerMutilSelectorDidGetImages(const QList<ui::Image> &images) override
    {
        handed.append(images);
        return true;
    }
    QList<QList<ui::Image>> handed;
};

// The picker over a temporary photo library: "旅行" with six pictures and "自家" with two, each
// of its own colour, shown from a bare screen.
class MultiImagePickerTest : public ComposerScreenTest {
public:
    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        // A fatal failure inside the base setup only returns from that call, so the fixture must
        // stop here itself rather than build the picker on a broken screen.
        if (HasFatalFailure())
            return;
        // T0 to T5 are filled with the matching m_travel colour, so a picked image can be matched
        // back to its tile by its centre colour alone.
        for (int i = 0; i < m_travel.size(); ++i)
            writeLibraryPicture(QStringLiteral("旅行"), QStringLiteral("T%1.png").arg(i), QSize(60, 40), m_travel[i]);
        writeLibraryPicture(QStringLiteral("自家"), QStringLiteral("H0.png"), QSize(40, 60), Qt::darkRed);
        writeLibraryPicture(QStringLiteral("自家"), QStringLiteral("H1.png"), QSize(40, 60), Qt::darkBlue);
        m_root = show(new ui::ViewController);
        m_selector.reset(MHImagePickerMutilSelector::standardSelector());
        // A limit of five lets six taps in one album check what happens past the limit.
        m_selector->setMaxSelectedImageNumber(5);
        m_selector->setDelegate(&m_delegate);
        m_picker = new ui::ImagePickerController;
        m_picker->setSourceType(ui::ImagePickerSourceType::PhotoLibrary);
        // The picker reports to the selector, and the selector also needs the picker; both links
        // are set before presenting.
        m_picker->setDelegate(m_selector.get());
        m_selector->setImagePicker(m_picker);
        m_root->presentViewController(m_picker, true);
        // Each transition here and below is given 0.6 seconds to finish its animation before
        // anything is inspected.
        advance(0.6);
    }

    // The album list shows the albums by name order of the folder; find a row by its name.
    bool open(const QString &album)
    {
        ui::TableViewCell *found = nullptr;
        // The library is read off the main thread: the rows come when it has been.
        waitFor([&] {
            // If the top view is not a table yet, the cast gives null and the loop finds nothing,
            // so waitFor keeps polling.
            auto *albums = qobject_cast<ui::TableView *>(m_picker->topViewController()->view());
            for (int row = 0; albums && row < albums->numberOfRows(0); ++row) {
                ui::TableViewCell *cell = albums->cellForRowAtIndexPath(ui::IndexPath(0, row));
                // With two rows of the same name the later row wins.
                if (cell && cell->textLabel()->text() == album)
                    found = cell;
            }
            return found != nullptr;
        });
        // False when no row appeared in time or the tap did not land, which the tests turn into an
        // ASSERT failure.
        if (!found || !tap(found))
            return false;
        advance(0.6);
        return true;
    }

    bool tapTile(int index)
    {
        // The grid is taken as the album view's first subview; an empty subview list gives null
        // here.
        ui::View *grid = m_picker->topViewController()->view()->subviews().value(0);
        // Tiles carry tag index + 1, so tile 0 is found by tag 1.
        ui::View *tile = grid ? grid->viewWithTag(index + 1) : nullptr;
        return tile && tapInside(grid, tile);
    }

    QList<QColor> colours(const QList<ui::Image> &images)
    {
        QList<QColor> found;
        for (const ui::Image &image : images)
            found << centreColour(image.image());
        return found;
    }

    // The strip's thumbnails from left to right.
    QList<QColor> thumbnails()
    {
        QList<QColor> found;
        ui::HorizontalListView *strip = m_selector->tbv();
        for (int i = 0; strip && i < strip->numberOfColumns(); ++i) {
            ui::HorizontalListViewCell *cell = strip->cellForColumnAtIndex(i);
            ui::View *container = cell ? cell->subviews().value(0) : nullptr;
            auto *picture = container ? qobject_cast<ui::ImageView *>(container->subviews().value(0)) : nullptr;
            // A column with no cell or picture yields an invalid QColor, keeping each entry at its
            // column's position.
            found << (picture ? centreColour(picture->image().image()) : QColor());
        }
        return found;
    }

    const QList<QColor> m_travel { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow };
    ui::ViewController *m_root { nullptr };
    ui::ImagePickerController *m_picker { nullptr };
    std::unique_ptr<MHImagePickerMutilSelector> m_selector;
    RecordingSelectorDelegate m_delegate;
};

TEST_F(MultiImagePickerTest, AnAlbumGetsThePanelAndTheSixthOfFiveChangesNothing)
{
    ASSERT_TRUE(open(QStringLiteral("旅行")));
    ui::ViewController *album = m_picker->topViewController();
    // 667 is the screen height; the 140-high panel takes the bottom, so the grid ends at 527.
    EXPECT_EQ(album->view()->subviews().first()->frame(), QRectF(0, 0, 375, 667 - 140)) << "the grid is shortened";
    EXPECT_EQ(album->view()->backgroundColor(), QColor(0xBB, 0xBB, 0xBB));
    ui::View *panel = m_selector->selectedPan();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->superview(), album->view());
    EXPECT_EQ(panel->frame(), QRectF(0, 667 - 140, 375, 140));
    EXPECT_EQ(m_selector->textlabel()->frame(), QRectF(10, 13, 355, 14));
    EXPECT_EQ(m_selector->textlabel()->text(), QStringLiteral("当前选中0张(最多5张)"));
    ui::View *done = findText(QStringLiteral("完成"));
    ASSERT_NE(done, nullptr);
    // Four from the right edge and 60 wide puts the button at x = 311.
    EXPECT_EQ(done->frame(), QRectF(375 - 4 - 60, 5, 60, 30));
    // The strip lies across the panel, 100 deep, centred 95 down.
    EXPECT_EQ(m_selector->tbv()->frame().center(), QPointF(187.5, 95));
    EXPECT_EQ(m_selector->tbv()->frame().size(), QSizeF(375, 100));

    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(tapTile(i));
    drainPicks();
    // Only the first five taps count; the sixth leaves the picks unchanged.
    EXPECT_EQ(colours(m_selector->pics()), m_travel.mid(0, 5));
    EXPECT_EQ(m_selector->textlabel()->text(), QStringLiteral("当前选中5张(最多5张)"));
    EXPECT_EQ(navigation()->presentedViewController(), m_picker) << "the picker stays open";
    // From the fourth on the strip follows the last ones, scrolling there in its animation.
    advance(0.3);
    // Worked out: 5 * 100 - 100 - (375 - 90) = 400 - 285 = 115.
    EXPECT_EQ(m_selector->tbv()->contentOffset().x(), 5 * 100 - 100 - (375 - 90));
    // The first has scrolled out of sight (its cell is let go); the others show in order.
    EXPECT_EQ(thumbnails(), (QList<QColor> { QColor() } + m_travel.mid(1, 4)));
}

TEST_F(MultiImagePickerTest, RemovingTheSecondOfThreeKeepsTheFirstAndThird)
{
    ASSERT_TRUE(open(QStringLiteral("旅行")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tapTile(i));
    drainPicks();
    EXPECT_EQ(thumbnails(), m_travel.mid(0, 3));
    // A tap anywhere on a thumbnail removes it.
    ui::HorizontalListViewCell *second = m_selector->tbv()->cellForColumnAtIndex(1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(tap(second->subviews().value(0)));
    EXPECT_EQ(colours(m_selector->pics()), (QList<QColor> { m_travel[0], m_travel[2] }));
    EXPECT_EQ(m_selector->textlabel()->text(), QStringLiteral("当前选中2张(最多5张)"));
    EXPECT_EQ(thumbnails(), (QList<QColor> { m_travel[0], m_travel[2] }));
    // With two thumbnails there is nothing to follow, so the strip sits back at zero.
    EXPECT_EQ(m_selector->tbv()->contentOffset().x(), 0);

    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    advance(0.6);
    ASSERT_EQ(m_delegate.handed.size(), 1);
    EXPECT_EQ(colours(m_delegate.handed.first()), (QList<QColor> { m_travel[0], m_travel[2] }));
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
}

TEST_F(MultiImagePickerTest, BackOnTheAlbumListThePicksAreDropped)
{
    ASSERT_TRUE(open(QStringLiteral("旅行")));
    ASSERT_TRUE(tapTile(0));
    ASSERT_TRUE(tapTile(1));
    drainPicks();
    ASSERT_EQ(m_selector->pics().size(), 2);
    // Going back to the album list clears the picks, and the counter starts again from zero.
    m_picker->popViewController(true);
    advance(0.6);
    EXPECT_TRUE(m_selector->pics().isEmpty());
    ASSERT_TRUE(open(QStringLiteral("自家")));
    EXPECT_EQ(m_selector->textlabel()->text(), QStringLiteral("当前选中0张(最多5张)"));
    // Tile 1 of the home album is H1, the dark blue one.
    ASSERT_TRUE(tapTile(1));
    drainPicks();
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    advance(0.6);
    ASSERT_EQ(m_delegate.handed.size(), 1);
    EXPECT_EQ(colours(m_delegate.handed.first()), QList<QColor> { QColor(Qt::darkBlue) });
}

TEST_F(MultiImagePickerTest, DoneWithNoneHandsOverAnEmptyListAndCancelTellsNothing)
{
    ASSERT_TRUE(open(QStringLiteral("旅行")));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    advance(0.6);
    ASSERT_EQ(m_delegate.handed.size(), 1);
    EXPECT_TRUE(m_delegate.handed.first().isEmpty());
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);

    // The first picker was dismissed by done, so a fresh one is wired to the same selector the
    // same way.
    m_picker = new ui::ImagePickerController;
    m_picker->setDelegate(m_selector.get());
    m_selector->setImagePicker(m_picker);
    m_root->presentViewController(m_picker, true);
    advance(0.6);
    m_picker->cancel();
    advance(0.6);
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    // Cancel adds no entry; the single one is still the earlier empty list.
    EXPECT_EQ(m_delegate.handed.size(), 1);
}

} // namespace
} // namespace communitytest
