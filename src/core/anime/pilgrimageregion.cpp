#include "anime/pilgrimageregion.h"

#include <cmath>

namespace PilgrimageRegion {

NearbyWorks worksNear(const AnitabiLandmarkPack &pack, Geo::Coordinate centre)
{
    NearbyWorks out;
    if (!Geo::isValid(centre.latitude, centre.longitude))
        return out;
    // Degrees of latitude are never shorter than 110 km: a cheap first test.
    const double band = nearbyMeters / 110000.0;
    pack.visitLandmarks([&](qint64 workId, Geo::Coordinate place, QByteArrayView, QByteArrayView) {
        if (std::abs(place.latitude - centre.latitude) > band)
            return;
        const double meters = Geo::distanceMeters(centre.latitude, centre.longitude, place.latitude,
                                                  place.longitude);
        if (meters > nearbyMeters)
            return;
        Nearby &n = out[workId];
        ++n.nearby;
        if (meters <= closeMeters)
            ++n.close;
    });
    return out;
}

} // namespace PilgrimageRegion
