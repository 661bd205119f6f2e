/*
 * Finds cities in two stages: a local search of the catalog and the packaged directory, and a
 * coroutine that asks the geocoding service and appends what is new to the list it was given. In
 * both, entries found earlier keep their place and later duplicates are dropped. Online results
 * are cached under the query's search key.
 */
#include "cities/georesponse.h"
#include "cities/sameplace.h"
#include "kelvodata.h"
#include "text/citysearchkey.h"
#include "text/characters.h"
#include "text/displaytext.h"

namespace {

KelvoCity cityFromResult(const GeoResponse::Place &place)
{
    KelvoCity city;
    // The same prefix as the directory's IDs, so a place found locally and online can be matched
    // by ID.
    city.id = u"geo-"_qs + QString::number(place.id);
    city.name = place.name;
    city.native = place.name;
    city.country = DisplayText::joinParts({place.admin1.value_or(QString()),
                                           place.country.value_or(QString())});
    city.countryCode = place.country_code.value_or(QString());
    city.lat = place.latitude;
    city.lon = place.longitude;
    city.description = u"查看"_qs + city.name + u"附近的公开地点资料。"_qs;
    return city;
}

} // namespace

const CityDirectory &KelvoData::directory() const
{
    return m_deps.directory();
}

QList<KelvoCity> KelvoData::localMatches(const QString &query) const
{
    QList<KelvoCity> found = catalog().localCities(query);
    // The catalog's cities come first and are passed on as the exclusions, so the directory does
    // not list them again.
    found += directory().matches(query, found);
    return found;
}

QCoro::Task<KelvoData::CitiesResult> KelvoData::searchCities(QString query, QList<KelvoCity> including,
                                                             CancelToken token)
{
    const QString q = query.trimmed();
    // Fewer than two characters after trimming never reach the cache or the network.
    if (characterCount(q) < 2)
        co_return including;
    const QString key = CitySearchKey::of(q);
    if (auto cached = m_citiesByQuery.fresh(key, m_deps.clock->now()))
        co_return *cached;

    JsonRequest request;
    request.base = m_deps.endpoints.geocodingApi;
    request.path = u"/v1/search"_qs;
    request.query = {{u"name"_qs, q}, {u"count"_qs, u"15"_qs}, {u"language"_qs, u"zh"_qs}, {u"format"_qs, u"json"_qs}};
    request.userAgent = m_deps.endpoints.userAgent();
    request.limits = m_deps.geocoding;
    auto fetching = Http::fetch(request, Http::ObjectReader{&GeoResponse::read}, token);
    const std::expected<GeoResponse, WebError> response = co_await fetching;
    if (!response)
        co_return std::unexpected(response.error());

    QList<KelvoCity> list = including;
    for (const GeoResponse::Place &place : response->results.value_or(QList<GeoResponse::Place>())) {
        // Codes starting with PPL are GeoNames' populated places; a region, a mountain or a result
        // without a code is skipped.
        if (!place.feature_code || !place.feature_code->startsWith(u"PPL"))
            continue;
        KelvoCity city = cityFromResult(place);
        // Compares with the list as it grows, so two results for one place also give one entry.
        if (!isDuplicate(city, list))
            list.append(std::move(city));
    }
    // Checked before storing: a cancelled search ends in an error and leaves the cache as it was.
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    m_citiesByQuery.store(key, list, m_deps.clock->now(), citySearchLifetime);
    co_return list;
}
