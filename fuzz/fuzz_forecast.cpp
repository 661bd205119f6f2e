// The Open-Meteo forecast reply as the packing page reads it: its days, the
// service's reason, and the advice for a trip over those days.
#include "packing/tripplanning.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<ForecastDay> days = Forecast::read(body);
    (void)Forecast::errorReason(body);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const ForecastDay &day = days[i];
        if (!day.date.isValid() || day.low > day.high || (i > 0 && days[i - 1].date >= day.date))
            __builtin_trap();
        if (day.precipitationChance && (*day.precipitationChance < 0 || *day.precipitationChance > 100))
            __builtin_trap();
    }
    if (days.isEmpty())
        return 0;
    // A trip over the first days the reply holds and the week after them.
    const TripDates trip{days.first().date, days.first().date.addDays(std::min<qint64>(20, days.size() + 6))};
    const TripPacking packing = TripPlanning::advise(trip, days.first().date, days, {}, std::nullopt);
    if (packing.days.size() != trip.days() || (packing.packing.low && *packing.packing.low > *packing.packing.high))
        __builtin_trap();
    return 0;
}
