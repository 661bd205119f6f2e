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
    c.setCities(json.objects<KelvoCity>(o, QLatin1StringView("cities"), &KelvoCity::read));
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

void KelvoCatalog::setCities(QList<KelvoCity> cities)
{
    m_cities = std::move(cities);
    m_cityKeys = std::make_shared<CityKeys>();
}

const QStringList &KelvoCatalog::cityKeys() const
{
    std::call_once(m_cityKeys->made, [this] {
        for (const KelvoCity &city : std::as_const(m_cities)) {
            QStringList keys{SearchText::key(city.name), SearchText::key(city.native),
                             SearchText::key(city.country), SearchText::key(city.id)};
            for (const QString &alias : city.aliases)
                keys.append(SearchText::key(alias));
            m_cityKeys->keys.append(keys.join(u'\n'));
        }
    });
    return m_cityKeys->keys;
}

QList<KelvoCity> KelvoCatalog::localCities(const QString &query) const
{
    const QString queryKey = SearchText::key(query);
    if (queryKey.isEmpty())
        return m_cities;
    const QStringList &keys = cityKeys();
    QList<KelvoCity> found;
    for (qsizetype i = 0; i < m_cities.size(); ++i) {
        if (keys[i].contains(queryKey))
            found.append(m_cities[i]);
    }
    return found;
}
