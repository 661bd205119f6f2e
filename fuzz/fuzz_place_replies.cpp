// The replies of the place services, each read the way its fetch reads it: the
// geocoding search and the Wikipedia geosearch decoded strictly from a JSON
// object, the Overpass answer decoded and sorted by distance from a point taken
// from the input.
#include "cities/georesponse.h"
#include "places/wikigeosearch.h"
#include "places/overpassreply.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    double lat = 35;
    double lon = 135;
    if (size >= 2) {
        lat = double(int8_t(data[0])) * 90.0 / 128.0;
        lon = double(int8_t(data[1])) * 180.0 / 128.0;
    }
    const OverpassReply reply = OverpassReply::decode(bytes, lat, lon);
    if (reply.fault != OverpassReply::Fault::None && !reply.items.isEmpty())
        __builtin_trap();
    for (const MapItem &item : reply.items)
        if (!std::isfinite(item.lat) || !std::isfinite(item.lon) || std::abs(item.lat) > 90
            || std::abs(item.lon) > 180)
            __builtin_trap();

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return 0;
    {
        StrictJson json;
        (void)GeoResponse::read(json, doc.object());
    }
    {
        StrictJson json;
        (void)WikiGeosearch::read(json, doc.object());
    }
    return 0;
}
