// The home feed's rows show their authors' avatars (the members who sign in, whose records name
// "avatar/<year>/m<id>.png") through the program's picture downloader against the sample server.

#include "CellTestSupport.h"

#include "community/common/CommunityRegistration.h"
#include "community/feed/HelpEachViewController2.h"
#include "community/feed/SeekHelpTableViewCell.h"

#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/PagedLoader.h"
#include "widgets/PagedTable.h"

#include "platform/controls/ImageView.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtCore/QUrl>

namespace {

// Fixture that registers the shell and community screens, so the test can launch the app and open
// the feed by its route.
class FeedAvatarsTest : public communitytest::CellTest {
protected:
    void registerScreens() override
    {
        registerShellScreens();
        registerCommunityScreens();
    }
};

TEST_F(FeedAvatarsTest, RowsOfSignInMembersAndNeighboursShowTheirAvatars)
{
    launchApp();
    advance(5);
    auto *feed = qobject_cast<HelpEachViewController2 *>(
        open(ScreenRoute(QStringLiteral("HelpEachViewController2")).withModule(QStringLiteral("3"))));
    ASSERT_NE(feed, nullptr);
    // Moves the clock past the feed's first-load delay, so the last-reply order's first page is
    // requested before the wait below.
    advance(HelpEachViewController2::kFirstLoadDelay);
    const PagedLoader &loader = feed->feed(HelpEachViewController2::Order::LastReply).loader();
    // Waits until the last-reply list holds posts and its loader has finished the first page, so
    // the rows are built from a finished page.
    ASSERT_TRUE(waitFor([&] { return !feed->newReplyArray().isEmpty() && !loader.isLoadingFirstPage(); }));
    drain();
    advance(0);

    // The fixture posts are written by the members who sign in: a row of each of three.
    const QList<helpData> &posts = feed->newReplyArray();
    const ui::Image placeholder = community::cells::packaged(SeekHelpTableViewCell::kAvatarPlaceholder);
    KWImageDownloader *downloader = app()->imageDownloader();
    QSet<QString> members;
    QList<QImage> shown;
    // Stops at the third distinct author or at the end of the list; later rows by an author
    // already seen are skipped, so each member is checked once.
    for (int row = 0; row < int(posts.size()) && members.size() < 3; ++row) {
        if (members.contains(posts.at(row).sqUserIdString))
            continue;
        SCOPED_TRACE(posts.at(row).sqUserImageString.toStdString());
        EXPECT_TRUE(posts.at(row).sqUserImageString.contains(QStringLiteral("/avatar/")));
        members << posts.at(row).sqUserIdString;
        KWCoveredTableView *table = feed->hgTableView();
        // Scrolling the row to the top without animation and laying out creates its cell, which
        // asks the downloader for the avatar; the wait then lasts until no download is pending.
        table->scrollToRow(ui::IndexPath(0, row), ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        ASSERT_TRUE(waitFor([&] { return downloader->downloadOperationCount() == 0; }));
        drain();
        advance(1);
        auto *cell = qobject_cast<SeekHelpTableViewCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        ASSERT_NE(cell, nullptr);
        const QString address = cell->pictureAddress(cell->userHeadImage());
        ASSERT_FALSE(address.isEmpty());
        // The cell's picture address must have reached the sample server, matched by its path
        // alone.
        EXPECT_FALSE(m_server->requests(QUrl(address).path()).isEmpty());
        const QImage image = cell->userHeadImage()->image().image();
        ASSERT_FALSE(image.isNull());
        // A null image or the packaged placeholder would mean the downloaded avatar never replaced
        // it.
        EXPECT_NE(image, placeholder.image());
        shown << image;
    }
    // One face per member.
    ASSERT_EQ(members.size(), 3);
    EXPECT_NE(shown.at(0), shown.at(1));
    EXPECT_NE(shown.at(1), shown.at(2));
}

} // namespace
