// Goals of a Google Benchmark program: each names a benchmark as the console
// prints it and one of its figures (wall or CPU time, or a counter); after the
// run, the median of that figure over the benchmark's runs is printed beside
// its goal (goal.h).
#pragma once

#include "goal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <unistd.h>
#include <vector>

namespace BenchGoal {

struct Goal
{
    std::string benchmark;
    std::string figure; // "wall", "cpu" or a counter's name
    double limit;
    std::string unit; // for a time: "s", "ms", "us" or "ns"
    Bound bound = Bound::AtMost;
};

namespace detail {

inline double perSecond(std::string_view unit)
{
    return unit == "s" ? 1 : unit == "ms" ? 1e3 : unit == "us" ? 1e6 : 1e9;
}

class Reporter : public benchmark::ConsoleReporter
{
public:
    // Coloured on a terminal, as the library's own console output.
    explicit Reporter(const std::vector<Goal> &goals)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None), m_goals(goals)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            for (std::size_t i = 0; i < m_goals.size(); ++i) {
                const Goal &goal = m_goals[i];
                if (name(run) != goal.benchmark)
                    continue;
                const double inUnit = perSecond(goal.unit) / benchmark::GetTimeUnitMultiplier(run.time_unit);
                if (goal.figure == "wall")
                    m_values[i].push_back(run.GetAdjustedRealTime() * inUnit);
                else if (goal.figure == "cpu")
                    m_values[i].push_back(run.GetAdjustedCPUTime() * inUnit);
                else if (const auto counter = run.counters.find(goal.figure); counter != run.counters.end())
                    m_values[i].push_back(counter->second.value);
            }
        }
    }

    // The benchmark's name and arguments, without what the run's options add to them.
    static std::string name(const Run &run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    void printGoals()
    {
        for (auto &[i, values] : m_values) {
            std::ranges::sort(values);
            const Goal &goal = m_goals[i];
            const double median = values.size() % 2 ? values[values.size() / 2]
                                                    : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
            const std::string unit = goal.unit == "us" ? "µs" : goal.unit;
            print(goal.benchmark + " " + goal.figure, median, unit, goal.limit, goal.bound);
        }
    }

private:
    const std::vector<Goal> &m_goals;
    std::map<std::size_t, std::vector<double>> m_values;
};

} // namespace detail

// Runs the benchmarks benchmark::Initialize chose, then prints the goals' lines.
inline void runWithGoals(const std::vector<Goal> &goals)
{
    detail::Reporter reporter(goals);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
}

} // namespace BenchGoal

// The main of a program whose only set-up is its goals.
#define KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)                                                                         \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        BenchGoal::runWithGoals(goals);                                                                                \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
