#pragma once
#include "map/webmercator.h"
#include "platform/endpoints.h"
#include "platform/http.h"

#include <QCache>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>

#include <coroutine>
#include <functional>

class TileDiskCache;

// OpenStreetMap raster tiles for the map views: fetched with the app's own
// User-Agent through a disk cache in `cacheFolder` (kept at least a week), a few
// at a time, decoded tiles kept in a bounded memory cache. Only tiles a view
// asks for are fetched. Once a request finds no network, tiles come from the
// disk cache alone (a tile not there fails at once) until the network is tried
// again a little later; a request that finds no network takes what the disk
// holds, however old. Other pictures the app makes images of (a landmark's
// still) come the same way, so a picture once fetched is there offline, and
// one a holder holds (a plan's stop) stays on disk while held. GUI thread only.
class MapTiles : public QObject {
    Q_OBJECT
public:
    // Why tiles fail now: no network, or the server refusing or failing (403, 5xx).
    enum class Outage { None, Offline, Unavailable };

    static constexpr int maxInFlight = 4;
    // Offline, the network is tried again after this long.
    static constexpr qint64 offlineRetryMs = 20'000;
    static constexpr qint64 diskCacheBytes = 200LL * 1024 * 1024;
    // 256 KB each: 6 MB, three times what a map on a page shows at once.
    static constexpr int defaultMemoryTiles = 24;
    // A tile is tens of kilobytes; a slow but honest one comes well within 45 s,
    // and one without progress for 10 s has failed.
    static constexpr RequestLimits defaultLimits{.stall = std::chrono::seconds(10),
                                                 .ceiling = std::chrono::seconds(45),
                                                 .maxBytes = 1024 * 1024};

    MapTiles(const Endpoints &endpoints, const QString &cacheFolder,
             int memoryTiles = defaultMemoryTiles, RequestLimits limits = defaultLimits);

    // The URL of a tile: the template's {z}, {x} and {y} filled in.
    QUrl url(TileId tile) const;
    // The decoded tile when it is in memory, else a null image.
    QImage cached(TileId tile) const;
    // The tile from memory, the disk cache or the server. A status other than
    // 200 is a bad server response, bytes that are no whole picture a decoding
    // error; neither stays in the disk cache, so the tile is asked for again next time.
    QCoro::Task<std::expected<QImage, WebError>> fetch(TileId tile, CancelToken token);
    // A picture of any host, through the same cache and turns, not kept in
    // memory; once fetched, held by `holder` when one is named.
    QCoro::Task<std::expected<QImage, WebError>> fetchPicture(QUrl url, CancelToken token,
                                                              QString holder = {});
    // Which holders still hold their pictures, asked when the disk cache must
    // make room: those are passed over, however old.
    void setKeptWhile(std::function<bool(const QString &holder)> held);
    // The picture (or tile) is in the disk cache, to be had without a network.
    bool isOnDisk(const QUrl &url) const;

    int inFlight() const { return m_inFlight; }
    int memoryTiles() const { return m_memory.count(); }
    Outage outage() const { return m_outage; }

signals:
    void outageChanged();

private:
    struct Turn; // waiting for a free place, in order, or for cancellation
    void startNextWaiting();
    // Once the caller holds a place in flight.
    QCoro::Task<std::expected<QImage, WebError>> download(QUrl url, int largestSide, CancelToken token);
    bool networkWorthTrying() const;
    // What a finished request says of the network and the server.
    void learn(const HttpResult &response, bool cacheOnly);
    void setOutage(Outage outage);

    QUrl m_template;
    QByteArray m_userAgent;
    RequestLimits m_limits;
    QNetworkAccessManager m_manager;
    TileDiskCache *m_disk; // owned by the manager
    QCache<TileId, QImage> m_memory;
    int m_inFlight = 0;
    QList<std::coroutine_handle<>> m_waiting;
    Outage m_outage = Outage::None;
    QElapsedTimer m_offlineSince;
};
