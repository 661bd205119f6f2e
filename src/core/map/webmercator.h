#pragma once
#include "platform/geo.h"

#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

// A part of the map in degrees: its centre and how far it reaches.
struct MapRegion {
    double centerLatitude = 0;
    double centerLongitude = 0;
    double latitudeSpan = 0;
    double longitudeSpan = 0;
    friend bool operator==(const MapRegion &, const MapRegion &) = default;
};
size_t qHash(const MapRegion &region, size_t seed = 0);

// One 256-pixel tile of the standard scheme: zoom level, column, row.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId &, const TileId &) = default;
};
size_t qHash(const TileId &tile, size_t seed = 0);

// A tile and where it lies in a view, in the view's pixels.
struct PlacedTile {
    TileId tile;
    QRectF rect;
    friend bool operator==(const PlacedTile &, const PlacedTile &) = default;
};

// Spherical Web-Mercator as the tile servers use it. "World pixels" count from
// the top left of the world (180° W, 85.0511° N) at a zoom, 256 per tile.
namespace WebMercator {
inline constexpr double tileSize = 256;
inline constexpr double maxLatitude = 85.0511;
inline constexpr double minZoom = 0;
inline constexpr double maxZoom = 19;

double clampLatitude(double latitude);
// Any longitude into [-180, 180).
double wrapLongitude(double longitude);
double worldSize(double zoom);
QPointF worldPixel(double latitude, double longitude, double zoom);
// Latitude (clamped) and longitude (wrapped) of a world pixel.
std::pair<double, double> coordinate(QPointF pixel, double zoom);

// The integer level whose tiles draw a view at `zoom`: the nearest one.
int tileLevel(double zoom);
// The tiles covering a view of `size` centred on the coordinate: columns wrap
// around the world, rows end at its edges.
QList<PlacedTile> tilesCovering(double latitude, double longitude, double zoom, QSizeF size);

// The largest zoom at which both spans of `region` fit in `size`.
double zoomFor(const MapRegion &region, QSizeF size);
// What a view of `size` centred on the coordinate shows at `zoom`.
MapRegion regionOf(double latitude, double longitude, double zoom, QSizeF size);
}

// The frame around a set of coordinates (latitude, longitude): centred on the
// middle of their extremes, a third more than they span, within fixed limits.
// None without coordinates.
std::optional<MapRegion> fitRegion(const QList<Geo::Coordinate> &coordinates);
