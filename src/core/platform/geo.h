#pragma once

// Great-circle distance on a sphere, the one used wherever places are compared
// by how far apart they are, and the one test of a coordinate.
namespace Geo {
inline constexpr double earthRadiusMeters = 6371008.8;

// A point in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate &, const Coordinate &) = default;
};

// Haversine distance in metres between two coordinates in degrees.
double distanceMeters(double lat1, double lon1, double lat2, double lon2);

// Latitude within -90..90 and longitude within -180..180, ends included; NaN is not
// (it fails every comparison).
inline bool isValid(double latitude, double longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}
}
