#pragma once

// The figures a benchmark hands to scripts/bench, one line each on standard output:
//
//   BENCH-FIGURE <tab> figure <tab> ours <tab> bare <tab> unit
//
// `bare` is the same measure of the bare counterpart taken in the same run, or "-" when the
// figure stands alone. Goals are not written here: bench/goals.tsv holds one line per figure
// (ratio or maximum) and the script compares. A benchmark prints its own readable lines as
// before; these lines come in addition.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchfigures {

inline void report(const char *figure, double ours, double bare, const char *unit = "ms")
{
    std::printf("BENCH-FIGURE\t%s\t%.4f\t%.4f\t%s\n", figure, ours, bare, unit);
    std::fflush(stdout);
}

inline void report(const char *figure, double ours, const char *unit = "ms")
{
    std::printf("BENCH-FIGURE\t%s\t%.4f\t-\t%s\n", figure, ours, unit);
    std::fflush(stdout);
}

// Google Benchmark's console output, keeping each benchmark's time per iteration in
// milliseconds under its name ("Function" or "Function/args"): the median when it ran with
// repetitions, else its single run.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (median || (single && !m_medians.count(name))) {
                m_times[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                for (const auto &[key, counter] : run.counters)
                    m_counters[name + "." + key] = counter.value;
                if (median)
                    m_medians[name] = true;
            }
        }
    }

    // NaN when the benchmark did not run (filtered out or failed).
    double ms(const std::string &name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? std::nan("") : found->second;
    }

    // One of the benchmark's own counters (NaN when absent).
    double counter(const std::string &name, const std::string &key) const
    {
        const auto found = m_counters.find(name + "." + key);
        return found == m_counters.end() ? std::nan("") : found->second;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
    std::map<std::string, bool> m_medians;
};

// Runs the registered benchmarks into the collector.
inline void run(int &argc, char **argv, Collector &collector)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
}

// A pair of collected benchmarks as one figure (nothing when either did not run).
inline void reportPair(const Collector &collector, const char *figure, const std::string &ours, const std::string &bare)
{
    const double o = collector.ms(ours);
    const double b = collector.ms(bare);
    if (!std::isnan(o) && !std::isnan(b))
        report(figure, o, b);
}

} // namespace benchfigures
