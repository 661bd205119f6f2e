#pragma once
#include "components/tilelayer.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>

// An item drawn over a tile layer, with the same geometry, from coordinates
// placed in world pixels; repainted whenever the view moves.
class MapOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(TileLayer *tiles READ tiles WRITE setTiles NOTIFY tilesChanged)

public:
    explicit MapOverlay(QQuickItem *parent = nullptr);

    TileLayer *tiles() const { return m_tiles; }
    void setTiles(TileLayer *tiles);

signals:
    void tilesChanged();

protected:
    // The coordinates in world pixels at `zoom`.
    static QPolygonF worldPixels(const QList<Geo::Coordinate> &coordinates, double zoom);
    // What to add to a world pixel to place it on this item; needs tiles.
    QPointF worldToItem() const;
    // Whole device pixels, so that what is drawn at a point stays sharp.
    QPointF snapped(QPointF point) const;

    QPointer<TileLayer> m_tiles;
};
