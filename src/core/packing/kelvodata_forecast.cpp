#include "kelvodata.h"
#include "text/displaytext.h"

#include <QPointer>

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
    const HttpResult reply = co_await Http::json(request, token);
    if (!reply)
        co_return std::unexpected(ForecastError{reply.error().kind, {}});
    if (reply->status < 200 || reply->status > 299)
        co_return std::unexpected(ForecastError{WebErrorKind::BadServerResponse, Forecast::errorReason(reply->body)});
    const QList<ForecastDay> days = Forecast::read(reply->body);
    if (days.isEmpty())
        co_return std::unexpected(ForecastError{WebErrorKind::Decoding, {}});
    if (!self || token.isCancelled())
        co_return days;
    m_forecastByCity.store(city.id, days, m_deps.clock->now(), forecastLifetime);
    co_return days;
}
