/*
 * Turns lists of coordinates into lines and paints them through two caches. The first holds the
 * simplified lines in world pixels for one zoom, the second a picture of them for one area, zoom
 * and pixel ratio. Painting redraws the picture when it no longer covers the view, and otherwise
 * just places it. New paths empty both caches, a new colour the picture alone.
 */
#include "components/pathlayer.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace {
// Room drawn around the view, in pixels: pans within it reuse the picture.
constexpr double margin = 160;
// Half the casing's width and a little: how far a line reaches past its points.
constexpr double reach = 5;
// Points the line passes this close to anyway (pixels) are left out.
constexpr double tolerance = 0.35;

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    // Clamping keeps the nearest point on the segment: for (13, 4) against (0, 0) to (10, 0), t is
    // 1.3, cut to 1, and the distance is 5. A segment of no length, as when a path ends where it
    // began, measures to its one point.
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0;
    return QLineF(p, a + t * ab).length();
}

// Douglas-Peucker: the fewest points whose line stays within the tolerance
// of every point left out. A walk along streets keeps only its corners.
QPolygonF simplified(const QPolygonF &points)
{
    if (points.size() < 3)
        return points;
    QList<bool> keep(points.size(), false);
    keep.first() = keep.last() = true;
    QList<std::pair<qsizetype, qsizetype>> spans{{0, points.size() - 1}};
    while (!spans.isEmpty()) {
        const auto [first, last] = spans.takeLast();
        double farthest = 0;
        qsizetype at = -1;
        for (qsizetype i = first + 1; i < last; ++i) {
            if (const double d = distanceToSegment(points[i], points[first], points[last]); d > farthest) {
                farthest = d;
                at = i;
            }
        }
        // No index is found when a span has no inner points or they all lie on its segment. Points
        // (0, 0), (5, 0.2), (10, 0) lose the middle one, as 0.2 is within the tolerance.
        if (at < 0 || farthest <= tolerance)
            continue;
        keep[at] = true;
        spans.append({first, at});
        spans.append({at, last});
    }
    QPolygonF kept;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (keep[i])
            kept.append(points[i]);
    return kept;
}
}

PathLayer::PathLayer(QQuickItem *parent) : MapOverlay(parent) {}

void PathLayer::setPaths(const QVariantList &paths)
{
    m_paths = paths;
    m_lines.clear();
    for (const QVariant &path : paths) {
        QList<Geo::Coordinate> line;
        for (const QVariant &entry : path.toList()) {
            if (const auto c = TileLayer::entryCoordinate(entry.toMap()))
                line.append(*c);
        }
        if (line.size() >= 2)
            m_lines.append(line);
    }
    // Marks the world pixels as out of date, so the next drawing computes them from the new lines.
    m_worldZoom = -1;
    m_picture = {};
    emit pathsChanged();
    update();
}

void PathLayer::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_picture = {};
    emit colorChanged();
    update();
}

const QList<QPolygonF> &PathLayer::world(double zoom)
{
    // Simplified lines hold for one zoom, because the tolerance is measured in that zoom's pixels.
    if (zoom == m_worldZoom)
        return m_world;
    m_world.clear();
    for (const QList<Geo::Coordinate> &line : std::as_const(m_lines))
        m_world.append(simplified(worldPixels(line, zoom)));
    m_worldZoom = zoom;
    return m_world;
}

void PathLayer::drawPicture(const QRectF &area, double zoom, qreal ratio)
{
    m_picture = QImage((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it draws in item pixels while the image has the finer
    // device pixels.
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    m_pictureArea = area;
    m_pictureZoom = zoom;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    const QRectF reached = area.adjusted(-reach, -reach, reach, reach);
    const QList<QPolygonF> &lines = world(zoom);
    // The casings of all lines go first, so that where two paths cross no casing cuts through a
    // colour. Widths 7 and 4 leave 1.5 pixels of white on each side.
    for (const auto &[colour, width] : {std::pair{QColor(255, 255, 255, 220), 7.0}, std::pair{m_color, 4.0}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPolygonF &line : lines)
            if (line.boundingRect().intersects(reached))
                painter.drawPolyline(line);
    }
}

void PathLayer::paint(QPainter *painter)
{
    if (!m_tiles || m_lines.isEmpty())
        return;
    const double zoom = m_tiles->zoom();
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QPointF toItem = worldToItem();
    const QRectF shown(-toItem, size());
    // After a fresh drawing, a pan of 100 pixels stays within the margin and reuses the picture;
    // one of 200 draws it again.
    if (m_picture.isNull() || zoom != m_pictureZoom || m_picture.devicePixelRatio() != ratio
        || !m_pictureArea.contains(shown))
        drawPicture(shown.adjusted(-margin, -margin, margin, margin), zoom, ratio);
    painter->drawImage(snapped(m_pictureArea.topLeft() + toItem), m_picture);
}
