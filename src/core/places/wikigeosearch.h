#pragma once
#include "platform/strictjson.h"

#include <QList>
#include <QString>

// The Wikipedia geosearch answer: the places of "query.geosearch", none without
// "query". Wikipedia reports errors with status 200 and an "error" member: not a
// result.
struct WikiGeosearch {
    struct Place {
        qint64 pageid = 0;
        QString title;
        double lat = 0;
        double lon = 0;
    };

    static QList<Place> read(StrictJson &json, const QJsonObject &o);
};
