/*
 * Gets a city's monthly climate from the archive and turns it into packing advice, with the
 * packaged catalog as the fallback. packing() asks climate(), which asks archiveMonths(), which
 * answers from the cache or shares one running getHistoricalClimate() per city. A failed fetch
 * still yields the local year, with the error beside it. Each step that needs the object after a
 * wait checks a QPointer first, because the object may be destroyed meanwhile.
 */
#include "kelvodata.h"
#include "packing/packingadvice.h"
#include "platform/workerthread.h"
#include "text/displaytext.h"

#include <QPointer>

namespace {

// Cities whose packaged climate is always used, without asking the archive.
bool alwaysPackaged(const QString &cityId)
{
    return cityId == u"kyoto" || cityId == u"uji" || cityId == u"sydney";
}

} // namespace

QUrl KelvoData::archiveSourceUrl() const
{
    return Http::url(m_deps.endpoints.openMeteoSite, u"/en/docs/historical-weather-api"_qs, {});
}

QCoro::Task<KelvoPacking> KelvoData::packing(KelvoCity city, int month)
{
    // Worked out before the first wait: catalog() needs this object, and the result must be at
    // hand if the object is gone afterwards.
    const KelvoPacking local = PackingAdvice::localPacking(city, month, catalog());
    if (alwaysPackaged(city.id))
        co_return local;
    const QPointer<KelvoData> self(this);
    const ClimateOutcome outcome = co_await climate(city);
    if (!self)
        co_return local;
    co_return PackingAdvice::forMonth(outcome.year, city, month, catalog());
}

QCoro::Task<KelvoData::ClimateOutcome> KelvoData::climate(KelvoCity city, bool retryFailed)
{
    const ClimateYear local = PackingAdvice::localYear(city, catalog());
    if (alwaysPackaged(city.id))
        co_return ClimateOutcome{local, std::nullopt};
    const QPointer<KelvoData> self(this);
    const ClimateResult months = co_await archiveMonths(city, retryFailed);
    if (!months)
        co_return ClimateOutcome{local, months.error()};
    // An archive without a usable month counts as no data, not as an error. The object check
    // matters because archiveSourceUrl() below reads a member.
    if (months->isEmpty() || !self)
        co_return ClimateOutcome{local, std::nullopt};
    co_return ClimateOutcome{{*months, PackingAdvice::archiveSource(), archiveSourceUrl()}, std::nullopt};
}

QCoro::Task<KelvoData::ClimateResult> KelvoData::archiveMonths(KelvoCity city, bool retryFailed)
{
    const std::optional<ClimateResult> cached = m_climateByCity.fresh(city.id, m_deps.clock->now());
    // The outer test asks whether a fresh entry exists, the inner one whether it is a success. A
    // fresh success is returned even with retryFailed; a fresh failure is returned only without
    // it.
    if (cached && (*cached || !retryFailed))
        co_return *cached;

    // Join the city's running fetch, or start and register one; no wait in
    // between, so two callers never both start one.
    SharedTask<ClimateResult> fetch = m_climateRequests.value(city.id);
    if (!fetch.isValid()) {
        fetch = SharedTask<ClimateResult>::start([this, city] { return getHistoricalClimate(city); });
        m_climateRequests.insert(city.id, fetch);
    }
    const QPointer<KelvoData> self(this);
    const ClimateResult outcome = co_await fetch.result();
    if (!self)
        co_return outcome;
    // Every waiter stores the one outcome; the last store wins.
    m_climateByCity.store(city.id, outcome, m_deps.clock->now(),
                          outcome ? climateLifetime : failedClimateLifetime);
    const auto registered = m_climateRequests.constFind(city.id);
    // Another waiter may already have removed this fetch and a later caller registered a new one.
    // Erasing without the comparison would drop that newer fetch, and the next caller would start
    // a duplicate.
    if (registered != m_climateRequests.constEnd() && registered->sameAs(fetch))
        m_climateRequests.erase(registered);
    co_return outcome;
}

QCoro::Task<KelvoData::ClimateResult> KelvoData::getHistoricalClimate(KelvoCity city)
{
    JsonRequest request;
    request.base = m_deps.endpoints.archiveApi;
    request.path = u"/v1/archive"_qs;
    request.query = {
        {u"latitude"_qs, DisplayText::real(city.lat)},
        {u"longitude"_qs, DisplayText::real(city.lon)},
        {u"start_date"_qs, u"2015-01-01"_qs},
        {u"end_date"_qs, u"2024-12-31"_qs},
        {u"daily"_qs, u"temperature_2m_min,temperature_2m_max,precipitation_sum"_qs},
        {u"timezone"_qs, u"auto"_qs},
        {u"models"_qs, u"era5"_qs},
    };
    request.userAgent = m_deps.endpoints.userAgent();
    request.limits = m_deps.archive;
    // Its own token: the fetch is shared and never cancelled by a caller.
    auto fetching = Http::fetch(request, Http::ObjectReader{&WeatherResponse::read}, CancelToken());
    // From here on no member is used, so the coroutine can finish even if the object is gone.
    const std::expected<WeatherResponse, WebError> response = co_await fetching;
    if (!response)
        co_return std::unexpected(response.error());
    // Ten years are about 3650 days in each series, so the averaging runs on a worker thread
    // instead of holding up the caller's.
    co_return co_await onWorkerThread(&Climate::aggregate, response->daily);
}
