#pragma once
#include "platform/endpoints.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct AnitabiPoint;

// One landmark in a walking plan, as it was when the user added it.
struct PilgrimageStop {
    QString id; // the landmark's; unique within one plan
    QString name;
    double latitude = 0;
    double longitude = 0;

    // Texts not empty (not trimmed) and a valid coordinate.
    bool isValid() const;

    // {"id","name","latitude","longitude"}; reading needs all four with their
    // kinds and ignores other members.
    QJsonObject toJson() const;
    static std::optional<PilgrimageStop> fromJson(const QJsonValue &value);

    friend bool operator==(const PilgrimageStop &, const PilgrimageStop &) = default;
};
size_t qHash(const PilgrimageStop &stop, size_t seed = 0);

// The walk between two consecutive stops of a plan.
struct PilgrimageLeg {
    PilgrimageStop from;
    PilgrimageStop to;

    // Both stops at one coordinate: nothing to walk.
    bool samePlace() const { return from.latitude == to.latitude && from.longitude == to.longitude; }
    // Walking directions in Apple Maps; absent when no URL can be formed.
    std::optional<QUrl> mapsURL(const QUrl &appleMapsHost = Endpoints::defaults().appleMaps) const;
    // Walking directions on OpenStreetMap's web site; absent likewise.
    std::optional<QUrl> openStreetMapURL(const QUrl &site = Endpoints::defaults().openStreetMapWeb) const;

    friend bool operator==(const PilgrimageLeg &, const PilgrimageLeg &) = default;
};
size_t qHash(const PilgrimageLeg &leg, size_t seed = 0);

// The walks between consecutive stops, in plan order: none for fewer than two.
QList<PilgrimageLeg> legsOf(const QList<PilgrimageStop> &stops);

// The stop a landmark becomes: its display name and coordinate; absent without
// a coordinate or when the result would not be valid.
std::optional<PilgrimageStop> itineraryStop(const AnitabiPoint &point);
