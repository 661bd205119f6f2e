#pragma once
#include "map/webmercator.h"
#include "platform/geo.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

// The overview map of a booklet: the tiles of one whole zoom level around a
// plan's places, as large as lets them all fit.
struct BookletMap {
    int zoom = 0;
    QPointF centre; // in world pixels at `zoom`
    QSizeF size;    // in map pixels, one a tile pixel
    QList<PlacedTile> tiles;

    // Empty (no tiles) without places.
    static BookletMap fit(const QList<Geo::Coordinate> &places, QSizeF size);
    // Where a coordinate lies on the map, in map pixels, the shorter way
    // round the world from the centre.
    QPointF place(const Geo::Coordinate &at) const;
};
