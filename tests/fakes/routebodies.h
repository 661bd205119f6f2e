#pragma once
#include <QByteArray>
#include <QList>

// Answers of the OSRM route service (overview=full, geometries=geojson) built
// from the given figures, shaped as the real server sends them; the fixed ones
// are sample replies (samplereply.h, "osrm/...").
namespace RouteBodies {
struct Point {
    double latitude;
    double longitude;
};
// `path` empty: a straight line between the two waypoints, as a route of two points.
QByteArray osrmRoute(double meters, double seconds, const QList<Point> &path = {});
}
