#pragma once
// The one builder of places for tests: an id, a point and a name; the rest empty.
#include "catalog/kelvocatalog.h"
#include "catalog/kelvocity.h"

inline KelvoCity testCity(const QString &id, double lat = 35.6895, double lon = 139.6917,
                          const QString &name = {})
{
    KelvoCity c;
    c.id = id;
    c.name = name.isEmpty() ? id : name;
    c.lat = lat;
    c.lon = lon;
    return c;
}

// A city of the packaged catalog by its ID; empty when there is none.
inline KelvoCity catalogCity(const QString &id)
{
    for (const KelvoCity &city : KelvoCatalog::shared().cities()) {
        if (city.id == id)
            return city;
    }
    return {};
}
