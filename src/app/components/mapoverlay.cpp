#include "components/mapoverlay.h"

#include <QQuickWindow>

#include <cmath>

MapOverlay::MapOverlay(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void MapOverlay::setTiles(TileLayer *tiles)
{
    if (tiles == m_tiles)
        return;
    if (m_tiles)
        disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = tiles;
    if (m_tiles)
        connect(m_tiles, &TileLayer::viewChanged, this, [this] { update(); });
    emit tilesChanged();
    update();
}

std::optional<Geo::Coordinate> MapOverlay::coordinateOf(const QVariantMap &entry)
{
    bool latOk = false, lonOk = false;
    const Geo::Coordinate c{entry.value(u"latitude"_qs).toDouble(&latOk),
                            entry.value(u"longitude"_qs).toDouble(&lonOk)};
    if (!latOk || !lonOk || !Geo::isValid(c.latitude, c.longitude))
        return std::nullopt;
    return c;
}

QPointF MapOverlay::worldToItem() const
{
    return QPointF(width() / 2, height() / 2) - QPointF(m_tiles->centerX(), m_tiles->centerY());
}

QPointF MapOverlay::snapped(QPointF point) const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return {std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio};
}
