/*
 * Converts between degrees, world pixels and tiles, and finds the zoom or frame that suits a view.
 * Latitudes go through yOf and latitudeOf, which work in fractions of the world's height;
 * worldSize turns these into pixels. tilesCovering works at a whole level and scales the result to
 * the view's zoom. No function keeps state.
 */
#include "map/webmercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

size_t qHash(const MapRegion &region, size_t seed)
{
    return qHashMulti(seed, region.centerLatitude, region.centerLongitude, region.latitudeSpan,
                      region.longitudeSpan);
}

size_t qHash(const TileId &tile, size_t seed)
{
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

namespace WebMercator {

namespace {
constexpr double pi = std::numbers::pi;

double yOf(double latitude) // 0 at the top edge, 1 at the bottom
{
    // The projection runs to infinity at the poles, so the latitude is clamped first. At latitude
    // 0 the logarithm is 0 and the result 0.5.
    const double phi = clampLatitude(latitude) * pi / 180;
    return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / pi) / 2;
}

double latitudeOf(double y)
{
    return clampLatitude(std::atan(std::sinh(pi * (1 - 2 * y))) * 180 / pi);
}
} // namespace

double clampLatitude(double latitude)
{
    return std::clamp(latitude, -maxLatitude, maxLatitude);
}

double wrapLongitude(double longitude)
{
    // fmod keeps the sign of its first argument: -190 gives -10, which becomes 350 and then 170.
    // 180 gives 0 and then -180.
    const double wrapped = std::fmod(longitude + 180, 360);
    return (wrapped < 0 ? wrapped + 360 : wrapped) - 180;
}

double worldSize(double zoom)
{
    return tileSize * std::exp2(zoom);
}

QPointF worldPixel(double latitude, double longitude, double zoom)
{
    const double size = worldSize(zoom);
    return {(longitude + 180) / 360 * size, yOf(latitude) * size};
}

std::pair<double, double> coordinate(QPointF pixel, double zoom)
{
    const double size = worldSize(zoom);
    return {latitudeOf(pixel.y() / size), wrapLongitude(pixel.x() / size * 360 - 180)};
}

int tileLevel(double zoom)
{
    return int(std::lround(std::clamp(zoom, minZoom, maxZoom)));
}

QList<PlacedTile> tilesCovering(double latitude, double longitude, double zoom, QSizeF size)
{
    if (size.isEmpty())
        return {};
    const int level = tileLevel(zoom);
    // At zoom 3.4 the level is 3 and its tiles are drawn about 1.32 times as large; at 3.6, level
    // 4 is drawn at about 0.76.
    const double scale = std::exp2(zoom - level);
    const double shown = tileSize * scale; // a tile's size on screen
    const QPointF centre = worldPixel(latitude, longitude, level);
    // The view's top left in the level's world pixels.
    const double left = centre.x() - size.width() / 2 / scale;
    const double top = centre.y() - size.height() / 2 / scale;
    const int count = 1 << level;
    const int firstX = int(std::floor(left / tileSize));
    // The small subtraction leaves out a tile that the view's edge only touches: a right edge at
    // exactly 512 pixels ends with column 1, not 2.
    const int lastX = int(std::floor((left + size.width() / scale) / tileSize - 1e-9));
    const int firstY = std::max(0, int(std::floor(top / tileSize)));
    const int lastY = std::min(count - 1, int(std::floor((top + size.height() / scale) / tileSize - 1e-9)));
    QList<PlacedTile> tiles;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            // x may lie outside the world, and a wide view can show a column twice. At level 2, x
            // = -1 becomes column 3, while the rectangle keeps the unwrapped x.
            const int column = ((x % count) + count) % count;
            tiles.append({{level, column, y},
                          QRectF((x * tileSize - left) * scale, (y * tileSize - top) * scale, shown, shown)});
        }
    }
    return tiles;
}

double zoomFor(const MapRegion &region, QSizeF size)
{
    double zoom = maxZoom;
    // The smaller of the two limits wins, and a zero span or side sets none. 90 degrees across 256
    // pixels gives log2(4), so zoom 2.
    if (region.longitudeSpan > 0 && size.width() > 0)
        zoom = std::min(zoom, std::log2(size.width() * 360 / (region.longitudeSpan * tileSize)));
    const double north = yOf(region.centerLatitude + region.latitudeSpan / 2);
    const double south = yOf(region.centerLatitude - region.latitudeSpan / 2);
    if (south > north && size.height() > 0)
        zoom = std::min(zoom, std::log2(size.height() / ((south - north) * tileSize)));
    return std::clamp(zoom, minZoom, maxZoom);
}

MapRegion regionOf(double latitude, double longitude, double zoom, QSizeF size)
{
    const double world = worldSize(zoom);
    const double y = yOf(latitude);
    // The view reaches equally far up and down in projected height, not in degrees, so its edges
    // are found there and then converted.
    const double half = size.height() / 2 / world;
    const double north = latitudeOf(std::max(0.0, y - half));
    const double south = latitudeOf(std::min(1.0, y + half));
    return {clampLatitude(latitude), wrapLongitude(longitude), north - south,
            std::min(360.0, size.width() / world * 360)};
}

} // namespace WebMercator

std::optional<MapRegion> fitRegion(const QList<Geo::Coordinate> &coordinates)
{
    if (coordinates.isEmpty())
        return std::nullopt;
    double minLat = coordinates.front().latitude, maxLat = minLat;
    double minLon = coordinates.front().longitude, maxLon = minLon;
    for (const auto &[lat, lon] : coordinates) {
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
        minLon = std::min(minLon, lon);
        maxLon = std::max(maxLon, lon);
    }
    // A single coordinate spans 0 and gets the smallest frame, 0.018 by 0.024 degrees; a latitude
    // span of 10 becomes 13.5.
    return MapRegion{(minLat + maxLat) / 2, (minLon + maxLon) / 2,
                     std::clamp((maxLat - minLat) * 1.35, 0.018, 165.0),
                     std::clamp((maxLon - minLon) * 1.35, 0.024, 355.0)};
}
