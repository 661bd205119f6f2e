/*
 * Keeps a map view as a centre and a zoom, and paints the tiles that cover it. Setting a region
 * goes through setRegion and applyRegion, which derive the view from it; panning and zooming go
 * through showView, which derives the region from the view instead. Both schedule a polish, in
 * which updatePolish cancels loads no longer wanted and starts the missing ones; paint then draws
 * what the tile service has cached. m_loading and m_failed carry a tile's state between these
 * steps, and a tile in either is not requested again.
 */
#include "components/tilelayer.h"
#include "map/maptiles.h"
#include "services/appservices.h"

#include <QPainter>

#include <cmath>

namespace {
// Past this many pixels from the anchor, placing in floats loses precision.
constexpr double farFromAnchor = 100'000;
const QColor background(0xe9, 0xe6, 0xdf);
const QColor failedFill(0xdd, 0xdb, 0xd6);
const QColor failedLines(0xc8, 0xc5, 0xbf);
}

TileLayer::TileLayer(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_tiles(AppServices::current().tiles)
{
    // Opaque painting relies on the fill colour covering the item: a tile that is neither cached
    // nor failed draws nothing and leaves that colour showing.
    setOpaquePainting(true);
    setFillColor(background);
    connect(&m_tiles, &MapTiles::outageChanged, this, [this] {
        // Back online: the tiles that failed are asked for anew. A server's
        // refusal is not asked again, so that no tile is asked for in a loop.
        if (m_wasOffline && m_tiles.outage() == MapTiles::Outage::None && !m_failed.isEmpty()) {
            // updatePolish skips tiles in m_failed, so emptying the set is what lets them be
            // requested again.
            m_failed.clear();
            polish();
        }
        // Recorded after the test above, which needs the state before this change: Offline then
        // None retries, Unavailable then None does not.
        m_wasOffline = m_tiles.outage() == MapTiles::Outage::Offline;
        updateOutageText();
    });
}

TileLayer::~TileLayer()
{
    // A load still suspended finds its token cancelled when it resumes, and returns before
    // touching members of the destroyed item.
    for (const CancelToken &token : std::as_const(m_loading))
        token.cancel();
}

void TileLayer::setCenterLatitude(double value)
{
    setRegion({value, m_region.centerLongitude, m_region.latitudeSpan, m_region.longitudeSpan});
}

void TileLayer::setCenterLongitude(double value)
{
    setRegion({m_region.centerLatitude, value, m_region.latitudeSpan, m_region.longitudeSpan});
}

void TileLayer::setLatitudeSpan(double value)
{
    setRegion({m_region.centerLatitude, m_region.centerLongitude, value, m_region.longitudeSpan});
}

void TileLayer::setLongitudeSpan(double value)
{
    setRegion({m_region.centerLatitude, m_region.centerLongitude, m_region.latitudeSpan, value});
}

void TileLayer::setRegion(const MapRegion &region)
{
    // An equal region is still applied after the user has moved the map, because m_followsRegion
    // is false then and has to be turned on again.
    if (region == m_region && m_followsRegion)
        return;
    const bool changed = region != m_region;
    m_region = region;
    m_followsRegion = true;
    applyRegion();
    if (changed)
        emit regionChanged();
}

void TileLayer::applyRegion()
{
    const QSizeF view = size();
    if (view.isEmpty())
        return; // framed once the item has a size
    const double zoom = WebMercator::zoomFor(m_region, view);
    m_latitude = WebMercator::clampLatitude(m_region.centerLatitude);
    m_longitude = WebMercator::wrapLongitude(m_region.centerLongitude);
    m_zoom = zoom;
    moveAnchor();
    emit viewChanged();
    polish();
}

void TileLayer::showView(double latitude, double longitude, double zoom)
{
    m_latitude = WebMercator::clampLatitude(latitude);
    m_longitude = WebMercator::wrapLongitude(longitude);
    m_zoom = std::clamp(zoom, WebMercator::minZoom, WebMercator::maxZoom);
    m_followsRegion = false;
    // Computed from the clamped and wrapped values, so the region properties report what is shown
    // rather than what was asked for.
    m_region = WebMercator::regionOf(m_latitude, m_longitude, m_zoom, size());
    moveAnchor();
    emit viewChanged();
    emit regionChanged();
    polish();
}

void TileLayer::moveAnchor()
{
    const QPointF centre(centerX(), centerY());
    // The limit shrinks with the world at low zooms. In a world 1,024 pixels wide it is 512, so a
    // pan across the 180° meridian that takes the centre from x 1,000 to x 10 moves the anchor
    // too.
    const double far = std::min(farFromAnchor, WebMercator::worldSize(m_zoom) / 2);
    // The anchor is in world pixels at m_anchorZoom, so after a zoom change it is kept only if it
    // equals the new centre exactly.
    if (m_anchor == centre || (qAbs(centre.x() - m_anchor.x()) < far && qAbs(centre.y() - m_anchor.y()) < far
                               && m_anchorZoom == m_zoom))
        return;
    m_anchor = centre;
    m_anchorZoom = m_zoom;
    emit anchorChanged();
}

double TileLayer::centerX() const
{
    return worldX(m_longitude, m_zoom);
}

double TileLayer::centerY() const
{
    return worldY(m_latitude, m_zoom);
}

double TileLayer::worldX(double longitude, double zoom) const
{
    // In this projection x depends on the longitude alone and y on the latitude alone, so the
    // other coordinate can be 0.
    return WebMercator::worldPixel(0, longitude, zoom).x();
}

double TileLayer::worldY(double latitude, double zoom) const
{
    return WebMercator::worldPixel(latitude, 0, zoom).y();
}

QPointF TileLayer::pointOf(double latitude, double longitude) const
{
    const QPointF world = WebMercator::worldPixel(latitude, longitude, m_zoom);
    // The centre lies in the item's middle: in an item 400 pixels wide, a place 50 world pixels
    // east of the centre lands at x 250.
    return world - QPointF(centerX(), centerY()) + QPointF(width() / 2, height() / 2);
}

QVariantMap TileLayer::coordinateAt(QPointF point) const
{
    const QPointF world = QPointF(centerX(), centerY()) + point - QPointF(width() / 2, height() / 2);
    const auto [latitude, longitude] = WebMercator::coordinate(world, m_zoom);
    return {{u"latitude"_qs, latitude}, {u"longitude"_qs, longitude}};
}

void TileLayer::panBy(double dx, double dy)
{
    // The content follows the pointer, so the centre moves against it: dx = 30 takes the centre 30
    // pixels to the left.
    const auto [latitude, longitude] = WebMercator::coordinate(QPointF(centerX() - dx, centerY() - dy), m_zoom);
    showView(latitude, longitude, m_zoom);
}

void TileLayer::zoomAbout(double zoom, QPointF point)
{
    zoom = std::clamp(zoom, WebMercator::minZoom, WebMercator::maxZoom);
    // Clamping first lets a zoom past the limit end here, without a signal and without leaving a
    // region that is being followed.
    if (zoom == m_zoom)
        return;
    const QVariantMap held = coordinateAt(point);
    const QPointF world = WebMercator::worldPixel(held[u"latitude"_qs].toDouble(),
                                                  held[u"longitude"_qs].toDouble(), zoom);
    // Solves pointOf for the centre at the new zoom. In an item 400 pixels wide, a held world x of
    // 1,000 under point x 300 puts the centre at 1,000 - 300 + 200 = 900.
    const QPointF centre = world - point + QPointF(width() / 2, height() / 2);
    const auto [latitude, longitude] = WebMercator::coordinate(centre, zoom);
    showView(latitude, longitude, zoom);
}

bool TileLayer::fit(const QList<Geo::Coordinate> &coordinates)
{
    std::optional<MapRegion> region = fitRegion(coordinates);
    if (!region)
        return false;
    // The proportional margin is thinner than a pin at a small map: keep the
    // pins at the edges whole, and room for badges spread apart.
    constexpr double clear = 30;
    const QSizeF view = size();
    // Both sides must exceed 120 pixels, so that the 60 taken off leave more than half. A smaller
    // view, or an item without a size yet, uses the region as it is.
    if (view.width() > 4 * clear && view.height() > 4 * clear) {
        const QSizeF inner(view.width() - 2 * clear, view.height() - 2 * clear);
        // Adding log2(1.35) multiplies the scale by 1.35. Where the width decides, a 200 pixel
        // view gives 140 × 1.35 = 189, less than 200, and is zoomed out; a 400 pixel view gives
        // 340 × 1.35 = 459 and keeps its region.
        const double zoom = WebMercator::zoomFor(*region, inner) + std::log2(1.35);
        if (zoom < WebMercator::zoomFor(*region, view))
            region = WebMercator::regionOf(region->centerLatitude, region->centerLongitude, zoom, view);
    }
    setRegion(*region);
    return true;
}

std::optional<Geo::Coordinate> TileLayer::entryCoordinate(const QVariantMap &entry)
{
    bool latOk = false, lonOk = false;
    const Geo::Coordinate c{entry.value(u"latitude"_qs).toDouble(&latOk),
                            entry.value(u"longitude"_qs).toDouble(&lonOk)};
    if (!latOk || !lonOk || !Geo::isValid(c.latitude, c.longitude))
        return std::nullopt;
    return c;
}

void TileLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    // While following, a resize keeps the region and recomputes the zoom; after a user's move it
    // keeps the centre and zoom and recomputes the region.
    if (m_followsRegion) {
        applyRegion();
    } else if (!newGeometry.size().isEmpty()) {
        m_region = WebMercator::regionOf(m_latitude, m_longitude, m_zoom, newGeometry.size());
        emit regionChanged();
        emit viewChanged(); // what lies where moves with the item's centre
        polish();
    }
}

void TileLayer::updatePolish()
{
    QSet<TileId> wanted;
    for (const PlacedTile &placed : WebMercator::tilesCovering(m_latitude, m_longitude, m_zoom, size()))
        wanted.insert(placed.tile);
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (wanted.contains(it.key())) {
            ++it;
        } else {
            // The cancelled load returns without touching m_loading, so its entry is removed here.
            // If the tile comes back into view it gets a new token, and the old load cannot remove
            // that entry.
            it->cancel();
            it = m_loading.erase(it);
        }
    }
    for (const TileId &tile : std::as_const(wanted)) {
        if (m_loading.contains(tile) || m_failed.contains(tile) || !m_tiles.cached(tile).isNull())
            continue;
        CancelToken token;
        // Inserted before load runs, because a fetch that finishes at once removes the entry
        // within that call; inserting afterwards would leave a stale entry that blocks later
        // requests.
        m_loading.insert(tile, token);
        load(tile, token);
    }
    update();
}

// The tile and token are taken by value because the coroutine can outlive the call that started
// it.
QCoro::Task<> TileLayer::load(TileId tile, CancelToken token)
{
    const auto image = co_await m_tiles.fetch(tile, token);
    if (token.isCancelled())
        co_return; // out of view, or the item is gone
    m_loading.remove(tile);
    if (!image) {
        m_failed.insert(tile);
        updateOutageText();
    }
    update();
}

void TileLayer::updateOutageText()
{
    QString text;
    // An outage is mentioned only once a tile has failed, so a map drawn wholly from cached tiles
    // shows no notice.
    if (!m_failed.isEmpty()) {
        switch (m_tiles.outage()) {
        case MapTiles::Outage::None:
            break;
        case MapTiles::Outage::Offline:
            text = u"离线：地图图块暂不可用，已看过的区域仍可显示"_qs;
            break;
        case MapTiles::Outage::Unavailable:
            text = u"地图服务暂不可用"_qs;
            break;
        }
    }
    if (text == m_outageText)
        return;
    m_outageText = text;
    emit outageTextChanged();
}

void TileLayer::paint(QPainter *painter)
{
    // Smoothing matters only while tiles are scaled: at zoom 12 they match their level, at 12.4
    // they are enlarged.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_zoom != std::round(m_zoom));
    for (const PlacedTile &placed : WebMercator::tilesCovering(m_latitude, m_longitude, m_zoom, size())) {
        // Whole pixels, so that neighbouring tiles meet without seams.
        const QRect rect(QPoint(int(std::floor(placed.rect.left())), int(std::floor(placed.rect.top()))),
                         QPoint(int(std::ceil(placed.rect.right())) - 1, int(std::ceil(placed.rect.bottom())) - 1));
        if (const QImage image = m_tiles.cached(placed.tile); !image.isNull()) {
            painter->drawImage(rect, image);
        } else if (m_failed.contains(placed.tile)) {
            painter->fillRect(rect, failedFill);
            painter->setPen(failedLines);
            // About eight cells a side, but at least 8 pixels each: a 256 pixel tile gets a line
            // every 32 pixels, a 40 pixel one every 8.
            const int step = std::max(8, rect.width() / 8);
            for (int x = rect.left(); x <= rect.right(); x += step)
                painter->drawLine(x, rect.top(), x, rect.bottom());
            for (int y = rect.top(); y <= rect.bottom(); y += step)
                painter->drawLine(rect.left(), y, rect.right(), y);
        }
    }
}
