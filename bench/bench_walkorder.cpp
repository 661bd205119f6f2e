// The order of a plan's shortest walk: the solver's time at 12, 30 and 100
// stops beside trying every order (at 9 stops); its quality against trying
// every order on 500 random plans of 4 to 10 stops, and against the best of
// 200 random restarts of the heuristic at 30 and 100 stops.
#include "plans/walkorder.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

namespace {

// Stops scattered over about 5 km of a city, walking times from great-circle
// distances with up to a fifth more one way (slopes, one-way crossings).
WalkCosts randomPlan(QRandomGenerator &random, qsizetype size)
{
    QList<Geo::Coordinate> places;
    for (qsizetype i = 0; i < size; ++i)
        places.append({34.88 + random.bounded(0.045), 135.78 + random.bounded(0.055)});
    WalkCosts costs = WalkCosts::between(places);
    for (double &seconds : costs.seconds)
        seconds *= 1 + random.bounded(0.2);
    return costs;
}

double bruteForce(const WalkCosts &costs)
{
    QList<qsizetype> order(costs.size);
    std::iota(order.begin(), order.end(), 0);
    double best = WalkOrder::length(costs, order);
    while (std::next_permutation(order.begin() + 1, order.end()))
        best = std::min(best, WalkOrder::length(costs, order));
    return best;
}

void shortest(benchmark::State &state)
{
    QRandomGenerator random(7);
    const WalkCosts costs = randomPlan(random, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkOrder::shortest(costs, false));
}
BENCHMARK(shortest)->Arg(9)->Arg(12)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// The named alternative: every order tried.
void everyOrder(benchmark::State &state)
{
    QRandomGenerator random(7);
    const WalkCosts costs = randomPlan(random, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(bruteForce(costs));
}
BENCHMARK(everyOrder)->Arg(9)->Unit(benchmark::kMillisecond);

// Counters: plans whose walk equals the best of every order, and the worst
// excess over it in per cent.
void qualityAgainstEveryOrder(benchmark::State &state)
{
    for (auto _ : state) {
        QRandomGenerator random(1424);
        int equal = 0;
        double worst = 0;
        for (int plan = 0; plan < 500; ++plan) {
            const WalkCosts costs = randomPlan(random, 4 + plan % 7);
            const double found = WalkOrder::length(costs, WalkOrder::shortest(costs, false));
            const double best = bruteForce(costs);
            equal += found <= best * (1 + 1e-12);
            worst = std::max(worst, (found / best - 1) * 100);
        }
        state.counters["equal_of_500"] = equal;
        state.counters["worst_excess_pct"] = worst;
    }
}
BENCHMARK(qualityAgainstEveryOrder)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counter: the solver's walk over the best of 200 restarts of 2-opt with
// Or-opt from random orders, in per cent (negative: the solver's is shorter).
void qualityAgainstRestarts(benchmark::State &state)
{
    for (auto _ : state) {
        QRandomGenerator random(state.range(0));
        const WalkCosts costs = randomPlan(random, state.range(0));
        const double found = WalkOrder::length(costs, WalkOrder::shortest(costs, false));
        double best = std::numeric_limits<double>::infinity();
        for (int restart = 0; restart < 200; ++restart) {
            QList<qsizetype> order(costs.size);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin() + 1, order.end(), random);
            best = std::min(best, WalkOrder::length(costs, WalkOrder::improve(costs, order, false)));
        }
        state.counters["gap_pct"] = (found / best - 1) * 100;
    }
}
BENCHMARK(qualityAgainstRestarts)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
