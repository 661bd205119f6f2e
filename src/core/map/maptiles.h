#pragma once
#include "map/webmercator.h"
#include "platform/endpoints.h"
#include "platform/http.h"

#include <QCache>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>

#include <coroutine>

// OpenStreetMap raster tiles for the map views: fetched with the app's own
// User-Agent through a disk cache in `cacheFolder` (kept at least a week), a few
// at a time, decoded tiles kept in a bounded memory cache. Only tiles a view
// asks for are fetched. Other pictures the app makes images of (a landmark's
// still) come the same way, so a picture once fetched is there offline.
// GUI thread only.
class MapTiles : public QObject {
    Q_OBJECT
public:
    static constexpr int maxInFlight = 4;
    static constexpr qint64 diskCacheBytes = 200LL * 1024 * 1024;
    // 256 KB each: 6 MB, three times what a map on a page shows at once.
    static constexpr int defaultMemoryTiles = 24;

    MapTiles(const Endpoints &endpoints, const QString &cacheFolder,
             int memoryTiles = defaultMemoryTiles);

    // The URL of a tile: the template's {z}, {x} and {y} filled in.
    QUrl url(TileId tile) const;
    // The decoded tile when it is in memory, else a null image.
    QImage cached(TileId tile) const;
    // The tile from memory, the disk cache or the server. A status other than
    // 200 is a bad server response, bytes that are no picture a decoding error.
    QCoro::Task<std::expected<QImage, WebError>> fetch(TileId tile, CancelToken token);
    // A picture of any host, through the same cache and turns, not kept in memory.
    QCoro::Task<std::expected<QImage, WebError>> fetchPicture(QUrl url, CancelToken token);

    int inFlight() const { return m_inFlight; }
    int memoryTiles() const { return m_memory.count(); }

private:
    struct Turn; // waiting for a free place, in order, or for cancellation
    void startNextWaiting();
    // Once the caller holds a place in flight.
    QCoro::Task<std::expected<QImage, WebError>> download(QUrl url, int largestSide, CancelToken token);

    QUrl m_template;
    QByteArray m_userAgent;
    QNetworkAccessManager m_manager;
    QCache<TileId, QImage> m_memory;
    int m_inFlight = 0;
    QList<std::coroutine_handle<>> m_waiting;
};
