#pragma once
#include "components/tilelayer.h"

#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>

// Every pin of a map drawn by one item over its tile layer (same geometry): one
// picture, composed once per colour and device pixel ratio, at each point's
// place, the last point on top. Many pins as separate items would cost the
// scene graph several nodes each on every frame of a pan.
class PinLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileLayer *tiles READ tiles WRITE setTiles NOTIFY tilesChanged)
    // Entries with `latitude` and `longitude`; others are left out.
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int pinDiameter READ pinDiameter CONSTANT)

public:
    // The pin's symbol and size; its middle sits on the coordinate.
    static constexpr int pinSize = 23;

    explicit PinLayer(QQuickItem *parent = nullptr);

    int pinDiameter() const { return pinSize; }
    TileLayer *tiles() const { return m_tiles; }
    void setTiles(TileLayer *tiles);
    QVariantList points() const { return m_points; }
    void setPoints(const QVariantList &points);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;
    // The index in `points` of the topmost pin under `point` (item coordinates);
    // -1 when none is.
    Q_INVOKABLE int pinAt(QPointF point) const;

signals:
    void tilesChanged();
    void pointsChanged();
    void colorChanged();

private:
    const QImage &picture(qreal ratio);

    QPointer<TileLayer> m_tiles;
    QVariantList m_points;
    QList<std::pair<double, double>> m_coordinates; // latitude, longitude
    QList<int> m_indexes;                           // of each coordinate in m_points
    // World pixels of the coordinates at the tile layer's zoom, made once per zoom.
    const QList<QPointF> &world() const;
    // What to add to a world pixel to place it on this item.
    QPointF worldToItem() const;

    mutable QList<QPointF> m_world; // at m_worldZoom
    mutable double m_worldZoom = -1;
    QColor m_color = Qt::red;
    QImage m_picture; // for m_color at its device pixel ratio
};
