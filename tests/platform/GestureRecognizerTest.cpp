/*
 * Tests tap, double-tap, long-press, swipe and pan recognizers on a 300-by-300 target inside a
 * root view that the fixture owns. Touches come from the test::tap, press, move, release and drag
 * helpers. Time-based behaviour, such as the double-tap wait and the long-press delay, moves on
 * only when the shared Scheduler is advanced. The tests also cover how recognizers interact: one
 * waiting for another to fail, a pan refused by shouldBegin leaving the touch to an outer pan, a
 * pan cancelling a button's touch, and a button keeping a tap from its superview's recognizer.
 */
#include "platform/controls/Button.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/input/TestInput.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Fixture : ::testing::Test {
    Fixture()
    {
        root = std::make_unique<View>(QRectF(0, 0, 300, 300));
        target = new View(QRectF(0, 0, 300, 300));
        root->addSubview(target);
    }
    std::unique_ptr<View> root;
    View *target { nullptr };
    platform::Scheduler &scheduler { platform::Scheduler::instance() };
};

using Gesture = Fixture;

} // namespace

TEST_F(Gesture, TapRecognizesOnRelease)
{
    int taps = 0;
    // The handler runs once, on release, in the Ended state. A drag of 90 points before release is
    // not a tap.
    target->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &r) {
        EXPECT_EQ(r.state(), GestureState::Ended);
        ++taps;
    }));
    test::tap(target, QPointF(10, 10));
    EXPECT_EQ(taps, 1);
    // Moving away before the release is not a tap.
    test::drag(target, QPointF(10, 10), QPointF(100, 10));
    EXPECT_EQ(taps, 1);
}

TEST_F(Gesture, DoubleTapNeedsTwoTapsAndSingleTapWaitsForItToFail)
{
    QStringList seen;
    auto *doubleTap = new TapGestureRecognizer([&](GestureRecognizer &) { seen << "double"; });
    doubleTap->setNumberOfTapsRequired(2);
    auto *singleTap = new TapGestureRecognizer([&](GestureRecognizer &) { seen << "single"; });
    singleTap->requireToFail(doubleTap);
    target->addGestureRecognizer(doubleTap);
    target->addGestureRecognizer(singleTap);

    // The single tap cannot fire while the double tap might still succeed. Nothing is seen after
    // one tap, and a second tap 0.1 seconds later, two points away, gives only "double".
    test::tap(target, QPointF(50, 50));
    EXPECT_TRUE(seen.isEmpty());
    scheduler.advance(0.1);
    test::tap(target, QPointF(52, 50));
    EXPECT_EQ(seen, QStringList { "double" });

    // After a pause, a lone tap is again held back. Within the next half second the double tap
    // gives up, and then "single" fires.
    scheduler.advance(1);
    seen.clear();
    test::tap(target, QPointF(50, 50));
    EXPECT_TRUE(seen.isEmpty());
    scheduler.advance(0.5);
    EXPECT_EQ(seen, QStringList { "single" });
}

TEST_F(Gesture, LongPressBeginsAfterTheMinimumDuration)
{
    QList<GestureState> states;
    target->addGestureRecognizer(new LongPressGestureRecognizer([&](GestureRecognizer &r) { states << r.state(); }));
    // Nothing has fired at 0.3 seconds, Began has fired by 0.6, and Ended comes on release.
    test::press(target, QPointF(20, 20));
    scheduler.advance(0.3);
    EXPECT_TRUE(states.isEmpty());
    scheduler.advance(0.3);
    EXPECT_EQ(states, (QList<GestureState> { GestureState::Began }));
    test::release(target, QPointF(20, 20));
    EXPECT_EQ(states, (QList<GestureState> { GestureState::Began, GestureState::Ended }));
}

TEST_F(Gesture, SwipeRecognizesOnlyItsDirections)
{
    int swipes = 0;
    auto *swipe = new SwipeGestureRecognizer([&](GestureRecognizer &) { ++swipes; });
    swipe->setDirection(SwipeLeft);
    target->addGestureRecognizer(swipe);
    // A leftward drag counts, while a rightward drag of the same length does not.
    test::drag(target, QPointF(200, 100), QPointF(50, 100));
    EXPECT_EQ(swipes, 1);
    test::drag(target, QPointF(50, 100), QPointF(200, 100));
    EXPECT_EQ(swipes, 1);
}

TEST_F(Gesture, PanReportsTranslationVelocityAndStates)
{
    QList<GestureState> states;
    QPointF lastTranslation;
    QPointF lastVelocity;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer &r) {
        states << r.state();
        auto &p = static_cast<PanGestureRecognizer &>(r);
        lastTranslation = p.translationInView(target);
        lastVelocity = p.velocityInView(target);
    });
    target->addGestureRecognizer(pan);
    // The drag moves 100 points up over 0.2 seconds, so the translation ends at (0, -100) and the
    // velocity is about -100 / 0.2 = -500 points per second.
    test::drag(target, QPointF(100, 200), QPointF(100, 100), 10, 0.2);
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first(), GestureState::Began);
    EXPECT_EQ(states.at(1), GestureState::Changed);
    EXPECT_EQ(states.last(), GestureState::Ended);
    EXPECT_EQ(lastTranslation, QPointF(0, -100));
    EXPECT_NEAR(lastVelocity.y(), -500, 1);
}

TEST_F(Gesture, PanThatRefusesToBeginLetsTheOuterPanRun)
{
    auto *inner = new View(QRectF(0, 0, 300, 300));
    target->addSubview(inner);
    int innerEvents = 0;
    int outerEvents = 0;
    auto *innerPan = new PanGestureRecognizer([&](GestureRecognizer &) { ++innerEvents; });
    // shouldBegin reads the translation so far, so the inner pan begins only when vertical
    // movement exceeds horizontal. A horizontal drag is refused and goes to the outer pan on
    // target, while a vertical drag goes to the inner pan alone.
    innerPan->shouldBegin = [](GestureRecognizer &r) {
        const QPointF t = static_cast<PanGestureRecognizer &>(r).translationInView(nullptr);
        return std::abs(t.y()) > std::abs(t.x()); // vertical only
    };
    inner->addGestureRecognizer(innerPan);
    target->addGestureRecognizer(new PanGestureRecognizer([&](GestureRecognizer &) { ++outerEvents; }));
    test::drag(inner, QPointF(200, 100), QPointF(50, 100));
    EXPECT_EQ(innerEvents, 0);
    EXPECT_GT(outerEvents, 0);
    outerEvents = 0;
    test::drag(inner, QPointF(100, 200), QPointF(100, 50));
    EXPECT_GT(innerEvents, 0);
    EXPECT_EQ(outerEvents, 0);
}

TEST_F(Gesture, RecognizedPanCancelsTheButtonsTouch)
{
    auto *button = new Button(QRectF(0, 0, 300, 100));
    target->addSubview(button);
    int taps = 0;
    button->onTouchUpInside = [&] { ++taps; };
    // A pan without a handler still takes the touch. Moving 30 points down ends the button's
    // highlight, and the release fires no touch-up-inside.
    target->addGestureRecognizer(new PanGestureRecognizer());
    test::press(button, QPointF(50, 50));
    EXPECT_TRUE(button->isHighlighted());
    test::move(button, QPointF(50, 80));
    EXPECT_FALSE(button->isHighlighted());
    test::release(button, QPointF(50, 80));
    EXPECT_EQ(taps, 0);
}

TEST_F(Gesture, TapOnAButtonDoesNotStartTheSuperviewsTap)
{
    auto *button = new Button(QRectF(0, 0, 100, 100));
    target->addSubview(button);
    int buttonTaps = 0;
    int viewTaps = 0;
    button->onTouchUpInside = [&] { ++buttonTaps; };
    target->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &) { ++viewTaps; }));
    // A tap on the button reaches only its own handler. A tap at (200, 200), outside the button's
    // 100-by-100 frame, reaches the view's tap recognizer.
    test::tap(button);
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(viewTaps, 0);
    test::tap(target, QPointF(200, 200));
    EXPECT_EQ(viewTaps, 1);
}

TEST_F(Gesture, RemovedRecognizerNoLongerFires)
{
    int taps = 0;
    auto *tap = new TapGestureRecognizer([&](GestureRecognizer &) { ++taps; });
    target->addGestureRecognizer(tap);
    // Once removed, the recognizer no longer fires and reports no view, and the test deletes it
    // itself.
    target->removeGestureRecognizer(tap);
    test::tap(target);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(tap->view(), nullptr);
    delete tap;
}
