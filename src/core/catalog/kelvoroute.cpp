#include "catalog/kelvoroute.h"
#include "platform/hashing.h"
#include "platform/strictjson.h"

KelvoRoute KelvoRoute::read(StrictJson &json, const QJsonObject &o)
{
    KelvoRoute r;
    r.id = json.text(o, QLatin1StringView("id"));
    r.cityId = json.text(o, QLatin1StringView("cityId"));
    r.area = json.text(o, QLatin1StringView("area"));
    r.title = json.text(o, QLatin1StringView("title"));
    r.description = json.text(o, QLatin1StringView("description"));
    r.duration = json.text(o, QLatin1StringView("duration"));
    r.distance = json.text(o, QLatin1StringView("distance"));
    r.note = json.text(o, QLatin1StringView("note"));
    r.image = json.optionalText(o, QLatin1StringView("image"));
    r.source = json.optionalUrl(o, QLatin1StringView("source"));
    r.sourceLabel = json.optionalText(o, QLatin1StringView("sourceLabel"));
    r.referenceUrl = json.optionalUrl(o, QLatin1StringView("referenceUrl"));
    r.stops = json.objects<KelvoSpot>(o, QLatin1StringView("stops"), &KelvoSpot::read);
    return r;
}

QJsonObject KelvoRoute::toJson() const
{
    QJsonArray stopArray;
    for (const KelvoSpot &s : stops)
        stopArray.append(s.toJson());
    QJsonObject o{{"id", id}, {"cityId", cityId}, {"area", area}, {"title", title},
                  {"description", description}, {"duration", duration},
                  {"distance", distance}, {"note", note}, {"stops", stopArray}};
    putOptional(o, QLatin1StringView("image"), image);
    putOptional(o, QLatin1StringView("source"), source);
    putOptional(o, QLatin1StringView("sourceLabel"), sourceLabel);
    putOptional(o, QLatin1StringView("referenceUrl"), referenceUrl);
    return o;
}

size_t qHash(const KelvoRoute &r, size_t seed)
{
    return qHashMulti(seed, r.id, r.cityId, r.area, r.title, r.description, r.duration,
                      r.distance, r.note, optionalHash(r.image), optionalHash(r.source),
                      optionalHash(r.sourceLabel), optionalHash(r.referenceUrl), r.stops);
}
