#include "forecastbodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ForecastBodies {

QByteArray days(const QDate &first, int count)
{
    static const int codes[] = {0, 2, 45, 53, 63, 73, 81, 95};
    QJsonArray time, low, high, rain, chance, code;
    for (int n = 0; n < count; ++n) {
        time.append(first.addDays(n).toString(Qt::ISODate));
        if (n >= count - 2) {
            for (QJsonArray *series : {&low, &high, &rain, &chance, &code})
                series->append(QJsonValue::Null);
            continue;
        }
        const bool wet = n % 3 == 2;
        low.append(1 + n % 4);
        high.append(9 + n % 4);
        rain.append(wet ? 4.5 : 0.0);
        chance.append(wet ? 60 : 10);
        code.append(codes[n % 8]);
    }
    const QJsonObject daily{{u"time"_qs, time},
                            {u"temperature_2m_max"_qs, high},
                            {u"temperature_2m_min"_qs, low},
                            {u"precipitation_sum"_qs, rain},
                            {u"precipitation_probability_max"_qs, chance},
                            {u"weather_code"_qs, code}};
    const QJsonObject units{{u"time"_qs, u"iso8601"_qs},
                            {u"temperature_2m_max"_qs, u"°C"_qs},
                            {u"temperature_2m_min"_qs, u"°C"_qs},
                            {u"precipitation_sum"_qs, u"mm"_qs},
                            {u"precipitation_probability_max"_qs, u"%"_qs},
                            {u"weather_code"_qs, u"wmo code"_qs}};
    return QJsonDocument(QJsonObject{{u"latitude"_qs, 35.0},
                                     {u"longitude"_qs, 135.75},
                                     {u"utc_offset_seconds"_qs, 32400},
                                     {u"timezone"_qs, u"Asia/Tokyo"_qs},
                                     {u"daily_units"_qs, units},
                                     {u"daily"_qs, daily}})
        .toJson(QJsonDocument::Compact);
}

} // namespace ForecastBodies
