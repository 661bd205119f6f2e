#include "map/maptiles.h"
#include "map/tilediskcache.h"
#include "map/wholepicture.h"

namespace {

// Tiles are 256 pixels; anything far larger is not a tile and is not decoded.
constexpr int largestTileSide = 1024;
// A still at the size comparison images use is a few hundred pixels high.
constexpr int largestPictureSide = 4096;

} // namespace

// Lives in the waiting coroutine's frame. The cancel connection captures its address, so it must
// not be copied or moved once suspended.
struct MapTiles::Turn {
    MapTiles *tiles;
    CancelToken token;
    std::coroutine_handle<> handle;
    QMetaObject::Connection onCancel;

    bool await_ready() const { return token.isCancelled(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        handle = waiting;
        tiles->m_waiting.append(waiting);
        onCancel = QObject::connect(token.notifier(), &CancelState::cancelRequested, tiles, [this] {
            // A handle that startNextWaiting has already taken is no longer in the list, so
            // cancelling cannot resume the same wait twice.
            if (tiles->m_waiting.removeOne(handle))
                handle.resume();
        });
    }
    void await_resume() { QObject::disconnect(onCancel); }
};

// The waiter runs inside this call until it next suspends or ends. Its handle leaves the list
// before it resumes, and the first to arrive goes first.
void MapTiles::startNextWaiting()
{
    if (m_inFlight < maxInFlight && !m_waiting.isEmpty())
        m_waiting.takeFirst().resume();
}

MapTiles::MapTiles(const Endpoints &endpoints, const QString &cacheFolder, int memoryTiles, RequestLimits limits)
    : m_template(endpoints.tileServer),
      m_userAgent(endpoints.userAgent(Endpoints::Client::Kelvo)),
      m_limits(limits),
      m_memory(memoryTiles * 256) // cost in KiB; a decoded tile is 256 KiB
{
    m_disk = new TileDiskCache(&m_manager);
    m_disk->setCacheDirectory(cacheFolder);
    m_disk->setMaximumCacheSize(diskCacheBytes);
    m_manager.setCache(m_disk);
}

void MapTiles::setKeptWhile(std::function<bool(const QString &holder)> held)
{
    m_disk->setHeld(std::move(held));
}

bool MapTiles::isOnDisk(const QUrl &url) const
{
    return m_disk->metaData(url).isValid();
}

bool MapTiles::networkWorthTrying() const
{
    return m_outage != Outage::Offline || m_offlineSince.hasExpired(offlineRetryMs);
}

void MapTiles::learn(const HttpResult &response, bool cacheOnly)
{
    if (!response) {
        // A cache-only request never tried the network. If its failure restarted the timer, steady
        // requests would keep putting off the next real attempt.
        if (response.error().kind == WebErrorKind::Transport && !cacheOnly) {
            m_offlineSince.start();
            setOutage(Outage::Offline);
        }
        return;
    }
    if (response->fromCache)
        return;
    // Other statuses show a working server: a 404 clears the outage, while 403 and 503 set
    // Unavailable.
    if (response->status == 403 || response->status >= 500)
        setOutage(Outage::Unavailable);
    else
        setOutage(Outage::None);
}

void MapTiles::setOutage(Outage outage)
{
    if (outage == m_outage)
        return;
    m_outage = outage;
    emit outageChanged();
}

QUrl MapTiles::url(TileId tile) const
{
    // Braces are percent-encoded in a URL's encoded path, so the template is filled in decoded
    // form: /{z}/{x}/{y}.png with level 3, column 4, row 2 gives /3/4/2.png.
    QString path = m_template.path(QUrl::FullyDecoded);
    path.replace(u"{z}"_qs, QString::number(tile.z))
        .replace(u"{x}"_qs, QString::number(tile.x))
        .replace(u"{y}"_qs, QString::number(tile.y));
    QUrl u = m_template;
    u.setPath(path, QUrl::DecodedMode);
    return u;
}

QImage MapTiles::cached(TileId tile) const
{
    const QImage *image = m_memory.object(tile);
    return image ? *image : QImage();
}

QCoro::Task<std::expected<QImage, WebError>> MapTiles::fetch(TileId tile, CancelToken token)
{
    if (const QImage image = cached(tile); !image.isNull())
        co_return image;
    if (m_inFlight >= maxInFlight) {
        Turn turn{this, token, {}, {}}; // named: a temporary awaiter is fragile in GCC 12
        co_await turn;
    }
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    // Another caller may have brought it in meanwhile; the place goes on.
    if (const QImage image = cached(tile); !image.isNull()) {
        // Without this call those behind would wait although a place is free.
        startNextWaiting();
        co_return image;
    }

    auto downloading = download(url(tile), largestTileSide, token);
    auto image = co_await downloading;
    if (!image)
        co_return image;
    // The cost is 256 for a usual tile: 256 x 256 x 4 bytes / 1024. QCache owns the new image and
    // deletes it at once if it costs more than the whole cache, so the local copy is returned.
    m_memory.insert(tile, new QImage(*image), int(image->sizeInBytes() / 1024));
    co_return image;
}

QCoro::Task<std::expected<QImage, WebError>> MapTiles::fetchPicture(QUrl url, CancelToken token, QString holder)
{
    if (m_inFlight >= maxInFlight) {
        Turn turn{this, token, {}, {}};
        co_await turn;
    }
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    // Named before it is awaited: GCC 12 destroys temporaries of a co_await twice.
    auto downloading = download(url, largestPictureSide, token);
    auto image = co_await downloading;
    if (image && !holder.isEmpty())
        m_disk->hold(url, holder);
    co_return image;
}

QCoro::Task<std::expected<QImage, WebError>> MapTiles::download(QUrl url, int largestSide, CancelToken token)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", m_userAgent}};
    request.manager = &m_manager;
    request.limits = m_limits;
    request.cacheOnly = !networkWorthTrying();
    ++m_inFlight;
    auto sending = Http::send(request, token); // named before it is awaited (GCC 12)
    HttpResult response = co_await sending;
    learn(response, request.cacheOnly);
    // The network gone (or not answering): what was seen before, however
    // old, rather than nothing.
    if (!response && response.error().kind == WebErrorKind::Transport && !request.cacheOnly) {
        request.cacheOnly = true;
        auto fromDisk = Http::send(request, token);
        HttpResult kept = co_await fromDisk;
        if (kept)
            response = std::move(kept);
    }
    --m_inFlight;
    startNextWaiting();
    std::expected<QImage, WebError> image = std::unexpected(response ? WebError{} : response.error());
    if (response && response->status != 200)
        image = std::unexpected(WebError{WebErrorKind::BadServerResponse,
                                         QStringLiteral("status %1").arg(response->status)});
    else if (response)
        image = WholePicture::decode(response->body, largestSide);
    // Kept, an error page, a broken picture or a body cut short would stand
    // for the picture all week, and be shown without a request. A request
    // that found no network leaves what the disk held.
    if (!image && image.error().kind != WebErrorKind::Transport
        && image.error().kind != WebErrorKind::Cancelled)
        m_manager.cache()->remove(request.url);
    co_return image;
}
