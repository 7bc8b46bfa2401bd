// The list views hold their delegates and data sources weakly: once one is gone, what the view
// does next asks nobody, and nothing needs clearing by hand.
#include "lists/BVSupperScriptView.h"
#include "lists/KWSliderController.h"

#include "platform/controls/Button.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Carousel acts as the slider's data source and delegate and as the badge's delegate at once.
// Every callback bumps the shared counter, so a count still at zero after the object is destroyed
// shows that no call reached it. As a data source it reports three images, each titled from its
// index.
struct Carousel : KWSliderViewDataSource, KWSliderViewDelegate, BVSupperScriptViewDelegate {
    explicit Carousel(int *counter) : calls(counter) {}
    int *calls;
    std::optional<int> numberOfImagesInSliderViewController(KWSliderController &) override
    {
        ++*calls;
        return 3;
    }
    std::optional<QString> sliderViewControllerTitleWithIndex(KWSliderController &, int index) override
    {
        ++*calls;
        return QStringLiteral("第%1张").arg(index);
    }
    void sliderViewControllerDidSelectAtIndex(KWSliderController &, int) override { ++*calls; }
    void supperScriptViewDidClearConstraintsConstant(BVSupperScriptView *) override { ++*calls; }
    void supperScriptViewDidFillConstraintsConstant(BVSupperScriptView *) override { ++*calls; }
};

// SetUp resets the scheduler clock and shows a 375 x 667 key window with a plain root view.
// TearDown runs the clock on ten seconds, destroys the window, flushes deferred deletes and resets
// the scheduler, so the next test starts from an empty clock.
class ListWeakDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        m_window = std::make_unique<ui::Window>(QSizeF(375, 667));
        m_root = new ui::View(QRectF(0, 0, 375, 667));
        m_window->setRootView(m_root);
        m_window->makeKey();
    }
    void TearDown() override
    {
        // Advancing first lets pending timers fire while the views they touch still exist.
        platform::Scheduler::instance().advance(10);
        m_window.reset();
        // Objects queued with deleteLater are destroyed only when DeferredDelete events are
        // dispatched; without this they would outlive the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Scheduler::instance().reset();
    }
    std::unique_ptr<ui::Window> m_window;
    ui::View *m_root { nullptr };
    int m_calls { 0 };
};

TEST_F(ListWeakDelegateTest, CarouselForgetsItsDataSourceAndDelegate)
{
    auto *slider = new KWSliderController(QRectF(0, 0, 375, 200), QJsonObject { { "whScale", 0.5 } });
    m_root->addSubview(slider);
    auto carousel = std::make_unique<Carousel>(&m_calls);
    slider->setDataSource(carousel.get());
    slider->setDelegate(carousel.get());
    slider->setCanScrollerAuto(true);
    slider->reloadData();
    // Shows that the wiring reaches the carousel before it is destroyed.
    EXPECT_GT(m_calls, 0);

    // Destroying the carousel must clear both weak pointers; the counter restarts so that only
    // calls made after this point count.
    carousel.reset();
    m_calls = 0;
    EXPECT_EQ(slider->dataSource(), nullptr);
    EXPECT_EQ(slider->delegate(), nullptr);
    // Reload, one auto-scroll step and ten seconds of timers are each paths that would consult the
    // data source or delegate if the controller still held one.
    slider->reloadData();
    slider->autoScroller();
    platform::Scheduler::instance().advance(10);
    EXPECT_EQ(m_calls, 0);
}

TEST_F(ListWeakDelegateTest, BadgeForgetsItsDelegate)
{
    auto *badge = new BVSupperScriptView;
    m_root->addSubview(badge);
    auto carousel = std::make_unique<Carousel>(&m_calls);
    badge->setDelegate(carousel.get());
    carousel.reset();
    EXPECT_EQ(badge->delegate(), nullptr);
    // Loading a corner badge, resetting it and laying it out are the paths that report constraint
    // changes to the delegate.
    badge->loadSupperScriptData(QJsonObject { { "corner", "new" } });
    badge->resetToInitalPlace();
    badge->layoutIfNeeded();
    EXPECT_EQ(m_calls, 0);
}

} // namespace
