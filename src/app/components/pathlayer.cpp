#include "components/pathlayer.h"

#include <QPainter>

#include <cmath>

PathLayer::PathLayer(QQuickItem *parent) : MapOverlay(parent) {}

void PathLayer::setPaths(const QVariantList &paths)
{
    m_paths = paths;
    m_lines.clear();
    for (const QVariant &path : paths) {
        QList<Geo::Coordinate> line;
        for (const QVariant &entry : path.toList()) {
            if (const auto c = coordinateOf(entry.toMap()))
                line.append(*c);
        }
        if (line.size() >= 2)
            m_lines.append(line);
    }
    m_worldZoom = -1;
    emit pathsChanged();
    update();
}

void PathLayer::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void PathLayer::paint(QPainter *painter)
{
    if (!m_tiles || m_lines.isEmpty())
        return;
    const double zoom = m_tiles->zoom();
    if (zoom != m_worldZoom) {
        m_world.clear();
        for (const QList<Geo::Coordinate> &line : std::as_const(m_lines)) {
            QPolygonF polygon;
            polygon.reserve(line.size());
            for (const Geo::Coordinate &c : line)
                polygon.append(WebMercator::worldPixel(c.latitude, c.longitude, zoom));
            m_world.append(polygon);
        }
        m_worldZoom = zoom;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(worldToItem());
    const QRectF shown = boundingRect().translated(-worldToItem()).adjusted(-8, -8, 8, 8);
    for (const auto &[colour, width] : {std::pair{QColor(255, 255, 255, 220), 7.0}, std::pair{m_color, 4.0}}) {
        painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPolygonF &line : std::as_const(m_world))
            if (line.boundingRect().intersects(shown))
                painter->drawPolyline(line);
    }
}
