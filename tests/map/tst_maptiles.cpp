#include "map/maptiles.h"
#include "map/tilediskcache.h"
#include "awaittask.h"
#include "fakeweb.h"
#include "tilebodies.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using TileResult = std::expected<QImage, WebError>;
Q_DECLARE_METATYPE(WebErrorKind)
Q_DECLARE_METATYPE(MapTiles::Outage)

namespace {
QString pathOf(TileId t)
{
    return u"/tiles/%1/%2/%3.png"_qs.arg(t.z).arg(t.x).arg(t.y);
}

// An entry of `size` body bytes written straight into `cache`, as the
// network would, with the holders given.
void store(QNetworkDiskCache &cache, const QUrl &url, qint64 size, const QStringList &holders = {},
           QDateTime expires = QDateTime::currentDateTimeUtc().addDays(30))
{
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc().addDays(-40));
    meta.setExpirationDate(expires);
    meta.setRawHeaders({{"Content-Type", "image/png"}});
    QNetworkCacheMetaData::AttributesMap attributes{{QNetworkRequest::HttpStatusCodeAttribute, 200}};
    if (!holders.isEmpty())
        attributes.insert(TileDiskCache::holdersAttribute, holders);
    meta.setAttributes(attributes);
    QIODevice *device = cache.prepare(meta);
    QVERIFY(device);
    device->write(size == 0 ? QByteArray() : TileBodies::png(1, 0, 0).leftJustified(size, ' '));
    cache.insert(device);
}

QUrl picture(int n)
{
    return QUrl(u"http://127.0.0.1:9/pictures/%1.png"_qs.arg(n));
}
}

class TestMapTiles : public QObject {
    Q_OBJECT
    FakeWeb m_web;
    std::unique_ptr<QTemporaryDir> m_cache;

    std::unique_ptr<MapTiles> make(int memoryTiles = MapTiles::defaultMemoryTiles,
                                   RequestLimits limits = MapTiles::defaultLimits)
    {
        return std::make_unique<MapTiles>(Endpoints::allAt(m_web.base()), m_cache->path(), memoryTiles, limits);
    }

private slots:
    void init()
    {
        m_web.clear();
        m_web.onPrefix(u"/tiles/"_qs, TileBodies::server());
        m_cache = std::make_unique<QTemporaryDir>();
    }

    void defaultServerIsTheStandardOne()
    {
        MapTiles tiles(Endpoints::defaults(), m_cache->path());
        QCOMPARE(tiles.url({14, 14552, 6451}).toString(), u"https://tile.openstreetmap.org/14/14552/6451.png"_qs);
    }

    void fetchesWithTheAppsUserAgent()
    {
        auto tiles = make();
        const TileResult tile = awaitTask(tiles->fetch({3, 5, 2}, {}));
        QVERIFY(tile);
        QCOMPARE(tile->size(), QSize(256, 256));
        QCOMPARE(tile->pixelColor(10, 10), TileBodies::colour(3, 5, 2));
        QCOMPARE(m_web.requests().size(), 1);
        const FakeWeb::Request &request = m_web.requests().front();
        QCOMPARE(request.path, u"/tiles/3/5/2.png"_qs);
        QCOMPARE(request.headers.value("user-agent"), Endpoints::defaults().userAgent(Endpoints::Client::Kelvo));
        // The tile policy forbids asking caches to reload.
        QVERIFY(!request.headers.value("cache-control").contains("no-cache"));
        QVERIFY(!request.headers.contains("pragma"));
    }

    void failures_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<WebErrorKind>("kind");
        QTest::addColumn<MapTiles::Outage>("outage");
        FakeWeb::Reply blocked{403, TileBodies::png(0, 0, 0), {{"Content-Type", "image/png"}}};
        QTest::newRow("blocked: 403 with a picture") << blocked << WebErrorKind::BadServerResponse
                                                     << MapTiles::Outage::Unavailable;
        QTest::newRow("server error") << FakeWeb::Reply::json("{}", 503) << WebErrorKind::BadServerResponse
                                      << MapTiles::Outage::Unavailable;
        QTest::newRow("missing") << FakeWeb::Reply::json("{}", 404) << WebErrorKind::BadServerResponse
                                 << MapTiles::Outage::None;
        FakeWeb::Reply html{200, "<html>Access blocked</html>", {{"Content-Type", "image/png"}}};
        QTest::newRow("not a picture") << html << WebErrorKind::Decoding << MapTiles::Outage::None;
        FakeWeb::Reply cut = FakeWeb::Reply::cutOff(TileBodies::png(0, 0, 0), FakeWeb::Reply::Cut::Reset, 40);
        QTest::newRow("connection lost") << cut << WebErrorKind::Transport << MapTiles::Outage::Offline;
        FakeWeb::Reply broken{200, TileBodies::png(0, 0, 0).left(60) + QByteArray(200, 'x'),
                              {{"Content-Type", "image/png"}}};
        QTest::newRow("a PNG that does not decode") << broken << WebErrorKind::Decoding << MapTiles::Outage::None;
        // Cut short with the length of what came: the JPEG decoder fills the rest with grey.
        const QByteArray jpeg = TileBodies::jpeg(4, 1, 1);
        const QByteArray png = TileBodies::png(4, 1, 1);
        QTest::newRow("a JPEG cut short") << FakeWeb::Reply{200, jpeg.left(jpeg.size() / 2), {{"Content-Type", "image/jpeg"}}}
                                          << WebErrorKind::Decoding << MapTiles::Outage::None;
        QTest::newRow("a JPEG cut short before its end marker")
            << FakeWeb::Reply{200, jpeg.left(jpeg.size() / 2) + "\xFF\xD9", {{"Content-Type", "image/jpeg"}}}
            << WebErrorKind::Decoding << MapTiles::Outage::None;
        QTest::newRow("a JPEG without its end marker")
            << FakeWeb::Reply{200, jpeg.chopped(2), {{"Content-Type", "image/jpeg"}}} << WebErrorKind::Decoding
            << MapTiles::Outage::None;
        QTest::newRow("a PNG without its end chunk") << FakeWeb::Reply{200, png.chopped(12), {{"Content-Type", "image/png"}}}
                                                     << WebErrorKind::Decoding << MapTiles::Outage::None;
        QImage huge(2048, 2048, QImage::Format_RGB32);
        huge.fill(Qt::white);
        QByteArray hugePng;
        QBuffer buffer(&hugePng);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        FakeWeb::Reply wrongShape{200, hugePng, {{"Content-Type", "image/png"}}};
        QTest::newRow("a picture no tile could be") << wrongShape << WebErrorKind::Decoding << MapTiles::Outage::None;
        FakeWeb::Reply oversized{200, QByteArray(1024 * 1024 + 1, 'x'), {{"Content-Type", "image/png"}}};
        QTest::newRow("larger than any tile") << oversized << WebErrorKind::BadServerResponse << MapTiles::Outage::None;
    }
    void failures()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(WebErrorKind, kind);
        QFETCH(MapTiles::Outage, outage);
        m_web.on(u"/tiles/4/1/1.png"_qs, reply);
        auto tiles = make();
        const TileResult tile = awaitTask(tiles->fetch({4, 1, 1}, {}));
        QVERIFY(!tile);
        QCOMPARE(tile.error().kind, kind);
        QCOMPARE(m_web.count(u"/tiles/4/1/1.png"_qs), 1);
        QVERIFY(tiles->cached({4, 1, 1}).isNull());
        QCOMPARE(tiles->inFlight(), 0);
        QCOMPARE(tiles->outage(), outage);
        // A tile from the server again: the outage is over (offline, the
        // network is tried again only a while later).
        if (outage != MapTiles::Outage::Offline) {
            QVERIFY(awaitTask(tiles->fetch({4, 2, 1}, {})));
            QCOMPARE(tiles->outage(), MapTiles::Outage::None);
        }

        // Nothing of it stays on disk: once the server recovers, the map does.
        m_web.on(u"/tiles/4/1/1.png"_qs, FakeWeb::Reply{200, TileBodies::png(4, 1, 1), {{"Content-Type", "image/png"}}});
        tiles = make();
        QVERIFY(awaitTask(tiles->fetch({4, 1, 1}, {})));
        QCOMPARE(m_web.count(u"/tiles/4/1/1.png"_qs), 2);
    }

    // Without a network, the tiles waiting behind the failed requests do not
    // wait their turn for the same end: the disk cache answers them at once,
    // and a tile not there fails at once.
    void offlineTilesComeFromTheDiskCacheAtOnce()
    {
        QVERIFY(awaitTask(make()->fetch({7, 9, 0}, {}))); // seen on an earlier day
        m_web.clear();
        m_web.onPrefix(u"/tiles/"_qs, [](const FakeWeb::Request &) { return FakeWeb::Reply::silent(); });
        RequestLimits quick = MapTiles::defaultLimits;
        quick.stall = std::chrono::milliseconds(300);
        auto tiles = make(MapTiles::defaultMemoryTiles, quick);
        QList<std::optional<TileResult>> results(7);
        QList<std::function<QCoro::Task<>()>> runs;
        for (int i = 0; i < 7; ++i) {
            const TileId tile = i < 6 ? TileId{7, 10 + i, 0} : TileId{7, 9, 0};
            runs.append([&, i, tile]() -> QCoro::Task<> {
                const CancelToken token;
                results[i] = co_await tiles->fetch(tile, token);
            });
        }
        for (auto &run : runs)
            run();
        QTRY_VERIFY(std::all_of(results.begin(), results.end(), [](const auto &r) { return r.has_value(); }));
        QCOMPARE(m_web.requests().size(), 4); // the waiting ones never went out
        QCOMPARE(tiles->outage(), MapTiles::Outage::Offline);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(results[i]->error().kind, WebErrorKind::Transport);
        QVERIFY(*results[6]);
        QCOMPARE(results[6]->value().pixelColor(10, 10), TileBodies::colour(7, 9, 0));
    }

    // A tile that trickles in ends at its ceiling and frees its place.
    void trickleEndsAtTheCeiling()
    {
        m_web.on(u"/tiles/4/2/1.png"_qs, FakeWeb::Reply::trickled(TileBodies::png(4, 2, 1), 500));
        RequestLimits quick = MapTiles::defaultLimits;
        quick.ceiling = std::chrono::milliseconds(1000);
        auto tiles = make(MapTiles::defaultMemoryTiles, quick);
        const TileResult tile = awaitTask(tiles->fetch({4, 2, 1}, {}));
        QVERIFY(!tile);
        QCOMPARE(tile.error().kind, WebErrorKind::Transport);
        QCOMPARE(tiles->inFlight(), 0);
    }

    void atMostFourInFlight()
    {
        m_web.clear();
        m_web.onPrefix(u"/tiles/"_qs, TileBodies::server(300));
        auto tiles = make();
        QList<std::optional<TileResult>> results(10);
        QList<std::function<QCoro::Task<>()>> runs;
        for (int i = 0; i < 10; ++i) {
            // Named lambdas: their captures outlive the coroutines' waits.
            runs.append([&, i]() -> QCoro::Task<> {
                const TileId tile{5, i, 0};
                const CancelToken token;
                results[i] = co_await tiles->fetch(tile, token);
            });
        }
        for (auto &run : runs)
            run();
        QTRY_COMPARE(m_web.requests().size(), 4);
        QTest::qWait(100);
        QCOMPARE(m_web.requests().size(), 4);
        QCOMPARE(tiles->inFlight(), 4);
        QTRY_VERIFY(std::all_of(results.begin(), results.end(), [](const auto &r) { return r.has_value(); }));
        QVERIFY(std::all_of(results.begin(), results.end(), [](const auto &r) { return bool(*r); }));
        QCOMPARE(m_web.requests().size(), 10);
        // In the order asked for.
        QCOMPARE(m_web.requests().at(4).path, pathOf({5, 4, 0}));
    }

    void cancelledTilesLeaveTheQueue()
    {
        m_web.clear();
        m_web.onPrefix(u"/tiles/"_qs, [](const FakeWeb::Request &) { return FakeWeb::Reply::silent(); });
        auto tiles = make();
        QList<CancelToken> tokens(6);
        QList<std::optional<TileResult>> results(6);
        QList<std::function<QCoro::Task<>()>> runs;
        for (int i = 0; i < 6; ++i)
            runs.append([&, i]() -> QCoro::Task<> {
                const TileId tile{6, i, 0};
                results[i] = co_await tiles->fetch(tile, tokens[i]);
            });
        for (auto &run : runs)
            run();
        QTRY_COMPARE(m_web.requests().size(), 4);

        // A waiting tile that leaves the view is never asked for.
        tokens[5].cancel();
        QTRY_VERIFY(results[5].has_value());
        QCOMPARE(results[5]->error().kind, WebErrorKind::Cancelled);
        // A running one is aborted and its place goes to the next waiting one.
        tokens[0].cancel();
        QTRY_VERIFY(results[0].has_value());
        QCOMPARE(results[0]->error().kind, WebErrorKind::Cancelled);
        QTRY_COMPARE(m_web.requests().size(), 5);
        QCOMPARE(m_web.requests().last().path, pathOf({6, 4, 0}));
        QTest::qWait(100);
        QCOMPARE(m_web.count(pathOf({6, 5, 0})), 0);
        for (const CancelToken &t : tokens)
            t.cancel();
        QTRY_VERIFY(std::all_of(results.begin(), results.end(), [](const auto &r) { return r.has_value(); }));
        QCOMPARE(tiles->inFlight(), 0);
    }

    void diskCacheServesTheNextLaunch_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::newRow("a day") << QByteArray("max-age=86400");
        QTest::newRow("already stale: kept a week anyway") << QByteArray("max-age=0");
        QTest::newRow("no expiry") << QByteArray();
    }
    void diskCacheServesTheNextLaunch()
    {
        QFETCH(QByteArray, cacheControl);
        m_web.clear();
        m_web.onPrefix(u"/tiles/"_qs, [cacheControl](const FakeWeb::Request &) {
            FakeWeb::Reply reply{200, TileBodies::png(7, 1, 2), {{"Content-Type", "image/png"}}};
            if (!cacheControl.isEmpty())
                reply.headers.append({"Cache-Control", cacheControl});
            return reply;
        });
        QVERIFY(awaitTask(make()->fetch({7, 1, 2}, {})));
        // A new service has nothing in memory: the tile comes from the disk.
        auto again = make();
        const TileResult tile = awaitTask(again->fetch({7, 1, 2}, {}));
        QVERIFY(tile);
        QCOMPARE(tile->pixelColor(0, 0), TileBodies::colour(7, 1, 2));
        QCOMPARE(m_web.requests().size(), 1);
    }

    // A whole JPEG is kept like any tile: the next launch asks for nothing.
    void wholeJpegTileIsKept()
    {
        m_web.on(u"/tiles/7/3/2.png"_qs, FakeWeb::Reply{200, TileBodies::jpeg(7, 3, 2), {{"Content-Type", "image/jpeg"}}});
        QVERIFY(awaitTask(make()->fetch({7, 3, 2}, {})));
        const TileResult tile = awaitTask(make()->fetch({7, 3, 2}, {}));
        QVERIFY(tile);
        QCOMPARE(tile->size(), QSize(256, 256));
        QCOMPARE(m_web.requests().size(), 1);
    }

    // Making room, the cache passes over the pictures still held, however old,
    // and takes the oldest of the rest as usual; a holder letting go makes its
    // picture one of the rest.
    void heldPicturesOutliveMakingRoom()
    {
        QStringList holding{u"plan:1/a"_qs, u"plan:1/b"_qs};
        TileDiskCache cache;
        cache.setCacheDirectory(m_cache->path());
        cache.setMaximumCacheSize(100 * 1024);
        cache.setHeld([&holding](const QString &holder) { return holding.contains(holder); });
        store(cache, picture(0), 20 * 1024, {u"plan:1/a"_qs});
        store(cache, picture(1), 20 * 1024);
        store(cache, picture(2), 20 * 1024, {u"plan:2/x"_qs, u"plan:1/b"_qs});
        QTest::qWait(20); // birth times a little apart
        for (int n = 3; n < 8; ++n)
            store(cache, picture(n), 20 * 1024);
        QVERIFY(cache.metaData(picture(0)).isValid());
        QVERIFY(cache.metaData(picture(2)).isValid());
        QVERIFY(!cache.metaData(picture(1)).isValid());
        QVERIFY(cache.metaData(picture(7)).isValid());

        holding.removeOne(u"plan:1/a"_qs);
        for (int n = 8; n < 11; ++n)
            store(cache, picture(n), 20 * 1024);
        QVERIFY(!cache.metaData(picture(0)).isValid());
        QVERIFY(cache.metaData(picture(2)).isValid());
    }

    // A picture fetched anew comes with the server's metadata only: its holders stay.
    void holdersStayWithAPictureFetchedAnew()
    {
        TileDiskCache cache;
        cache.setCacheDirectory(m_cache->path());
        store(cache, picture(1), 100, {u"plan:7/p"_qs});
        QVERIFY(cache.hold(picture(1), u"plan:8/q"_qs));
        store(cache, picture(1), 200);
        QCOMPARE(cache.holders(picture(1)), (QStringList{u"plan:7/p"_qs, u"plan:8/q"_qs}));
        QVERIFY(!cache.hold(picture(2), u"plan:7/p"_qs));
    }

    // A picture named with a holder is held on disk once fetched, and the
    // service asks who still holds it when it must make room.
    void fetchedPictureIsHeld()
    {
        m_web.on(u"/pictures/still.png"_qs, FakeWeb::Reply{200, TileBodies::png(2, 1, 1), {{"Content-Type", "image/png"}}});
        QUrl still = m_web.base();
        still.setPath(u"/pictures/still.png"_qs);
        auto tiles = make();
        QVERIFY(!tiles->isOnDisk(still));
        QVERIFY(awaitTask(tiles->fetchPicture(still, {}, u"plan:115908/p1"_qs)));
        QVERIFY(tiles->isOnDisk(still));
        TileDiskCache disk;
        disk.setCacheDirectory(m_cache->path());
        QCOMPARE(disk.holders(still), QStringList{u"plan:115908/p1"_qs});
    }

    // A picture seen long ago (its expiry passed) and no network: the request
    // that finds none takes it from the disk.
    void stalePictureServedWithoutANetwork()
    {
        const QUrl still = picture(1); // on a port nothing answers
        {
            QNetworkDiskCache seen;
            seen.setCacheDirectory(m_cache->path());
            QNetworkCacheMetaData meta;
            meta.setUrl(still);
            meta.setSaveToDisk(true);
            meta.setLastModified(QDateTime::currentDateTimeUtc().addDays(-60));
            meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-20));
            meta.setRawHeaders({{"Content-Type", "image/png"}, {"Last-Modified", "Sat, 01 Jan 2000 00:00:00 GMT"}});
            meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200}});
            QIODevice *device = seen.prepare(meta);
            device->write(TileBodies::png(3, 3, 3));
            seen.insert(device);
        }
        auto tiles = make();
        const TileResult image = awaitTask(tiles->fetchPicture(still, {}));
        QVERIFY(image);
        QCOMPARE(image->pixelColor(5, 5), TileBodies::colour(3, 3, 3));
        QCOMPARE(tiles->outage(), MapTiles::Outage::Offline);
        QVERIFY(tiles->isOnDisk(still));
    }

    void memoryCacheIsBounded()
    {
        auto tiles = make(3);
        for (int i = 0; i < 5; ++i)
            QVERIFY(awaitTask(tiles->fetch({8, i, 0}, {})));
        QCOMPARE(tiles->memoryTiles(), 3);
        QVERIFY(tiles->cached({8, 0, 0}).isNull());
        QCOMPARE(tiles->cached({8, 4, 0}).pixelColor(0, 0), TileBodies::colour(8, 4, 0));
        // A tile in memory needs no request at all.
        QVERIFY(awaitTask(tiles->fetch({8, 4, 0}, {})));
        QCOMPARE(m_web.requests().size(), 5);
    }
};

QTEST_MAIN(TestMapTiles)
#include "tst_maptiles.moc"
