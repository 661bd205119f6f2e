/*
 * Puts one request of each service to a fake web server twice under a shortened ceiling: first
 * against replies that trickle in too slowly, then against the same replies sent whole. Each data
 * row pairs the paths and bodies the server gives with a function that builds the service over the
 * server's address, makes the request and reports success. The test must see the first request
 * fail, the second succeed, and exactly two requests arrive at the row's first path. The service
 * is built anew for each request, so nothing kept in the first object can answer the second.
 */
#include "testsupport.h"
#include "testcity.h"
#include "anime/animesearch.h"
#include "anime/anitabidata.h"
#include "anitabibodies.h"
#include "awaittask.h"
#include "bangumibodies.h"
#include "fakeweb.h"
#include "map/maptiles.h"
#include "places/placepictures.h"
#include "plans/walkingroutes.h"
#include "samplereply.h"
#include "tilebodies.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Used for the fake's paths and bodies as well as for the load, so that the request finds its
// answers.
constexpr qint64 workID = 115908;
// Gives both the path the fake answers and the route asked for; the two must come from the same
// leg.
const PilgrimageLeg leg{{u"a"_qs, u"A"_qs, 35.0, 139.5}, {u"b"_qs, u"B"_qs, 35.25, 139.75}};

// One service as the fake answers it, and one request of it made anew with its
// ceiling shortened: true when it succeeded.
struct Service {
    // The first path must be one the service asks exactly once per request, since the test expects
    // a count of two after two requests. Further entries are only there to be answered.
    QList<std::pair<QString, QByteArray>> answers; // path and body; the first one is counted
    std::function<bool(const QUrl &base, std::chrono::milliseconds ceiling)> ask;
};

// Every service the data object may reach gets the short ceiling. Overpass takes its limits when
// it is constructed, so it is built here with its own copy; the others are set as fields
// afterwards.
KelvoData::Dependencies dataAt(const QUrl &base, std::chrono::milliseconds ceiling)
{
    // Static because the returned dependencies hold its address and outlive this call.
    static ManualClock clock;
    const Endpoints endpoints = Endpoints::allAt(base);
    RequestLimits overpass = OverpassMapService::defaultLimits;
    overpass.ceiling = ceiling;
    KelvoData::Dependencies d{.endpoints = endpoints,
                              .clock = &clock,
                              .directory = directoryOf(noDirectory()),
                              .mapService = std::make_shared<OverpassMapService>(endpoints, overpass)};
    d.geocoding.ceiling = d.geosearch.ceiling = d.archive.ceiling = d.forecast.ceiling = ceiling;
    return d;
}

} // namespace

// Lets the test table carry a Service. It specialises a Qt template, so it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Service)

class ServiceCeilingsTest : public QObject {
    Q_OBJECT

private slots:
    // However steadily a reply trickles in, each service's request ends at its
    // ceiling and closes its connection; once the server recovers, the next
    // request goes out and is answered.
    void requestsEndAtTheirCeiling_data()
    {
        QTest::addColumn<Service>("service");
        using AnitabiBodies::detailPath;
        using AnitabiBodies::litePath;
        QTest::newRow("Anitabi") << Service{
            {{litePath(workID), AnitabiBodies::lite(workID, 2, 2)}, {detailPath(workID), AnitabiBodies::detail(workID, 2)}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                AnitabiData::Dependencies d;
                d.endpoints = Endpoints::allAt(base);
                // No packaged work is ever found, so the load cannot succeed without the web.
                d.packaged = [](qint64, const QString &) { return std::optional<AnitabiWork>(); };
                d.lite.ceiling = d.detail.ceiling = ceiling;
                AnitabiData data(d);
                return bool(awaitTask(data.load(workID, false, CancelToken())));
            }};
        QTest::newRow("geocoding") << Service{
            {{u"/v1/search"_qs, sampleReply(u"geocoding/paris.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                KelvoData data(dataAt(base, ceiling));
                return bool(awaitTask(data.searchCities(u"Paris"_qs, {}, CancelToken())));
            }};
        // Needs two answers: the map service from dataAt points at the same fake, so Overpass is
        // answered too, with an empty result. Only the Wikipedia path is counted.
        QTest::newRow("Wikipedia places") << Service{
            {{u"/w/api.php"_qs, sampleReply(u"wikipedia/geosearch-san-francisco.json")},
             {u"/api/interpreter"_qs, sampleReply(u"overpass/empty.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                KelvoData data(dataAt(base, ceiling));
                return bool(awaitTask(data.nearbySpots(testCity(u"geo-5391959"_qs, 37.786971, -122.399677), CancelToken())));
            }};
        QTest::newRow("climate") << Service{
            {{u"/v1/archive"_qs, sampleReply(u"archive/tokyo-2015-2024.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                KelvoData data(dataAt(base, ceiling));
                return bool(awaitTask(data.getHistoricalClimate(testCity(u"tokyo"_qs))));
            }};
        QTest::newRow("forecast") << Service{
            {{u"/v1/forecast"_qs, sampleReply(u"forecast/kyoto-2027-01-15.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                KelvoData data(dataAt(base, ceiling));
                return bool(awaitTask(data.forecast(testCity(u"kyoto"_qs), CancelToken())));
            }};
        QTest::newRow("Overpass") << Service{
            {{u"/api/interpreter"_qs, sampleReply(u"overpass/ueno.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                RequestLimits limits = OverpassMapService::defaultLimits;
                limits.ceiling = ceiling;
                OverpassMapService maps(Endpoints::allAt(base), limits);
                PointsOfInterestRequest request{35.7148, 139.7734, 7000, {PoiCategory::Park}};
                return bool(awaitTask(maps.pointsOfInterest(request, CancelToken())));
            }};
        QTest::newRow("map tiles") << Service{
            {{u"/tiles/4/2/1.png"_qs, TileBodies::png(4, 2, 1)}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                RequestLimits limits = MapTiles::defaultLimits;
                limits.ceiling = ceiling;
                // A new folder for each request, so no tile on disk can stand in for the download.
                // Declared before the tiles, it is removed only after they are destroyed.
                const QTemporaryDir cache;
                MapTiles tiles(Endpoints::allAt(base), cache.path(), MapTiles::defaultMemoryTiles, limits);
                return bool(awaitTask(tiles.fetch({4, 2, 1}, CancelToken())));
            }};
        QTest::newRow("walking routes") << Service{
            {{WalkingRoutes::path(leg), sampleReply(u"osrm/ok.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                RequestLimits limits = WalkingRoutes::defaultLimits;
                limits.ceiling = ceiling;
                WalkingRoutes routes(Endpoints::allAt(base), Clock::system(), 0ms, limits);
                return bool(awaitTask(routes.request(leg, CancelToken())));
            }};
        QTest::newRow("place pictures") << Service{
            {{u"/en/w/api.php"_qs, sampleReply(u"wikipedia/pageimages-kyoto.json")}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                RequestLimits limits = PlacePictures::defaultLimits;
                limits.ceiling = ceiling;
                ManualClock clock;
                PlacePictures pictures(Endpoints::allAt(base), clock, limits);
                const QList<WikiArticle> articles{{Endpoints::allAt(base).wikipediaSite(u"en"_qs), u"Kinkaku-ji"_qs}};
                // The result is a collection, so success is judged by its size: one article asked
                // for, one picture expected.
                return awaitTask(pictures.pictures(articles, CancelToken())).size() == 1;
            }};
        QTest::newRow("title search") << Service{
            {{u"/v0/search/subjects"_qs, BangumiBodies::search({{1, 2, u"響け！ユーフォニアム"_qs, u"吹响吧！上低音号"_qs}})}},
            [](const QUrl &base, std::chrono::milliseconds ceiling) {
                ManualClock clock;
                AnimeSearch::Dependencies d{Endpoints::allAt(base), &clock, [] { return nullptr; }};
                d.limits.ceiling = ceiling;
                AnimeSearch search(d);
                return bool(awaitTask(search.search(u"京吹"_qs, CancelToken())));
            }};
    }
    void requestsEndAtTheirCeiling()
    {
        QFETCH(Service, service);
        FakeWeb web;
        // Ten pieces 300 ms apart: never a stall, three seconds in all.
        for (const auto &[path, body] : service.answers)
            web.on(path, FakeWeb::Reply::trickled(body, 300));
        // At 500 ms only the first one or two of the ten pieces can have come, and gaps of 300 ms
        // are shorter than the ceiling, so it is the total time that ends the request.
        QVERIFY(!service.ask(web.base(), 500ms));
        for (const auto &[path, body] : service.answers)
            web.on(path, FakeWeb::Reply::json(body));
        // The ceiling is the same as before, so success here shows that 500 ms is enough for a
        // prompt reply and that the trickling caused the failure.
        QVERIFY(service.ask(web.base(), 500ms));
        // One request cut off and one answered. A repeat made after the ceiling would give three,
        // and a second answer that came without the web would leave one.
        QCOMPARE(web.count(service.answers.first().first), 2);
    }
};

QTEST_MAIN(ServiceCeilingsTest)
#include "tst_serviceceilings.moc"
