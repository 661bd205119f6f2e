#include "catalog/kelvospot.h"
#include "platform/hashing.h"
#include "platform/strictjson.h"

KelvoSpot KelvoSpot::read(StrictJson &json, const QJsonObject &o)
{
    KelvoSpot s;
    s.id = json.text(o, QLatin1StringView("id"));
    s.name = json.text(o, QLatin1StringView("name"));
    s.subtitle = json.text(o, QLatin1StringView("subtitle"));
    s.description = json.text(o, QLatin1StringView("description"));
    s.lat = json.real(o, QLatin1StringView("lat"));
    s.lon = json.real(o, QLatin1StringView("lon"));
    s.image = json.optionalText(o, QLatin1StringView("image"));
    s.source = json.optionalUrl(o, QLatin1StringView("source"));
    return s;
}

QJsonObject KelvoSpot::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"subtitle", subtitle},
                  {"description", description}, {"lat", lat}, {"lon", lon}};
    putOptional(o, QLatin1StringView("image"), image);
    putOptional(o, QLatin1StringView("source"), source);
    return o;
}

size_t qHash(const KelvoSpot &s, size_t seed)
{
    return qHashMulti(seed, s.id, s.name, s.subtitle, s.description, s.lat, s.lon,
                      optionalHash(s.image), optionalHash(s.source));
}
