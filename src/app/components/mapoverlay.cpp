/*
 * Keeps an overlay repainting with its tile layer and converts coordinates to world pixels, then
 * to item positions.
 */
#include "components/mapoverlay.h"

#include <QQuickWindow>

#include <cmath>

MapOverlay::MapOverlay(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void MapOverlay::setTiles(TileLayer *tiles)
{
    if (tiles == m_tiles)
        return;
    // Without this the former layer's view changes would still repaint the overlay.
    if (m_tiles)
        disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = tiles;
    if (m_tiles)
        connect(m_tiles, &TileLayer::viewChanged, this, [this] { update(); });
    emit tilesChanged();
    update();
}

QPolygonF MapOverlay::worldPixels(const QList<Geo::Coordinate> &coordinates, double zoom)
{
    QPolygonF pixels;
    pixels.reserve(coordinates.size());
    for (const Geo::Coordinate &c : coordinates)
        pixels.append(WebMercator::worldPixel(c.latitude, c.longitude, zoom));
    return pixels;
}

QPointF MapOverlay::worldToItem() const
{
    // A 400 by 300 item centred on world pixel (1000, 500) gives (-800, -350), which puts that
    // pixel at (200, 150).
    return QPointF(width() / 2, height() / 2) - QPointF(m_tiles->centerX(), m_tiles->centerY());
}

QPointF MapOverlay::snapped(QPointF point) const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return {std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio};
}
