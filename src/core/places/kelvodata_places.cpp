#include "kelvodata.h"
#include "places/wikigeosearch.h"
#include "catalog/maplinks.h"
#include "text/displaytext.h"

namespace {

using WikiPlace = WikiGeosearch::Place;

const QList<PoiCategory> attractionCategories{
    PoiCategory::Museum, PoiCategory::NationalPark, PoiCategory::Park,
    PoiCategory::Aquarium, PoiCategory::Zoo, PoiCategory::AmusementPark,
};

} // namespace

KelvoSpot KelvoData::spotFromMapItem(const MapItem &item, const QUrl &appleMaps)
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

KelvoSpot KelvoData::spotFromArticle(qint64 pageId, const QString &title, double lat, double lon,
                                     const QUrl &wikipedia)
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

QCoro::Task<KelvoData::SpotsResult> KelvoData::nearbySpots(KelvoCity city, CancelToken token)
{
    if (!city.spots.isEmpty())
        co_return city.spots;
    if (auto cached = m_placesByCity.fresh(city.id, m_deps.clock->now()))
        co_return *cached;

    const SpotsResult places = co_await mapPlaces(city, token);
    if (places && !places->isEmpty())
        co_return places;
    // The search's own error is dropped: Wikipedia takes its place.
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    co_return co_await wikiPlaces(city, token);
}

QCoro::Task<KelvoData::SpotsResult> KelvoData::mapPlaces(KelvoCity city, CancelToken token)
{
    const std::shared_ptr<MapService> maps = m_deps.mapService; // kept while the search runs
    const QUrl appleMaps = m_deps.endpoints.appleMaps;
    // Named, not braced in the co_await: GCC 12 mishandles such temporaries.
    PointsOfInterestRequest request{city.lat, city.lon, nearbyRadiusMeters, attractionCategories};
    const MapItemsResult items = co_await maps->pointsOfInterest(std::move(request), token);
    if (!items)
        co_return std::unexpected(items.error());
    QList<KelvoSpot> spots;
    for (const MapItem &item : items->first(std::min<qsizetype>(nearbyLimit, items->size())))
        if (!item.name.trimmed().isEmpty())
            spots.append(spotFromMapItem(item, appleMaps));
    co_return spots;
}

QCoro::Task<KelvoData::SpotsResult> KelvoData::wikiPlaces(KelvoCity city, CancelToken token)
{
    const QList<QPair<QString, QString>> query{
        {QStringLiteral("action"), QStringLiteral("query")},
        {QStringLiteral("list"), QStringLiteral("geosearch")},
        {QStringLiteral("gscoord"), DisplayText::real(city.lat) + u'|' + DisplayText::real(city.lon)},
        {QStringLiteral("gsradius"), QStringLiteral("10000")},
        {QStringLiteral("gslimit"), QString::number(nearbyLimit)},
        {QStringLiteral("gsnamespace"), QStringLiteral("0")},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    const QUrl wikipedia = m_deps.endpoints.wikipediaApi;
    const QString path = QStringLiteral("/w/api.php");
    const Decoder<QList<WikiPlace>> decode = &WikiGeosearch::read;
    const auto found = co_await get<QList<WikiPlace>>(wikipedia, path, query, 6, decode, token);
    if (!found)
        co_return std::unexpected(found.error());
    QList<KelvoSpot> spots;
    for (const WikiPlace &place : found->first(std::min<qsizetype>(nearbyLimit, found->size())))
        spots.append(spotFromArticle(place.pageid, place.title, place.lat, place.lon, wikipedia));
    // Even an empty list is kept: the area has no articles for a while either.
    m_placesByCity.store(city.id, spots, m_deps.clock->now(), placesLifetime);
    co_return spots;
}
