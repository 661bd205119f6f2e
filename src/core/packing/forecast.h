#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The sky of a day, by the groups of the WMO weather code.
enum class ForecastSky { Clear, Cloudy, Fog, Drizzle, Rain, Snow, Showers, Thunderstorm };

// One day of the forecast. Only days with both temperatures are kept.
struct ForecastDay {
    QDate date;
    double low = 0;  // °C
    double high = 0; // °C
    std::optional<double> precipitation;       // mm
    std::optional<double> precipitationChance; // percent
    std::optional<ForecastSky> sky;
    friend bool operator==(const ForecastDay &, const ForecastDay &) = default;
};

// The Open-Meteo forecast reply, read leniently: any bytes give a list.
namespace Forecast {
// Today and the 15 days after it.
inline constexpr int reachDays = 16;

// The days in date order, one per date. A day without a valid date, without
// either temperature, or with figures no weather has, is left out; a missing
// or mistyped value of the others is absent. "weather_code" and the older
// "weathercode" are both read.
QList<ForecastDay> read(const QByteArray &body);
// The "reason" of the service's error body; empty when there is none.
QString errorReason(const QByteArray &body);

std::optional<ForecastSky> sky(qint64 wmoCode);
// "晴", "多云", "雾", "小雨", "雨", "雪", "阵雨", "雷雨"
QString word(ForecastSky sky);
// The symbol drawn for it.
QString symbol(ForecastSky sky);
}
