/*
 * Fetches a city's daily forecast, keeping good answers in a cache per city. readForecast() sorts
 * a reply into days or a refusal, and forecast() maps refusals, transport errors and empty replies
 * to a ForecastError. Failures are not stored, so the next call asks again.
 */
#include "kelvodata.h"
#include "text/displaytext.h"

#include <QPointer>

namespace {

// What the forecast's answer says: its days, or why the service refused.
struct ForecastAnswer {
    QList<ForecastDay> days;
    // Set for every status outside 200 to 299, even when the body gives no reason; test its
    // presence, not its text.
    std::optional<QString> refusal;
};

ForecastAnswer readForecast(const HttpResponse &response)
{
    if (response.status < 200 || response.status > 299)
        return {{}, Forecast::errorReason(response.body)};
    return {Forecast::read(response.body), std::nullopt};
}

} // namespace

QUrl KelvoData::forecastSourceUrl() const
{
    return Http::url(m_deps.endpoints.openMeteoSite, u"/"_qs, {});
}

QCoro::Task<KelvoData::ForecastResult> KelvoData::forecast(KelvoCity city, CancelToken token)
{
    if (auto cached = m_forecastByCity.fresh(city.id, m_deps.clock->now()))
        co_return *cached;

    JsonRequest request;
    request.base = m_deps.endpoints.forecastApi;
    request.path = u"/v1/forecast"_qs;
    request.query = {
        {u"latitude"_qs, DisplayText::real(city.lat)},
        {u"longitude"_qs, DisplayText::real(city.lon)},
        {u"daily"_qs,
         u"temperature_2m_max,temperature_2m_min,precipitation_sum,precipitation_probability_max,weather_code"_qs},
        {u"timezone"_qs, u"auto"_qs},
        {u"forecast_days"_qs, QString::number(Forecast::reachDays)},
    };
    request.userAgent = m_deps.endpoints.userAgent();
    request.limits = m_deps.forecast;
    // The service says why it refused in the body of these.
    request.alsoAccepted = {400, 429};
    const QPointer<KelvoData> self(this);
    auto fetching = Http::fetch(std::move(request), &readForecast, token);
    const std::expected<ForecastAnswer, WebError> answer = co_await fetching;
    if (!answer)
        co_return std::unexpected(ForecastError{answer.error().kind, {}});
    if (answer->refusal)
        co_return std::unexpected(ForecastError{WebErrorKind::BadServerResponse, *answer->refusal});
    const QList<ForecastDay> days = answer->days;
    // A successful reply without one usable day is an error, which keeps an empty list out of the
    // cache.
    if (days.isEmpty())
        co_return std::unexpected(ForecastError{WebErrorKind::Decoding, {}});
    // The days are still handed over, but a destroyed object has no cache to store in, and a
    // cancelled request leaves it unchanged.
    if (!self || token.isCancelled())
        co_return days;
    m_forecastByCity.store(city.id, days, m_deps.clock->now(), forecastLifetime);
    co_return days;
}
