#include "routebodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace RouteBodies {

QByteArray osrmRoute(double meters, double seconds, const QList<Point> &path)
{
    QJsonArray line;
    for (const Point &c : path.isEmpty() ? QList<Point>{{35.0, 139.5}, {35.25, 139.75}} : path)
        line.append(QJsonArray{c.longitude, c.latitude});
    const QJsonObject geometry{{"type", "LineString"}, {"coordinates", line}};
    const QJsonObject leg{{"steps", QJsonArray{}}, {"summary", ""}, {"weight", seconds},
                          {"duration", seconds},   {"distance", meters}};
    const QJsonObject route{{"geometry", geometry}, {"legs", QJsonArray{leg}}, {"weight_name", "duration"},
                            {"weight", seconds},       {"duration", seconds},
                            {"distance", meters}};
    const QJsonArray waypoints{
        QJsonObject{{"hint", "AAAAAA"}, {"distance", 4.15}, {"name", ""},
                    {"location", QJsonArray{139.5, 35.0}}},
        QJsonObject{{"hint", "BBBBBB"}, {"distance", 2.5}, {"name", ""},
                    {"location", QJsonArray{139.75, 35.25}}}};
    return QJsonDocument(QJsonObject{{"code", "Ok"}, {"routes", QJsonArray{route}},
                                     {"waypoints", waypoints}})
        .toJson(QJsonDocument::Compact);
}

// The coordinates of a request path's last part, "lon,lat;lon,lat;...".
QList<Point> pathPoints(const QString &requestPath)
{
    const QStringList ends = requestPath.section(u'/', -1).split(u';');
    QList<Point> points;
    for (const QString &end : ends) {
        const QStringList lonLat = end.split(u',');
        bool lonOk = false, latOk = false;
        if (lonLat.size() == 2)
            points.append({lonLat[1].toDouble(&latOk), lonLat[0].toDouble(&lonOk)});
        if (!lonOk || !latOk)
            return {};
    }
    return points;
}

QList<Point> gridWalk(const QString &requestPath)
{
    const QList<Point> points = pathPoints(requestPath);
    if (points.size() != 2)
        return {};
    const Point from = points[0], to = points[1];
    const double middle = (from.longitude + to.longitude) / 2;
    return {from, {from.latitude, middle}, {to.latitude, middle}, to};
}

// Metres on a small patch of the globe: a flat approximation is enough here.
double flatMeters(const Point &from, const Point &to)
{
    const double north = (to.latitude - from.latitude) * 111'195;
    const double east = (to.longitude - from.longitude) * 111'195 * std::cos(to.latitude * M_PI / 180);
    return std::hypot(north, east);
}

QByteArray osrmRoute(const QList<Point> &walk)
{
    double meters = 0;
    for (qsizetype i = 1; i < walk.size(); ++i)
        meters += flatMeters(walk[i - 1], walk[i]);
    meters = std::max(meters, 1.0);
    return osrmRoute(meters, meters / 1.25, walk);
}

QByteArray osrmTable(const QString &requestPath)
{
    const QList<Point> points = pathPoints(requestPath);
    QByteArray rows;
    for (const Point &from : points) {
        QByteArray row;
        for (const Point &to : points) {
            // Along the grid: north or south, then east or west.
            const double meters = flatMeters(from, {to.latitude, from.longitude})
                                  + flatMeters({to.latitude, from.longitude}, to);
            row += (row.isEmpty() ? "" : ",") + QByteArray::number(meters / 1.25, 'f', 1);
        }
        rows += (rows.isEmpty() ? "[" : ",[") + row + ']';
    }
    return R"({"code":"Ok","durations":[)" + rows + "]}";
}

} // namespace RouteBodies
