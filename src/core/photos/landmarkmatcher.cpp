#include "photos/landmarkmatcher.h"

#include <algorithm>
#include <numbers>

LandmarkMatcher::LandmarkMatcher(QList<PlacedLandmark> landmarks)
{
    landmarks.removeIf([](const PlacedLandmark &landmark) {
        return !Geo::isValid(landmark.coordinate.latitude, landmark.coordinate.longitude);
    });
    std::ranges::sort(landmarks, {}, [](const PlacedLandmark &l) { return l.coordinate.latitude; });
    m_byLatitude = std::move(landmarks);
}

std::optional<LandmarkMatch> LandmarkMatcher::nearest(Geo::Coordinate place, double maxMeters) const
{
    if (!Geo::isValid(place.latitude, place.longitude) || !(maxMeters >= 0))
        return std::nullopt;
    // A degree of latitude is the same length everywhere: only the band within
    // reach of the photo's latitude can hold a match.
    const double metersPerDegree = Geo::earthRadiusMeters * std::numbers::pi / 180;
    const double reach = maxMeters / metersPerDegree * 1.001 + 1e-9;
    auto latitude = [](const PlacedLandmark &l) { return l.coordinate.latitude; };
    const auto first = std::ranges::lower_bound(m_byLatitude, place.latitude - reach, {}, latitude);
    const auto last = std::ranges::upper_bound(m_byLatitude, place.latitude + reach, {}, latitude);
    std::optional<LandmarkMatch> best;
    for (auto it = first; it != last; ++it) {
        const double meters = Geo::distanceMeters(place.latitude, place.longitude,
                                                  it->coordinate.latitude, it->coordinate.longitude);
        if (meters > maxMeters)
            continue;
        const bool better = !best || meters < best->meters
                            || (meters == best->meters
                                && std::pair(it->workID, it->pointIndex)
                                       < std::pair(best->landmark.workID, best->landmark.pointIndex));
        if (better)
            best = LandmarkMatch{*it, meters};
    }
    return best;
}
