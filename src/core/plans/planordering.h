#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingroutes.h"

#include <functional>
#include <optional>

// A plan put in the order of its shortest walk: the first stop stays first
// (and the last last when asked), the costs are the routing service's walking
// times where its table has them, else straight-line guesses (WalkCosts).
struct PlanOrdering {
    // What the order stands on: walking times for every pair of stops, for
    // some of them (straight lines for the others), or for none.
    enum class Basis { WalkingTimes, PartlyStraightLines, StraightLines };

    QList<PilgrimageStop> stops; // the new order; the old one when it is not shorter
    bool changed = false;
    Basis basis = Basis::StraightLines;
    // What the walk saves, when every leg before and after has a known time.
    std::optional<double> savedSeconds;

    // "已按 OpenStreetMap 步行时间排序 · 全程约缩短 12 分钟", "当前顺序已是最短", ...
    QString note() const;

    // `knownSeconds`: a leg's walking time where an estimate of it stands.
    static PlanOrdering of(const QList<PilgrimageStop> &stops, const WalkTableResult &table, bool keepLast,
                           const std::function<std::optional<double>(const PilgrimageLeg &)> &knownSeconds);
};
