#pragma once
#include "map/webmercator.h"
#include "platform/geo.h"
#include "platform/canceltoken.h"

#include <QHash>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QSet>

class MapTiles;

// The tiles of a map view, drawn for a centre and a (real) zoom with the
// nearest level's tiles scaled, and the view's arithmetic for what lies on it.
// Its region is two-way: setting it frames that region (again when the size
// changes), while the user's panning and zooming write back what is shown.
// Tiles leaving the view are no longer fetched; a tile that failed draws a
// plain grid square at once, and is asked for again only once the network
// is back after an outage.
// While tiles fail for want of a network or of the server, one line says why.
class TileLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerLatitude READ centerLatitude WRITE setCenterLatitude NOTIFY regionChanged)
    Q_PROPERTY(double centerLongitude READ centerLongitude WRITE setCenterLongitude NOTIFY regionChanged)
    Q_PROPERTY(double latitudeSpan READ latitudeSpan WRITE setLatitudeSpan NOTIFY regionChanged)
    Q_PROPERTY(double longitudeSpan READ longitudeSpan WRITE setLongitudeSpan NOTIFY regionChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY viewChanged)
    // The centre in world pixels at `zoom`.
    Q_PROPERTY(double centerX READ centerX NOTIFY viewChanged)
    Q_PROPERTY(double centerY READ centerY NOTIFY viewChanged)
    // A world pixel near the centre that things on the map are placed from, so
    // that their coordinates stay small; moves only on zoom or a far pan.
    Q_PROPERTY(double anchorX READ anchorX NOTIFY anchorChanged)
    Q_PROPERTY(double anchorY READ anchorY NOTIFY anchorChanged)
    Q_PROPERTY(double minimumZoom READ minimumZoom CONSTANT)
    Q_PROPERTY(double maximumZoom READ maximumZoom CONSTANT)
    Q_PROPERTY(QString outageText READ outageText NOTIFY outageTextChanged)

public:
    explicit TileLayer(QQuickItem *parent = nullptr);
    ~TileLayer() override;

    double centerLatitude() const { return m_region.centerLatitude; }
    double centerLongitude() const { return m_region.centerLongitude; }
    double latitudeSpan() const { return m_region.latitudeSpan; }
    double longitudeSpan() const { return m_region.longitudeSpan; }
    void setCenterLatitude(double value);
    void setCenterLongitude(double value);
    void setLatitudeSpan(double value);
    void setLongitudeSpan(double value);
    double zoom() const { return m_zoom; }
    double centerX() const;
    double centerY() const;
    double anchorX() const { return m_anchor.x(); }
    double anchorY() const { return m_anchor.y(); }
    static double minimumZoom() { return WebMercator::minZoom; }
    static double maximumZoom() { return WebMercator::maxZoom; }
    QString outageText() const { return m_outageText; }

    Q_INVOKABLE double worldX(double longitude, double zoom) const;
    Q_INVOKABLE double worldY(double latitude, double zoom) const;
    // Where a coordinate lies in the item, and the coordinate ({latitude,
    // longitude}) under a point of it.
    Q_INVOKABLE QPointF pointOf(double latitude, double longitude) const;
    Q_INVOKABLE QVariantMap coordinateAt(QPointF point) const;

    // The user's moves: the map follows the pointer by (dx, dy) pixels; zooming
    // keeps the coordinate under `point` where it is.
    Q_INVOKABLE void panBy(double dx, double dy);
    Q_INVOKABLE void zoomAbout(double zoom, QPointF point);
    // Frames the coordinates; false (and nothing changes) when there are none.
    bool fit(const QList<Geo::Coordinate> &coordinates);
    // The `latitude` and `longitude` of a QML entry of the map (a pin, a point
    // of a path), when both are numbers of a valid coordinate.
    static std::optional<Geo::Coordinate> entryCoordinate(const QVariantMap &entry);

    void paint(QPainter *painter) override;

signals:
    void regionChanged();
    void viewChanged();
    void anchorChanged();
    void outageTextChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void setRegion(const MapRegion &region);
    void applyRegion();
    void showView(double latitude, double longitude, double zoom);
    void moveAnchor();
    QCoro::Task<> load(TileId tile, CancelToken token);
    void updateOutageText();

    MapTiles &m_tiles;
    MapRegion m_region;
    bool m_followsRegion = true; // framing what was set, not what the user moved to
    double m_latitude = 0;
    double m_longitude = 0;
    double m_zoom = WebMercator::minZoom;
    QPointF m_anchor;
    double m_anchorZoom = -1;
    QHash<TileId, CancelToken> m_loading;
    QSet<TileId> m_failed;
    QString m_outageText;
    bool m_wasOffline = false;
};
