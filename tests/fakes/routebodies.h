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
// The route a request path ("/routed-foot/route/v1/foot/lon,lat;lon,lat") asks
// for, along a street grid: west or east to halfway, north or south, then on to
// the end; walked at 1.25 m/s. Empty for a path without two coordinates.
QList<Point> gridWalk(const QString &requestPath);
QByteArray osrmRoute(const QList<Point> &walk);
// The table service's answer for a request path
// ("/routed-foot/table/v1/foot/lon,lat;lon,lat;..."): the seconds of the grid
// walk between every two of its coordinates.
QByteArray osrmTable(const QString &requestPath);
}
