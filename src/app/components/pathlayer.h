#pragma once
#include "components/mapoverlay.h"

#include <QColor>

// Walked paths on a map: each a line through its coordinates, in a colour
// with a light casing so it reads on any tiles.
class PathLayer : public MapOverlay {
    Q_OBJECT
    QML_ELEMENT
    // Lists of entries with `latitude` and `longitude`; a path keeps only
    // entries of a valid coordinate, and needs two of them.
    Q_PROPERTY(QVariantList paths READ paths WRITE setPaths NOTIFY pathsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit PathLayer(QQuickItem *parent = nullptr);

    QVariantList paths() const { return m_paths; }
    void setPaths(const QVariantList &paths);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void pathsChanged();
    void colorChanged();

private:
    QVariantList m_paths;
    QList<QList<Geo::Coordinate>> m_lines;
    // The lines in world pixels at m_worldZoom, made once per zoom.
    QList<QPolygonF> m_world;
    double m_worldZoom = -1;
    QColor m_color = Qt::blue;
};
