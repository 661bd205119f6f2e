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
    const KelvoPacking local = PackingAdvice::localPacking(city, month, catalog());
    const int m = PackingAdvice::clampMonth(month);
    if (alwaysPackaged(city.id))
        co_return local;

    std::optional<ClimateMonths> months = m_climateByCity.fresh(city.id, m_deps.clock->now());
    if (!months) {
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
            co_return local;
        // Every waiter stores the one outcome; the last store wins.
        const QDateTime now = m_deps.clock->now();
        if (outcome)
            m_climateByCity.store(city.id, *outcome, now, climateLifetime);
        else
            m_climateByCity.store(city.id, {}, now, failedClimateLifetime);
        const auto registered = m_climateRequests.constFind(city.id);
        if (registered != m_climateRequests.constEnd() && registered->sameAs(fetch))
            m_climateRequests.erase(registered);
        if (!outcome)
            co_return local;
        months = *outcome;
    }

    const auto sample = months->constFind(m);
    if (sample == months->constEnd())
        co_return local;
    co_return PackingAdvice::pack(*sample, PackingAdvice::archiveSource(), archiveSourceUrl(), catalog());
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
    const std::expected<WeatherResponse, WebError> response = co_await fetching;
    if (!response)
        co_return std::unexpected(response.error());
    co_return co_await onWorkerThread(&Climate::aggregate, response->daily);
}
