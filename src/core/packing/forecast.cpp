/*
 * Turns the bytes of a forecast reply into a sorted list of days, and sky codes into a group, a
 * word and a symbol name. read() walks parallel arrays by the index of the "time" array and checks
 * each figure through numberAt(), so one bad element costs a field or a day but never the whole
 * reply. The functions share no state, and failures show as empty or absent values rather than
 * errors.
 */
#include "packing/forecast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cmath>

namespace {

// Beyond these no weather on Earth goes.
constexpr double coldest = -95;
constexpr double hottest = 65;
constexpr double wettest = 2000; // mm in a day

// Malformed JSON or a top-level array gives an empty object, on which later lookups find nothing,
// so callers need no error path.
QJsonObject documentOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Both bounds are allowed values. An index past a shorter array, a null and a number sent as a
// string all give no value.
std::optional<double> numberAt(const QJsonArray &series, qsizetype i, double from, double to)
{
    if (i >= series.size() || !series[i].isDouble())
        return std::nullopt;
    const double v = series[i].toDouble();
    if (!std::isfinite(v) || v < from || v > to)
        return std::nullopt;
    return v;
}

} // namespace

namespace Forecast {

QList<ForecastDay> read(const QByteArray &body)
{
    const QJsonObject daily = documentOf(body).value(u"daily").toObject();
    const QJsonArray time = daily.value(u"time").toArray();
    const QJsonArray lows = daily.value(u"temperature_2m_min").toArray();
    const QJsonArray highs = daily.value(u"temperature_2m_max").toArray();
    const QJsonArray rain = daily.value(u"precipitation_sum").toArray();
    const QJsonArray chance = daily.value(u"precipitation_probability_max").toArray();
    // Chosen by the key's presence, so the older name is not consulted when "weather_code" exists
    // but is empty.
    const QJsonArray codes = daily.contains(u"weather_code") ? daily.value(u"weather_code").toArray()
                                                             : daily.value(u"weathercode").toArray();

    QMap<QDate, ForecastDay> byDate; // the first of a repeated date stays
    for (qsizetype i = 0; i < time.size(); ++i) {
        const QString text = time[i].toString();
        // A plain date such as 2025-03-09 has ten characters. Longer texts with a time behind the
        // date are dropped, as are elements that are not strings, which read as empty.
        if (text.size() != 10)
            continue;
        const QDate date = QDate::fromString(text, Qt::ISODate);
        const auto low = numberAt(lows, i, coldest, hottest);
        const auto high = numberAt(highs, i, coldest, hottest);
        // Only accepted days enter the map, so a rejected entry does not block a later good one
        // for the same date. Equal low and high are accepted.
        if (!date.isValid() || byDate.contains(date) || !low || !high || *low > *high)
            continue;
        ForecastDay day{date, *low, *high};
        day.precipitation = numberAt(rain, i, 0, wettest);
        day.precipitationChance = numberAt(chance, i, 0, 100);
        // A fractional code such as 61.5 would become 61 in the cast, so it is refused first; the
        // day stays, without a sky.
        if (const auto code = numberAt(codes, i, 0, 99); code && *code == std::floor(*code))
            day.sky = sky(qint64(*code));
        byDate.insert(date, day);
    }
    // QMap iterates by key, which gives date order whatever the order of the reply.
    return byDate.values();
}

QString errorReason(const QByteArray &body)
{
    // Line breaks and runs of spaces become single spaces before the cut to 200 characters.
    return documentOf(body).value(u"reason").toString().simplified().left(200);
}

// Codes between the groups have no sky: 81 is Showers, 83 is nothing, and 85 is Snow although it
// lies above the showers.
std::optional<ForecastSky> sky(qint64 code)
{
    if (code == 0)
        return ForecastSky::Clear;
    if (code >= 1 && code <= 3)
        return ForecastSky::Cloudy;
    if (code == 45 || code == 48)
        return ForecastSky::Fog;
    if (code >= 51 && code <= 57)
        return ForecastSky::Drizzle;
    if (code >= 61 && code <= 67)
        return ForecastSky::Rain;
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return ForecastSky::Snow;
    if (code >= 80 && code <= 82)
        return ForecastSky::Showers;
    if (code >= 95 && code <= 99)
        return ForecastSky::Thunderstorm;
    return std::nullopt;
}

QString word(ForecastSky sky)
{
    // No default case, so a compiler can warn when a new enumerator lacks a word. The empty string
    // below serves only values outside the enum.
    switch (sky) {
    case ForecastSky::Clear: return u"晴"_qs;
    case ForecastSky::Cloudy: return u"多云"_qs;
    case ForecastSky::Fog: return u"雾"_qs;
    case ForecastSky::Drizzle: return u"小雨"_qs;
    case ForecastSky::Rain: return u"雨"_qs;
    case ForecastSky::Snow: return u"雪"_qs;
    case ForecastSky::Showers: return u"阵雨"_qs;
    case ForecastSky::Thunderstorm: return u"雷雨"_qs;
    }
    return {};
}

QString symbol(ForecastSky sky)
{
    switch (sky) {
    case ForecastSky::Clear: return u"sun.max"_qs;
    case ForecastSky::Cloudy: return u"cloud"_qs;
    case ForecastSky::Fog: return u"cloud.fog"_qs;
    case ForecastSky::Drizzle: return u"cloud.drizzle"_qs;
    case ForecastSky::Rain: return u"cloud.rain"_qs;
    case ForecastSky::Snow: return u"cloud.snow"_qs;
    case ForecastSky::Showers: return u"umbrella"_qs;
    case ForecastSky::Thunderstorm: return u"cloud.bolt.rain"_qs;
    }
    return {};
}

} // namespace Forecast
