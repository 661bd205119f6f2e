#include "routebodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace RouteBodies {

QByteArray osrmRoute(double meters, double seconds)
{
    const QJsonObject leg{{"steps", QJsonArray{}}, {"summary", ""}, {"weight", seconds},
                          {"duration", seconds},   {"distance", meters}};
    const QJsonObject route{{"legs", QJsonArray{leg}}, {"weight_name", "duration"},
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
