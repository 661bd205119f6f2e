#include "platform/geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Geo {

double distanceMeters(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double phi1 = lat1 * toRadians;
    const double phi2 = lat2 * toRadians;
    const double dPhi = (lat2 - lat1) * toRadians;
    const double dLambda = (lon2 - lon1) * toRadians;
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2)
                     + std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can push a just past 1 for antipodal points.
    return 2 * earthRadiusMeters * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

} // namespace Geo
