#include "placesbodies.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PlacesBodies {

QByteArray overpass(const QList<OsmElement> &elements)
{
    QJsonArray list;
    for (const OsmElement &e : elements) {
        QJsonObject o{{"type", e.type}, {"id", e.id}};
        if (e.type == u"node") {
            o.insert("lat", e.lat);
            o.insert("lon", e.lon);
        } else {
            o.insert("center", QJsonObject{{"lat", e.lat}, {"lon", e.lon}});
        }
        if (!e.tags.isEmpty())
            o.insert("tags", e.tags);
        list.append(o);
    }
    const QJsonObject root{
        {"version", 0.6},
        {"generator", "Overpass API 0.7.62.8 e802775f"},
        {"osm3s", QJsonObject{{"timestamp_osm_base", "2025-09-23T01:32:34Z"},
                              {"copyright", "The data included in this document is from "
                                            "www.openstreetmap.org. The data is made available "
                                            "under ODbL."}}},
        {"elements", list},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray geosearch(const QList<Article> &articles)
{
    QJsonArray list;
    for (const Article &a : articles)
        list.append(QJsonObject{{"pageid", a.pageid}, {"ns", 0}, {"title", a.title},
                                {"lat", a.lat}, {"lon", a.lon}, {"dist", 268.1}, {"primary", ""}});
    const QJsonObject root{{"batchcomplete", ""},
                           {"query", QJsonObject{{"geosearch", list}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace PlacesBodies
