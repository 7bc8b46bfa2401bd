// Registering screens with their parameter sets, opening them through the Navigator, and the
// stack queries and moves that compare screens by identity or registered name.
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Built only with its default constructor, both by the registry and directly, as the navigation
// root.
class PlainScreen : public QBCommonViewController {
    Q_OBJECT
};

// Takes its route.
class RoutedScreen : public QBCommonViewController {
    Q_OBJECT
public:
    // A route with no address gives an empty string.
    explicit RoutedScreen(const ScreenRoute &route) : address(route.address.value_or(QString())) {}
    QString address;
};

// Takes its parameter set only.
class ReportForm : public QBCommonViewController {
    Q_OBJECT
public:
    explicit ReportForm(const ReportScreen &report) : report(report) {}
    ReportScreen report;
};

// Takes its parameter set and the route.
class SearchScreen : public QBCommonViewController {
    Q_OBJECT
public:
    // Reads notFromWeather from the parameter set, and from the route only whether it carries a
    // completion.
    SearchScreen(const CitySearchScreen &search, const ScreenRoute &route)
        : notFromWeather(search.notFromWeather), hasCompletion(bool(route.completion))
    {
    }
    bool notFromWeather { false };
    bool hasCompletion { false };
};

class ScreenOpeningTest : public ::testing::Test {
protected:
    // The template arguments tell the registry which constructor to call: none, the route, the set
    // alone, or the set and the route. The constructors of RoutedScreen, ReportForm and
    // SearchScreen show the shape each name needs.
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        ScreenRegistry &registry = ScreenRegistry::shared();
        registry.resetForTesting();
        registry.registerScreen<PlainScreen>(QStringLiteral("Plain"));
        registry.registerScreen<RoutedScreen>(QStringLiteral("Routed"));
        registry.registerScreen<ReportForm, ReportScreen>(QStringLiteral("Report"));
        registry.registerScreen<SearchScreen, CitySearchScreen>(QStringLiteral("Search"));
        // The root is created directly rather than through the registry, so it has no registered
        // name and is known only by its class.
        m_navigation = std::make_unique<KWNavigationController>(new PlainScreen);
        // Loads the navigation controller's view before any push.
        m_navigation->view();
    }

    void TearDown() override
    {
        // The controller is destroyed and its deferred deletions flushed before the registry is
        // cleared.
        m_navigation.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenRegistry::shared().resetForTesting();
        platform::Scheduler::instance().reset();
    }

    // value(0) gives nullptr if the stack is empty.
    ui::ViewController *root() const { return m_navigation->viewControllers().value(0); }
    QList<ui::ViewController *> stack() const { return m_navigation->viewControllers(); }

    // Opens the route from the top screen and lets the push finish.
    ui::ViewController *open(const ScreenRoute &route)
    {
        ui::ViewController *screen = Navigator::open(route, m_navigation->topViewController());
        finishPush();
        return screen;
    }
    void finishPush()
    {
        // The transition time plus 0.05 makes sure the push or pop animation has finished, and
        // deferred deletions are flushed afterwards so removed screens are really gone.
        platform::Scheduler::instance().advance(ui::NavigationController::TransitionDuration + 0.05);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<KWNavigationController> m_navigation;
};

TEST_F(ScreenOpeningTest, ScreenTakesItsParameterSetInItsConstructor)
{
    ReportScreen report;
    // The setters return the set, so calls can be chained.
    report.setReportTypeEnum(3).setReportedUid(QStringLiteral("1001"));
    auto *form = qobject_cast<ReportForm *>(
        open(ScreenRoute(QStringLiteral("Report")).withModule(QStringLiteral("7")).withParameters(report)));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->report.reportTypeEnum, 3);
    EXPECT_EQ(form->report.reportedUid, QStringLiteral("1001"));
    // The route's module reaches the base screen too.
    EXPECT_EQ(form->idString(), QStringLiteral("7"));
    EXPECT_EQ(m_navigation->topViewController(), form);
}

TEST_F(ScreenOpeningTest, RouteWithoutTheParameterSetGivesTheDefaultSet)
{
    // With no parameters, the registry passes a default-made ReportScreen, so reportTypeEnum is 0
    // and relationId is empty.
    std::unique_ptr<ui::ViewController> made = ScreenRegistry::shared().create(ScreenRoute(QStringLiteral("Report")));
    auto *form = qobject_cast<ReportForm *>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->report.reportTypeEnum, 0);
    EXPECT_TRUE(form->report.relationId.isEmpty());
}

TEST_F(ScreenOpeningTest, ConstructorMayTakeTheRouteBesideOrInsteadOfTheSet)
{
    ScreenRoute search(QStringLiteral("Search"));
    // Any completion will do; the screen only records whether one is there.
    search.completion = [] {};
    std::unique_ptr<ui::ViewController> made =
        ScreenRegistry::shared().create(search.withParameters(CitySearchScreen { true }));
    auto *screen = qobject_cast<SearchScreen *>(made.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->notFromWeather);
    EXPECT_TRUE(screen->hasCompletion);

    made = ScreenRegistry::shared().create(ScreenRoute(QStringLiteral("Routed")).withAddress(QStringLiteral("http://a/b")));
    auto *routed = qobject_cast<RoutedScreen *>(made.get());
    ASSERT_NE(routed, nullptr);
    EXPECT_EQ(routed->address, QStringLiteral("http://a/b"));
}

TEST_F(ScreenOpeningTest, MadeScreensCarryTheirRegisteredName)
{
    std::unique_ptr<ui::ViewController> made = ScreenRegistry::shared().create(ScreenRoute(QStringLiteral("Plain")));
    ASSERT_NE(made, nullptr);
    // The registry stamps each screen it makes with the name it was made under.
    EXPECT_EQ(ScreenRegistry::screenName(*made), QStringLiteral("Plain"));
    EXPECT_TRUE(Navigator::isScreen(made.get(), QStringLiteral("Plain")));
    // A registered screen is known by its name, not by its class.
    EXPECT_FALSE(Navigator::isScreen(made.get(), QStringLiteral("PlainScreen")));
    // One made without the registry is known by its class.
    PlainScreen bare;
    EXPECT_TRUE(Navigator::isScreen(&bare, QStringLiteral("PlainScreen")));
    // A null screen matches no name.
    EXPECT_FALSE(Navigator::isScreen(nullptr, QStringLiteral("PlainScreen")));
}

TEST_F(ScreenOpeningTest, UnknownNameOpensNothing)
{
    // An unknown name makes nothing and pushes nothing, so only the root stays on the stack.
    EXPECT_EQ(Navigator::open(ScreenRoute(QStringLiteral("Nowhere")), root()), nullptr);
    EXPECT_EQ(stack().size(), 1);
    EXPECT_FALSE(Navigator::show(nullptr, root()));
}

TEST_F(ScreenOpeningTest, StackQueriesFindScreensByNameClassAndIdentity)
{
    ui::ViewController *first = open(ScreenRoute(QStringLiteral("Routed")));
    ui::ViewController *second = open(ScreenRoute(QStringLiteral("Plain")));
    ui::ViewController *third = open(ScreenRoute(QStringLiteral("Plain")));
    // The stack is root, Routed, Plain, Plain.
    ASSERT_EQ(stack().size(), 4);

    EXPECT_EQ(Navigator::stack(third), stack());
    EXPECT_TRUE(Navigator::isOnStack(second));
    EXPECT_EQ(Navigator::findOnStack(QStringLiteral("Plain"), third), second);
    EXPECT_EQ(Navigator::findOnStack(QStringLiteral("Routed"), third), first);
    EXPECT_EQ(Navigator::findOnStack(QStringLiteral("Report"), third), nullptr);
    // The typed lookup finds the screen by its class.
    EXPECT_EQ(Navigator::findOnStack<RoutedScreen>(third), first);
    // The root was made without the registry.
    EXPECT_EQ(Navigator::findOnStack<PlainScreen>(third), root());
    EXPECT_EQ(Navigator::screenBelow(third), second);
    // The root has nothing below it.
    EXPECT_EQ(Navigator::screenBelow(root()), nullptr);

    PlainScreen loose;
    EXPECT_FALSE(Navigator::isOnStack(&loose));
    // A screen that is not on any stack has no stack and nothing below it.
    EXPECT_EQ(Navigator::screenBelow(&loose), nullptr);
}

TEST_F(ScreenOpeningTest, RemoveTakesTheScreenAndWhatLiesAboveIt)
{
    ui::ViewController *first = open(ScreenRoute(QStringLiteral("Plain")));
    QPointer<ui::ViewController> second = open(ScreenRoute(QStringLiteral("Plain")));
    QPointer<ui::ViewController> third = open(ScreenRoute(QStringLiteral("Routed")));
    ASSERT_EQ(stack().size(), 4);

    // Removing second also removes third, which sat above it, leaving root and first.
    EXPECT_TRUE(Navigator::remove(second, false));
    finishPush();
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { root(), first }));
    // After finishPush flushes the deferred deletions, both removed screens are deleted and their
    // QPointers are null.
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    // The root stays.
    EXPECT_FALSE(Navigator::remove(root()));
    EXPECT_EQ(stack().size(), 2);
}

TEST_F(ScreenOpeningTest, PopMovesOnTheStackTheScreenIsOn)
{
    ui::ViewController *first = open(ScreenRoute(QStringLiteral("Plain")));
    open(ScreenRoute(QStringLiteral("Plain")));
    ui::ViewController *third = open(ScreenRoute(QStringLiteral("Plain")));

    // Popping from third takes the stack from four screens to three.
    Navigator::pop(third, false);
    finishPush();
    EXPECT_EQ(stack().size(), 3);
    EXPECT_TRUE(Navigator::popTo(first, false));
    finishPush();
    EXPECT_EQ(m_navigation->topViewController(), first);
    PlainScreen loose;
    // A screen that is on no stack cannot be popped to.
    EXPECT_FALSE(Navigator::popTo(&loose));
    // Popping to the root from first leaves only the root on the stack.
    Navigator::popToRoot(first, false);
    finishPush();
    EXPECT_EQ(stack().size(), 1);
}

} // namespace

#include "ScreenOpeningTest.moc"
