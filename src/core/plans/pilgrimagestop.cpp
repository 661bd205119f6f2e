#include "plans/pilgrimagestop.h"
#include "anime/anitabipoint.h"
#include "catalog/maplinks.h"
#include "platform/geo.h"
#include "platform/strictjson.h"

#include <QHashFunctions>

bool PilgrimageStop::isValid() const
{
    return !id.isEmpty() && !name.isEmpty() && Geo::isValid(latitude, longitude);
}

QJsonObject PilgrimageStop::toJson() const
{
    return {{QLatin1StringView("id"), id},
            {QLatin1StringView("name"), name},
            {QLatin1StringView("latitude"), latitude},
            {QLatin1StringView("longitude"), longitude}};
}

std::optional<PilgrimageStop> PilgrimageStop::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    StrictJson json;
    PilgrimageStop stop{json.text(o, QLatin1StringView("id")),
                        json.text(o, QLatin1StringView("name")),
                        json.real(o, QLatin1StringView("latitude")),
                        json.real(o, QLatin1StringView("longitude"))};
    if (!json.ok)
        return std::nullopt;
    return stop;
}

size_t qHash(const PilgrimageStop &stop, size_t seed)
{
    return qHashMulti(seed, stop.id, stop.name, stop.latitude, stop.longitude);
}

std::optional<QUrl> PilgrimageLeg::mapsURL(const QUrl &appleMapsHost) const
{
    return MapLinks::walk(from.latitude, from.longitude, to.latitude, to.longitude, appleMapsHost);
}

std::optional<QUrl> PilgrimageLeg::openStreetMapURL(const QUrl &site) const
{
    return MapLinks::openStreetMapWalk(from.latitude, from.longitude, to.latitude, to.longitude, site);
}

size_t qHash(const PilgrimageLeg &leg, size_t seed)
{
    return qHashMulti(seed, leg.from, leg.to);
}

QList<PilgrimageLeg> legsOf(const QList<PilgrimageStop> &stops)
{
    QList<PilgrimageLeg> legs;
    for (qsizetype i = 1; i < stops.size(); ++i)
        legs.append({stops[i - 1], stops[i]});
    return legs;
}

std::optional<PilgrimageStop> itineraryStop(const AnitabiPoint &point)
{
    if (!point.latitude || !point.longitude)
        return std::nullopt;
    PilgrimageStop stop{point.id, point.name, *point.latitude, *point.longitude};
    if (!stop.isValid())
        return std::nullopt;
    return stop;
}
