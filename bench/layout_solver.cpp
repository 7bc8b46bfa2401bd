// A required constraint added to, and refused by, the solver of a 40-view screen (eight rows of
// five equal-width views between margins, with the container's width as an edit variable), in
// the same run: a refusal should cost about as much as an accepted add. Only the add itself is
// timed, on the thread's CPU clock so that other work on a busy machine does not count; the
// accepted constraint is taken out again untimed.
#include "platform/layout/Solver.h"

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

namespace {

using namespace ui;
using namespace ui::layout;

struct Screen {
    Screen()
    {
        solver.setReportsFailures(false);
        const int columns = 5;
        for (int i = 0; i < 40; ++i) {
            Box box;
            const bool first = i % columns == 0;
            solver.addConstraint(Constraint(box.right, Relation::Equal, box.left + box.width));
            solver.addConstraint(Constraint(box.bottom, Relation::Equal, box.top + box.height));
            solver.addConstraint(Constraint(box.width, Relation::GreaterOrEqual, 0));
            if (first)
                solver.addConstraint(Constraint(box.left, Relation::Equal, 8));
            else
                solver.addConstraint(Constraint(box.left, Relation::Equal, boxes.back().right + 8.0));
            if (!first)
                solver.addConstraint(Constraint(box.width, Relation::Equal, boxes.back().width));
            if (i % columns == columns - 1)
                solver.addConstraint(Constraint(box.right, Relation::LessOrEqual, width - 8.0));
            if (i < columns)
                solver.addConstraint(Constraint(box.top, Relation::Equal, 8));
            else
                solver.addConstraint(Constraint(box.top, Relation::Equal, boxes[i - columns].bottom + 4.0));
            solver.addConstraint(Constraint(box.width, Relation::Equal, 40, LayoutPriority::DefaultLow));
            solver.addConstraint(Constraint(box.height, Relation::Equal, 44, 500));
            solver.addConstraint(Constraint(box.height, Relation::GreaterOrEqual, 0));
            boxes.push_back(box);
        }
        solver.addEditVariable(width, LayoutPriority::StrongestOptional);
        solver.suggestValue(width, 320);
        solver.updateVariables();
    }

    struct Box {
        Variable left, width, right, top, height, bottom;
    };
    Solver solver;
    Variable width { QStringLiteral("width") };
    std::vector<Box> boxes;
};

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Widens a view of the second row: every view grows to match, within the container.
void BM_RequiredAddAccepted40Views(benchmark::State &state)
{
    Screen screen;
    const Variable &width = screen.boxes[7].width;
    for (auto _ : state) {
        Constraint wider(width, Relation::GreaterOrEqual, 50);
        const double start = threadSeconds();
        const bool added = screen.solver.addConstraint(wider);
        state.SetIterationTime(threadSeconds() - start);
        if (!added)
            state.SkipWithError("the feasible constraint was refused");
        screen.solver.removeConstraint(wider);
    }
}

// Pushes a view of the second row past the container's right edge, which its row's trailing
// margin forbids.
void BM_RequiredAddRefused40Views(benchmark::State &state)
{
    Screen screen;
    const Variable &right = screen.boxes[7].right;
    for (auto _ : state) {
        Constraint beyond(right, Relation::GreaterOrEqual, screen.width);
        const double start = threadSeconds();
        const bool added = screen.solver.addConstraint(beyond);
        state.SetIterationTime(threadSeconds() - start);
        if (added)
            state.SkipWithError("the unsatisfiable constraint was accepted");
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_RequiredAddAccepted40Views)->Apply(configure);
BENCHMARK(BM_RequiredAddRefused40Views)->Apply(configure);

} // namespace

int main(int argc, char **argv)
{
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "layout_solver.refused_add", "BM_RequiredAddRefused40Views", "BM_RequiredAddAccepted40Views");
    return 0;
}
