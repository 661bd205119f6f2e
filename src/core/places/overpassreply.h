#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One place the map knows.
struct MapItem {
    QString name; // empty when the map has no name for it
    double lat = 0;
    double lon = 0;
    std::optional<QString> thoroughfare; // street
    std::optional<QString> locality;     // town or city
    friend bool operator==(const MapItem &, const MapItem &) = default;
};

// An Overpass JSON answer read on its own, apart from the exchange: the items
// nearest to (lat, lon) first, or why there are none.
struct OverpassReply {
    enum class Fault { None, Decoding, ServerRemark };

    QList<MapItem> items;
    Fault fault = Fault::None;
    QString message; // what went wrong, when something did

    static OverpassReply decode(const QByteArray &body, double lat, double lon);
};
