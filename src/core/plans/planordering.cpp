#include "plans/planordering.h"
#include "plans/walkorder.h"
#include "text/displaytext.h"

#include <cmath>

namespace {

// The walk's seconds where each leg's time is known; absent otherwise.
std::optional<double> knownLength(const QList<PilgrimageStop> &stops, const QList<qsizetype> &order,
                                  const WalkTableResult &table,
                                  const std::function<std::optional<double>(const PilgrimageLeg &)> &knownSeconds)
{
    double sum = 0;
    for (qsizetype i = 1; i < order.size(); ++i) {
        const PilgrimageLeg leg{stops[order[i - 1]], stops[order[i]]};
        if (leg.samePlace())
            continue;
        std::optional<double> seconds = knownSeconds(leg);
        if (!seconds && table)
            seconds = table->at(order[i - 1], order[i]);
        if (!seconds)
            return std::nullopt;
        sum += *seconds;
    }
    return sum;
}

QString basisText(PlanOrdering::Basis basis)
{
    switch (basis) {
    case PlanOrdering::Basis::WalkingTimes:
        return QStringLiteral("已按 OpenStreetMap 步行时间排序");
    case PlanOrdering::Basis::PartlyStraightLines:
        return QStringLiteral("已按 OpenStreetMap 步行时间排序，部分路段按直线距离估算");
    case PlanOrdering::Basis::StraightLines:
        break;
    }
    return QStringLiteral("未取得步行时间，已按直线距离排序");
}

} // namespace

QString PlanOrdering::note() const
{
    if (!changed)
        return QStringLiteral("当前顺序已是最短");
    const double minutes = savedSeconds ? std::round(*savedSeconds / 60) : 0;
    return DisplayText::joinParts({basisText(basis),
                                   minutes >= 1 ? QStringLiteral("全程约缩短 %1 分钟").arg(minutes) : QString()});
}

PlanOrdering PlanOrdering::of(const QList<PilgrimageStop> &stops, const WalkTableResult &table, bool keepLast,
                              const std::function<std::optional<double>(const PilgrimageLeg &)> &knownSeconds)
{
    QList<Geo::Coordinate> places;
    for (const PilgrimageStop &stop : stops)
        places.append({stop.latitude, stop.longitude});
    const WalkCosts costs = WalkCosts::between(places, table ? &*table : nullptr);
    QList<qsizetype> current;
    for (qsizetype i = 0; i < stops.size(); ++i)
        current.append(i);
    const QList<qsizetype> best = WalkOrder::shortest(costs, keepLast);

    const qsizetype pairs = costs.size * (costs.size - 1);
    const Basis basis = table && costs.guessedPairs == 0 ? Basis::WalkingTimes
                        : costs.guessedPairs < pairs     ? Basis::PartlyStraightLines
                                                         : Basis::StraightLines;
    PlanOrdering result{stops, false, basis, std::nullopt};
    // Only a walk that is really shorter changes the plan.
    const double before = WalkOrder::length(costs, current), after = WalkOrder::length(costs, best);
    if (best == current || after >= before - 1e-6 * std::max(1.0, before))
        return result;
    result.changed = true;
    result.stops.clear();
    for (qsizetype i : best)
        result.stops.append(stops[i]);
    const auto knownBefore = knownLength(stops, current, table, knownSeconds);
    const auto knownAfter = knownLength(stops, best, table, knownSeconds);
    if (knownBefore && knownAfter)
        result.savedSeconds = *knownBefore - *knownAfter;
    return result;
}
