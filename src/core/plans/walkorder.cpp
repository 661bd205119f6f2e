#include "plans/walkorder.h"
#include "plans/walkingroutes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A move counts only when it saves more than rounding could make up.
bool shorter(double delta, double total)
{
    return delta < -1e-9 * std::max(1.0, total);
}

// The costs with a free end: an extra place after every other, reached at no
// cost, so that an open path becomes a path between two fixed ends.
struct FixedEnds {
    qsizetype size; // places, the extra one included
    std::vector<double> cost;
    double at(qsizetype from, qsizetype to) const { return cost[size_t(from * size + to)]; }

    FixedEnds(const WalkCosts &costs, bool keepLast)
        : size(keepLast ? costs.size : costs.size + 1), cost(size_t(size * size), 0.0)
    {
        for (qsizetype from = 0; from < costs.size; ++from)
            for (qsizetype to = 0; to < costs.size; ++to)
                cost[size_t(from * size + to)] = costs.at(from, to);
    }
};

double pathLength(const FixedEnds &c, const std::vector<qsizetype> &path)
{
    double sum = 0;
    for (size_t i = 1; i < path.size(); ++i)
        sum += c.at(path[i - 1], path[i]);
    return sum;
}

// Held-Karp between place 0 and place size - 1.
std::vector<qsizetype> exact(const FixedEnds &c)
{
    const qsizetype last = c.size - 1;
    const int inner = int(c.size - 2); // places 1 .. last - 1
    if (inner <= 0)
        return c.size == 1 ? std::vector<qsizetype>{0} : std::vector<qsizetype>{0, last};
    const size_t masks = size_t(1) << inner;
    std::vector<double> best(masks * inner, infinity);
    std::vector<int> previous(masks * inner, -1);
    for (int j = 0; j < inner; ++j)
        best[(size_t(1) << j) * inner + j] = c.at(0, j + 1);
    for (size_t mask = 1; mask < masks; ++mask) {
        for (int j = 0; j < inner; ++j) {
            const double here = best[mask * inner + j];
            if (!(mask & (size_t(1) << j)) || here == infinity)
                continue;
            for (int k = 0; k < inner; ++k) {
                if (mask & (size_t(1) << k))
                    continue;
                const size_t next = (mask | (size_t(1) << k)) * inner + k;
                const double through = here + c.at(j + 1, k + 1);
                if (through < best[next]) {
                    best[next] = through;
                    previous[next] = j;
                }
            }
        }
    }
    const size_t full = masks - 1;
    int end = 0;
    double shortest = infinity;
    for (int j = 0; j < inner; ++j) {
        const double total = best[full * inner + j] + c.at(j + 1, last);
        if (total < shortest) {
            shortest = total;
            end = j;
        }
    }
    std::vector<qsizetype> path{last};
    for (size_t mask = full; end >= 0;) {
        path.push_back(end + 1);
        const int before = previous[mask * inner + end];
        mask &= ~(size_t(1) << end);
        end = before;
    }
    path.push_back(0);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<qsizetype> greedy(const FixedEnds &c)
{
    const qsizetype last = c.size - 1;
    std::vector<qsizetype> path{0};
    std::vector<bool> used(size_t(c.size), false);
    used[0] = used[size_t(last)] = true;
    for (qsizetype step = 1; step < last; ++step) {
        qsizetype nearest = -1;
        for (qsizetype k = 1; k < last; ++k)
            if (!used[size_t(k)] && (nearest < 0 || c.at(path.back(), k) < c.at(path.back(), nearest)))
                nearest = k;
        used[size_t(nearest)] = true;
        path.push_back(nearest);
    }
    if (last > 0)
        path.push_back(last);
    return path;
}

// The best reversal of a stretch path[i..j]; its gain in `delta`.
bool bestTwoOpt(const FixedEnds &c, std::vector<qsizetype> &path, double total)
{
    const size_t n = path.size();
    // Prefix sums of the walk forward and of the same steps walked backward.
    std::vector<double> forward(n, 0), backward(n, 0);
    for (size_t t = 1; t < n; ++t) {
        forward[t] = forward[t - 1] + c.at(path[t - 1], path[t]);
        backward[t] = backward[t - 1] + c.at(path[t], path[t - 1]);
    }
    double bestDelta = 0;
    size_t bestI = 0, bestJ = 0;
    for (size_t i = 1; i + 2 < n; ++i) {
        for (size_t j = i + 1; j + 1 < n; ++j) {
            const double before = c.at(path[i - 1], path[i]) + (forward[j] - forward[i]) + c.at(path[j], path[j + 1]);
            const double after = c.at(path[i - 1], path[j]) + (backward[j] - backward[i]) + c.at(path[i], path[j + 1]);
            if (after - before < bestDelta) {
                bestDelta = after - before;
                bestI = i;
                bestJ = j;
            }
        }
    }
    if (!shorter(bestDelta, total))
        return false;
    std::reverse(path.begin() + bestI, path.begin() + bestJ + 1);
    return true;
}

// The best move of a stretch of one to three places elsewhere, either way round.
bool bestOrOpt(const FixedEnds &c, std::vector<qsizetype> &path, double total)
{
    const size_t n = path.size();
    double bestDelta = 0;
    size_t bestI = 0, bestLength = 0, bestK = 0;
    bool bestReversed = false;
    for (size_t length = 1; length <= 3; ++length) {
        for (size_t i = 1; i + length < n; ++i) {
            const size_t e = i + length - 1; // the stretch is path[i..e]
            double inside = 0, insideBack = 0;
            for (size_t t = i; t < e; ++t) {
                inside += c.at(path[t], path[t + 1]);
                insideBack += c.at(path[t + 1], path[t]);
            }
            const double gain = c.at(path[i - 1], path[i]) + c.at(path[e], path[e + 1]) - c.at(path[i - 1], path[e + 1]);
            // Between path[k] and path[k + 1], both outside the stretch.
            for (size_t k = 0; k + 1 < n; ++k) {
                if (k + 1 >= i && k <= e)
                    continue;
                const qsizetype a = path[k], b = path[k + 1];
                const double kept = c.at(a, path[i]) + c.at(path[e], b) - c.at(a, b) - gain;
                const double turned = c.at(a, path[e]) + c.at(path[i], b) - c.at(a, b) - gain + insideBack - inside;
                for (const auto &[delta, reversed] : {std::pair{kept, false}, std::pair{turned, true}}) {
                    if (delta < bestDelta) {
                        bestDelta = delta;
                        bestI = i;
                        bestLength = length;
                        bestK = k;
                        bestReversed = reversed;
                    }
                }
            }
        }
    }
    if (!shorter(bestDelta, total))
        return false;
    std::vector<qsizetype> stretch(path.begin() + bestI, path.begin() + bestI + bestLength);
    if (bestReversed)
        std::reverse(stretch.begin(), stretch.end());
    path.erase(path.begin() + bestI, path.begin() + bestI + bestLength);
    const size_t at = bestK < bestI ? bestK + 1 : bestK + 1 - bestLength;
    path.insert(path.begin() + at, stretch.begin(), stretch.end());
    return true;
}

void polish(const FixedEnds &c, std::vector<qsizetype> &path)
{
    while (bestTwoOpt(c, path, pathLength(c, path)) || bestOrOpt(c, path, pathLength(c, path))) {
    }
}

// Local search stops at the first walk no single move improves; a few
// "double bridge" kicks (three stretches swapped, which no single move undoes)
// followed by local search again find a shorter one more often than not.
// The kicks come from a fixed seed, so the same costs give the same walk.
void kickAndPolish(const FixedEnds &c, std::vector<qsizetype> &path, int kicks)
{
    const size_t inner = path.size() - 2; // places between the fixed ends
    if (inner < 8)
        return;
    QRandomGenerator random(20240601);
    double best = pathLength(c, path);
    for (int kick = 0; kick < kicks; ++kick) {
        size_t cut[3];
        for (size_t &at : cut)
            at = 1 + random.bounded(quint32(inner));
        std::sort(std::begin(cut), std::end(cut));
        if (cut[0] == cut[1] || cut[1] == cut[2])
            continue;
        // path[a..b) and path[b..c) change places.
        std::vector<qsizetype> tried = path;
        std::rotate(tried.begin() + cut[0], tried.begin() + cut[1], tried.begin() + cut[2]);
        polish(c, tried);
        const double length = pathLength(c, tried);
        if (shorter(length - best, best)) {
            best = length;
            path = std::move(tried);
        }
    }
}

QList<qsizetype> withoutFreeEnd(const std::vector<qsizetype> &path, const WalkCosts &costs)
{
    QList<qsizetype> order;
    for (qsizetype place : path)
        if (place < costs.size)
            order.append(place);
    return order;
}

std::vector<qsizetype> withFreeEnd(const QList<qsizetype> &order, const FixedEnds &c, bool keepLast)
{
    std::vector<qsizetype> path(order.cbegin(), order.cend());
    if (!keepLast)
        path.push_back(c.size - 1);
    return path;
}

} // namespace

WalkCosts WalkCosts::between(const QList<Geo::Coordinate> &places, const WalkTable *table)
{
    WalkCosts costs{places.size(), QList<double>(places.size() * places.size(), 0.0)};
    const bool tableFits = table && table->size == places.size();
    for (qsizetype from = 0; from < places.size(); ++from) {
        for (qsizetype to = 0; to < places.size(); ++to) {
            if (from == to)
                continue;
            const std::optional<double> known = tableFits ? table->at(from, to) : std::nullopt;
            if (!known)
                ++costs.guessedPairs;
            costs.seconds[from * costs.size + to] =
                known ? *known
                      : Geo::distanceMeters(places[from].latitude, places[from].longitude, places[to].latitude,
                                            places[to].longitude)
                            * fallbackDetour / fallbackMetersPerSecond;
        }
    }
    return costs;
}

namespace WalkOrder {

double length(const WalkCosts &costs, const QList<qsizetype> &order)
{
    double sum = 0;
    for (qsizetype i = 1; i < order.size(); ++i)
        sum += costs.at(order[i - 1], order[i]);
    return sum;
}

QList<qsizetype> nearestNeighbour(const WalkCosts &costs, bool keepLast)
{
    if (costs.size == 0)
        return {};
    return withoutFreeEnd(greedy(FixedEnds(costs, keepLast)), costs);
}

QList<qsizetype> improve(const WalkCosts &costs, QList<qsizetype> order, bool keepLast)
{
    if (costs.size < 3)
        return order;
    const FixedEnds c(costs, keepLast);
    std::vector<qsizetype> path = withFreeEnd(order, c, keepLast);
    polish(c, path);
    return withoutFreeEnd(path, costs);
}

QList<qsizetype> shortest(const WalkCosts &costs, bool keepLast)
{
    if (costs.size == 0)
        return {};
    const FixedEnds c(costs, keepLast);
    if (costs.size <= exactLimit)
        return withoutFreeEnd(exact(c), costs);
    std::vector<qsizetype> path = greedy(c);
    polish(c, path);
    kickAndPolish(c, path, kicks);
    return withoutFreeEnd(path, costs);
}

} // namespace WalkOrder
