#pragma once
#include "anime/anitabiwork.h"
#include "plans/pilgrimagestop.h"
#include "platform/geo.h"

#include <QSet>

#include <algorithm>

// A walking plan of Sound! Euphonium in Uji made of the work's real landmarks.
namespace UjiPlan {
inline constexpr qint64 workId = 115908;

// The first `count` landmarks of the work near Uji Bridge (within 3 km), in
// the work's order: one of each name at least 150 m from the others while
// there are such, then the rest.
inline QList<PilgrimageStop> stops(const AnitabiWork &work, int count)
{
    QList<PilgrimageStop> near;
    for (const AnitabiPoint &point : work.points) {
        const auto stop = itineraryStop(point);
        if (stop && Geo::distanceMeters(stop->latitude, stop->longitude, 34.8912, 135.8077) < 3000)
            near.append(*stop);
    }
    QList<PilgrimageStop> chosen;
    QSet<QString> names;
    const auto apart = [&chosen](const PilgrimageStop &stop) {
        return std::ranges::all_of(chosen, [&stop](const PilgrimageStop &other) {
            return Geo::distanceMeters(stop.latitude, stop.longitude, other.latitude, other.longitude) >= 150;
        });
    };
    for (const PilgrimageStop &stop : near)
        if (chosen.size() < count && !names.contains(stop.name) && apart(stop)) {
            names.insert(stop.name);
            chosen.append(stop);
        }
    for (const PilgrimageStop &stop : near)
        if (chosen.size() < count && !chosen.contains(stop))
            chosen.append(stop);
    return chosen;
}
}
