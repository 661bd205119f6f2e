/*
 * Turns a geocoding reply into typed places: read() hands each element of `results` to
 * readPlace(), which takes id, name and coordinates through the required readers and the rest
 * through the optional ones.
 */
#include "cities/georesponse.h"

namespace {

GeoResponse::Place readPlace(StrictJson &json, const QJsonObject &o)
{
    GeoResponse::Place p;
    p.id = json.integer(o, QLatin1StringView("id"));
    p.name = json.text(o, QLatin1StringView("name"));
    p.country = json.optionalText(o, QLatin1StringView("country"));
    p.country_code = json.optionalText(o, QLatin1StringView("country_code"));
    p.admin1 = json.optionalText(o, QLatin1StringView("admin1"));
    p.feature_code = json.optionalText(o, QLatin1StringView("feature_code"));
    p.latitude = json.real(o, QLatin1StringView("latitude"));
    p.longitude = json.real(o, QLatin1StringView("longitude"));
    return p;
}

} // namespace

GeoResponse GeoResponse::read(StrictJson &json, const QJsonObject &o)
{
    GeoResponse response;
    const QJsonValue results = o.value(QLatin1StringView("results"));
    // A missing or null `results` leaves the optional unset, while a present one goes through
    // json.objects(), so searchCities() must handle both.
    if (!results.isUndefined() && !results.isNull())
        response.results = json.objects<Place>(o, QLatin1StringView("results"), &readPlace);
    return response;
}
