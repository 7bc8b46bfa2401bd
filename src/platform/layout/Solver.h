#pragma once

#include "platform/layout/Constraint.h"
#include "platform/layout/Expression.h"

#include <cstddef>
#include <memory>

namespace ui::layout {

// An incremental linear constraint solver (Cassowary): a simplex tableau kept optimal as
// constraints come and go, with edit variables whose suggested values re-solve through the
// dual simplex. Optional constraints add error terms to a lexicographic objective, one level per
// priority, so a higher priority wins over any number of lower ones. Required equalities may
// repeat one another (copies, scaled copies, chains): each holds for as long as any of them is
// present.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver &) = delete;
    Solver &operator=(const Solver &) = delete;

    // A required constraint that conflicts with the required ones already present is reported
    // on the console and left out (false), with the solution as it was; one that agrees with
    // them, even exactly repeating one, is added. Adding the same constraint twice is refused
    // (false).
    bool addConstraint(const Constraint &constraint);
    // false when the constraint was not there.
    bool removeConstraint(const Constraint &constraint);
    bool hasConstraint(const Constraint &constraint) const;

    // Changes the constant term of an added constraint's expression and re-solves incrementally.
    // When that would make a required constraint unsatisfiable (this one, or one it repeats),
    // the change is reported, not made, the solution is as it was, and the result is false.
    bool setExpressionConstant(const Constraint &constraint, double constant);

    // Edit variables take suggested values at their priority (required is treated as the
    // strongest optional priority, so a suggestion never fails).
    bool addEditVariable(const Variable &variable, double priority);
    bool removeEditVariable(const Variable &variable);
    bool hasEditVariable(const Variable &variable) const;
    bool suggestValue(const Variable &variable, double value);

    // Whether refused constraints and constants are reported on the console (on by default);
    // callers that retry in another order turn it off for the first attempt.
    void setReportsFailures(bool reports);

    // Writes the solution into the variables.
    void updateVariables();
    void reset();

    std::size_t constraintCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui::layout
