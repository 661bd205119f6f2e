#include "catalog/kelvocatalog.h"
#include "platform/strictjson.h"
#include "platform/resources.h"
#include "text/searchtext.h"

#include <QJsonDocument>

KelvoCatalog::Sample KelvoCatalog::Sample::read(StrictJson &json, const QJsonObject &o)
{
    return {json.integer(o, QLatin1StringView("low")), json.integer(o, QLatin1StringView("high")),
            json.optionalInteger(o, QLatin1StringView("rain"))};
}

KelvoCatalog::Season KelvoCatalog::Season::read(StrictJson &json, const QJsonObject &o)
{
    Season s;
    s.samples = json.objects<Sample>(o, QLatin1StringView("samples"), &Sample::read);
    s.source = json.text(o, QLatin1StringView("source"));
    s.sourceUrl = json.optionalUrl(o, QLatin1StringView("sourceUrl"));
    return s;
}

KelvoCatalog::PackingBand KelvoCatalog::PackingBand::read(StrictJson &json, const QJsonObject &o)
{
    PackingBand b;
    b.clothing = json.objects<KelvoPackingItem>(o, QLatin1StringView("clothing"),
                                                &KelvoPackingItem::read);
    b.items = json.objects<KelvoPackingItem>(o, QLatin1StringView("items"),
                                             &KelvoPackingItem::read);
    return b;
}

std::optional<KelvoCatalog> KelvoCatalog::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    StrictJson json;
    KelvoCatalog c;
    c.cities = json.objects<KelvoCity>(o, QLatin1StringView("cities"), &KelvoCity::read);
    c.pilgrimages = json.objects<KelvoRoute>(o, QLatin1StringView("pilgrimages"), &KelvoRoute::read);
    c.climate = json.objectMap<Season>(o, QLatin1StringView("climate"), &Season::read);
    c.packingByBand = json.objectMap<PackingBand>(o, QLatin1StringView("packingByBand"),
                                                  &PackingBand::read);
    if (!json.ok)
        return std::nullopt;
    return c;
}

KelvoCatalog KelvoCatalog::load(const Resources &resources)
{
    const auto bytes = resources.read(QStringLiteral("catalog"), QStringLiteral("json"));
    if (!bytes)
        return {};
    return fromJson(*bytes).value_or(KelvoCatalog{});
}

const KelvoCatalog &KelvoCatalog::shared()
{
    static const KelvoCatalog catalog = load(Resources::shared());
    return catalog;
}

QList<KelvoCity> KelvoCatalog::localCities(const QString &query) const
{
    const QString queryKey = SearchText::key(query);
    if (queryKey.isEmpty())
        return cities;
    QList<KelvoCity> found;
    for (const KelvoCity &city : cities) {
        QStringList candidates{city.name, city.native, city.country, city.id};
        candidates += city.aliases;
        for (const QString &candidate : std::as_const(candidates)) {
            if (SearchText::matches(candidate, queryKey)) {
                found.append(city);
                break;
            }
        }
    }
    return found;
}
