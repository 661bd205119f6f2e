// The order of a plan's shortest walk: the solver's time at 12, 30 and 100
// stops beside trying every order (at 9 stops); its quality against trying
// every order on 500 random plans of 4 to 10 stops, and against the best of
// 2-opt with Or-opt, written out here, from 20 random starts at 50 and 100 stops.
#include "plans/walkorder.h"
#include "benchgoals.h"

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

// The yardsticks measure walks themselves, so that none leans on the code measured.
double walkLength(const WalkCosts &costs, const QList<qsizetype> &order)
{
    double seconds = 0;
    for (qsizetype i = 1; i < order.size(); ++i)
        seconds += costs.at(order[i - 1], order[i]);
    return seconds;
}

double bruteForce(const WalkCosts &costs)
{
    QList<qsizetype> order(costs.size);
    std::iota(order.begin(), order.end(), 0);
    double best = walkLength(costs, order);
    while (std::next_permutation(order.begin() + 1, order.end()))
        best = std::min(best, walkLength(costs, order));
    return best;
}

// 2-opt and Or-opt on an open walk from place 0 with costs that differ by
// direction: the first move found that shortens the walk is made, until none does.
class LocalSearch
{
public:
    explicit LocalSearch(const WalkCosts &costs) : m_costs(costs) {}

    QList<qsizetype> improve(QList<qsizetype> order) const
    {
        double length = walkLength(m_costs, order);
        while (twoOpt(order) || orOpt(order)) {
            const double shorter = walkLength(m_costs, order);
            if (!(shorter < length))
                qFatal("a move of the yardstick's search made the walk no shorter");
            length = shorter;
        }
        return order;
    }

private:
    double at(qsizetype from, qsizetype to) const { return m_costs.at(from, to); }

    // Reverses order[i..j] when that shortens the walk; a stretch's cost either
    // way comes from running sums along the walk.
    bool twoOpt(QList<qsizetype> &order) const
    {
        const qsizetype n = order.size();
        QList<double> forward(n, 0), backward(n, 0);
        for (qsizetype k = 1; k < n; ++k) {
            forward[k] = forward[k - 1] + at(order[k - 1], order[k]);
            backward[k] = backward[k - 1] + at(order[k], order[k - 1]);
        }
        for (qsizetype i = 1; i + 1 < n; ++i) {
            for (qsizetype j = i + 1; j < n; ++j) {
                const qsizetype before = order[i - 1];
                double now = at(before, order[i]) + forward[j] - forward[i];
                double then = at(before, order[j]) + backward[j] - backward[i];
                if (j + 1 < n) {
                    now += at(order[j], order[j + 1]);
                    then += at(order[i], order[j + 1]);
                }
                if (then < now - 1e-9) {
                    std::reverse(order.begin() + i, order.begin() + j + 1);
                    return true;
                }
            }
        }
        return false;
    }

    // Moves a stretch of one to three places elsewhere, either way round, when
    // that shortens the walk.
    bool orOpt(QList<qsizetype> &order) const
    {
        const qsizetype n = order.size();
        for (qsizetype size = 1; size <= 3; ++size) {
            for (qsizetype i = 1; i + size <= n; ++i) {
                const qsizetype first = order[i], last = order[i + size - 1];
                double inner = 0, innerReversed = 0;
                for (qsizetype k = i + 1; k < i + size; ++k) {
                    inner += at(order[k - 1], order[k]);
                    innerReversed += at(order[k], order[k - 1]);
                }
                const bool atEnd = i + size == n;
                const double saved = at(order[i - 1], first) + inner +
                                     (atEnd ? 0 : at(last, order[i + size]) - at(order[i - 1], order[i + size]));
                QList<qsizetype> rest = order;
                rest.remove(i, size);
                for (qsizetype k = 1; k <= rest.size(); ++k) {
                    if (k == i)
                        continue;
                    const qsizetype u = rest[k - 1];
                    const bool atRestEnd = k == rest.size();
                    const double gap = atRestEnd ? 0 : at(u, rest[k]);
                    const double ahead = at(u, first) + inner + (atRestEnd ? 0 : at(last, rest[k])) - gap;
                    const double reversed = at(u, last) + innerReversed + (atRestEnd ? 0 : at(first, rest[k])) - gap;
                    if (std::min(ahead, reversed) < saved - 1e-9) {
                        QList<qsizetype> stretch = order.mid(i, size);
                        if (reversed < ahead)
                            std::ranges::reverse(stretch);
                        for (qsizetype s = 0; s < size; ++s)
                            rest.insert(k + s, stretch[s]);
                        order = rest;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    const WalkCosts &m_costs;
};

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
            const double found = walkLength(costs, WalkOrder::shortest(costs, false));
            const double best = bruteForce(costs);
            equal += found <= best * (1 + 1e-12);
            worst = std::max(worst, (found / best - 1) * 100);
        }
        state.counters["equal_of_500"] = equal;
        state.counters["longer_of_500"] = 500 - equal;
        state.counters["worst_excess_pct"] = worst;
    }
}
BENCHMARK(qualityAgainstEveryOrder)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counter: the solver's walk over the best of the yardstick's search from 20
// random orders, in per cent (negative: the solver's is shorter).
void qualityAgainstLocalSearch(benchmark::State &state)
{
    for (auto _ : state) {
        QRandomGenerator random(state.range(0));
        const WalkCosts costs = randomPlan(random, state.range(0));
        const double found = walkLength(costs, WalkOrder::shortest(costs, false));
        const LocalSearch search(costs);
        double best = std::numeric_limits<double>::infinity();
        for (int start = 0; start < 20; ++start) {
            QList<qsizetype> order(costs.size);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin() + 1, order.end(), random);
            best = std::min(best, walkLength(costs, search.improve(order)));
        }
        state.counters["gap_pct"] = (found / best - 1) * 100;
    }
}
BENCHMARK(qualityAgainstLocalSearch)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

const std::vector<BenchGoal::Goal> goals = {
    {"shortest/100", "wall", 50, "ms"},
    {"qualityAgainstEveryOrder", "longer_of_500", 0, "plans"},
    {"qualityAgainstLocalSearch/50", "gap_pct", 2, "%"},
    {"qualityAgainstLocalSearch/100", "gap_pct", 2, "%"},
};

} // namespace

KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)
