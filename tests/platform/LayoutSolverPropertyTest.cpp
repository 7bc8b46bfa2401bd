// The solver against random layout-like systems: views with left, width and right inside a
// container whose width is an edit variable, under containment, spacing, centring, equal and
// proportional widths and sizes at every priority, with required equalities repeated on purpose
// (copies, scaled copies, sums and differences of others). After every operation each required
// constraint present must hold, the optional errors must match a fresh solve, and every refusal
// must be confirmed by a feasibility test of its own (a dense two-phase simplex) and change
// nothing. The cases run through the same checks first.
#include "platform/layout/Solver.h"

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

using namespace ui;
using namespace ui::layout;

namespace {

// The numeric slack allowed for a constraint to count as holding and for a variable to count as
// not moved.
constexpr double kTolerance = 1e-6;

// Measures how far the current values miss a constraint, read as "expression relation 0". An
// equality misses by the absolute value, a >= constraint only when the value is negative, and a <=
// constraint only when it is positive. For example, a value of -3 misses by 3 under >= and by 0
// under <=.
double violation(const Constraint &constraint)
{
    const double value = constraint.expression().value();
    switch (constraint.relation()) {
    case Relation::Equal:
        return std::abs(value);
    case Relation::GreaterOrEqual:
        return std::max(0.0, -value);
    case Relation::LessOrEqual:
        return std::max(0.0, value);
    }
    return 0.0;
}

// Whether "a . x + c (relation) 0" for every row can hold at once, x free: phase one of the
// textbook simplex on a dense tableau (x = u - v, a slack per inequality, an artificial per
// row), with Bland's rule so it cannot cycle.
struct LinearRow {
    std::vector<double> a;
    double c { 0 };
    Relation relation { Relation::Equal };
};

// The columns are n for u, n for v, m slacks, m artificials, and the right-hand side. Each row
// starts with its own artificial as the basic variable.
bool feasible(const std::vector<LinearRow> &system, std::size_t variableCount)
{
    const std::size_t m = system.size();
    if (m == 0)
        return true;
    const std::size_t n = variableCount;
    const std::size_t slackStart = 2 * n;
    const std::size_t artStart = slackStart + m;
    const std::size_t width = artStart + m + 1; // the last column is the right-hand side
    std::vector<std::vector<double>> t(m, std::vector<double>(width, 0.0));
    std::vector<std::size_t> basis(m);
    for (std::size_t i = 0; i < m; ++i) {
        const LinearRow &row = system[i];
        for (std::size_t j = 0; j < n; ++j) {
            t[i][j] = row.a[j];
            t[i][n + j] = -row.a[j];
        }
        // A >= row subtracts a surplus and a <= row adds a slack. For example, a . x + c >= 0
        // becomes a . x - s = -c. Equality rows leave their slack column at zero.
        if (row.relation == Relation::GreaterOrEqual)
            t[i][slackStart + i] = -1.0;
        else if (row.relation == Relation::LessOrEqual)
            t[i][slackStart + i] = 1.0;
        // The right-hand side is -c. For x - 5 >= 0, c is -5, so the right-hand side is 5.
        t[i][width - 1] = -row.c;
        // Rows with a negative right-hand side are negated before their artificial is set. Every
        // right-hand side is then non-negative, which makes the artificials a feasible starting
        // basis.
        if (t[i][width - 1] < 0.0) {
            for (double &value : t[i])
                value = -value;
        }
        t[i][artStart + i] = 1.0;
        basis[i] = artStart + i;
    }
    constexpr double kPivot = 1e-9;
    // A cap on iterations; Bland's rule keeps phase one from cycling, so the loop ends by reaching
    // an optimum well before the cap.
    for (int iteration = 0; iteration < 100000; ++iteration) {
        // Reduced costs of minimizing the sum of the artificials.
        std::size_t entering = width;
        // Bland's rule for the entering column: the lowest-indexed column with a negative reduced
        // cost. That cost is minus the sum of the column's entries in rows whose basic variable is
        // still artificial. Artificial columns are never considered for entering.
        for (std::size_t j = 0; j < artStart && entering == width; ++j) {
            double cost = 0.0;
            for (std::size_t i = 0; i < m; ++i) {
                if (basis[i] >= artStart)
                    cost -= t[i][j];
            }
            if (cost < -kPivot)
                entering = j;
        }
        if (entering == width)
            break;
        std::size_t leaving = m;
        double best = 0.0;
        // Ratio test over rows with a positive entry. Ties go to the row whose basic variable has
        // the lower index, which is the other half of Bland's rule.
        for (std::size_t i = 0; i < m; ++i) {
            if (t[i][entering] <= kPivot)
                continue;
            const double ratio = t[i][width - 1] / t[i][entering];
            if (leaving == m || ratio < best - 1e-12 || (ratio <= best + 1e-12 && basis[i] < basis[leaving])) {
                leaving = i;
                best = ratio;
            }
        }
        if (leaving == m)
            break; // cannot happen: the artificials' sum is bounded below
        // Gauss-Jordan pivot: the leaving row is scaled so the pivot becomes 1, then the entering
        // column is cleared from every other row.
        const double pivot = t[leaving][entering];
        for (double &value : t[leaving])
            value /= pivot;
        for (std::size_t i = 0; i < m; ++i) {
            if (i == leaving || t[i][entering] == 0.0)
                continue;
            const double factor = t[i][entering];
            for (std::size_t j = 0; j < width; ++j)
                t[i][j] -= factor * t[leaving][j];
        }
        basis[leaving] = entering;
    }
    // The system is feasible exactly when the artificials still in the basis sum to zero, within
    // tolerance, at the phase-one optimum.
    double artificialSum = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        if (basis[i] >= artStart)
            artificialSum += t[i][width - 1];
    }
    return artificialSum < kTolerance;
}

// What a run of operations went through, to show the systems reach the cases that matter.
struct Tally {
    // operations is counted once per check. The refused counts grow only after a refusal has been
    // confirmed infeasible. repeatedAdds counts the generated repeats of required equalities.
    int operations { 0 };
    int refusedAdds { 0 };
    int refusedConstants { 0 };
    int repeatedAdds { 0 };
};

// A solver with every operation checked. Records what is present, as a test sees it.
class Checked {
public:
    // Refusals are expected here and judged by the checks, so the solver does not report them
    // itself.
    Checked() { m_solver.setReportsFailures(false); }

    Solver &solver() { return m_solver; }

    // Adds the constraint through the solver and records it as present when it goes in. A refusal
    // must be of a required constraint, must be confirmed infeasible together with the others, and
    // must leave every variable where it was.
    bool add(const Constraint &constraint)
    {
        const std::vector<double> before = values();
        const bool added = m_solver.addConstraint(constraint);
        if (added) {
            m_present.push_back(constraint);
        } else {
            EXPECT_TRUE(constraint.isRequired()) << where() << "optional constraint refused: "
                                                 << qPrintable(constraint.description());
            // The constraint's own constant is passed, so the feasibility test sees it exactly as
            // it was given.
            EXPECT_FALSE(requiredFeasibleWith(constraint, constraint.expression().constant()))
                << where() << "feasible constraint refused: " << qPrintable(constraint.description());
            expectUnchanged(before, "refused add");
            ++m_tally.refusedAdds;
        }
        check();
        return added;
    }

    // The solver must report a removal exactly when the constraint is recorded as present, so
    // removing one that is absent or already removed is false on both sides.
    bool remove(const Constraint &constraint)
    {
        const bool removed = m_solver.removeConstraint(constraint);
        const auto it = std::find(m_present.begin(), m_present.end(), constraint);
        EXPECT_EQ(removed, it != m_present.end()) << where();
        if (it != m_present.end())
            m_present.erase(it);
        check();
        return removed;
    }

    // The same checks as add, applied to a change of constant. A refusal must be of a required
    // constraint that is infeasible at the new constant, and it must keep both the old constant
    // and every value.
    bool setConstant(const Constraint &constraint, double constant)
    {
        const std::vector<double> before = values();
        const double former = constraint.expression().constant();
        const bool changed = m_solver.setExpressionConstant(constraint, constant);
        if (!changed) {
            EXPECT_TRUE(constraint.isRequired()) << where() << "optional constant refused: "
                                                 << qPrintable(constraint.description());
            EXPECT_FALSE(requiredFeasibleWith(constraint, constant))
                << where() << "feasible constant " << constant << " refused for "
                << qPrintable(constraint.description());
            EXPECT_EQ(constraint.expression().constant(), former) << where();
            expectUnchanged(before, "refused constant");
            ++m_tally.refusedConstants;
        }
        check();
        return changed;
    }

    // Each edit is kept with its last suggested value, 0 until suggest is called, so check can
    // weigh how far the variable sits from it.
    void addEdit(const Variable &variable, double priority)
    {
        // ASSERT_TRUE returns from this function when it fails, so a refused edit is never
        // recorded.
        ASSERT_TRUE(m_solver.addEditVariable(variable, priority));
        m_edits.push_back({ variable, priority, 0.0 });
        check();
    }

    void removeEdit(const Variable &variable)
    {
        ASSERT_TRUE(m_solver.removeEditVariable(variable));
        m_edits.erase(std::find_if(m_edits.begin(), m_edits.end(),
                                   [&](const Edit &edit) { return edit.variable == variable; }));
        check();
    }

    void suggest(const Variable &variable, double value)
    {
        ASSERT_TRUE(m_solver.suggestValue(variable, value)) << where();
        for (Edit &edit : m_edits) {
            if (edit.variable == variable)
                edit.value = value;
        }
        check();
    }

    const std::vector<Constraint> &present() const { return m_present; }
    bool hasEdit() const { return !m_edits.empty(); }
    void setContext(std::string context) { m_context = std::move(context); }
    const Tally &tally() const { return m_tally; }

private:
    struct Edit {
        Variable variable;
        double priority;
        double value;
    };

    std::string where() const { return m_context + " operation " + std::to_string(m_tally.operations) + ": "; }

    // Gives each variable, keyed by its id, a fixed position in the order it was first seen. The
    // list only grows, so positions recorded earlier stay valid.
    std::size_t indexOf(const Variable &variable)
    {
        auto [it, inserted] = m_index.emplace(variable.id(), m_variables.size());
        if (inserted)
            m_variables.push_back(variable);
        return it->second;
    }

    // Registers the variables of every present constraint before reading values, so
    // expectUnchanged can compare position by position. Variables first seen later only extend the
    // list.
    std::vector<double> values()
    {
        m_solver.updateVariables();
        for (const Constraint &constraint : m_present) {
            for (const Term &term : constraint.expression().terms())
                indexOf(term.variable);
        }
        std::vector<double> result;
        for (const Variable &variable : m_variables)
            result.push_back(variable.value());
        return result;
    }

    void expectUnchanged(const std::vector<double> &before, const char *what)
    {
        m_solver.updateVariables();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(m_variables[i].value(), before[i], kTolerance)
                << where() << what << " moved " << qPrintable(m_variables[i].name());
    }

    // Adds up repeated terms of the same variable into one coefficient. The row is only as long as
    // its highest index, so callers pad it.
    LinearRow linearRow(const Expression &expression, double constant, Relation relation)
    {
        LinearRow row;
        row.c = constant;
        row.relation = relation;
        for (const Term &term : expression.terms()) {
            const std::size_t index = indexOf(term.variable);
            if (row.a.size() <= index)
                row.a.resize(index + 1, 0.0);
            row.a[index] += term.coefficient;
        }
        return row;
    }

    // The required constraints present, with `changed` (present or not) at `constant`.
    bool requiredFeasibleWith(const Constraint &changed, double constant)
    {
        // Optional constraints are left out, because the feasibility test covers only the required
        // ones. The changed constraint gets the new constant where it is present. Otherwise, when
        // it is required, it is appended, as happens for an add.
        std::vector<LinearRow> system;
        bool seen = false;
        for (const Constraint &constraint : m_present) {
            if (!constraint.isRequired())
                continue;
            const bool isChanged = constraint == changed;
            seen = seen || isChanged;
            system.push_back(linearRow(constraint.expression(),
                                       isChanged ? constant : constraint.expression().constant(),
                                       constraint.relation()));
        }
        if (!seen && changed.isRequired())
            system.push_back(linearRow(changed.expression(), constant, changed.relation()));
        // Pads every row to the full variable count, which may have grown while the rows were
        // built.
        for (LinearRow &row : system)
            row.a.resize(m_variables.size(), 0.0);
        return feasible(system, m_variables.size());
    }

    // The sum of the optional constraints' errors at each priority, highest first.
    std::map<double, double, std::greater<>> errors() const
    {
        // Keyed by priority, highest first. Each edit counts as an optional equality at its
        // priority clamped into the optional range, the same way check rebuilds it.
        std::map<double, double, std::greater<>> result;
        for (const Constraint &constraint : m_present) {
            if (!constraint.isRequired())
                result[constraint.priority()] += violation(constraint);
        }
        for (const Edit &edit : m_edits)
            result[std::clamp(edit.priority, 1.0, LayoutPriority::StrongestOptional)]
                += std::abs(edit.variable.value() - edit.value);
        return result;
    }

    void check()
    {
        // Every required constraint present must hold after any operation, whether the operation
        // was accepted or refused.
        ++m_tally.operations;
        m_solver.updateVariables();
        for (const Constraint &constraint : m_present) {
            if (constraint.isRequired())
                EXPECT_LT(violation(constraint), kTolerance)
                    << where() << "broken: " << qPrintable(constraint.description());
        }
        // The optimum's errors are the same whatever the order the system was built in.
        const auto incremental = errors();
        // Rebuilds the same system from scratch in a new solver. Each right-hand side is moved
        // into the expression, and each edit becomes an optional equality at its suggested value.
        Solver fresh;
        for (const Constraint &constraint : m_present)
            EXPECT_TRUE(fresh.addConstraint(Constraint(constraint.expression(), constraint.relation(),
                                                       Expression(0.0), constraint.priority())))
                << where();
        for (const Edit &edit : m_edits)
            fresh.addConstraint(Constraint(edit.variable, Relation::Equal, edit.value,
                                           std::clamp(edit.priority, 1.0, LayoutPriority::StrongestOptional)));
        // fresh.updateVariables writes the rebuilt solution into the same variables, so errors now
        // measures the rebuilt optimum.
        fresh.updateVariables();
        const auto rebuilt = errors();
        for (const auto &[priority, error] : rebuilt)
            EXPECT_NEAR(incremental.at(priority), error, 1e-5 * (1.0 + error))
                << where() << "not optimal at priority " << priority;
        // Restores the values of the solver under test, which the rebuild overwrote.
        m_solver.updateVariables();
    }

    Solver m_solver;
    std::vector<Constraint> m_present;
    std::vector<Edit> m_edits;
    // Keyed by variable.id(), giving positions into m_variables.
    std::unordered_map<const void *, std::size_t> m_index;
    std::vector<Variable> m_variables;
    std::string m_context;
    Tally m_tally;
};

// A constraint at the Required priority.
Constraint required(const Expression &lhs, Relation relation, const Expression &rhs)
{
    return Constraint(lhs, relation, rhs, LayoutPriority::Required);
}

double valueOf(const Variable &variable) { return variable.value(); }

} // namespace

// Two copies of one required equality (as itself, scaled, or implied by a chain) pulled apart
// by optional constraints: removing one leaves the other in force.
TEST(LayoutSolverRedundancy, RemovingOneOfRepeatedEqualitiesKeepsTheOthers)
{
    struct Case {
        const char *name;
        int copy; // 0: the same, 1: scaled by 2, 2: a chain a == b, b == c, a == c
    };
    for (const Case &test : { Case { "copy", 0 }, Case { "scaled", 1 }, Case { "chain", 2 } }) {
        SCOPED_TRACE(test.name);
        Checked checked;
        // w prefers 175 at priority 500 and W prefers 355 at the stronger 750, so a required w ==
        // W puts both at 355.
        Variable w("w"), W("W"), b("b");
        checked.add(Constraint(w, Relation::Equal, 175, 500));
        checked.add(Constraint(W, Relation::Equal, 355, 750));
        std::vector<Constraint> equalities;
        if (test.copy == 2) {
            equalities = { required(w, Relation::Equal, b), required(b, Relation::Equal, W),
                           required(w, Relation::Equal, W) };
        } else {
            equalities = { required(w, Relation::Equal, W),
                           test.copy == 0 ? required(w, Relation::Equal, W)
                                          : required(2.0 * w, Relation::Equal, 2.0 * W) };
        }
        for (const Constraint &c : equalities)
            EXPECT_TRUE(checked.add(c));
        // With one equality removed, the rest still hold w equal to W, so both stay at 355.
        EXPECT_TRUE(checked.remove(equalities.front()));
        EXPECT_NEAR(valueOf(w), 355, kTolerance);
        EXPECT_NEAR(valueOf(W), 355, kTolerance);
        // What is left still takes the same copy again, refuses what contradicts it, and
        // follows a feasible constant.
        const Constraint again = required(w, Relation::Equal, W);
        EXPECT_TRUE(checked.add(again));
        // w == W + 1 contradicts what remains and must be refused.
        EXPECT_FALSE(checked.add(required(w, Relation::Equal, W + 1.0)));
        EXPECT_TRUE(checked.remove(again));
        // present()[1] is the W == 355 preference. Its constant becomes -300, so W is drawn to
        // 300, and w follows through the remaining equality.
        EXPECT_TRUE(checked.setConstant(checked.present()[1], -300.0));
        EXPECT_NEAR(valueOf(w), 300, kTolerance);
    }
}

// Two copies of "right == left + width" in a layout whose container width is edited.
TEST(LayoutSolverRedundancy, RemovingACopiedViewEquationKeepsTheView)
{
    Checked checked;
    Variable left("l0"), width("w0"), right("r0"), container("W");
    // The container width is an edit at the strongest optional priority, suggested first at 375.
    checked.addEdit(container, LayoutPriority::StrongestOptional);
    checked.suggest(container, 375);
    checked.add(required(left, Relation::Equal, 8));
    checked.add(Constraint(width, Relation::Equal, 100, LayoutPriority::DefaultLow));
    checked.add(Constraint(right, Relation::Equal, container - 8.0, LayoutPriority::DefaultHigh));
    const Constraint first = required(right, Relation::Equal, left + width);
    checked.add(first);
    checked.add(required(right, Relation::Equal, left + width));
    // At 100 the preferred width of 100 no longer fits between the 8-point margins. The stronger
    // right-edge preference wins over it.
    checked.suggest(container, 100);
    EXPECT_TRUE(checked.remove(first));
    // Left is fixed at 8 and right follows the container minus 8 above the weaker width
    // preference, so width is size - 16, and -16 at size 0.
    for (double size : { 0.0, 320.0, 375.0 }) {
        checked.suggest(container, size);
        EXPECT_NEAR(valueOf(right) - valueOf(left) - valueOf(width), 0.0, kTolerance) << size;
        EXPECT_NEAR(valueOf(width), size - 16, kTolerance) << size;
    }
}

// A constant change on one of two copies would break the other: refused, whichever way it
// goes, and nothing moves; the copy itself can go back to the agreed constant.
TEST(LayoutSolverRedundancy, ConstantChangeOnARepeatedEqualityIsRefused)
{
    for (const double constant : { 26.0, -26.0 }) {
        SCOPED_TRACE(constant);
        Checked checked;
        Variable a("a"), W("W");
        // a prefers 40 at priority 500. With a == W required twice, W is 40 as well.
        checked.add(Constraint(a, Relation::Equal, 40, 500));
        const Constraint c10 = required(a, Relation::Equal, W);
        const Constraint c11 = required(a, Relation::Equal, W);
        checked.add(c10);
        checked.add(c11);
        // A new constant on either copy would make the two copies disagree, so it must be refused
        // whichever way it moves.
        EXPECT_FALSE(checked.setConstant(c10, constant));
        EXPECT_FALSE(checked.setConstant(c11, constant));
        EXPECT_NEAR(valueOf(a), 40, kTolerance);
        EXPECT_NEAR(valueOf(W), 40, kTolerance);
        // Through a chain: a == b, b == W and a == W; changing any one breaks the others.
        Variable b("b");
        const Constraint ab = required(a, Relation::Equal, b);
        const Constraint bW = required(b, Relation::Equal, W);
        checked.add(ab);
        checked.add(bW);
        // While a == W is present, a constant on b == W would contradict a == b and a == W taken
        // together.
        EXPECT_FALSE(checked.setConstant(bW, constant));
        // Once the copies are gone the change is feasible.
        checked.remove(c10);
        checked.remove(c11);
        // Only a == b and b == W remain, and together they can take any offset. W - b then equals
        // the new constant.
        EXPECT_TRUE(checked.setConstant(bW, constant));
        EXPECT_NEAR(valueOf(W) - valueOf(b), constant, kTolerance);
    }
}

// A duplicate of a present required constraint goes in while it agrees, and contradicting
// constraints stay out, however the repeated equalities came and went.
TEST(LayoutSolverRedundancy, DuplicatesAreAcceptedWhenFeasible)
{
    Checked checked;
    Variable w("w"), W("W");
    checked.add(Constraint(w, Relation::Equal, 175, 500));
    checked.add(Constraint(W, Relation::Equal, 355, 750));
    const Constraint c10 = required(w, Relation::Equal, W);
    const Constraint c11 = required(w, Relation::Equal, W);
    checked.add(c10);
    checked.add(c11);
    checked.remove(c10);
    // Every form that agrees with w == W goes in: a fresh copy, a scaled and reversed one, and
    // both inequalities.
    EXPECT_TRUE(checked.add(required(w, Relation::Equal, W)));
    EXPECT_TRUE(checked.add(required(3.0 * W, Relation::Equal, 3.0 * w)));
    EXPECT_TRUE(checked.add(required(w, Relation::GreaterOrEqual, W)));
    EXPECT_TRUE(checked.add(required(w, Relation::LessOrEqual, W)));
    // Anything that moves w away from W by 1 is refused.
    EXPECT_FALSE(checked.add(required(w, Relation::GreaterOrEqual, W + 1.0)));
    EXPECT_FALSE(checked.add(required(w, Relation::Equal, W - 1.0)));
    // w <= 400 agrees with 355. W >= 401 then contradicts it through w == W.
    EXPECT_TRUE(checked.add(required(w, Relation::LessOrEqual, 400)));
    EXPECT_FALSE(checked.add(required(W, Relation::GreaterOrEqual, 401)));
    // c11 is still present, and the copies added above now sit alongside it, so moving its
    // constant is refused.
    EXPECT_FALSE(checked.setConstant(c11, 5.0));
    EXPECT_NEAR(valueOf(w), 355, kTolerance);
}

namespace {

// One random layout-like system and a run of operations on it.
class RandomLayout {
public:
    explicit RandomLayout(quint32 seed) : m_random(seed)
    {
        m_checked.setContext("seed " + std::to_string(seed));
        // bounded(6) gives 0 to 5, so there are two to seven views. Each starts with its required
        // right == left + width.
        const int count = 2 + int(m_random.bounded(6));
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            m_views.push_back({ Variable(QStringLiteral("l") + n), Variable(QStringLiteral("w") + n),
                                Variable(QStringLiteral("r") + n) });
            m_checked.add(required(m_views.back().right, Relation::Equal,
                                   m_views.back().left + m_views.back().width));
        }
        // The container is an edit at a random optional priority, with a suggested width.
        m_checked.addEdit(m_container, pick({ LayoutPriority::StrongestOptional, 900.0, 600.0 }));
        m_checked.suggest(m_container, pick({ 320.0, 375.0, 200.0 }));
    }

    // Adds the generator's own count of repeated equalities to the checker's tally.
    Tally tally() const
    {
        Tally result = m_checked.tally();
        result.repeatedAdds = m_repeatedAdds;
        return result;
    }

    void run(int operations)
    {
        // Out of 100 draws: 40 adds, 15 removals, 10 re-adds of removed constraints, 20 constant
        // changes, 11 suggestions, and 4 that toggle the container edit. The run stops at the
        // first failure.
        for (int i = 0; i < operations && !::testing::Test::HasFailure(); ++i) {
            const int what = int(m_random.bounded(100));
            if (what < 40) {
                addNew();
            } else if (what < 55) {
                removeOne();
            } else if (what < 65) {
                readdOne();
            } else if (what < 85) {
                changeConstant();
            } else if (what < 96) {
                if (m_checked.hasEdit())
                    m_checked.suggest(m_container, pick({ 0.0, 100.0, 200.0, 320.0, 375.0, 600.0, 1000.0 }));
            } else if (m_checked.hasEdit()) {
                m_checked.removeEdit(m_container);
            } else {
                m_checked.addEdit(m_container, pick({ LayoutPriority::StrongestOptional, 900.0, 600.0 }));
                m_checked.suggest(m_container, pick({ 320.0, 375.0 }));
            }
        }
    }

private:
    struct View {
        Variable left, width, right;
    };

    template <typename T>
    T pick(std::initializer_list<T> choices)
    {
        // bounded(n) gives 0 to n - 1, which indexes straight into the choices.
        return choices.begin()[m_random.bounded(int(choices.size()))];
    }
    // Picks any view. Two picks may land on the same view.
    const View &view() { return m_views[m_random.bounded(int(m_views.size()))]; }
    double priority()
    {
        // About six constraints in ten are required; the rest take one of four optional
        // priorities.
        return m_random.bounded(10) < 6 ? LayoutPriority::Required : pick({ 750.0, 500.0, 250.0, 1.0 });
    }
    // Equal is listed twice, so it comes up half the time.
    Relation relation() { return pick({ Relation::Equal, Relation::Equal, Relation::GreaterOrEqual, Relation::LessOrEqual }); }
    double margin() { return pick({ 0.0, 4.0, 8.0, 16.0 }); }

    Constraint make()
    {
        // a and b may be the same view, which gives self-referencing constraints such as a.width
        // == 2 a.width.
        const View &a = view();
        const View &b = view();
        const double p = priority();
        // Cases 7 to 9 all fall to the default, so three constraints in ten repeat a required
        // equality.
        switch (m_random.bounded(10)) {
        case 0: // containment
            return m_random.bounded(2) ? Constraint(a.left, relation(), margin(), p)
                                       : Constraint(a.right, relation(), m_container - margin(), p);
        case 1: // spacing
            return Constraint(b.left, relation(), a.right + pick({ 0.0, 8.0, 10.0 }), p);
        // Centring sets left + right equal to the container, which puts the view's midpoint at
        // half its width.
        case 2: // centring in the container or on another view
            return m_random.bounded(2) ? Constraint(a.left + a.right, Relation::Equal, Expression(m_container), p)
                                       : Constraint(a.left + a.right, Relation::Equal, b.left + b.right, p);
        case 3: // equal widths
            return Constraint(a.width, relation(), b.width, p);
        case 4: // proportional widths
            return Constraint(a.width, Relation::Equal, pick({ 0.5, 2.0, 1.5 }) * b.width, p);
        case 5: // a fixed size, mostly optional
            // Three times in four, the fixed size takes an optional priority of its own instead of
            // p.
            return Constraint(a.width, relation(), pick({ 20.0, 40.0, 60.0, 100.0, 200.0 }),
                              m_random.bounded(4) ? pick({ 750.0, 500.0, 250.0 }) : p);
        case 6: // pinned edge
            return Constraint(a.left, Relation::Equal, margin(), p);
        default: // a required equality repeated: copied, scaled, or summed with another
            ++m_repeatedAdds;
            return repeated();
        }
    }

    Constraint repeated()
    {
        // Gathers the required equalities present. With none, it makes a fresh view equation
        // instead. Otherwise it returns a copy of one equality, a scaled copy, or the sum or
        // difference of two, each implied by equalities already present.
        std::vector<Constraint> equalities;
        for (const Constraint &c : m_checked.present()) {
            if (c.isRequired() && c.relation() == Relation::Equal)
                equalities.push_back(c);
        }
        if (equalities.empty()) {
            const View &a = view();
            return required(a.right, Relation::Equal, a.left + a.width);
        }
        const Constraint &first = equalities[m_random.bounded(int(equalities.size()))];
        const Constraint &second = equalities[m_random.bounded(int(equalities.size()))];
        switch (m_random.bounded(3)) {
        case 0:
            // Moving everything into the expression gives a constraint equal in meaning to first.
            return required(first.expression(), Relation::Equal, 0.0);
        case 1:
            return required(pick({ 2.0, -1.0, 0.5, 3.0 }) * first.expression(), Relation::Equal, 0.0);
        default:
            return required(first.expression() + pick({ 1.0, -1.0 }) * second.expression(), Relation::Equal, 0.0);
        }
    }

    void addNew()
    {
        const Constraint c = make();
        // A constraint that goes in leaves the removed list, so readdOne only picks constraints
        // that are absent.
        if (m_checked.add(c))
            m_removed.erase(std::remove(m_removed.begin(), m_removed.end(), c), m_removed.end());
    }

    void removeOne()
    {
        const auto &present = m_checked.present();
        // Removal is skipped while no more constraints are present than there are views, so this
        // step never takes the count below the number of views.
        if (present.size() <= m_views.size())
            return;
        // Copied, because remove erases from the list that present refers to.
        const Constraint c = present[m_random.bounded(int(present.size()))];
        m_checked.remove(c);
        m_removed.push_back(c);
    }

    void readdOne()
    {
        if (m_removed.empty())
            return;
        const std::size_t index = m_random.bounded(int(m_removed.size()));
        const Constraint c = m_removed[index];
        // A re-add can be refused when the system has changed since the removal. The constraint
        // then stays in the list for a later try.
        if (m_checked.add(c))
            m_removed.erase(m_removed.begin() + long(index));
    }

    void changeConstant()
    {
        const auto &present = m_checked.present();
        if (present.empty())
            return;
        const Constraint c = present[m_random.bounded(int(present.size()))];
        const double current = c.expression().constant();
        // One time in three the constant flips sign. Otherwise it shifts by one of seven amounts.
        const double constant = m_random.bounded(3) == 0
            ? -current
            : current + pick({ -26.0, -8.0, -1.0, 1.0, 8.0, 26.0, 180.0 });
        m_checked.setConstant(c, constant);
    }

    QRandomGenerator m_random;
    Checked m_checked;
    Variable m_container { QStringLiteral("W") };
    std::vector<View> m_views;
    std::vector<Constraint> m_removed;
    int m_repeatedAdds { 0 };
};

} // namespace

// Seeded and bounded: a few thousand systems, stopping early (never failing for it) when a
// slow machine reaches the time budget. BRIMVALE_SOLVER_SEED and BRIMVALE_SOLVER_SYSTEMS run
// other systems, or more of them without the budget.
TEST(LayoutSolverProperty, RandomLayoutsKeepRequiredConstraintsAndRefuseOnlyTheInfeasible)
{
    // Seeds start at 1 unless the environment gives a first seed. They rise by one per system, and
    // each system's seed appears in its failure context.
    const quint32 firstSeed = qEnvironmentVariableIsSet("BRIMVALE_SOLVER_SEED")
        ? quint32(qEnvironmentVariableIntValue("BRIMVALE_SOLVER_SEED"))
        : 1;
    const bool chosen = qEnvironmentVariableIsSet("BRIMVALE_SOLVER_SYSTEMS");
    const int systems = chosen ? qEnvironmentVariableIntValue("BRIMVALE_SOLVER_SYSTEMS") : 3000;
    // A chosen count runs under a one-day budget rather than the default 40 seconds.
    const std::chrono::seconds budget(chosen ? 24 * 3600 : 40);
    const auto start = std::chrono::steady_clock::now();
    int run = 0;
    Tally total;
    // Stops at the count, at the first failure, or at the time budget, whichever comes first.
    for (; run < systems && !HasFailure() && std::chrono::steady_clock::now() - start < budget; ++run) {
        RandomLayout layout(firstSeed + quint32(run));
        layout.run(50);
        const Tally tally = layout.tally();
        total.operations += tally.operations;
        total.refusedAdds += tally.refusedAdds;
        total.refusedConstants += tally.refusedConstants;
        total.repeatedAdds += tally.repeatedAdds;
    }
    // Recorded as test properties, so a run's coverage shows in the test report.
    RecordProperty("systems", run);
    RecordProperty("operations", total.operations);
    RecordProperty("refusedAdds", total.refusedAdds);
    RecordProperty("refusedConstants", total.refusedConstants);
    RecordProperty("repeatedAdds", total.repeatedAdds);
    // The generator reaches refusals of both kinds and repeated equalities.
    EXPECT_GT(total.refusedAdds, run / 10);
    EXPECT_GT(total.refusedConstants, run / 10);
    EXPECT_GT(total.repeatedAdds, run);
}
