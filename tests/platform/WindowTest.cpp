/*
 * Exercises Window as the top of the view tree. It sizes its root to the screen, gives every
 * attached view its window pointer, dumps the tree as JSON in window coordinates and renders
 * offscreen at the screen scale. Hit tests pass through overlays, and wheel events climb the view
 * chain until a view takes them. Painting is tested against the Qt event loop: displayIfNeeded and
 * flush draw an owed frame at once, ahead of queued timers and calls, and draw nothing when
 * nothing changed. Last, the window's screen size follows the orientations the presented top
 * controller allows, together with the device's orientation.
 */
#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/views/View.h"
#include "platform/navigation/ViewController.h"
#include "platform/runtime/Scheduler.h"
#include "platform/navigation/Window.h"

#include "support/TestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace ui;

TEST(Window, ShowsTheRootAtTheScreenSize)
{
    Window window(QSizeF(375, 667));
    auto *root = new View();
    window.setRootView(root);
    // The root is sized to the whole screen, even though it was made with no frame.
    EXPECT_EQ(root->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(root->window(), &window);
    auto *child = new View(QRectF(10, 10, 10, 10));
    root->addSubview(child);
    EXPECT_EQ(child->window(), &window);
    child->removeFromSuperview();
    // Removing a view from the tree clears its window pointer.
    EXPECT_EQ(child->window(), nullptr);
}

TEST(Window, TreeDumpHasTheKeysAndWindowCoordinates)
{
    Window window(QSizeF(375, 667));
    auto *root = new View();
    window.setRootView(root);
    auto *box = new View(QRectF(20, 30, 200, 100));
    box->setTag(5);
    root->addSubview(box);
    auto *label = new Label(QRectF(10, 10, 100, 20));
    label->setText(QStringLiteral("你好"));
    box->addSubview(label);
    label->setHidden(true);

    const QJsonObject tree = window.dumpTree();
    // The dump's own children list holds the root view first.
    const QJsonObject rootObject = tree.value("children").toArray().at(0).toObject();
    EXPECT_EQ(rootObject.value("class").toString(), QStringLiteral("View"));
    const QJsonObject boxObject = rootObject.value("children").toArray().at(0).toObject();
    EXPECT_EQ(boxObject.value("tag").toInt(), 5);
    // A plain view has no text key; only the label below gets one.
    EXPECT_FALSE(boxObject.contains("text"));
    const QJsonObject labelObject = boxObject.value("children").toArray().at(0).toObject();
    EXPECT_EQ(labelObject.value("class").toString(), QStringLiteral("Label"));
    EXPECT_EQ(labelObject.value("text").toString(), QStringLiteral("你好"));
    // Frames are given in window coordinates: the label at (10, 10) inside the box at (20, 30)
    // ends up at (30, 40).
    EXPECT_EQ(labelObject.value("frame").toArray(), (QJsonArray { 30, 40, 100, 20 }));
    // Hidden views are still dumped, with hidden set to true.
    EXPECT_TRUE(labelObject.value("hidden").toBool());
    EXPECT_EQ(labelObject.value("alpha").toDouble(), 1.0);
    EXPECT_TRUE(labelObject.value("children").isArray());
}

TEST(Window, RendersAPngWithoutADisplay)
{
    Window window(QSizeF(375, 667));
    window.setScreenScale(2);
    auto *root = new View();
    root->setBackgroundColor(Qt::white);
    window.setRootView(root);
    auto *red = new View(QRectF(0, 0, 100, 100));
    red->setBackgroundColor(Qt::red);
    root->addSubview(red);
    const QImage image = window.renderToImage();
    // Scale 2 doubles the 375 by 667 screen to 750 by 1334 pixels.
    EXPECT_EQ(image.size(), QSize(750, 1334));
    // The 100-point red square covers pixels 0 to 199, so pixel 50 is red. Pixel 400, at 200
    // points, shows the white root.
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(400, 400)), QColor(Qt::white));
    const QString path = testsupport::makeTempDir() + "/shot.png";
    ASSERT_TRUE(window.saveScreenshot(path));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST(Window, RendersItsBackgroundWhereNoViewLies)
{
    Window window(QSizeF(375, 667));
    window.setBackgroundBrush(Qt::white);
    auto *root = new View();
    root->setBackgroundColor(Qt::red);
    window.setRootView(root);
    root->setTransform(QTransform::fromScale(0.5, 0.5));
    // Passing 1 renders at scale 1, so pixels match points.
    const QImage image = window.renderToImage(1);
    EXPECT_EQ(QColor(image.pixel(100, 200)), QColor(Qt::red));
    // This corner lies outside the root shrunk to half size, so only the window's white brush
    // shows there.
    EXPECT_EQ(QColor(image.pixel(372, 664)), QColor(Qt::white));
}

TEST(Window, OverlaysSitAboveTheRootAndPassTouchesThrough)
{
    Window window(QSizeF(375, 667));
    auto *root = new View();
    window.setRootView(root);
    auto *button = new Button(QRectF(0, 0, 100, 100));
    root->addSubview(button);
    int taps = 0;
    button->onTouchUpInside = [&] { ++taps; };
    View *hud = window.overlay(QStringLiteral("hud"));
    // An empty overlay takes no touches, so the hit lands on the button beneath it.
    EXPECT_EQ(window.hitTest(QPointF(50, 50)), button);
    test::tap(button);
    EXPECT_EQ(taps, 1);
    auto *cover = new View(QRectF(0, 0, 375, 667));
    hud->addSubview(cover);
    // Once the overlay holds a view, that view covers the button.
    EXPECT_EQ(window.hitTest(QPointF(50, 50)), cover);
    // Overlays are looked up by name, and the splash overlay must sit above the hud one.
    EXPECT_GT(window.overlay(QStringLiteral("splash"))->zValue(), hud->zValue());
}

TEST(Window, WheelGoesToTheFirstViewThatTakesIt)
{
    struct Scroller : View {
        using View::View;
        // Moves its bounds by the delta and claims the event, so the wheel stops here.
        bool wheelScrolled(QPointF delta) override
        {
            setBoundsOrigin(boundsOrigin() + delta);
            return true;
        }
    };
    Window window(QSizeF(375, 667));
    auto *root = new View();
    window.setRootView(root);
    auto *scroller = new Scroller(QRectF(0, 0, 375, 667));
    root->addSubview(scroller);
    auto *inner = new View(QRectF(0, 0, 100, 100));
    scroller->addSubview(inner);
    // The inner view does not take the wheel, so it passes up to the scroller, whose bounds move
    // by the 40-point delta.
    EXPECT_TRUE(test::wheel(inner, QPointF(50, 50), QPointF(0, 40)));
    EXPECT_EQ(scroller->boundsOrigin(), QPointF(0, 40));
}

TEST(Window, DisplayIfNeededPaintsTheShownWindowBeforeQueuedTimers)
{
    Window window(QSizeF(375, 667));
    auto *root = new View();
    root->setBackgroundColor(Qt::red);
    window.setRootView(root);
    int frames = 0;
    QObject::connect(&window, &Window::framePainted, [&] { ++frames; });
    bool timerRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
    window.show();
    // A zero-delay timer is queued after show, so it is still waiting when displayIfNeeded runs.
    timer.start(0);

    // Paints the shown window synchronously, before the event loop gets to the timer.
    window.displayIfNeeded();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(timerRan);

    // Nothing is owed once the frame is drawn.
    window.displayIfNeeded();
    EXPECT_EQ(frames, 1);
    // The timer still runs once the event loop is allowed to turn.
    EXPECT_TRUE(testsupport::waitUntil([&] { return timerRan; }, 5000));
}

// After the first frame, flush() draws a change at once: the work already queued on the main
// thread (a reply that came in meanwhile, a timer) waits for the frame, and with nothing changed
// no frame is drawn. Before the first frame it draws nothing and runs nothing.
TEST(Window, FlushDrawsAChangeBeforeTheQueuedWork)
{
    Window window(QSizeF(375, 667));
    auto *root = new View();
    root->setBackgroundColor(Qt::red);
    window.setRootView(root);
    window.show();
    int frames = 0;
    QObject::connect(&window, &Window::framePainted, [&] { ++frames; });
    bool queuedRan = false;
    // Queued before the first flush, to show that flush runs no queued work.
    QMetaObject::invokeMethod(&window, [&] { queuedRan = true; }, Qt::QueuedConnection);
    window.flush();
    // Before the first frame, flush neither paints nor runs the queued call.
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(queuedRan);
    window.displayIfNeeded();
    ASSERT_EQ(frames, 1);
    // Cleared so the checks below watch only what happens from here on.
    queuedRan = false;

    root->setBackgroundColor(Qt::blue);
    // The child is made but not yet added, so only the root's colour change is owed.
    auto *child = new View(QRectF(0, 0, 50, 50));
    child->setBackgroundColor(Qt::green);
    QMetaObject::invokeMethod(&window, [&] { queuedRan = true; }, Qt::QueuedConnection);
    // The colour change is drawn at once, while the queued call waits.
    window.flush();
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(queuedRan);

    // Nothing changed since the last frame, so no frame is drawn.
    window.flush();
    EXPECT_EQ(frames, 2);

    // A view added after the frame is owed the next one.
    root->addSubview(child);
    window.flush();
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(queuedRan);
    // The queued work runs once the event loop turns.
    EXPECT_TRUE(testsupport::waitUntil([&] { return queuedRan; }, 5000));
}

namespace {

class Turnable : public ViewController {
public:
    // Keeps the allowed orientations and reports them unchanged.
    explicit Turnable(InterfaceOrientations supported) : m_supported(supported) {}
    InterfaceOrientations supportedInterfaceOrientations() const override { return m_supported; }

private:
    InterfaceOrientations m_supported;
};

} // namespace

// The window shows its top screen in the orientation that screen takes: a landscape-only
// screen turns it at once; one that allows both follows the device; leaving turns it back.
TEST(Window, FollowsTheTopScreensOrientation)
{
    using Orientation = platform::Device::Orientation;
    // Clears scheduled work and device state, so the cases start from a known orientation.
    platform::Scheduler::instance().reset();
    platform::Device::current().resetForTesting();
    const QSizeF portrait(375, 667);
    const QSizeF landscape(667, 375);
    struct Case {
        const char *name;
        InterfaceOrientations supported;
        Orientation device;
        QSizeF shown;
    };
    const InterfaceOrientations both = InterfaceOrientationPortrait | InterfaceOrientationLandscapeLeft
        | InterfaceOrientationLandscapeRight;
    const Case cases[] = {
        { "landscape only, device upright", InterfaceOrientationLandscapeLeft | InterfaceOrientationLandscapeRight,
          Orientation::Portrait, landscape },
        { "both, device upright", both, Orientation::Portrait, portrait },
        { "both, device in landscape", both, Orientation::LandscapeRight, landscape },
        { "portrait only, device in landscape", InterfaceOrientationPortrait, Orientation::LandscapeLeft, portrait },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Device::current().setOrientation(c.device);
        // A fresh portrait window for each case, so no turn from an earlier case carries over.
        Window window(portrait);
        auto *root = new ViewController;
        setRootViewController(&window, root);
        auto *top = new Turnable(c.supported);
        root->presentViewController(top, false);
        EXPECT_EQ(window.screenSize(), c.shown);
        // The root and top views are both resized to the shown screen.
        EXPECT_EQ(root->view()->frame(), QRectF(QPointF(), c.shown));
        EXPECT_EQ(top->view()->frame(), QRectF(QPointF(), c.shown));
        root->dismissViewController(false);
        // advance(0) lets the scheduler run what is already due, which completes the dismissal.
        platform::Scheduler::instance().advance(0);
        EXPECT_EQ(window.screenSize(), portrait) << "the root screen is upright";
        // The device is reset after each case, so its orientation does not leak into the next one.
        platform::Device::current().resetForTesting();
    }

    // A shown screen that allows both turns with the device, and back.
    Window window(portrait);
    auto *root = new ViewController;
    setRootViewController(&window, root);
    auto *top = new Turnable(both);
    root->presentViewController(top, false);
    // The presented controller accepts both orientations, so turning the device turns the window.
    platform::Device::current().setOrientation(Orientation::LandscapeLeft);
    EXPECT_EQ(window.screenSize(), landscape);
    EXPECT_EQ(top->view()->frame(), QRectF(0, 0, 667, 375));
    platform::Device::current().setOrientation(Orientation::FaceUp);
    EXPECT_EQ(window.screenSize(), landscape) << "laid flat, it stays as it was";
    platform::Device::current().setOrientation(Orientation::Portrait);
    EXPECT_EQ(window.screenSize(), portrait);
    platform::Device::current().resetForTesting();
    // Leaves the device and the scheduler reset for the tests that run after this one.
    platform::Scheduler::instance().reset();
}
