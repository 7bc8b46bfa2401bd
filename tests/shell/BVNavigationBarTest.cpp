/*
 * Checks BVNavigationBar's layout and behaviour: where the left and right menus sit, how a menu
 * with a repeated tag replaces the old one, the pressed image, delegate calls and a delegate that
 * has gone, the shared title slot, and the colour layer's opacity. It also checks that
 * BVSimpleViewController's back menu pops the screen. colourImage makes 25-point squares so menu
 * frames are predictable, and layOut runs pending layouts before frames are read.
 */
#include "RouterFixture.h"

#include "shell/BVNavigationBar.h"
#include "shell/BVSimpleViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/views/Layer.h"

#include <memory>

using namespace shelltest;

namespace {

ui::Image colourImage(const QColor &colour)
{
    QImage image(QSize(25, 25), QImage::Format_ARGB32);
    image.fill(colour);
    return ui::Image(image);
}

void layOut(ui::View &view)
{
    ui::View::runPendingLayouts();
    view.layoutIfNeeded();
}

// Records the tag of each menu the bar reports, in tap order.
class RecordingDelegate : public BVNavigationMenuDelegate {
public:
    void didNavbarMenuClick(ui::View *menu) override { tags << menu->tag(); }
    QList<int> tags;
};

TEST(BVNavigationBar, MenusStandFifteenPointsApartFromEachEdge)
{
    BVNavigationBar bar;
    // The bar is 64 high; its content view is the lower 44 points, under a 20-point strip.
    EXPECT_EQ(bar.frame(), QRectF(0, 0, 375, 64));
    EXPECT_EQ(bar.contentView()->frame(), QRectF(0, 20, 375, 44));
    for (int tag : { 1, 2, 3 })
        bar.addLeftMenu(colourImage(Qt::red), ui::Image(), tag);
    for (int tag : { 11, 12 })
        bar.addRightMenu(colourImage(Qt::blue), ui::Image(), tag);
    layOut(bar);
    ASSERT_EQ(bar.leftMenus().size(), 3);
    // A 25-point menu in 44-point-high content is centred at y = (44 − 25) / 2 = 9.5. Left menus
    // step by 25 + 15 = 40 from x = 15.
    EXPECT_EQ(bar.leftMenus().at(0)->frame(), QRectF(15, 9.5, 25, 25));
    EXPECT_EQ(bar.leftMenus().at(1)->frame(), QRectF(55, 9.5, 25, 25));
    EXPECT_EQ(bar.leftMenus().at(2)->frame(), QRectF(95, 9.5, 25, 25));
    ASSERT_EQ(bar.rightMenus().size(), 2);
    // Right menus mirror this from the right edge: 375 − 15 − 25 = 335, then 295.
    EXPECT_EQ(bar.rightMenus().at(0)->frame(), QRectF(375 - 15 - 25, 9.5, 25, 25));
    EXPECT_EQ(bar.rightMenus().at(1)->frame(), QRectF(375 - 55 - 25, 9.5, 25, 25));
}

TEST(BVNavigationBar, AMenuWithAnExistingTagReplacesIt)
{
    BVNavigationBar bar;
    bar.addLeftMenu(colourImage(Qt::red), ui::Image(), 1);
    bar.addLeftMenu(colourImage(Qt::red), ui::Image(), 2);
    // Reusing tag 1 with a text menu puts the new button in the old one's place in the list and
    // takes the old one out of the content view, leaving two subviews.
    ui::Button *replacement = bar.addLeftMenu(QStringLiteral("编辑"), 1);
    layOut(bar);
    ASSERT_EQ(bar.leftMenus().size(), 2);
    EXPECT_EQ(bar.leftMenus().at(0), replacement);
    EXPECT_EQ(replacement->superview(), bar.contentView());
    EXPECT_EQ(bar.contentView()->subviews().size(), 2);
    EXPECT_EQ(replacement->frame().x(), 15);
    // A text menu has its own width, so the next menu's x is that width plus 15 on each side.
    EXPECT_EQ(bar.leftMenus().at(1)->frame().x(), 15 + replacement->frame().width() + 15);
}

TEST(BVNavigationBar, ImageMenuWithoutHighlightShowsTheSameImagePressed)
{
    BVNavigationBar bar;
    const ui::Image image = colourImage(Qt::green);
    ui::Button *menu = bar.addLeftMenu(image, ui::Image(), 5);
    // An empty highlight image makes the pressed state show the normal image.
    EXPECT_EQ(menu->backgroundImage(ui::ControlStateHighlighted), image);
    RecordingDelegate delegate;
    bar.setBvDelegate(&delegate);
    layOut(bar);
    ui::test::tap(menu);
    EXPECT_EQ(delegate.tags, QList<int>({ 5 }));
}

TEST(BVNavigationBar, AMenuTappedAfterItsDelegateWentTellsNobody)
{
    BVNavigationBar bar;
    ui::Button *menu = bar.addLeftMenu(colourImage(Qt::green), ui::Image(), 5);
    // The bar does not keep its delegate alive: once the delegate is destroyed, bvDelegate() reads
    // null and the tap below reports to no one.
    auto delegate = std::make_unique<RecordingDelegate>();
    bar.setBvDelegate(delegate.get());
    delegate.reset();
    EXPECT_EQ(bar.bvDelegate(), nullptr);
    layOut(bar);
    ui::test::tap(menu);
}

TEST(BVNavigationBar, TitleAndTitleImageShareOneSlot)
{
    BVNavigationBar bar;
    // Image and text titles share kTitleTag, so setting one replaces the other in the content
    // view, and a second setTitle reuses the same label.
    ui::ImageView *image = bar.setTitleImage(colourImage(Qt::red));
    EXPECT_EQ(bar.contentView()->viewWithTag(BVNavigationBar::kTitleTag), image);
    ui::Label *label = bar.setTitle(QStringLiteral("黑名单"));
    EXPECT_EQ(bar.contentView()->viewWithTag(BVNavigationBar::kTitleTag), label);
    EXPECT_EQ(bar.setTitle(QStringLiteral("设置")), label);
    EXPECT_EQ(label->text(), QStringLiteral("设置"));
    layOut(bar);
    // The label spans the width less 75 on each side, 375 − 150 = 225, centred at 187.5.
    EXPECT_EQ(label->frame().width(), 375 - 150);
    EXPECT_DOUBLE_EQ(label->frame().center().x(), 187.5);
}

TEST(BVNavigationBar, ColourLayerOpacityRisesOnlyForDarkComponents)
{
    struct Case {
        QColor colour;
        double opacity;
        QColor layer;
    };
    // Bright red keeps full opacity, while the light grey and the mid blue both get 0.4; the
    // grey's layer colour is darkened to 0.68. The blue row leaves its layer colour unchecked.
    const Case cases[] = {
        { QColor::fromRgbF(1, 0, 0), 1.0, QColor::fromRgbF(1, 0, 0) },
        { QColor::fromRgbF(0.8f, 0.8f, 0.8f), 0.4, QColor::fromRgbF(0.68f, 0.68f, 0.68f) },
        { QColor::fromRgbF(0.375f, 0.5f, 0.6f), 0.4, QColor() },
    };
    for (const Case &c : cases) {
        BVNavigationBar bar;
        bar.setBarTintColor(c.colour);
        ASSERT_NE(bar.colorLayer(), nullptr);
        EXPECT_NEAR(bar.colorLayer()->layerOpacity(), c.opacity, 1e-6);
        if (c.layer.isValid()) {
            EXPECT_NEAR(bar.colorLayer()->backgroundColor().redF(), c.layer.redF(), 0.005);
            EXPECT_NEAR(bar.colorLayer()->backgroundColor().greenF(), c.layer.greenF(), 0.005);
        }
        layOut(bar);
        // The layer reaches 20 points above the bar's origin to cover the top strip, so its height
        // is 64 + 20 = 84.
        EXPECT_EQ(bar.colorLayer()->frame(), QRectF(0, -20, 375, 84));
    }
    // minOpacityForValue gives 1.0 at zero and more than 0.4 at 0.3.
    EXPECT_GT(BVNavigationBar::minOpacityForValue(0.3), 0.4);
    EXPECT_DOUBLE_EQ(BVNavigationBar::minOpacityForValue(0), 1.0);
}

class BVSimpleScreenTest : public ShellPackageTest {};

TEST_F(BVSimpleScreenTest, BackMenuPopsTheScreen)
{
    // A main_ui config with an empty menu and no modules is enough for the simple screen to load.
    writeConfig(QStringLiteral("main_ui"), R"({"menu": {}, "moduleList": []})");
    ui::Window window(QSizeF(375, 667));
    auto *navigation = new ui::NavigationController(new ui::ViewController);
    // The root navigation's bar is hidden, so the back menu the test taps is in the screen's own
    // BVNavigationBar.
    navigation->setNavigationBarHidden(true);
    ui::setRootViewController(&window, navigation);
    auto *simple = new BVSimpleViewController;
    navigation->pushViewController(simple, false);
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    ui::View *back = simple->navigationBar()->contentView()->viewWithTag(BVSimpleViewController::kBackMenuTag);
    ASSERT_NE(back, nullptr);
    // Layout runs before the tap so that the back menu has its frame.
    layOut(*simple->view());
    ui::test::tap(back);
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

} // namespace
