#pragma once
#include "packing/forecast.h"
#include "packing/packingadvice.h"
#include "packing/tripdates.h"

// One day of a trip, with its forecast where the forecast has it.
struct TripDay {
    QDate date;
    std::optional<ForecastDay> forecast;
    friend bool operator==(const TripDay &, const TripDay &) = default;
};

// What the advice for a trip's days was made from.
enum class TripBasis { Generic, Normals, Forecast, ForecastAndNormals };

struct TripPacking {
    KelvoPacking packing;
    TripBasis basis = TripBasis::Generic;
    // "按 12 月 20–24 日天气预报", "按 12 月常年气候（1991–2020）"; empty for generic advice.
    QString basisText;
    QList<TripDay> days; // every day of the trip, in order
};

// The packing advice for the days of a trip. Pure: any thread.
namespace TripPlanning {
// The trip has not ended and one of its days is today or among the 15 after it.
bool reachesForecast(const TripDates &dates, const QDate &today);

// The advice from the forecast of the trip's days that it holds (their coldest
// low and warmest high, and rain gear when a day's chance of rain is 50 % or
// more) and from the normals of the months of the other days (the colder low,
// the warmer high, the wetter month); the generic advice when neither is
// known. A trip that has ended uses the normals alone.
TripPacking advise(const TripDates &dates, const QDate &today, const QList<ForecastDay> &forecast,
                   const ClimateYear &normals, const std::optional<QUrl> &forecastUrl,
                   const KelvoCatalog &catalog = KelvoCatalog::shared());

// "12 月 20–24 日", "12 月 30 日–1 月 2 日", "12 月 20 日"
QString rangeText(const QDate &from, const QDate &to);
// "12 月", "12 月和 1 月", "12 月至 2 月"
QString monthsText(const QList<int> &months);
// The years a climate source averages ("1991–2020"); empty when it names none.
QString period(const QString &source);
// The credit of the forecast's figures.
QString forecastCredit();
// Added to what to bring when rain is likely.
KelvoPackingItem rainGear();
// A chance of rain from this percent on asks for rain gear.
inline constexpr double rainGearChance = 50;
}
