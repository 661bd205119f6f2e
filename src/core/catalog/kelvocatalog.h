#pragma once
#include "catalog/kelvocity.h"
#include "packing/kelvopacking.h"
#include "catalog/kelvoroute.h"
#include <QMap>

#include <memory>
#include <mutex>

class Resources;

// The packaged catalog: cities, routes, monthly climate and packing bands.
struct KelvoCatalog {
    struct Sample {
        qint64 low = 0;
        qint64 high = 0;
        std::optional<qint64> rain;
        static Sample read(StrictJson &json, const QJsonObject &o);
        friend bool operator==(const Sample &, const Sample &) = default;
    };
    struct Season {
        QList<Sample> samples; // element 0 is January
        QString source;
        std::optional<QUrl> sourceUrl;
        static Season read(StrictJson &json, const QJsonObject &o);
        friend bool operator==(const Season &, const Season &) = default;
    };
    struct PackingBand {
        QList<KelvoPackingItem> clothing;
        QList<KelvoPackingItem> items;
        static PackingBand read(StrictJson &json, const QJsonObject &o);
        friend bool operator==(const PackingBand &, const PackingBand &) = default;
    };

    QList<KelvoRoute> pilgrimages;
    QMap<QString, Season> climate;
    QMap<QString, PackingBand> packingByBand;

    // Strict decoding of a whole catalog document; absent on any fault.
    static std::optional<KelvoCatalog> fromJson(const QByteArray &bytes);
    // The catalog packaged as "catalog.json" in `resources`; empty on any failure.
    static KelvoCatalog load(const Resources &resources);
    // Loaded once from the app's resources, then shared read-only.
    static const KelvoCatalog &shared();

    const QList<KelvoCity> &cities() const { return m_cities; }
    void setCities(QList<KelvoCity> cities);

    // Catalog cities whose name, native name, country, id or an alias
    // contains the query (by search key); every city for an empty key.
    QList<KelvoCity> localCities(const QString &query) const;

    friend bool operator==(const KelvoCatalog &a, const KelvoCatalog &b)
    {
        return a.pilgrimages == b.pilgrimages && a.climate == b.climate
            && a.packingByBand == b.packingByBand && a.m_cities == b.m_cities;
    }

private:
    // Per city, the search keys of its names joined by a line break, which no key holds.
    // Made at the first search, not at start: keying needs ICU's transliterator, whose
    // rules take a few megabytes and tens of milliseconds to build.
    struct CityKeys {
        std::once_flag made;
        QStringList keys;
    };
    const QStringList &cityKeys() const;

    QList<KelvoCity> m_cities;
    std::shared_ptr<CityKeys> m_cityKeys = std::make_shared<CityKeys>();
};
