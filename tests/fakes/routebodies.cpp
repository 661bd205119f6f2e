#include "routebodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

} // namespace RouteBodies
