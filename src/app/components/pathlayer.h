#pragma once
#include "components/mapoverlay.h"

#include <QColor>
#include <QImage>

// Walked paths on a map: each a line through its coordinates, in a colour
// with a light casing so it reads on any tiles. Stroking long antialiased
// lines is slow, so they are drawn into a picture of the view and a margin
// around it, and a pan within the margin only moves that picture.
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
    // The lines in world pixels at `zoom`, without the points they pass
    // within a fraction of a pixel of anyway.
    const QList<QPolygonF> &world(double zoom);
    // Draws the lines that cross `area` (world pixels) into m_picture.
    void drawPicture(const QRectF &area, double zoom, qreal ratio);

    QVariantList m_paths;
    QList<QList<Geo::Coordinate>> m_lines;
    QList<QPolygonF> m_world; // at m_worldZoom
    double m_worldZoom = -1;
    QColor m_color = Qt::blue;
    QImage m_picture;         // empty when it must be drawn again
    QRectF m_pictureArea;     // in world pixels at m_pictureZoom
    double m_pictureZoom = -1;
};
