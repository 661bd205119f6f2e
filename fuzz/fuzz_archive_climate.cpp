// The Open-Meteo archive reply as the climate fetch reads it: parsed, decoded
// strictly, and (when it decodes) aggregated into twelve monthly means.
#include "packing/climate.h"
#include "platform/strictjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    StrictJson json;
    const WeatherResponse response = WeatherResponse::read(json, doc.object());
    if (json.ok) {
        const ClimateMonths months = Climate::aggregate(response.daily);
        for (auto it = months.cbegin(); it != months.cend(); ++it)
            if (it.key() < 1 || it.key() > 12)
                __builtin_trap();
    }
    return 0;
}
