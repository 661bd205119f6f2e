/*
 * Picks the zoom level, centre and tiles that show a set of places in a given size, and then
 * converts coordinates to positions on that map; place() depends on the zoom, centre and size
 * fit() has set.
 */
#include "export/bookletmap.h"

#include <cmath>

BookletMap BookletMap::fit(const QList<Geo::Coordinate> &places, QSizeF size)
{
    BookletMap map;
    map.size = size;
    const auto region = fitRegion(places);
    if (!region || size.isEmpty())
        return map;
    // A whole level, so that tiles are drawn one to one; below 19, the tile
    // servers' last.
    map.zoom = std::clamp(int(std::floor(WebMercator::zoomFor(*region, size))), 0, 18);
    map.centre = WebMercator::worldPixel(region->centerLatitude, region->centerLongitude, map.zoom);
    map.tiles = WebMercator::tilesCovering(region->centerLatitude, region->centerLongitude, map.zoom, size);
    return map;
}

QPointF BookletMap::place(const Geo::Coordinate &at) const
{
    const double world = WebMercator::worldSize(zoom);
    const QPointF pixel = WebMercator::worldPixel(at.latitude, at.longitude, zoom);
    double dx = pixel.x() - centre.x();
    // Takes off whole turns of the world: were it 256 pixels wide, a dx of 200 would become 200 -
    // 256 = -56.
    dx -= world * std::round(dx / world);
    return {size.width() / 2 + dx, size.height() / 2 + pixel.y() - centre.y()};
}
