#pragma once
#include "anime/anitabilandmarkpack.h"
#include "anime/landmarkfilter.h"

#include <QHash>

// Which packaged works a destination lists: those with a landmark within the
// work page's nearby radius, the works a visitor came for first.
namespace PilgrimageRegion {

// The work page's nearby filter: a listed work always shows something with it on.
inline constexpr double nearbyMeters = LandmarkFilter::nearbyMeters;
inline constexpr double closeMeters = 10000;

struct Nearby {
    int close = 0;  // landmarks within 10 km
    int nearby = 0; // landmarks within 55 km
    friend bool operator==(const Nearby &, const Nearby &) = default;
};
using NearbyWorks = QHash<qint64, Nearby>;

// The works with at least one landmark within 55 km of `centre`.
NearbyWorks worksNear(const AnitabiLandmarkPack &pack, Geo::Coordinate centre);

// Ordered for a visitor: more landmarks within 10 km, then within 55 km.
inline bool comesBefore(const Nearby &a, const Nearby &b)
{
    return a.close != b.close ? a.close > b.close : a.nearby > b.nearby;
}

} // namespace PilgrimageRegion
