#include "places/nearbyspot.h"
#include "catalog/maplinks.h"
#include "platform/http.h"
#include "text/displaytext.h"

namespace NearbySpot {

KelvoSpot fromMapItem(const MapItem &item, const QUrl &appleMaps)
{
    KelvoSpot spot;
    spot.id = QStringLiteral("maps-") + DisplayText::real(item.lat) + u'-'
              + DisplayText::real(item.lon) + u'-' + item.name;
    spot.name = item.name;
    spot.subtitle = QStringLiteral("Apple 地图 · 附近景点");
    spot.description = DisplayText::joinParts({item.thoroughfare.value_or(QString()),
                                               item.locality.value_or(QString())});
    spot.lat = item.lat;
    spot.lon = item.lon;
    spot.source = MapLinks::place(spot, appleMaps);
    return spot;
}

KelvoSpot fromArticle(qint64 pageId, const QString &title, double lat, double lon, const QUrl &wikipedia)
{
    KelvoSpot spot;
    spot.id = QStringLiteral("wiki-") + QString::number(pageId);
    spot.name = title;
    spot.subtitle = QStringLiteral("维基百科 · 附近地点");
    spot.description = QStringLiteral("查看公开资料和地图位置。");
    spot.lat = lat;
    spot.lon = lon;
    const QUrl article = Http::url(wikipedia, QStringLiteral("/"),
                                   {{QStringLiteral("curid"), QString::number(pageId)}});
    if (!article.isEmpty())
        spot.source = article;
    return spot;
}

} // namespace NearbySpot
