#pragma once
#include "catalog/kelvocatalog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class StrictJson;
class QJsonObject;

// The archive's daily series: four parallel lists, one element per day. The
// value lists may be shorter than `time`; a null or missing element is a gap.
struct WeatherResponse {
    struct Daily {
        QStringList time;
        QList<std::optional<double>> temperature_2m_min;
        QList<std::optional<double>> temperature_2m_max;
        QList<std::optional<double>> precipitation_sum;
    };
    Daily daily;

    static WeatherResponse read(StrictJson &json, const QJsonObject &o);
};

// Month number (1 to 12) to its usual low, high and rain; a month without
// temperatures has no entry.
using ClimateMonths = QMap<int, KelvoCatalog::Sample>;

namespace Climate {
// The arithmetic mean rounded to the nearest integer, halves away from zero;
// absent for no values.
std::optional<qint64> mean(const QList<double> &values);

// Twelve monthly means from the daily series: lows and highs over every day of
// the month in all years; rain over the monthly totals of the years with at
// least 28 days of precipitation data in that month.
ClimateMonths aggregate(const WeatherResponse::Daily &daily);
}
