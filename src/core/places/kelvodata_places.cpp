#include "kelvodata.h"
#include "places/nearbyspot.h"
#include "places/wikigeosearch.h"
#include "text/displaytext.h"

namespace {

using WikiPlace = WikiGeosearch::Place;

const QList<PoiCategory> attractionCategories{
    PoiCategory::Museum, PoiCategory::NationalPark, PoiCategory::Park,
    PoiCategory::Aquarium, PoiCategory::Zoo, PoiCategory::AmusementPark,
};

} // namespace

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
            spots.append(NearbySpot::fromMapItem(item, appleMaps));
    co_return spots;
}

QCoro::Task<KelvoData::SpotsResult> KelvoData::wikiPlaces(KelvoCity city, CancelToken token)
{
    JsonRequest request;
    request.base = m_deps.endpoints.wikipediaApi;
    request.path = QStringLiteral("/w/api.php");
    request.query = {
        {QStringLiteral("action"), QStringLiteral("query")},
        {QStringLiteral("list"), QStringLiteral("geosearch")},
        {QStringLiteral("gscoord"), DisplayText::real(city.lat) + u'|' + DisplayText::real(city.lon)},
        {QStringLiteral("gsradius"), QStringLiteral("10000")},
        {QStringLiteral("gslimit"), QString::number(nearbyLimit)},
        {QStringLiteral("gsnamespace"), QStringLiteral("0")},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    request.userAgent = m_deps.endpoints.userAgent();
    request.limits = m_deps.geosearch;
    auto fetching = Http::fetch(request, Http::ObjectReader{&WikiGeosearch::read}, token);
    const auto found = co_await fetching;
    if (!found)
        co_return std::unexpected(found.error());
    QList<KelvoSpot> spots;
    for (const WikiPlace &place : found->first(std::min<qsizetype>(nearbyLimit, found->size())))
        spots.append(NearbySpot::fromArticle(place.pageid, place.title, place.lat, place.lon,
                                                 request.base));
    // Even an empty list is kept: the area has no articles for a while either.
    m_placesByCity.store(city.id, spots, m_deps.clock->now(), placesLifetime);
    co_return spots;
}
