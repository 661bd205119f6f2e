#include "places/wikigeosearch.h"

QList<WikiGeosearch::Place> WikiGeosearch::read(StrictJson &json, const QJsonObject &o)
{
    if (o.contains(QLatin1StringView("error"))) {
        json.ok = false;
        return {};
    }
    if (!o.contains(QLatin1StringView("query")) || o.value(QLatin1StringView("query")).isNull())
        return {};
    const QJsonObject query = json.object(o, QLatin1StringView("query"));
    return json.objects<Place>(query, QLatin1StringView("geosearch"),
                               [](StrictJson &j, const QJsonObject &p) {
                                   return Place{j.integer(p, QLatin1StringView("pageid")),
                                                j.text(p, QLatin1StringView("title")),
                                                j.real(p, QLatin1StringView("lat")),
                                                j.real(p, QLatin1StringView("lon"))};
                               });
}
