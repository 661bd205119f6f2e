#pragma once
#include "platform/geo.h"

#include <QList>
#include <QString>

// How far and how long the walk of one leg is, as the routing service gave it.
struct PilgrimageWalkEstimate {
    double meters = 0;  // finite, above 0
    double seconds = 0; // finite, above 0
    // The walked path from start to end; empty when the answer carried none usable.
    QList<Geo::Coordinate> path;
    friend bool operator==(const PilgrimageWalkEstimate &, const PilgrimageWalkEstimate &) = default;
};

// "OpenStreetMap 步行预估 · 850 米 · 约 11 分钟"; from 1000 m on in kilometres with
// one decimal, minutes rounded up; a full stop as decimal point in every locale.
QString walkEstimateText(const PilgrimageWalkEstimate &estimate);
// Why no estimate came.
enum class WalkFailure {
    Offline,      // no connection to the routing service
    Redirected,   // its address redirects in a loop
    Busy,         // it refused for now (429) or failed (5xx)
    NoRoute,      // it knows no walk between the points (NoRoute, NoSegment)
    Unrecognised, // anything else it answered
    Cancelled,    // the caller gave up; never shown
};
// Shown in place of an estimate when none came.
QString walkEstimateFailureText();
// The reason under it: "未联网", "路线服务繁忙，请稍后再试", ...
QString walkFailureText(WalkFailure failure);
// "全程 OpenStreetMap 步行预估 · 3.2 公里 · 约 45 分钟" for the legs given: their
// metres and seconds summed, the minutes of the sum rounded up once.
QString walkTotalText(const QList<PilgrimageWalkEstimate> &legs);
