#pragma once
#include "platform/strictjson.h"

#include <QList>
#include <QString>
#include <optional>

// A reply of the Open-Meteo geocoding search; `results` is absent when nothing
// was found. Member names are the service's own.
struct GeoResponse {
    struct Place {
        qint64 id = 0;
        QString name;
        std::optional<QString> country;
        std::optional<QString> country_code;
        std::optional<QString> admin1;
        std::optional<QString> feature_code;
        double latitude = 0;
        double longitude = 0;
        friend bool operator==(const Place &, const Place &) = default;
    };
    std::optional<QList<Place>> results;

    static GeoResponse read(StrictJson &json, const QJsonObject &o);
};
