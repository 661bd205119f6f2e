/*
 * Reads the daily series from JSON and reduces them to one low, high and rain figure per calendar
 * month. read returns a response even when the JSON is malformed, so its caller has to check
 * json.ok. aggregate first groups the days by year and month, then pools the years and rounds
 * through mean. It works on its argument alone, which lets it run off the GUI thread.
 */
#include "packing/climate.h"
#include "platform/strictjson.h"

#include <cmath>

namespace {

// A list of numbers or nulls; anything else fails the whole response.
QList<std::optional<double>> readSeries(StrictJson &json, const QJsonObject &daily,
                                        QLatin1StringView key)
{
    const QJsonArray array = json.array(daily, key);
    QList<std::optional<double>> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (v.isDouble())
            out.append(v.toDouble());
        else if (v.isNull())
            out.append(std::nullopt);
        else {
            json.ok = false;
            return {};
        }
    }
    return out;
}

// The daily values of one calendar month of one year.
struct MonthValues {
    QList<double> lows;
    QList<double> highs;
    QList<double> precipitation;
};

// A gap adds nothing rather than a zero, so the three lists of a month may differ in length.
void appendAt(QList<double> &to, const QList<std::optional<double>> &series, qsizetype i)
{
    if (i < series.size() && series[i])
        to.append(*series[i]);
}

} // namespace

WeatherResponse WeatherResponse::read(StrictJson &json, const QJsonObject &o)
{
    WeatherResponse response;
    const QJsonObject daily = json.object(o, QLatin1StringView("daily"));
    if (!json.ok)
        return response;
    response.daily.time = json.texts(daily, QLatin1StringView("time"));
    response.daily.temperature_2m_min = readSeries(json, daily, QLatin1StringView("temperature_2m_min"));
    response.daily.temperature_2m_max = readSeries(json, daily, QLatin1StringView("temperature_2m_max"));
    response.daily.precipitation_sum = readSeries(json, daily, QLatin1StringView("precipitation_sum"));
    return response;
}

std::optional<qint64> Climate::mean(const QList<double> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double average = sum / double(values.size());
    // Tested before the cast, because converting a double outside the range of qint64 is undefined
    // behaviour.
    if (!std::isfinite(average) || std::abs(average) > 9.0e18) // beyond qint64
        return std::nullopt;
    return qint64(std::round(average)); // std::round rounds halves away from zero
}

ClimateMonths Climate::aggregate(const WeatherResponse::Daily &daily)
{
    // Ordered by key so the sums, and so the rounding, never depend on hashing.
    QMap<QString, MonthValues> byYearMonth;
    MonthValues *current = nullptr;
    QStringView currentKey;
    for (qsizetype i = 0; i < daily.time.size(); ++i) {
        const QString &day = daily.time[i];
        // A text too short for a yyyy-mm key is skipped, but its index still counts, so the series
        // stay aligned.
        if (day.size() < 7)
            continue;
        const QStringView key = QStringView(day).left(7);
        if (!current || key != currentKey) { // days come in runs of one month
            // QMap nodes stay in place when others are inserted, so the pointer holds for the
            // whole run. A month that comes back later finds its old entry.
            current = &byYearMonth[key.toString()];
            currentKey = key;
        }
        appendAt(current->lows, daily.temperature_2m_min, i);
        appendAt(current->highs, daily.temperature_2m_max, i);
        appendAt(current->precipitation, daily.precipitation_sum, i);
    }

    ClimateMonths months;
    for (int n = 1; n <= 12; ++n) {
        // The leading zero matters: 01 matches 2015-01 but not 2015-11, which 1 alone would.
        const QString suffix = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QList<double> lows, highs, totals;
        for (auto it = byYearMonth.cbegin(); it != byYearMonth.cend(); ++it) {
            if (!it.key().endsWith(suffix))
                continue;
            lows.append(it->lows);
            highs.append(it->highs);
            // A total with many gaps would come out too low. A 31-day month may lack three values,
            // a 28-day February none.
            if (it->precipitation.size() > 27) {
                double total = 0;
                for (double mm : it->precipitation)
                    total += mm;
                totals.append(total);
            }
        }
        const auto low = mean(lows);
        const auto high = mean(highs);
        if (!low || !high)
            continue;
        // When no year has enough rain data, totals is empty and the rain is absent, but the
        // temperatures are still kept.
        months.insert(n, KelvoCatalog::Sample{*low, *high, mean(totals)});
    }
    return months;
}
