/*
 * Tests the guide screen that pages through numbered pictures. Each test writes a guide section
 * into the system config and guide_N.png pictures into the package, then presents a fresh
 * GuidanceViewController inside a container screen. It then moves the horizontal pager by offsets,
 * drags and taps, and advances the scheduler clock so timers and fades run. The guide deleting
 * itself is seen through the QPointer m_guide turning null. Page frames are checked against the
 * width W and a height of 667.
 */
#include "RouterFixture.h"

#include "shell/GuidanceViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/input/TestInput.h"

#include <QtCore/QPointer>

#include <memory>

using namespace shelltest;

namespace {

// Expected width of each page: page n starts at n * W, and three pages give a content width of 3 *
// 375.
constexpr double W = 375;

// The guide's container: a plain screen holding it as a child, as the start-up presenter does.
class GuidanceTest : public ShellPackageTest {
protected:
    void SetUp() override
    {
        ShellPackageTest::SetUp();
        writeConfig(QStringLiteral("main_ui"), R"({"menu": {}, "moduleList": []})");
        m_container = std::make_unique<ui::ViewController>();
    }

    void TearDown() override
    {
        // The container goes before the base fixture is torn down, so the guide it holds is
        // destroyed while the package and scheduler still stand.
        m_container.reset();
        ShellPackageTest::TearDown();
    }

    // guideType and animation go into the JSON unquoted, as numbers; indexContent goes in between
    // quotes. For example, writeGuide(1, 0) writes "guideType": 1, "guideForgroundAnim": 0,
    // "guideIndexContent": "NULL".
    void writeGuide(int guideType, int animation, const char *indexContent = "NULL")
    {
        writeConfig(QStringLiteral("system"), QStringLiteral(R"({"guide": {"guideType": %1, "guideForgroundAnim": %2,
            "guideIndexContent": "%3"}})")
                                                  .arg(guideType)
                                                  .arg(animation)
                                                  .arg(QString::fromLatin1(indexContent))
                                                  .toUtf8());
    }

    // Each picture's red channel is 10 * n, so a page can be told from the others by colour:
    // guide_3.png is (30, 20, 30).
    void writePages(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            writeImage(QStringLiteral("guide_%1.png").arg(n), QSize(75, 133), QColor(10 * n, 20, 30));
    }

    // A new container each time; the previous one goes with whatever guide it still holds.
    GuidanceViewController *present()
    {
        // Replacing the unique_ptr deletes the previous container, so each call starts without the
        // previous guide's views.
        m_container = std::make_unique<ui::ViewController>();
        // The guide is created with new and held by the container as a child; m_guide only watches
        // it and turns null when it is deleted.
        auto *guide = new GuidanceViewController;
        m_container->addChildViewController(guide);
        m_container->view()->addSubview(guide->view());
        m_guide = guide;
        return guide;
    }

    std::unique_ptr<ui::ViewController> m_container;
    QPointer<GuidanceViewController> m_guide;
};

// Pictures 1, 2, 3 and 5 are written, but the pages end where guide_4.png is missing, so there are
// only three pages.
TEST_F(GuidanceTest, PagesStopAtTheFirstMissingImage)
{
    writeGuide(1, 0);
    writePages({ 1, 2, 3, 5 });
    GuidanceViewController *guide = present();
    EXPECT_EQ(guide->imageArray().size(), 3);
    ui::ScrollView *pager = guide->scrollerView();
    // Three pages of 375 give a content width of 1125, and page n's frame starts at n * 375.
    EXPECT_EQ(pager->contentSize().width(), 3 * W);
    for (int n = 0; n < 3; ++n) {
        ui::View *page = pager->viewWithTag(GuidanceViewController::kPageTagBase + n);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->frame(), QRectF(n * W, 0, W, 667));
    }
    EXPECT_EQ(pager->viewWithTag(GuidanceViewController::kPageTagBase + 3), nullptr);
    EXPECT_EQ(guide->pageController(), nullptr);
}

// From the last page, an overscroll of exactly 20 leaves the guide in place, while 21 ends it.
// Both are checked after the close delay, and each round presents a new guide.
TEST_F(GuidanceTest, PullingMoreThanTwentyPointsPastTheLastPageEndsTheGuide)
{
    writeGuide(1, 0);
    writePages({ 1, 2, 3 });
    for (double past : { 20.0, 21.0 }) {
        GuidanceViewController *guide = present();
        ui::ScrollView *pager = guide->scrollerView();
        pager->setContentOffset(QPointF(2 * W, 0));
        pager->dragTo(QPointF(2 * W + past, 0));
        pager->releaseDrag();
        EXPECT_EQ(guide->isAndmite(), past > 20) << past;
        advance(GuidanceViewController::kCloseSeconds + 0.1);
        EXPECT_EQ(m_guide.isNull(), past > 20) << past;
        EXPECT_EQ(m_container->view()->subviews().isEmpty(), past > 20) << past;
    }
}

// A tap on page 0 of two does nothing; the same tap on page 1, the last, ends the guide.
TEST_F(GuidanceTest, OnlyTheLastPageLeavesOnATap)
{
    writeGuide(1, 0);
    writePages({ 1, 2 });
    GuidanceViewController *guide = present();
    ui::ScrollView *pager = guide->scrollerView();
    ui::test::tap(pager->viewWithTag(GuidanceViewController::kPageTagBase));
    advance(0);
    EXPECT_FALSE(guide->isAndmite());

    pager->setContentOffset(QPointF(W, 0));
    ui::test::tap(pager->viewWithTag(GuidanceViewController::kPageTagBase + 1));
    advance(0);
    EXPECT_TRUE(guide->isAndmite());
    // Right after the tap ends the guide, the view's alpha is already near zero; deletion waits
    // for kCloseSeconds.
    EXPECT_LT(guide->view()->alpha(), 0.01);
    advance(GuidanceViewController::kCloseSeconds);
    EXPECT_TRUE(m_guide.isNull());
}

// endGuide has already started the close; a later overscroll of 40 past the last page must not
// start it over. The guide is gone 0.81 seconds after endGuide.
TEST_F(GuidanceTest, OverScrollDuringTheFadeDoesNotRestartIt)
{
    writeGuide(1, 0);
    writePages({ 1, 2 });
    GuidanceViewController *guide = present();
    guide->endGuide();
    advance(0.5);
    ui::ScrollView *pager = guide->scrollerView();
    pager->setContentOffset(QPointF(W, 0));
    pager->dragTo(QPointF(W + 40, 0));
    pager->releaseDrag();
    advance(0.31);
    EXPECT_TRUE(m_guide.isNull());
}

TEST_F(GuidanceTest, PerPageBackgroundsCrossFadeForwardFromAnOddPageInPointThreeSeconds)
{
    writeGuide(3, 0);
    writePages({ 1, 2, 3, 4 });
    for (int n = 1; n <= 4; ++n)
        writeImage(QStringLiteral("guide_bg_%1.png").arg(n), QSize(75, 133), QColor(0, 0, 50 * n));

    struct Case {
        int fromPage;
        double seconds;
    };
    // Only the forward move from page 1 takes 0.3 seconds; the moves from pages 0 and 2 take 0.5.
    // Even pages' backgrounds sit in backgroundView and odd pages' in secBackgroundView, so own
    // and other swap with the page's parity.
    for (const Case &c : { Case { 1, 0.3 }, Case { 0, 0.5 }, Case { 2, 0.5 } }) {
        GuidanceViewController *guide = present();
        ui::ScrollView *pager = guide->scrollerView();
        ui::ImageView *own = c.fromPage % 2 == 0 ? guide->backgroundView() : guide->secBackgroundView();
        ui::ImageView *other = c.fromPage % 2 == 0 ? guide->secBackgroundView() : guide->backgroundView();
        pager->setContentOffset(QPointF(c.fromPage * W, 0));
        pager->dragTo(QPointF((c.fromPage + 1) * W, 0));
        EXPECT_DOUBLE_EQ(other->alpha(), 1) << c.fromPage;
        EXPECT_DOUBLE_EQ(own->alpha(), 0.2) << c.fromPage;
        // The checks fall 0.02 before and 0.01 after the fade's length, so the old picture must
        // still be set at first and then be emptied.
        advance(c.seconds - 0.02);
        EXPECT_FALSE(own->image().isNull()) << c.fromPage;
        advance(0.03);
        EXPECT_TRUE(own->image().isNull()) << c.fromPage;
        EXPECT_FALSE(other->image().isNull()) << c.fromPage;
    }
}

TEST_F(GuidanceTest, PerPageBackgroundsCrossFadeBackInHalfASecond)
{
    writeGuide(3, 0);
    writePages({ 1, 2, 3 });
    for (int n = 1; n <= 3; ++n)
        writeImage(QStringLiteral("guide_bg_%1.png").arg(n), QSize(75, 133), QColor(0, 0, 50 * n));
    GuidanceViewController *guide = present();
    ui::ScrollView *pager = guide->scrollerView();
    pager->setContentOffset(QPointF(W, 0));
    pager->dragTo(QPointF(0, 0));
    // Page 1 is odd: its background sits in the second view, which fades to 0.2 and is emptied.
    EXPECT_DOUBLE_EQ(guide->backgroundView()->alpha(), 0.2);
    // 0.48 and 0.51 bracket the half-second that the backward fade takes.
    advance(0.48);
    EXPECT_FALSE(guide->backgroundView()->image().isNull());
    advance(0.03);
    EXPECT_TRUE(guide->backgroundView()->image().isNull());
}

TEST_F(GuidanceTest, FadeTransitionFollowsTheDrag)
{
    writeGuide(1, 1);
    writePages({ 1, 2, 3 });
    GuidanceViewController *guide = present();
    ui::ScrollView *pager = guide->scrollerView();
    pager->setContentOffset(QPointF(W, 0));
    // A drag a quarter page past page 1 leaves page 1 at 1 - 0.25 = 0.75, while pages 2 and 0 are
    // both at 0.25.
    pager->dragTo(QPointF(W + W / 4, 0));
    EXPECT_DOUBLE_EQ(pager->viewWithTag(GuidanceViewController::kPageTagBase + 1)->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(pager->viewWithTag(GuidanceViewController::kPageTagBase + 2)->alpha(), 0.25);
    EXPECT_DOUBLE_EQ(pager->viewWithTag(GuidanceViewController::kPageTagBase)->alpha(), 0.25);
}

// Pictures far from the page in view are decoded only when the pager comes near them; each page
// view shows its own picture once decoded.
TEST_F(GuidanceTest, PagesAreDecodedAsThePagerComesNear)
{
    writeGuide(1, 0);
    writePages({ 1, 2, 3, 4, 5 });
    GuidanceViewController *guide = present();
    ui::ScrollView *pager = guide->scrollerView();
    auto decoded = [guide] {
        QList<bool> pages;
        for (const ui::Image &image : guide->imageArray())
            pages << !image.isNull();
        return pages;
    };
    auto shown = [pager](int n) {
        return static_cast<ui::ImageView *>(pager->viewWithTag(GuidanceViewController::kPageTagBase + n))->image();
    };
    // At offset 0, only pages 0 and 1 are decoded.
    EXPECT_EQ(decoded(), (QList<bool> { true, true, false, false, false }));
    // One point past half a page is enough to decode page 2.
    pager->dragTo(QPointF(W / 2 + 1, 0));
    EXPECT_EQ(decoded(), (QList<bool> { true, true, true, false, false }));
    // A jump to the last page decodes pages 3 and 4, and the pages decoded earlier stay decoded.
    pager->setContentOffset(QPointF(4 * W, 0));
    EXPECT_EQ(decoded(), (QList<bool> { true, true, true, true, true }));
    for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(shown(n).isNull()) << n;
        EXPECT_EQ(shown(n).image().pixelColor(1, 1), QColor(10 * (n + 1), 20, 30)) << n;
    }
}

// A file that is not a picture still counts as a page: it stays blank and the guide goes on.
TEST_F(GuidanceTest, AnUnreadablePageStaysBlank)
{
    writeGuide(1, 0);
    writePages({ 1, 3 });
    writeFile(QStringLiteral("Images/guide_2.png"), "not a picture");
    GuidanceViewController *guide = present();
    // The unreadable file still counts as page 1 of three and holds a null image.
    ASSERT_EQ(guide->imageArray().size(), 3);
    EXPECT_TRUE(guide->imageArray().at(1).isNull());
    guide->scrollerView()->setContentOffset(QPointF(2 * W, 0));
    EXPECT_FALSE(guide->imageArray().at(2).isNull());
}

TEST_F(GuidanceTest, NoGuideImagesClosesAtOnce)
{
    writeGuide(1, 0);
    // With no guide pictures, the guide still exists right after present() and closes on the next
    // scheduler turn.
    present();
    ASSERT_FALSE(m_guide.isNull());
    advance(0);
    EXPECT_TRUE(m_guide.isNull());
    EXPECT_TRUE(m_container->view()->subviews().isEmpty());
}

TEST_F(GuidanceTest, PageIndexIsTheNearestPage)
{
    // pageIndex rounds the offset to the nearest page, and a half page rounds up: 187.5 gives 1
    // and 186.5 gives 0. An offset of 2 * 375 + 21 still gives 2, because 21 is under half a page.
    EXPECT_EQ(GuidanceViewController::pageIndex(0, W), 0);
    EXPECT_EQ(GuidanceViewController::pageIndex(W / 2 - 1, W), 0);
    EXPECT_EQ(GuidanceViewController::pageIndex(W / 2, W), 1);
    EXPECT_EQ(GuidanceViewController::pageIndex(2 * W + 21, W), 2);
}

} // namespace
