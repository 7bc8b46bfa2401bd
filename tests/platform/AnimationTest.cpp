/*
 * Tests of the view animation engine, run on the shared scheduler's virtual clock. animate() sets
 * model values at once, while presentation values move toward them as scheduler.advance moves
 * time. Completion callbacks report whether an animation reached its end, and run on a later turn
 * rather than inside animate. Keyed layer animations and custom properties go through
 * AnimationEngine, and no test waits in real time.
 */
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/Layer.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct AnimationFixture : ::testing::Test {
    // This is a reference to the scheduler singleton, so the engine and the tests share one clock.
    platform::Scheduler &scheduler { platform::Scheduler::instance() };
};

using AnimationTest = AnimationFixture;

} // namespace

TEST_F(AnimationTest, ModelValuesChangeAtOnceAndCompletionRunsAfterTheDuration)
{
    View view(QRectF(0, 0, 100, 100));
    std::optional<bool> finished;
    animate(0.3, [&] {
        view.setFrame(QRectF(50, 0, 100, 100));
        view.setAlpha(0.5);
    }, [&](bool done) { finished = done; });
    EXPECT_EQ(view.frame(), QRectF(50, 0, 100, 100));
    EXPECT_EQ(view.alpha(), 0.5);
    // What is painted starts from the old values.
    EXPECT_LT(view.presentationFrame().x(), 50);
    // Halfway through 0.3 seconds, the frame lies strictly between old and new and no completion
    // has run. By 0.35 seconds, the completion reports true and the presented frame and alpha
    // equal the model.
    scheduler.advance(0.15);
    EXPECT_FALSE(finished.has_value());
    EXPECT_GT(view.presentationFrame().x(), 0);
    EXPECT_LT(view.presentationFrame().x(), 50);
    scheduler.advance(0.2);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_EQ(view.presentationFrame(), QRectF(50, 0, 100, 100));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);
}

TEST_F(AnimationTest, DelayAddsToTheCompletionTime)
{
    View view;
    bool done = false;
    // The completion is due at the delay plus the duration, 0.7 seconds, so it has not run at 0.6
    // but has by 0.75.
    animate(0.2, 0.5, AnimationCurveLinear, [&] { view.setAlpha(0); }, [&](bool) { done = true; });
    scheduler.advance(0.6);
    EXPECT_FALSE(done);
    scheduler.advance(0.15);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, ZeroDurationCompletesOnTheNextTurn)
{
    View view;
    bool done = false;
    // A zero duration presents the new alpha at once, but the completion still waits for the
    // scheduler's next runPending.
    animate(0, [&] { view.setAlpha(0.2); }, [&](bool) { done = true; });
    EXPECT_EQ(view.presentationAlpha(), 0.2);
    EXPECT_FALSE(done);
    scheduler.runPending();
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, NewerAnimationReplacesTheOlderButBothComplete)
{
    View view;
    QList<bool> results;
    // The second animation starts at 0.1 seconds and takes over the alpha. The first still
    // completes with true at its own end, 0.5 seconds, while the alpha is still short of 1. The
    // second completes at 0.6.
    animate(0.5, [&] { view.setAlpha(0); }, [&](bool f) { results << f; });
    scheduler.advance(0.1);
    animate(0.5, [&] { view.setAlpha(1); }, [&](bool f) { results << f; });
    scheduler.advance(0.45);
    EXPECT_EQ(results, (QList<bool> { true }));
    EXPECT_LT(view.presentationAlpha(), 1.0);
    scheduler.advance(0.2);
    EXPECT_EQ(results, (QList<bool> { true, true }));
    EXPECT_EQ(view.presentationAlpha(), 1.0);
}

TEST_F(AnimationTest, RemovedAnimationCompletesWithFalse)
{
    View view;
    std::optional<bool> finished;
    animate(1, [&] { view.setCenter(QPointF(100, 100)); }, [&](bool f) { finished = f; });
    // Removing the animation makes its completion report false on the next turn. The presentation
    // jumps to the model centre.
    AnimationEngine::instance().removeAnimations(&view);
    scheduler.runPending();
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(*finished);
    EXPECT_EQ(view.presentationFrame().center(), QPointF(100, 100));
}

TEST_F(AnimationTest, CustomPropertiesAnimateThroughTheEngine)
{
    QObject owner;
    double shown = 0;
    // animateProperty inside the block takes the block's 1-second duration. The value is strictly
    // between its bounds at 0.5 seconds and equals 100 after 1.1.
    animate(1, [&] {
        AnimationEngine::instance().animateProperty(&owner, QStringLiteral("inset"), 0.0, 100.0,
                                                    [&](const QVariant &v) { shown = v.toDouble(); });
    });
    scheduler.advance(0.5);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    scheduler.advance(0.6);
    EXPECT_EQ(shown, 100);
}

TEST_F(AnimationTest, EndlessRotationRunsUntilRemovedByKey)
{
    View view(QRectF(0, 0, 20, 20));
    // An endless rotation with a 1-second period is still keyed after 10.25 seconds. Removing it
    // by key restores the resting transform, a translation by minus half the 20 by 20 size.
    view.addAnimation(QStringLiteral("spin"), LayerAnimation::endlessRotation(1));
    scheduler.advance(10.25);
    EXPECT_EQ(view.animationKeys(), QStringList { "spin" });
    const QTransform turned = view.QGraphicsItem::transform();
    EXPECT_NE(turned, QTransform::fromTranslate(-10, -10));
    view.removeAnimation(QStringLiteral("spin"));
    EXPECT_TRUE(view.animationKeys().isEmpty());
    EXPECT_EQ(view.QGraphicsItem::transform(), QTransform::fromTranslate(-10, -10));
}

TEST_F(AnimationTest, ShapeLayerStrokeEndAnimates)
{
    View view(QRectF(0, 0, 40, 40));
    auto *ring = new ShapeLayer(QRectF(0, 0, 40, 40));
    ring->setPath(ShapeLayer::arcPath(QPointF(20, 20), 18, -90, 270));
    ring->setLineCap(Qt::RoundCap);
    ring->setStrokeEnd(0.25);
    view.insertSublayer(ring, 0);
    EXPECT_EQ(view.sublayers(), QList<Layer *> { ring });
    // The strokeEnd animation is dropped once its 0.5 seconds have passed, and the model value
    // stays at the 0.25 set before.
    ring->addAnimation(QStringLiteral("progress"), LayerAnimation(QStringLiteral("strokeEnd"), 0, 1, 0.5));
    scheduler.advance(1);
    EXPECT_TRUE(ring->animationKeys().isEmpty());
    EXPECT_EQ(ring->strokeEnd(), 0.25);
}

TEST_F(AnimationTest, AnimationsMoveAgainAfterTheSchedulerIsResetMidway)
{
    View view(QRectF(0, 0, 100, 100));
    animate(0.3, [&] { view.setAlpha(0.5); });
    scheduler.advance(0.1);
    // A test's clean start drops every scheduled entry, the frame ticker's included.
    scheduler.reset();
    View next(QRectF(0, 0, 100, 100));
    std::optional<bool> finished;
    animate(0.3, [&] { next.setFrame(QRectF(50, 0, 100, 100)); }, [&](bool done) { finished = done; });
    scheduler.advance(0.15);
    EXPECT_GT(next.presentationFrame().x(), 0) << "the frames move";
    scheduler.advance(0.2);
    EXPECT_EQ(next.presentationFrame(), QRectF(50, 0, 100, 100));
    // The animation on the first view is removed with Skip, so its completion does not run after
    // the test.
    ui::AnimationEngine::instance().removeAnimations(&view, AnimationEngine::Completion::Skip);
}
