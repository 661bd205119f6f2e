#include "catalog/kelvocity.h"
#include "platform/hashing.h"
#include "platform/strictjson.h"
#include "text/displaytext.h"

#include <QJsonDocument>

QString KelvoCity::region() const
{
    return DisplayText::joinParts({native != name ? native : QString(), country});
}

KelvoCity KelvoCity::read(StrictJson &json, const QJsonObject &o)
{
    KelvoCity c;
    c.id = json.text(o, QLatin1StringView("id"));
    c.name = json.text(o, QLatin1StringView("name"));
    c.native = json.text(o, QLatin1StringView("native"));
    c.country = json.text(o, QLatin1StringView("country"));
    c.countryCode = json.text(o, QLatin1StringView("countryCode"));
    c.lat = json.real(o, QLatin1StringView("lat"));
    c.lon = json.real(o, QLatin1StringView("lon"));
    c.aliases = json.texts(o, QLatin1StringView("aliases"));
    c.description = json.text(o, QLatin1StringView("description"));
    c.image = json.optionalText(o, QLatin1StringView("image"));
    c.spots = json.objects<KelvoSpot>(o, QLatin1StringView("spots"), &KelvoSpot::read);
    return c;
}

std::optional<KelvoCity> KelvoCity::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue());
}

std::optional<KelvoCity> KelvoCity::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    StrictJson json;
    KelvoCity city = read(json, value.toObject());
    if (!json.ok)
        return std::nullopt;
    return city;
}

QJsonObject KelvoCity::toJson() const
{
    QJsonArray spotArray;
    for (const KelvoSpot &s : spots)
        spotArray.append(s.toJson());
    QJsonObject o{{"id", id}, {"name", name}, {"native", native}, {"country", country},
                  {"countryCode", countryCode}, {"lat", lat}, {"lon", lon},
                  {"aliases", QJsonArray::fromStringList(aliases)},
                  {"description", description}, {"spots", spotArray}};
    putOptional(o, QLatin1StringView("image"), image);
    return o;
}

size_t qHash(const KelvoCity &c, size_t seed)
{
    return qHashMulti(seed, c.id, c.name, c.native, c.country, c.countryCode, c.lat, c.lon,
                      c.aliases, c.description, optionalHash(c.image), c.spots);
}
