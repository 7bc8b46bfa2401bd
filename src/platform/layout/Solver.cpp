#include "platform/layout/Solver.h"

#include "platform/layout/SolverTableau.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::layout {

using namespace tableau;

namespace {

QString relationText(Relation relation)
{
    switch (relation) {
    case Relation::Equal:
        return QStringLiteral("==");
    case Relation::GreaterOrEqual:
        return QStringLiteral(">=");
    case Relation::LessOrEqual:
        return QStringLiteral("<=");
    }
    return {};
}

} // namespace

QString Constraint::description() const
{
    if (!m_data)
        return QStringLiteral("(null constraint)");
    QString text;
    for (const Term &term : m_data->expression.terms()) {
        if (!text.isEmpty())
            text += QStringLiteral(" + ");
        text += QString::number(term.coefficient) + QLatin1Char('*')
            + (term.variable.name().isEmpty() ? QStringLiteral("var") : term.variable.name());
    }
    if (!text.isEmpty())
        text += QStringLiteral(" + ");
    text += QString::number(m_data->expression.constant());
    return text + QLatin1Char(' ') + relationText(m_data->relation) + QStringLiteral(" 0 @")
        + QString::number(m_data->priority);
}

struct Solver::Impl {
    struct ConstraintInfo {
        Constraint constraint;
        Tag tag;
        // The marker's coefficient in the constraint's original row: +1 or -1.
        double markerSign { 1.0 };
        std::uint64_t sequence { 0 };
    };
    struct VariableInfo {
        Variable variable;
        Symbol symbol;
        int uses { 0 };
    };
    struct EditInfo {
        Variable variable;
        Constraint constraint;
    };

    std::unordered_map<const void *, ConstraintInfo> constraints;
    std::unordered_map<const void *, VariableInfo> variables;
    std::unordered_map<const void *, EditInfo> edits;
    RowMap rows;
    Objective objective;
    std::vector<Symbol> infeasible;
    // The pivots of the operation under way, so a refused one can be taken back step by step:
    // each with the rows it substituted into (journalRows from `touched` on).
    struct Pivot {
        Symbol leaving;
        Symbol entering;
        std::size_t touched;
    };
    std::vector<Pivot> journal;
    std::vector<Symbol> journalRows;
    std::uint32_t nextId { 1 };
    std::uint64_t nextSequence { 1 };
    bool reportsFailures { true };

    Symbol newSymbol(Kind kind) { return Symbol { nextId++, kind }; }

    Symbol symbolFor(const Variable &variable)
    {
        auto it = variables.find(variable.id());
        if (it != variables.end())
            return it->second.symbol;
        const Symbol symbol = newSymbol(Kind::External);
        variables.emplace(variable.id(), VariableInfo { variable, symbol, 0 });
        return symbol;
    }

    void retainVariables(const Constraint &constraint)
    {
        for (const Term &term : constraint.expression().terms())
            ++variables[term.variable.id()].uses;
    }

    // A variable that no constraint mentions leaves the tableau (as the value 0 it has there).
    void releaseVariables(const Constraint &constraint)
    {
        for (const Term &term : constraint.expression().terms()) {
            auto it = variables.find(term.variable.id());
            if (it == variables.end() || --it->second.uses > 0)
                continue;
            const Symbol symbol = it->second.symbol;
            auto rowIt = rows.find(symbol);
            if (rowIt != rows.end()) {
                rows.take(rowIt);
            } else {
                for (auto &entry : rows)
                    entry.second.remove(symbol);
                objective.remove(symbol);
            }
            variables.erase(it);
        }
    }

    Row createRow(const Constraint &constraint, Tag &tag, double &markerSign)
    {
        const Expression &expression = constraint.expression();
        Row row(expression.constant());
        for (const Term &term : expression.terms()) {
            if (nearZero(term.coefficient))
                continue;
            const Symbol symbol = symbolFor(term.variable);
            if (const Row *basic = rows.get(symbol))
                row.insert(*basic, term.coefficient);
            else
                row.insert(symbol, term.coefficient);
        }
        const double priority = constraint.priority();
        const bool required = constraint.isRequired();
        switch (constraint.relation()) {
        case Relation::LessOrEqual:
        case Relation::GreaterOrEqual: {
            const double coefficient = constraint.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
            tag.marker = newSymbol(Kind::Slack);
            row.insert(tag.marker, coefficient);
            markerSign = coefficient;
            if (!required) {
                tag.other = newSymbol(Kind::Error);
                row.insert(tag.other, -coefficient);
                objective.level(priority).insert(tag.other, 1.0);
            }
            break;
        }
        case Relation::Equal:
            if (!required) {
                tag.marker = newSymbol(Kind::Error);
                tag.other = newSymbol(Kind::Error);
                row.insert(tag.marker, -1.0);
                row.insert(tag.other, 1.0);
                markerSign = -1.0;
                Row &level = objective.level(priority);
                level.insert(tag.marker, 1.0);
                level.insert(tag.other, 1.0);
            } else {
                tag.marker = newSymbol(Kind::Dummy);
                row.insert(tag.marker, 1.0);
                markerSign = 1.0;
            }
            break;
        }
        if (row.constant() < 0.0)
            row.reverseSign();
        return row;
    }

    static Symbol chooseSubject(const Row &row, const Tag &tag)
    {
        for (const Cell &cell : row.cells()) {
            if (cell.first.kind == Kind::External)
                return cell.first;
        }
        if (tag.marker.isPivotable() && row.coefficientFor(tag.marker) < 0.0)
            return tag.marker;
        if (tag.other.isPivotable() && row.coefficientFor(tag.other) < 0.0)
            return tag.other;
        return {};
    }

    static bool allDummies(const Row &row)
    {
        return std::all_of(row.cells().begin(), row.cells().end(),
                           [](const Cell &cell) { return cell.first.kind == Kind::Dummy; });
    }

    void substitute(Symbol symbol, const Row &row, bool journaled = false)
    {
        for (auto &entry : rows) {
            if (!entry.second.substitute(symbol, row))
                continue;
            if (journaled)
                journalRows.push_back(entry.first);
            if (entry.first.isRestricted() && entry.second.constant() < 0.0)
                infeasible.push_back(entry.first);
        }
        objective.substitute(symbol, row);
    }

    void clearJournal()
    {
        journal.clear();
        journalRows.clear();
    }

    void pivot(RowMap::iterator leavingIt, Symbol entering)
    {
        const Symbol leaving = leavingIt->first;
        journal.push_back({ leaving, entering, journalRows.size() });
        Row row = rows.take(leavingIt);
        row.solveFor(leaving, entering);
        substitute(entering, row, true);
        rows.insert(entering, std::move(row));
    }

    // Takes back the pivots made since the journal held `mark` entries, latest first: each is
    // the same pivot the other way round, so the tableau returns to its former basis (and the
    // solution to its former values). The rows a pivot substituted into are the only ones
    // that hold its leaving symbol, so taking it back costs less than the pivot itself. false
    // only if rounding lost a pivot's cell, which leaves the tableau to be rebuilt.
    bool undoPivots(std::size_t mark)
    {
        while (journal.size() > mark) {
            const Pivot step = journal.back();
            journal.pop_back();
            auto it = rows.find(step.entering);
            if (it == rows.end() || it->second.coefficientFor(step.leaving) == 0.0) {
                clearJournal();
                return false;
            }
            Row row = rows.take(it);
            row.solveFor(step.entering, step.leaving);
            for (std::size_t i = step.touched; i < journalRows.size(); ++i) {
                if (Row *touched = rows.get(journalRows[i]))
                    touched->substitute(step.leaving, row);
            }
            journalRows.resize(step.touched);
            objective.substitute(step.leaving, row);
            rows.insert(step.leaving, std::move(row));
        }
        infeasible.clear();
        return true;
    }

    RowMap::iterator leavingRow(Symbol entering)
    {
        double ratio = std::numeric_limits<double>::max();
        auto found = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (!it->first.isRestricted())
                continue;
            const double coefficient = it->second.coefficientFor(entering);
            if (coefficient >= 0.0)
                continue;
            const double r = -it->second.constant() / coefficient;
            if (r < ratio) {
                ratio = r;
                found = it;
            }
        }
        return found;
    }

    // Primal simplex on the objective. false only if it is unbounded, which error terms >= 0
    // rule out.
    bool optimize()
    {
        for (;;) {
            const Symbol entering = objective.enteringSymbol();
            if (!entering.isValid())
                return true;
            auto it = leavingRow(entering);
            if (it == rows.end())
                return false;
            pivot(it, entering);
        }
    }

    // The parametric symbol that can take a row's basic symbol's place, moving it up (or down)
    // from its value, with the objective kept optimal: of the cells that move it that way, the
    // one with the least cost per unit.
    Symbol dualEntering(const Row &row, bool up) const
    {
        Symbol entering;
        double enteringCoefficient = 0.0;
        for (const Cell &cell : row.cells()) {
            const double coefficient = up ? cell.second : -cell.second;
            if (coefficient <= 0.0 || cell.first.kind == Kind::Dummy)
                continue;
            if (!entering.isValid() || objective.ratioLess(cell.first, coefficient, entering, enteringCoefficient)) {
                entering = cell.first;
                enteringCoefficient = coefficient;
            }
        }
        return entering;
    }

    // Dual simplex: restores feasibility after constants changed or a row came in below zero,
    // keeping optimality.
    bool dualOptimize()
    {
        while (!infeasible.empty()) {
            const Symbol leaving = infeasible.back();
            infeasible.pop_back();
            auto it = rows.find(leaving);
            if (it == rows.end() || nearZero(it->second.constant()) || it->second.constant() >= 0.0)
                continue;
            const Symbol entering = dualEntering(it->second, true);
            if (!entering.isValid()) {
                infeasible.clear();
                return false;
            }
            pivot(it, entering);
        }
        return true;
    }

    // Adds the row of a required constraint that has no subject of its own (only restricted
    // symbols), "0 = row", with its marker as the basic symbol: a slack may start below zero, a
    // dummy must leave the basis at once, and the dual simplex then restores feasibility
    // keeping the solution optimal. If it cannot, the constraint cannot hold with the required
    // ones present; its pivots are taken back and the tableau is as it was.
    enum class DualResult { Added, Refused, Lost };
    DualResult addByDualSimplex(Row row, Symbol marker)
    {
        row.solveFor(marker);
        rows.insert(marker, std::move(row));
        auto it = rows.find(marker);
        const double value = it->second.constant();
        if (marker.kind == Kind::Dummy) {
            Symbol entering = dualEntering(it->second, value < 0.0);
            if (!entering.isValid() && nearZero(value))
                entering = dualEntering(it->second, value >= 0.0);
            if (!entering.isValid()) {
                rows.take(it);
                return DualResult::Refused;
            }
            pivot(it, entering);
        } else if (value < 0.0) {
            infeasible.push_back(marker);
        }
        if (dualOptimize())
            return DualResult::Added;
        if (!undoPivots(0))
            return DualResult::Lost;
        rows.take(rows.find(marker));
        return DualResult::Refused;
    }

    void removeMarkerEffects(Symbol marker, double priority)
    {
        Row &level = objective.level(priority);
        if (const Row *row = rows.get(marker))
            level.insert(*row, -1.0);
        else
            level.insert(marker, -1.0);
    }

    // The row the marker of a constraint being removed enters, so that its row can be dropped.
    // A basic dummy's row (only dummies, constant zero) records a required equality that
    // repeats others; when the marker is in one, that row is taken, so the repeating equality
    // takes over from the one removed and nothing moves. Otherwise the ratio test keeps every
    // restricted symbol >= 0, whichever way the freed marker moves.
    RowMap::iterator markerLeavingRow(Symbol marker)
    {
        const double dmax = std::numeric_limits<double>::max();
        double r1 = dmax;
        double r2 = dmax;
        auto first = rows.end();
        auto second = rows.end();
        auto third = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const double coefficient = it->second.coefficientFor(marker);
            if (coefficient == 0.0)
                continue;
            if (it->first.kind == Kind::Dummy)
                return it;
            if (!it->first.isRestricted()) {
                third = it;
            } else if (coefficient < 0.0) {
                const double r = -it->second.constant() / coefficient;
                if (r < r1) {
                    r1 = r;
                    first = it;
                }
            } else {
                const double r = it->second.constant() / coefficient;
                if (r < r2) {
                    r2 = r;
                    second = it;
                }
            }
        }
        if (first != rows.end())
            return first;
        if (second != rows.end())
            return second;
        return third;
    }

    // Shifts the constraint's expression constant by delta: the marker m of the original row
    // "expression + sign * m = 0" stands for m' + delta / sign in every row. A basic dummy's
    // row must stay at zero, so a shift that reaches one (the constraint repeats, or is
    // repeated by, other required equalities) cannot hold: false, and nothing is changed.
    bool shiftConstant(const ConstraintInfo &info, double delta)
    {
        const double shift = delta / info.markerSign;
        const Symbol marker = info.tag.marker;
        if (Row *row = rows.get(marker)) {
            if (marker.kind == Kind::Dummy)
                return nearZero(shift);
            row->add(-shift);
            if (row->constant() < 0.0)
                infeasible.push_back(marker);
            return true;
        }
        static thread_local std::vector<std::pair<RowMap::iterator, double>> touched;
        touched.clear();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const double coefficient = it->second.coefficientFor(marker);
            if (coefficient == 0.0)
                continue;
            if (it->first.kind == Kind::Dummy) {
                if (!nearZero(coefficient * shift))
                    return false;
                continue;
            }
            touched.emplace_back(it, coefficient);
        }
        for (const auto &[it, coefficient] : touched) {
            if (it->second.add(coefficient * shift) < 0.0 && it->first.isRestricted())
                infeasible.push_back(it->first);
        }
        return true;
    }

    void report(const Constraint &constraint) const
    {
        if (!reportsFailures)
            return;
        platform::Log::line(QStringLiteral("Unable to satisfy the required constraint %1; it is left out.")
                                .arg(constraint.label().isEmpty() ? constraint.description()
                                                                  : constraint.label()));
    }

    // Variables made for a refused constraint that nothing else uses.
    void forgetUnusedVariables(const Constraint &constraint)
    {
        for (const Term &term : constraint.expression().terms()) {
            auto it = variables.find(term.variable.id());
            if (it != variables.end() && it->second.uses == 0 && !rows.get(it->second.symbol))
                variables.erase(it);
        }
    }

    bool refuse(const Constraint &constraint)
    {
        forgetUnusedVariables(constraint);
        report(constraint);
        return false;
    }

    bool add(const Constraint &constraint)
    {
        if (constraint.isNull() || constraints.count(constraint.id()))
            return false;
        clearJournal();
        Tag tag;
        double markerSign = 1.0;
        Row row = createRow(constraint, tag, markerSign);
        const Symbol subject = chooseSubject(row, tag);
        if (subject.isValid()) {
            row.solveFor(subject);
            substitute(subject, row);
            rows.insert(subject, std::move(row));
        } else if (allDummies(row)) {
            // A combination of required equalities present: it holds exactly when its constant
            // agrees with theirs, and its dummy then records the combination (see
            // markerLeavingRow).
            if (!nearZero(row.constant()))
                return refuse(constraint);
            row.add(-row.constant());
            row.solveFor(tag.marker);
            rows.insert(tag.marker, std::move(row));
        } else {
            switch (addByDualSimplex(std::move(row), tag.marker)) {
            case DualResult::Added:
                break;
            case DualResult::Lost:
                rebuild();
                return refuse(constraint);
            case DualResult::Refused:
                return refuse(constraint);
            }
        }
        constraints.emplace(constraint.id(), ConstraintInfo { constraint, tag, markerSign, nextSequence++ });
        retainVariables(constraint);
        if (!optimize())
            platform::Log::line(QStringLiteral("Layout solver: unbounded objective"));
        return true;
    }

    bool remove(const Constraint &constraint)
    {
        auto it = constraints.find(constraint.id());
        if (it == constraints.end())
            return false;
        const ConstraintInfo info = it->second;
        constraints.erase(it);
        clearJournal();
        if (info.tag.marker.kind == Kind::Error)
            removeMarkerEffects(info.tag.marker, constraint.priority());
        if (info.tag.other.kind == Kind::Error)
            removeMarkerEffects(info.tag.other, constraint.priority());

        auto rowIt = rows.find(info.tag.marker);
        if (rowIt != rows.end()) {
            rows.take(rowIt);
        } else {
            rowIt = markerLeavingRow(info.tag.marker);
            if (rowIt == rows.end()) {
                // The marker is in no row: the constraint no longer restricts anything.
                objective.remove(info.tag.marker);
            } else {
                const Symbol leaving = rowIt->first;
                Row row = rows.take(rowIt);
                row.solveFor(leaving, info.tag.marker);
                substitute(info.tag.marker, row);
            }
        }
        releaseVariables(constraint);
        optimize();
        return true;
    }

    // Starts over from the constraints in the order they were added; only for a refusal whose
    // pivots rounding kept from being taken back.
    void rebuild()
    {
        std::vector<Constraint> ordered;
        {
            std::vector<std::pair<std::uint64_t, Constraint>> bySequence;
            bySequence.reserve(constraints.size());
            for (const auto &entry : constraints)
                bySequence.emplace_back(entry.second.sequence, entry.second.constraint);
            std::sort(bySequence.begin(), bySequence.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
            for (auto &entry : bySequence)
                ordered.push_back(std::move(entry.second));
        }
        constraints.clear();
        variables.clear();
        rows.clear();
        objective.clear();
        infeasible.clear();
        for (const Constraint &constraint : ordered)
            add(constraint);
        for (auto it = edits.begin(); it != edits.end();) {
            if (constraints.count(it->second.constraint.id()))
                ++it;
            else
                it = edits.erase(it);
        }
    }
};

Solver::Solver() : d(std::make_unique<Impl>()) {}

Solver::~Solver() = default;

bool Solver::addConstraint(const Constraint &constraint)
{
    return d->add(constraint);
}

bool Solver::removeConstraint(const Constraint &constraint)
{
    return d->remove(constraint);
}

bool Solver::hasConstraint(const Constraint &constraint) const
{
    return !constraint.isNull() && d->constraints.count(constraint.id()) != 0;
}

bool Solver::setExpressionConstant(const Constraint &constraint, double constant)
{
    if (constraint.isNull())
        return false;
    auto it = d->constraints.find(constraint.id());
    if (it == d->constraints.end()) {
        constraint.m_data->expression.setConstant(constant);
        return false;
    }
    const double delta = constant - constraint.expression().constant();
    if (delta == 0.0)
        return true;
    const Impl::ConstraintInfo &info = it->second;
    d->clearJournal();
    if (d->shiftConstant(info, delta)) {
        if (d->dualOptimize()) {
            constraint.m_data->expression.setConstant(constant);
            return true;
        }
        // Back to the former basis, then to the former constants.
        if (d->undoPivots(0))
            d->shiftConstant(info, -delta);
        else
            d->rebuild();
        d->infeasible.clear();
    }
    if (d->reportsFailures)
        platform::Log::line(QStringLiteral("Unable to change the constant of the required constraint %1; it is kept.")
                            .arg(constraint.label().isEmpty() ? constraint.description() : constraint.label()));
    return false;
}

bool Solver::addEditVariable(const Variable &variable, double priority)
{
    if (d->edits.count(variable.id()))
        return false;
    const double strength = std::clamp(priority, 1.0, LayoutPriority::StrongestOptional);
    Constraint constraint(Expression(variable), Relation::Equal, Expression(0.0), strength);
    if (!d->add(constraint))
        return false;
    d->edits.emplace(variable.id(), Impl::EditInfo { variable, constraint });
    return true;
}

bool Solver::removeEditVariable(const Variable &variable)
{
    auto it = d->edits.find(variable.id());
    if (it == d->edits.end())
        return false;
    const Constraint constraint = it->second.constraint;
    d->edits.erase(it);
    d->remove(constraint);
    return true;
}

bool Solver::hasEditVariable(const Variable &variable) const
{
    return d->edits.count(variable.id()) != 0;
}

bool Solver::suggestValue(const Variable &variable, double value)
{
    auto it = d->edits.find(variable.id());
    if (it == d->edits.end())
        return false;
    return setExpressionConstant(it->second.constraint, -value);
}

void Solver::updateVariables()
{
    for (auto &entry : d->variables) {
        const Row *row = d->rows.get(entry.second.symbol);
        entry.second.variable.setValue(row ? row->constant() : 0.0);
    }
}

void Solver::reset()
{
    const bool reports = d->reportsFailures;
    d = std::make_unique<Impl>();
    d->reportsFailures = reports;
}

void Solver::setReportsFailures(bool reports)
{
    d->reportsFailures = reports;
}

std::size_t Solver::constraintCount() const
{
    return d->constraints.size() - d->edits.size();
}

} // namespace ui::layout
