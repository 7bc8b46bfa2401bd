/*
 * Exercises the layout constraint Solver through its public calls. Each test adds required and
 * prioritized constraints, calls updateVariables to write the solution into the Variables, and
 * then checks their values within kTolerance. Constraints built without a priority act as required
 * here: when one conflicts, addConstraint refuses it, logs one line through platform::Log and
 * leaves it out, and the solver keeps working with the rest. LogCapture redirects that log for the
 * length of a test so messages can be counted. The last test makes random adds, removals and
 * constant changes, and checks that per-priority error sums match a solver rebuilt from scratch.
 */
#include "platform/layout/Solver.h"
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <cmath>
#include <map>

using namespace ui::layout;

namespace {

// Routes every platform::Log line into `lines` while alive; the sink lambda captures `this`, so
// the destructor resets the sink to nullptr before the object goes away.
class LogCapture {
public:
    LogCapture()
    {
        platform::Log::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture() { platform::Log::setSink(nullptr); }
    // Log messages in the order they were emitted.
    QStringList lines;
};

constexpr double kTolerance = 1e-6;

} // namespace

// Values are read only after updateVariables; the chain gives y = 10 + 5 = 15 and z = 2 * 15 - 1 =
// 29.
TEST(LayoutSolver, RequiredEqualitiesChain)
{
    Solver solver;
    Variable x("x"), y("y"), z("z");
    ASSERT_TRUE(solver.addConstraint(Constraint(x, Relation::Equal, 10)));
    ASSERT_TRUE(solver.addConstraint(Constraint(y, Relation::Equal, x + 5.0)));
    ASSERT_TRUE(solver.addConstraint(Constraint(z, Relation::Equal, 2.0 * y - 1.0)));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, kTolerance);
    EXPECT_NEAR(y.value(), 15, kTolerance);
    EXPECT_NEAR(z.value(), 29, kTolerance);
}

// The priority-750 pull toward 5 loses to the required x >= 10, so x stops at the bound, 10.
TEST(LayoutSolver, OptionalYieldsToRequired)
{
    Solver solver;
    Variable x("x");
    solver.addConstraint(Constraint(x, Relation::Equal, 5, 750));
    solver.addConstraint(Constraint(x, Relation::GreaterOrEqual, 10));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, kTolerance);
}

// The priority-250 pull toward 100 is capped by the required x <= 40.
TEST(LayoutSolver, LessOrEqualBoundsAnOptionalPull)
{
    Solver solver;
    Variable x("x");
    solver.addConstraint(Constraint(x, Relation::Equal, 100, 250));
    solver.addConstraint(Constraint(x, Relation::LessOrEqual, 40));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 40, kTolerance);
}

// Priorities are compared level by level, not summed as weights: one constraint at 251 beats 500
// constraints at 250, so x stays 0.
TEST(LayoutSolver, HigherPriorityBeatsAnyNumberOfLowerOnes)
{
    Solver solver;
    Variable x("x");
    solver.addConstraint(Constraint(x, Relation::Equal, 0, 251));
    for (int i = 0; i < 500; ++i)
        solver.addConstraint(Constraint(x, Relation::Equal, 1000, 250));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 0, kTolerance);
}

// At equal priority the solver minimizes |x-10| + |x-20| + |x-60|, which is least at the median:
// 50 at x = 20, against 60 at x = 10 and 90 at x = 60.
TEST(LayoutSolver, EqualPrioritiesSettleOnTheLeastTotalError)
{
    Solver solver;
    Variable x("x");
    solver.addConstraint(Constraint(x, Relation::Equal, 10, 500));
    solver.addConstraint(Constraint(x, Relation::Equal, 20, 500));
    solver.addConstraint(Constraint(x, Relation::Equal, 60, 500));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 20, kTolerance);
}

TEST(LayoutSolver, RemovingAConstraintRestoresTheFormerSolution)
{
    Solver solver;
    Variable x("x");
    solver.addConstraint(Constraint(x, Relation::Equal, 30, 500));
    Constraint floor(x, Relation::GreaterOrEqual, 50);
    solver.addConstraint(floor);
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 50, kTolerance);
    EXPECT_TRUE(solver.removeConstraint(floor));
    // The second removal fails because the floor is no longer held.
    EXPECT_FALSE(solver.removeConstraint(floor));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 30, kTolerance);
}

// With left = 10 and the required right = left + width <= 300, width can reach at most 290.
// Suggestions of 100 and 250 pass through, 400 is clamped to 290, and 20 drops back down again.
TEST(LayoutSolver, EditVariableFollowsSuggestions)
{
    Solver solver;
    Variable width("width"), left("left"), right("right");
    solver.addConstraint(Constraint(left, Relation::Equal, 10));
    solver.addConstraint(Constraint(right, Relation::Equal, left + width));
    solver.addConstraint(Constraint(right, Relation::LessOrEqual, 300));
    ASSERT_TRUE(solver.addEditVariable(width, 900));
    for (double suggested : { 100.0, 250.0, 400.0, 20.0 }) {
        ASSERT_TRUE(solver.suggestValue(width, suggested));
        solver.updateVariables();
        EXPECT_NEAR(width.value(), std::min(suggested, 290.0), kTolerance) << suggested;
        EXPECT_NEAR(right.value(), 10 + std::min(suggested, 290.0), kTolerance);
    }
    EXPECT_TRUE(solver.removeEditVariable(width));
    // After removeEditVariable, width is no longer an edit variable, so suggestions are refused.
    EXPECT_FALSE(solver.suggestValue(width, 5));
}

// The gap is stored as b - a - 8 == 0. Setting the constant to -50 gives b = 10 + 50 = 60, and
// -120 gives b = 130, which overrides the optional b <= 100.
TEST(LayoutSolver, ChangingAConstantResolvesIncrementally)
{
    Solver solver;
    Variable a("a"), b("b");
    Constraint gap(b, Relation::Equal, a + 8.0);
    solver.addConstraint(Constraint(a, Relation::Equal, 10));
    solver.addConstraint(gap);
    solver.addConstraint(Constraint(b, Relation::LessOrEqual, 100, 750));
    ASSERT_TRUE(solver.setExpressionConstant(gap, -50.0)); // b - a - 50 == 0
    solver.updateVariables();
    EXPECT_NEAR(b.value(), 60, kTolerance);
    ASSERT_TRUE(solver.setExpressionConstant(gap, -120.0));
    solver.updateVariables();
    EXPECT_NEAR(b.value(), 130, kTolerance); // the 750 cap yields
}

// x >= 10 and y == x force y >= 10, so y <= 5 cannot hold, and neither can x == 3.
TEST(LayoutSolver, UnsatisfiableRequiredConstraintIsReportedAndLeftOut)
{
    LogCapture log;
    Solver solver;
    Variable x("x"), y("y");
    solver.addConstraint(Constraint(x, Relation::GreaterOrEqual, 10));
    solver.addConstraint(Constraint(y, Relation::Equal, x));
    Constraint bad(y, Relation::LessOrEqual, 5);
    // The label callback's text is what appears in the logged message.
    bad.setLabel([] { return QStringLiteral("y <= 5 (badge)"); });
    EXPECT_FALSE(solver.addConstraint(bad));
    EXPECT_FALSE(solver.hasConstraint(bad));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral("y <= 5 (badge)")));
    Constraint direct(x, Relation::Equal, 3);
    EXPECT_FALSE(solver.addConstraint(direct));
    // The solver goes on working with what it has.
    solver.addConstraint(Constraint(x, Relation::Equal, 12, 500));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 12, kTolerance);
    EXPECT_NEAR(y.value(), 12, kTolerance);
    // The three held constraints are x >= 10, y == x and the optional x == 12.
    EXPECT_EQ(solver.constraintCount(), 3u);
}

// `low` is stored as x - 10 >= 0, so a constant of -30 means x >= 30. That conflicts with x <= 20,
// so the change is refused and the constant stays at -10. The priority-250 pull toward 0 then
// leaves x at 10.
TEST(LayoutSolver, ConstantChangeThatBreaksARequiredConstraintIsRefused)
{
    LogCapture log;
    Solver solver;
    Variable x("x");
    Constraint low(x, Relation::GreaterOrEqual, 10);
    solver.addConstraint(low);
    solver.addConstraint(Constraint(x, Relation::LessOrEqual, 20));
    solver.addConstraint(Constraint(x, Relation::Equal, 0, 250));
    EXPECT_FALSE(solver.setExpressionConstant(low, -30.0)); // x >= 30 conflicts with x <= 20
    EXPECT_EQ(log.lines.size(), 1);
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, kTolerance);
    EXPECT_NEAR(low.expression().constant(), -10.0, kTolerance);
}

// y == 10 is already implied by x == 10 and y == x; a consistent duplicate of a required fact is
// accepted.
TEST(LayoutSolver, RedundantRequiredConstraintsAreAccepted)
{
    Solver solver;
    Variable x("x"), y("y");
    solver.addConstraint(Constraint(x, Relation::Equal, 10));
    solver.addConstraint(Constraint(y, Relation::Equal, x));
    EXPECT_TRUE(solver.addConstraint(Constraint(y, Relation::Equal, 10)));
    solver.updateVariables();
    EXPECT_NEAR(y.value(), 10, kTolerance);
}

// Adding the same Constraint object twice is refused, so one removal leaves the solver empty.
TEST(LayoutSolver, DuplicateConstraintIsRefused)
{
    Solver solver;
    Variable x("x");
    Constraint c(x, Relation::Equal, 4);
    EXPECT_TRUE(solver.addConstraint(c));
    EXPECT_FALSE(solver.addConstraint(c));
    EXPECT_TRUE(solver.removeConstraint(c));
    EXPECT_EQ(solver.constraintCount(), 0u);
}

namespace {

// Sum of violations per priority level, highest first: the lexicographic objective's value.
std::map<double, double, std::greater<>> errorsByPriority(const std::vector<Constraint> &constraints)
{
    std::map<double, double, std::greater<>> errors;
    for (const Constraint &c : constraints) {
        // The expression holds both sides moved to one side, so its value is the signed violation.
        // For example, x >= 10 at x = 7 gives -3, an error of 3.
        const double value = c.expression().value();
        double error = 0;
        switch (c.relation()) {
        case Relation::Equal:
            error = std::abs(value);
            break;
        case Relation::GreaterOrEqual:
            error = std::max(0.0, -value);
            break;
        case Relation::LessOrEqual:
            error = std::max(0.0, value);
            break;
        }
        // Constraints sharing a priority add into one entry; the map's greater<> order puts the
        // highest priority first.
        errors[c.priority()] += error;
    }
    return errors;
}

} // namespace

TEST(LayoutSolver, IncrementalChangesMatchAFreshSolve)
{
    LogCapture log;
    // A fixed seed keeps the 300-step sequence reproducible.
    QRandomGenerator random(1234);
    std::vector<Variable> vars;
    for (int i = 0; i < 8; ++i)
        vars.emplace_back(QStringLiteral("v%1").arg(i));
    const double priorities[] = { 1000, 750, 500, 250, 50 };

    Solver solver;
    std::vector<Constraint> active;
    // Keep every variable bounded so each level's optimum is finite.
    for (const Variable &v : vars) {
        // Bounds built without a priority land under key 1000, which the at(1000.0) lookup below
        // relies on.
        Constraint low(v, Relation::GreaterOrEqual, 0);
        Constraint high(v, Relation::LessOrEqual, 1000);
        solver.addConstraint(low);
        solver.addConstraint(high);
        active.push_back(low);
        active.push_back(high);
    }
    // The 16 bound constraints sit below fixedCount; random indices start at fixedCount, so the
    // bounds are never changed or removed.
    const std::size_t fixedCount = active.size();
    for (int step = 0; step < 300; ++step) {
        // Once there are more than 4 extra constraints, one step in four changes a random extra
        // constraint's constant to a value in [-100, 99]. The solver may refuse the change, and
        // the result is ignored.
        if (active.size() > fixedCount + 4 && random.bounded(4) == 0) {
            const std::size_t index = fixedCount + random.bounded(int(active.size() - fixedCount));
            solver.setExpressionConstant(active[index], double(random.bounded(200) - 100));
        } else if (active.size() > fixedCount + 12 && random.bounded(3) == 0) {
            const std::size_t index = fixedCount + random.bounded(int(active.size() - fixedCount));
            ASSERT_TRUE(solver.removeConstraint(active[index]));
            active.erase(active.begin() + long(index));
        } else {
            const Variable &a = vars[random.bounded(int(vars.size()))];
            const Variable &b = vars[random.bounded(int(vars.size()))];
            const double constant = random.bounded(200) - 100;
            // Casts 0..2 onto Relation's enumerators.
            const Relation relation = Relation(random.bounded(3));
            const double priority = priorities[random.bounded(5)];
            Constraint c(a, relation, Expression(b) + constant, priority);
            // Refused constraints are not tracked, so `active` holds only constraints the solver
            // accepted.
            if (solver.addConstraint(c))
                active.push_back(c);
        }
        solver.updateVariables();
        const auto incremental = errorsByPriority(active);
        // Every accepted required constraint must be met exactly.
        EXPECT_NEAR(incremental.at(1000.0), 0.0, 1e-6) << "step " << step;

        Solver fresh;
        for (const Constraint &c : active) {
            // Putting the whole expression on the left with a zero right side keeps its current
            // constant and relation, including any changed constant.
            Constraint copy(c.expression(), c.relation(), Expression(0.0), c.priority());
            ASSERT_TRUE(fresh.addConstraint(copy)) << "step " << step;
        }
        fresh.updateVariables();
        // The fresh solve writes through the same Variables, so this measures the rebuilt
        // solution. Error sums are compared instead of values because several assignments can be
        // equally optimal.
        const auto rebuilt = errorsByPriority(active);
        for (const auto &[priority, error] : rebuilt)
            EXPECT_NEAR(incremental.at(priority), error, 1e-5) << "step " << step << " priority " << priority;
        // Restores the incremental solver's values, which the fresh solve overwrote, before the
        // next step.
        solver.updateVariables();
    }
}
