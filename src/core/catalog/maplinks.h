#pragma once
#include "catalog/kelvospot.h"
#include "platform/endpoints.h"

#include <QUrl>
#include <optional>

// Map web links: Apple Maps, which the desktop opens in its map application,
// and OpenStreetMap's directions page, which any browser shows.
// Absent only when the parts cannot form a URL; callers then leave the link out.
// Commas stay literal ("saddr=35.0,139.5"; in a name one cannot split the
// query); everything else in a value that could is percent-encoded.
namespace MapLinks {
// "ll" = the spot's coordinate, "q" = its name.
std::optional<QUrl> place(const KelvoSpot &spot, const QUrl &host = Endpoints::defaults().appleMaps);
std::optional<QUrl> place(const QString &name, double latitude, double longitude,
                          const QUrl &host = Endpoints::defaults().appleMaps);
// Walking directions: "saddr", "daddr", "dirflg" = "w".
std::optional<QUrl> walk(const KelvoSpot &from, const KelvoSpot &to,
                         const QUrl &host = Endpoints::defaults().appleMaps);
std::optional<QUrl> walk(double fromLatitude, double fromLongitude, double toLatitude,
                         double toLongitude, const QUrl &host = Endpoints::defaults().appleMaps);
// Directions to a coordinate from wherever the user is: "daddr".
std::optional<QUrl> destination(double latitude, double longitude,
                                const QUrl &host = Endpoints::defaults().appleMaps);
// OpenStreetMap walking directions: "engine" = "fossgis_osrm_foot", "route" =
// "35.0,139.5;35.1,139.6" (the ";" encoded).
std::optional<QUrl> openStreetMapWalk(double fromLatitude, double fromLongitude, double toLatitude,
                                      double toLongitude,
                                      const QUrl &site = Endpoints::defaults().openStreetMapWeb);
// A coordinate marked on OpenStreetMap's web site, shown close up: "mlat",
// "mlon" and the fragment "map=18/<latitude>/<longitude>". A phone's camera
// opens it from a QR code in its browser or map app.
std::optional<QUrl> openStreetMapMarker(double latitude, double longitude,
                                        const QUrl &site = Endpoints::defaults().openStreetMapWeb);

// "35.0,139.5": latitude, a comma, longitude, each in the shortest exact form.
QString coordinate(double latitude, double longitude);
}
