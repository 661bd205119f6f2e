/*
 * Runs WalkingRoutes against a fake web server and checks its estimate texts, its reading of
 * answers, its requests and its pacing. Texts and parsing are tested by direct calls. The network
 * tests register a reply under the exact path a request will ask for, then wait for the coroutine
 * and compare its result and what the server recorded. Pacing is measured mostly on a ManualClock
 * that the test moves itself, and once on the system clock with real waits. Most tests are
 * table-driven: a _data slot supplies rows and the slot of the same name runs once per row.
 */
#include "awaittask.h"
#include "fakeweb.h"
#include "plans/walkingroutes.h"
#include "routebodies.h"
#include "samplereply.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Coordinates are written latitude first here but longitude first in the path below. All four
// numbers are exact in binary, so they print without stray digits.
const PilgrimageLeg leg{{u"a"_qs, u"A"_qs, 35.0, 139.5}, {u"b"_qs, u"B"_qs, 35.25, 139.75}};
const QString legPath = u"/routed-foot/route/v1/foot/139.5,35.0;139.75,35.25"_qs;

// A leg that starts at (35, i): its own path, so the order of requests shows.
PilgrimageLeg legNumber(int i)
{
    // The index becomes the longitude of the start: legNumber(2) starts at latitude 35, longitude
    // 2, and is asked for under "2.0,35.0;139.75,35.25".
    return {{u"a"_qs, u"A"_qs, 35.0, double(i)}, {u"b"_qs, u"B"_qs, 35.25, 139.75}};
}
QString pathNumber(int i)
{
    // Must stay in step with legNumber, because replies are registered and arrivals recognised by
    // this string. The ".0" is part of the text, as the index is a whole number.
    return u"/routed-foot/route/v1/foot/%1.0,35.0;139.75,35.25"_qs.arg(i);
}

// An answer of 850.2 m and 610.4 s whose route carries `geometry` (a JSON
// value; empty: no such member).
QByteArray routeWithGeometry(const QByteArray &geometry)
{
    // The trailing comma belongs to the member, so the JSON stays valid both ways: "null" gives
    // "geometry":null, before "legs", and an empty argument gives nothing at all.
    const QByteArray member = geometry.isEmpty() ? QByteArray() : R"("geometry":)" + geometry + ',';
    return R"({"code":"Ok","routes":[{)" + member
           + R"("legs":[],"weight_name":"duration","weight":610.4,"duration":610.4,"distance":850.2}],"waypoints":[]})";
}

// Requests started together; each result arrives in its slot.
struct Batch {
    // An empty slot means the request is still running. A failed request fills its slot too, with
    // a result that holds an error.
    QList<std::optional<WalkEstimateResult>> results;
    // One token per request, so a test can cancel a single one and leave its neighbours in line.
    QList<CancelToken> tokens;
    // Held by reference: the WalkingRoutes has to outlive the batch and its running requests.
    WalkingRoutes &routes;

    // Parentheses matter here: they make lists of `size` default elements, where braces could be
    // read as a list holding one element.
    explicit Batch(WalkingRoutes &r, int size) : results(size), tokens(size), routes(r) {}
    // A member, not a lambda: the arguments live in the coroutine's frame.
    QCoro::Task<> start(int i, PilgrimageLeg leg)
    {
        // The slot is written through `this` after the wait, so the batch must stay alive and in
        // place until done() is true. The right side of the assignment is evaluated first, so the
        // slot is looked up only once the answer is there.
        results[i] = co_await routes.request(std::move(leg), tokens[i]);
    }
    // Counts failures and cancellations as done, since they fill their slots as well.
    bool done() const
    {
        return std::all_of(results.cbegin(), results.cend(), [](const auto &r) { return r.has_value(); });
    }
};

// When each path reached the server, in milliseconds from the start.
struct Arrivals {
    QElapsedTimer clock;
    QList<std::pair<QString, qint64>> seen;
    explicit Arrivals(FakeWeb &web)
    {
        // Started before the connection is made, because elapsed() has no meaning on a timer that
        // never started.
        clock.start();
        // The lambda keeps `this`, so an Arrivals must not be moved or copied in place of the
        // original, and must be alive whenever the server reports a request.
        QObject::connect(&web, &FakeWeb::requestReceived, &web,
                         [this](const QString &path) { seen.append({path, clock.elapsed()}); });
    }
};

// Three requests made at once of walking routes `interval` apart, each with a route of its own.
struct ThreeInLine {
    // Members are built in the order they are declared: the server comes first because the routes
    // need its address, and the batch last because it refers to the routes. Destruction runs the
    // other way round, so nothing outlives what it points to.
    FakeWeb web;
    WalkingRoutes routes;
    Arrivals arrivals;
    Batch batch;
    explicit ThreeInLine(std::chrono::milliseconds interval)
        : routes(Endpoints::allAt(web.base()), Clock::system(), interval), arrivals(web), batch(routes, 3)
    {
        // All replies are registered before the first request starts. The distances 100, 101 and
        // 102 m tell the answers apart.
        for (int i = 0; i < 3; ++i)
            web.on(pathNumber(i), FakeWeb::Reply::json(RouteBodies::osrmRoute(100 + i, 60)));
        // The tasks are not awaited, so the second and third requests are made while the first is
        // still running and have to queue.
        for (int i = 0; i < 3; ++i)
            batch.start(i, legNumber(i));
    }
};

// What the server saw: each path with the manual clock's reading when it arrived.
struct ClockedArrivals {
    QList<std::pair<QString, qint64>> seen; // milliseconds after `start`
    // The clock is captured by reference and must outlive the requests being watched.
    ClockedArrivals(FakeWeb &web, const ManualClock &clock)
    {
        // Read once and captured by value, as the fixed zero that later readings are measured
        // from. Build this object before moving the clock or sending requests.
        const QDateTime start = clock.now();
        QObject::connect(&web, &FakeWeb::requestReceived, &web, [this, &clock, start](const QString &path) {
            // Negative when the clock has been set back behind the start.
            seen.append({path, start.msecsTo(clock.now())});
        });
    }
};

} // namespace

// Lets the test tables carry these types as columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PilgrimageWalkEstimate)
Q_DECLARE_METATYPE(QList<PilgrimageWalkEstimate>)
Q_DECLARE_METATYPE(QList<Geo::Coordinate>)

class WalkingRoutesTest : public QObject {
    Q_OBJECT

private slots:
    // --- estimate text ---

    void estimateText_data()
    {
        QTest::addColumn<PilgrimageWalkEstimate>("estimate");
        QTest::addColumn<QString>("text");
        const QString p = u"OpenStreetMap 步行预估 · "_qs;
        // Minutes are rounded up: 610 s is 10.17 minutes and shows as 11, while 900 s in the next
        // row is exactly 15 and stays 15.
        QTest::newRow("metres") << PilgrimageWalkEstimate{850, 610} << p + u"850 米 · 约 11 分钟"_qs;
        QTest::newRow("kilometres") << PilgrimageWalkEstimate{1234, 900} << p + u"1.2 公里 · 约 15 分钟"_qs;
        // The unit is chosen from the unrounded 999.6, which is below 1000, so the text keeps
        // metres although the rounded figure reads 1000.
        QTest::newRow("999.6 m rounds after the test")
            << PilgrimageWalkEstimate{999.6, 60} << p + u"1000 米 · 约 1 分钟"_qs;
        QTest::newRow("1000 m") << PilgrimageWalkEstimate{1000, 61} << p + u"1.0 公里 · 约 2 分钟"_qs;
        // Rounding up also keeps a very short walk from showing as 0 minutes.
        QTest::newRow("half a second") << PilgrimageWalkEstimate{3, 0.5} << p + u"3 米 · 约 1 分钟"_qs;
        // 2.55 is 2.5499… in binary: tenths are rounded from the metres.
        QTest::newRow("2550 m, half up") << PilgrimageWalkEstimate{2550, 1830} << p + u"2.6 公里 · 约 31 分钟"_qs;
        // 1.25 is exact in binary, so this is a true tie: rounding half to even would give 1.2.
        QTest::newRow("1250 m, half up") << PilgrimageWalkEstimate{1250, 900} << p + u"1.3 公里 · 约 15 分钟"_qs;
        // Long times stay in minutes: 7200 s is 120 minutes, with no switch to hours.
        QTest::newRow("long walk") << PilgrimageWalkEstimate{12345.6, 7200} << p + u"12.3 公里 · 约 120 分钟"_qs;
    }
    void estimateText()
    {
        QFETCH(PilgrimageWalkEstimate, estimate);
        QFETCH(QString, text);
        QCOMPARE(walkEstimateText(estimate), text);
        // A comma-decimal locale changes nothing.
        const QLocale before;
        // German writes 1,2 for 1.2, so the kilometre rows would differ if the text followed the
        // default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(walkEstimateText(estimate), text);
        QLocale::setDefault(before);
    }

    // The minutes of the sum are rounded up once, the metres summed before
    // the kilometre switch.
    void totalText_data()
    {
        QTest::addColumn<QList<PilgrimageWalkEstimate>>("legs");
        QTest::addColumn<QString>("text");
        const QString p = u"全程 OpenStreetMap 步行预估 · "_qs;
        using Legs = QList<PilgrimageWalkEstimate>;
        // 183 s is 3.05 minutes and rounds up to 4. Rounding the legs one by one would give 2 + 2
        // + 2 = 6.
        QTest::newRow("three legs of 61 s") << Legs(3, {100, 61}) << p + u"300 米 · 约 4 分钟"_qs;
        // Neither leg reaches a kilometre, but their sum of 1100 m does, so the total switches
        // unit.
        QTest::newRow("600 m and 500 m") << Legs{{600, 60}, {500, 60}} << p + u"1.1 公里 · 约 2 分钟"_qs;
        // The sum of 999.6 m is still below the switch and rounds to 1000 metres. Its 40 s make
        // one minute, where two legs rounded separately would make two.
        QTest::newRow("halves of 999.6 m") << Legs{{499.8, 20}, {499.8, 20}} << p + u"1000 米 · 约 1 分钟"_qs;
        QTest::newRow("a single leg") << Legs{{850, 610}} << p + u"850 米 · 约 11 分钟"_qs;
        // 850 + 150 is exactly 1000 m, which already counts as kilometres, and 660 s is exactly 11
        // minutes. Only the first leg has a path.
        QTest::newRow("paths change nothing")
            << Legs{{850, 610, {{35, 139.5}, {35.1, 139.6}}}, {150, 50}} << p + u"1.0 公里 · 约 11 分钟"_qs;
    }
    void totalText()
    {
        QFETCH(QList<PilgrimageWalkEstimate>, legs);
        QFETCH(QString, text);
        QCOMPARE(walkTotalText(legs), text);
    }

    // --- reading ---

    // The line comes as [longitude, latitude] pairs and is kept as
    // coordinates in order; all of it or nothing. The figures count either way.
    void readKeepsThePath_data()
    {
        // Raw JSON for the member, handed to routeWithGeometry: an empty array leaves the member
        // out, which differs from the text "null".
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<QList<Geo::Coordinate>>("path");
        const QList<Geo::Coordinate> none;
        QTest::newRow("a line, longitude first")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],[139.6,35.1],[139.75,35.25]]})")
            << QList<Geo::Coordinate>{{35.0, 139.5}, {35.1, 139.6}, {35.25, 139.75}};
        // The limits themselves are valid: longitude ±180 and latitude ±90 are accepted, and the
        // order of the JSON members does not matter.
        QTest::newRow("two points, members in another order, the corners of the map")
            << QByteArray(R"({"coordinates":[[-180,90],[180,-90]],"type":"LineString"})")
            << QList<Geo::Coordinate>{{90, -180}, {-90, 180}};
        QTest::newRow("a height after the pair is no part of it")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0,12.5],[139.6,35.1,14]]})")
            << QList<Geo::Coordinate>{{35.0, 139.5}, {35.1, 139.6}};
        QTest::newRow("no geometry") << QByteArray() << none;
        QTest::newRow("null") << QByteArray("null") << none;
        // The quotes are inside the raw string, so this geometry is a JSON text instead of an
        // object.
        QTest::newRow("an encoded polyline") << QByteArray(R"("_p~iF~ps|U_ulLnnqC")") << none;
        QTest::newRow("a point")
            << QByteArray(R"({"type":"Point","coordinates":[139.5,35.0]})") << none;
        QTest::newRow("a multi-line")
            << QByteArray(R"({"type":"MultiLineString","coordinates":[[[139.5,35.0],[139.6,35.1]]]})") << none;
        QTest::newRow("no type")
            << QByteArray(R"({"coordinates":[[139.5,35.0],[139.6,35.1]]})") << none;
        QTest::newRow("no coordinates") << QByteArray(R"({"type":"LineString"})") << none;
        QTest::newRow("coordinates an object")
            << QByteArray(R"({"type":"LineString","coordinates":{"0":[139.5,35.0]}})") << none;
        QTest::newRow("no points") << QByteArray(R"({"type":"LineString","coordinates":[]})") << none;
        QTest::newRow("one point") << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0]]})") << none;
        // One bad point drops the whole line. The good point before it is not kept, as a partial
        // path would show a false route.
        QTest::newRow("a point of one number")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],[139.6]]})") << none;
        // Numbers written as texts are not converted.
        QTest::newRow("a point of texts")
            << QByteArray(R"({"type":"LineString","coordinates":[["139.5","35.0"],[139.6,35.1]]})") << none;
        QTest::newRow("a point null")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],null]})") << none;
        QTest::newRow("a point an object")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],{"lon":139.6,"lat":35.1}]})") << none;
        // A null coordinate must not be read as 0, which would be a valid latitude.
        QTest::newRow("a point with a null")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],[139.6,null]]})") << none;
        // The bad point is not skipped either: joining its neighbours would invent a stretch of
        // path.
        QTest::newRow("latitude 91 in the middle")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],[139.6,91],[139.75,35.25]]})") << none;
        // 180.5 is rejected, not wrapped round to -179.5.
        QTest::newRow("longitude past 180")
            << QByteArray(R"({"type":"LineString","coordinates":[[139.5,35.0],[180.5,35.1]]})") << none;
        // Latitude first would put the latitude 139.5 off the map.
        QTest::newRow("pairs latitude first")
            << QByteArray(R"({"type":"LineString","coordinates":[[35.0,139.5],[35.25,139.75]]})") << none;
    }
    void readKeepsThePath()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(QList<Geo::Coordinate>, path);
        // The parser is called directly with a status and a body, so these rows need no server.
        const WalkEstimateResult result = WalkingRoutes::read(200, routeWithGeometry(geometry));
        // Holds for the rejected geometries too: a bad line costs the path, not the estimate.
        QVERIFY(result);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(*result, (PilgrimageWalkEstimate{850.2, 610.4, path}));
    }

    // The sample answers as the server sends them, without and with the line.
    void sampleAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PilgrimageWalkEstimate>("estimate");
        // No path is given, so the expected one is empty.
        QTest::newRow("overview=false") << u"osrm/ok.json"_qs << PilgrimageWalkEstimate{850.2, 610.4};
        QTest::newRow("overview=full, GeoJSON")
            << u"osrm/ok-geojson.json"_qs
            << PilgrimageWalkEstimate{905.3, 651.8,
                                      {{35.319406, 139.550312}, {35.318822, 139.550101}, {35.318215, 139.549637},
                                       {35.317361, 139.549012}, {35.31653, 139.548455}, {35.315412, 139.547802},
                                       {35.314388, 139.54713}, {35.313571, 139.546344}, {35.312902, 139.545511}}};
    }
    void sampleAnswers()
    {
        QFETCH(QString, name);
        QFETCH(PilgrimageWalkEstimate, estimate);
        const WalkEstimateResult result = WalkingRoutes::read(200, sampleReply(name));
        QVERIFY(result);
        QCOMPARE(*result, estimate);
    }

    // --- requests ---

    void requestAsksTheFootProfile()
    {
        FakeWeb web;
        web.on(legPath, FakeWeb::Reply::json(sampleReply(u"osrm/ok-geojson.json")));
        // An interval of 0 ms switches the pacing off, so tests about other things do not wait.
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        const auto result = awaitTask(routes.request(leg, CancelToken()));
        QVERIFY(result);
        // The request must give exactly what read() makes of the same body, which ties this test
        // to the parsing tests above.
        QCOMPARE(*result, WalkingRoutes::read(200, sampleReply(u"osrm/ok-geojson.json")));
        // Guards the comparison above: two results that had both lost their path would also be
        // equal.
        QCOMPARE(result->path.size(), 9);
        QCOMPARE(web.requests().size(), 1);
        const FakeWeb::Request &r = web.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, legPath);
        QCOMPARE(r.query.query(), u"overview=full&geometries=geojson"_qs);
        // The expected value is built from the same endpoints, so the test checks which client
        // identity is sent without repeating its text.
        QCOMPARE(r.headers.value("user-agent"), Endpoints::allAt(web.base()).userAgent(Endpoints::Client::Kelvo));
        // Nothing is cached: the same leg asks again.
        QVERIFY(awaitTask(routes.request(leg, CancelToken())));
        // Two in total, the first request included.
        QCOMPARE(web.count(legPath), 2);
    }

    // Each failure with its reason: what the 400's "code" says, busy for 429
    // and 5xx, no network for a broken connection, unrecognised otherwise.
    void unusableAnswersFail_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<WalkFailure>("failure");
        using R = FakeWeb::Reply;
        // Short name for the reason used wherever an answer fits no known failure.
        const auto odd = WalkFailure::Unrecognised;
        // The body's code decides here: this 400 and the next are NoRoute, while the two after
        // them have the same status and stay unrecognised.
        QTest::newRow("no route (400)") << R::json(sampleReply(u"osrm/no-route.json"), 400) << WalkFailure::NoRoute;
        QTest::newRow("no segment (400)") << R::json(sampleReply(u"osrm/no-segment.json"), 400) << WalkFailure::NoRoute;
        QTest::newRow("another 400") << R::json(R"({"code":"InvalidQuery"})", 400) << odd;
        QTest::newRow("a 400 without JSON") << R::json("<html>bad</html>", 400) << odd;
        QTest::newRow("rate limited (429)") << R::json(sampleReply(u"osrm/rate-limited.json"), 429) << WalkFailure::Busy;
        // The status is judged before the body: a perfectly good route is ignored when it comes
        // with a 500.
        QTest::newRow("a route with status 500") << R::json(RouteBodies::osrmRoute(850, 610), 500) << WalkFailure::Busy;
        QTest::newRow("an HTML 503") << R::json("<html>busy</html>", 503) << WalkFailure::Busy;
        // Only the status differs from a usable answer, so a success code other than 200 is not
        // enough.
        QTest::newRow("a route with status 203") << R::json(RouteBodies::osrmRoute(850, 610), 203) << odd;
        QTest::newRow("forbidden (403)") << R::json("{}", 403) << odd;
        // The same body that means NoRoute with a 400 is unrecognised with a 200.
        QTest::newRow("no route, status 200") << R::json(sampleReply(u"osrm/no-route.json")) << odd;
        QTest::newRow("zero distance") << R::json(sampleReply(u"osrm/zero-distance.json")) << odd;
        // Both figures have to be greater than zero; the rows around this one cover zero and
        // negative distances.
        QTest::newRow("zero duration") << R::json(RouteBodies::osrmRoute(850, 0)) << odd;
        QTest::newRow("negative distance") << R::json(RouteBodies::osrmRoute(-3, 610)) << odd;
        QTest::newRow("no routes") << R::json(R"({"code":"Ok","routes":[],"waypoints":[]})") << odd;
        QTest::newRow("distance a text")
            << R::json(R"({"code":"Ok","routes":[{"distance":"850","duration":610}]})") << odd;
        // 1e999 is beyond the range of a double, so it must not end up as an infinite distance.
        QTest::newRow("a number too large") << R::json(R"({"code":"Ok","routes":[{"distance":1e999,"duration":610}]})") << odd;
        QTest::newRow("no code") << R::json(R"({"routes":[{"distance":850,"duration":610}]})") << odd;
        QTest::newRow("not JSON") << R::json("<html>busy</html>") << odd;
        // The body would be a valid route if it arrived whole, but the broken connection decides
        // the outcome.
        QTest::newRow("connection reset")
            << R::cutOff(RouteBodies::osrmRoute(850, 610), R::Cut::Reset, 10) << WalkFailure::Offline;
    }
    void unusableAnswersFail()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(WalkFailure, failure);
        FakeWeb web;
        web.on(legPath, reply);
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        const auto result = awaitTask(routes.request(leg, CancelToken()));
        QVERIFY(!result);
        QCOMPARE(result.error(), failure);
        // Every reason in the table must have a text that can be shown to the user.
        QVERIFY(!walkFailureText(failure).isEmpty());
    }

    void noServerIsOffline()
    {
        // Nothing is expected to listen on this port of the local machine, so the connection is
        // refused without any outside network.
        WalkingRoutes routes(Endpoints::allAt(QUrl(u"http://127.0.0.1:1"_qs)), Clock::system(), 0ms);
        const auto result = awaitTask(routes.request(leg, CancelToken()));
        QVERIFY(!result);
        QCOMPARE(result.error(), WalkFailure::Offline);
        QCOMPARE(walkFailureText(result.error()), u"未联网"_qs);
    }

    // A redirect loop is said to be one, not taken for a missing network.
    void redirectLoopIsSaidSo()
    {
        FakeWeb web;
        // The target is the requested path itself, so following the redirect leads back to it
        // until the limit on redirects is reached.
        web.on(legPath, FakeWeb::Reply::redirect(QUrl(legPath)));
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        const auto result = awaitTask(routes.request(leg, CancelToken()));
        QVERIFY(!result);
        QCOMPARE(walkFailureText(result.error()), u"服务地址重定向过多"_qs);
    }

    // The table of walking times: one request with every coordinate,
    // longitude first; null where no walk is known; anything else a failure.
    void table_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The matrix flattened row by row, where the row is the start: [[0,412.3],[398.5,0]]
        // becomes 0, 412.3, 398.5, 0.
        QTest::addColumn<QList<std::optional<double>>>("seconds");
        QTest::addColumn<int>("failure"); // -1: none
        const QList<std::optional<double>> none;
        // The answer also carries distances, but only the times are expected in the result.
        QTest::newRow("times") << QByteArray(R"({"code":"Ok","durations":[[0,412.3],[398.5,0]],"distances":[[0,530.1],[520,0]]})")
                               << 200 << QList<std::optional<double>>{0.0, 412.3, 398.5, 0.0} << -1;
        // A null empties its own pair and leaves the rest of the table usable.
        QTest::newRow("a null pair") << QByteArray(R"({"code":"Ok","durations":[[0,null],[398.5,0]]})") << 200
                                     << QList<std::optional<double>>{0.0, std::nullopt, 398.5, 0.0} << -1;
        QTest::newRow("too big") << QByteArray(R"({"code":"TooBig","message":"Too many table coordinates"})") << 400
                                 << none << int(WalkFailure::Unrecognised);
        QTest::newRow("busy") << QByteArray(R"({"message":"Too Many Requests"})") << 429 << none << int(WalkFailure::Busy);
        // Two places need a full 2 × 2 matrix. A missing entry fails the whole table, since the
        // flattened positions after it would shift.
        QTest::newRow("a row short") << QByteArray(R"({"code":"Ok","durations":[[0,1],[2]]})") << 200 << none
                                     << int(WalkFailure::Unrecognised);
        QTest::newRow("a row missing") << QByteArray(R"({"code":"Ok","durations":[[0,1]]})") << 200 << none
                                       << int(WalkFailure::Unrecognised);
        QTest::newRow("a negative time") << QByteArray(R"({"code":"Ok","durations":[[0,-1],[2,0]]})") << 200 << none
                                         << int(WalkFailure::Unrecognised);
        // As with coordinates, a number written as text is refused, and one bad entry rejects the
        // table.
        QTest::newRow("a text time") << QByteArray(R"({"code":"Ok","durations":[[0,"1"],[2,0]]})") << 200 << none
                                     << int(WalkFailure::Unrecognised);
        QTest::newRow("no durations") << QByteArray(R"({"code":"Ok"})") << 200 << none << int(WalkFailure::Unrecognised);
    }
    void table()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QList<std::optional<double>>, seconds);
        QFETCH(int, failure);
        FakeWeb web;
        const QString path = u"/routed-foot/table/v1/foot/139.5,35.0;139.75,35.25"_qs;
        web.on(path, FakeWeb::Reply::json(body, status));
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        const auto result = awaitTask(routes.table({{35.0, 139.5}, {35.25, 139.75}}, CancelToken()));
        // Checked before the outcome is looked at, so the failing rows also prove that a failed
        // table is not asked for again.
        QCOMPARE(web.count(path), 1);
        // Decoded before comparing, because the comma may travel percent-encoded.
        QCOMPARE(web.requests()[0].query.queryItemValue(u"annotations"_qs, QUrl::FullyDecoded), u"duration,distance"_qs);
        // Failing rows end here: a result that holds an error has no table to compare.
        if (failure >= 0) {
            QVERIFY(!result);
            QCOMPARE(int(result.error()), failure);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->size, 2);
        QCOMPARE(result->seconds, seconds);
    }

    void tableOfMoreThanTheServiceTakesAsksNothing()
    {
        FakeWeb web;
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        // One place over the limit, all at the same spot, as only the number matters. Parentheses
        // make this a count and a value.
        QList<Geo::Coordinate> places(WalkingRoutes::maxTablePlaces + 1, Geo::Coordinate{35.0, 139.5});
        QVERIFY(!awaitTask(routes.table(places, CancelToken())));
        // Gives a request sent by mistake time to arrive. Without the wait the list could be empty
        // just because the event loop had not run.
        QTest::qWait(50);
        QVERIFY(web.requests().isEmpty());
    }

    // What one answer may be: a long honest walk is read (on a worker thread),
    // an answer over the cap or one trickling past the ceiling is a failure.
    void limitsOfAnAnswer_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        // Rows that expect a path never look at the failure column, so the value they put there
        // has no meaning.
        QTest::addColumn<int>("pathPoints"); // -1: fails
        QTest::addColumn<WalkFailure>("failure");
        const auto walk = [](int points) {
            QList<RouteBodies::Point> path;
            // The steps are tiny so that even 250,000 points end near latitude 35.25 and longitude
            // 135.25, well within the map. Only the size of the answer can then make it fail.
            for (int i = 0; i < points; ++i)
                path.append({35.0 + i * 1e-6, 135.0 + i * 1e-6});
            return RouteBodies::osrmRoute(850, 610, path);
        };
        QTest::newRow("over 256 KiB") << FakeWeb::Reply::json(walk(12'000)) << 12'000 << WalkFailure::Unrecognised;
        QTest::newRow("over 4 MiB") << FakeWeb::Reply::json(walk(250'000)) << -1 << WalkFailure::Unrecognised;
        // The ceiling ends it as a lost connection.
        QTest::newRow("trickling") << FakeWeb::Reply::trickled(RouteBodies::osrmRoute(850, 610), 300) << -1
                                   << WalkFailure::Offline;
    }
    void limitsOfAnAnswer()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(int, pathPoints);
        QFETCH(WalkFailure, failure);
        FakeWeb web;
        web.on(legPath, reply);
        RequestLimits quick = WalkingRoutes::defaultLimits;
        // Shortened on a copy of the defaults so that the trickling answer hits the ceiling after
        // a second; the other limits stay as they are in use.
        quick.ceiling = 1000ms;
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms, quick);
        const auto result = awaitTask(routes.request(leg, CancelToken()));
        if (pathPoints < 0) {
            QVERIFY(!result);
            QCOMPARE(result.error(), failure);
        } else {
            QVERIFY(result);
            QCOMPARE(result->path.size(), pathPoints);
        }
    }

    void cancelledBeforeSendingSendsNothing()
    {
        FakeWeb web;
        web.on(legPath, FakeWeb::Reply::json(RouteBodies::osrmRoute(850, 610)));
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        CancelToken token;
        // Cancelled before request() is called, so the token has to be checked before anything is
        // sent, not only during the wait.
        token.cancel();
        const auto result = awaitTask(routes.request(leg, token));
        QVERIFY(!result);
        QCOMPARE(result.error(), WalkFailure::Cancelled);
        // Leaves time for a stray request to show up before the server's list is checked.
        QTest::qWait(50);
        QVERIFY(web.requests().isEmpty());
    }

    // A reply that never comes: the request can only end by being aborted. A
    // reply that comes late: the caller still gets no estimate.
    void cancelledWhileWaitingIsAborted_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::newRow("no answer") << FakeWeb::Reply::silent();
        FakeWeb::Reply late = FakeWeb::Reply::json(RouteBodies::osrmRoute(850, 610));
        // Late enough for the cancellation to come first, and shorter than the wait at the end of
        // the test.
        late.delayMs = 300;
        QTest::newRow("a late answer") << late;
    }
    void cancelledWhileWaitingIsAborted()
    {
        QFETCH(FakeWeb::Reply, reply);
        FakeWeb web;
        web.on(legPath, reply);
        WalkingRoutes routes(Endpoints::allAt(web.base()), Clock::system(), 0ms);
        CancelToken token;
        // Cancels when the server has the request, so it is certainly under way. The lambda holds
        // a copy of the token, and the test relies on copies sharing one state.
        connect(&web, &FakeWeb::requestReceived, this, [token] { token.cancel(); });
        const auto result = awaitTask(routes.request(leg, token));
        QVERIFY(!result);
        QCOMPARE(result.error(), WalkFailure::Cancelled);
        // Outlasts the 300 ms delay, so the late answer falls due while the routes object still
        // exists and any handling of it would run inside this test.
        QTest::qWait(400);
    }

    // --- pacing ---

    // Requests made one after another, each once the one before has its
    // answer, `pauses` (ms) on the manual clock after the one before started
    // (negative: the clock set back); when each reached the server.
    void startsOnTheClock_data()
    {
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::addColumn<QList<qint64>>("starts");
        // The pause comes on top of the clock's reading after the previous request. With no pauses
        // the second and third requests wait a full interval.
        QTest::newRow("one after another") << QList<qint64>{0, 0, 0} << QList<qint64>{0, 1000, 2000};
        // The second request is made at 400 and waits the remaining 600, starting at 1000.
        QTest::newRow("part of an interval gone: the rest is waited")
            << QList<qint64>{0, 400, 0} << QList<qint64>{0, 1000, 2000};
        // The second is made at exactly 1000 and starts at once. The third is made at 1999 and
        // waits 1 ms.
        QTest::newRow("exactly an interval gone") << QList<qint64>{0, 1000, 999} << QList<qint64>{0, 1000, 2000};
        // Unused time is not saved up: after the start at 5000 the next request still waits until
        // 6000.
        QTest::newRow("a long pause: no wait") << QList<qint64>{0, 5000, 0} << QList<qint64>{0, 5000, 6000};
        // With the last start now an hour ahead, the wait is one interval and not an hour:
        // -3,600,000 + 1000 = -3,599,000.
        QTest::newRow("the clock set back an hour")
            << QList<qint64>{0, -3'600'000, 0} << QList<qint64>{0, -3'599'000, -3'598'000};
        // Again a full interval from the new reading, -300 + 1000 = 700, and not a wait until 1000
        // as the old start would suggest.
        QTest::newRow("the clock set back a little") << QList<qint64>{0, -300, 0} << QList<qint64>{0, 700, 1700};
    }
    void startsOnTheClock()
    {
        QFETCH(QList<qint64>, pauses);
        QFETCH(QList<qint64>, starts);
        FakeWeb web;
        ManualClock clock;
        const ClockedArrivals arrivals(web, clock);
        WalkingRoutes routes(Endpoints::allAt(web.base()), clock, 1s);
        web.on(legPath, FakeWeb::Reply::json(RouteBodies::osrmRoute(850, 610)));
        for (qint64 pause : pauses) {
            // Relative to the current reading, which already includes the waits of earlier
            // requests.
            clock.set(clock.now().addMSecs(pause));
            // Awaited inside the loop, so a request is finished before the next pause is applied.
            QVERIFY(awaitTask(routes.request(leg, CancelToken())));
        }
        QList<qint64> seen;
        for (const auto &[path, at] : arrivals.seen)
            seen.append(at);
        QCOMPARE(seen, starts);
    }

    // Requests made at once, some cancelled while they wait in line. The
    // manual clock moves on by each wait at once, so the clock at the end is
    // the sum of the waits: one interval for every request that started after
    // the first. (Their starts are then moments apart, too close for the order
    // of arrival to tell the order of starting: the system clock test does.)
    void madeAtOnce_data()
    {
        QTest::addColumn<QList<int>>("cancelled");
        // Two requests wait when none is cancelled, hence 2 × 1000 ms; a cancelled one must not
        // use up a turn, which leaves 1000.
        QTest::addColumn<qint64>("waited");
        QTest::newRow("none cancelled") << QList<int>{} << qint64(2000);
        QTest::newRow("the second: the third takes its turn") << QList<int>{1} << qint64(1000);
        QTest::newRow("the last") << QList<int>{2} << qint64(1000);
    }
    void madeAtOnce()
    {
        QFETCH(QList<int>, cancelled);
        QFETCH(qint64, waited);
        FakeWeb web;
        ManualClock clock;
        const QDateTime start = clock.now();
        WalkingRoutes routes(Endpoints::allAt(web.base()), clock, 1s);
        Batch batch(routes, 3);
        for (int i = 0; i < 3; ++i) {
            web.on(pathNumber(i), FakeWeb::Reply::json(RouteBodies::osrmRoute(100 + i, 60)));
            batch.start(i, legNumber(i));
        }
        // Cancelling comes after all three are in line and before the event loop gets its turn
        // below.
        for (int i : cancelled)
            batch.tokens[i].cancel();
        // Runs the event loop until the slots are filled; the coroutines cannot go on without it.
        QTRY_VERIFY(batch.done());
        for (int i = 0; i < 3; ++i) {
            if (cancelled.contains(i)) {
                QCOMPARE(batch.results[i]->error(), WalkFailure::Cancelled);
                // A request cancelled in line must never have reached the server.
                QCOMPARE(web.count(pathNumber(i)), 0);
            } else {
                // The distance differs by index, so this also proves that the answer landed in the
                // right slot.
                QCOMPARE(batch.results[i]->value().meters, 100 + i);
                QCOMPARE(web.count(pathNumber(i)), 1);
            }
        }
        QCOMPARE(start.msecsTo(clock.now()), waited);
    }

    // On the system clock the waits are real: three made at once arrive in the
    // order they were made, at least an interval apart.
    void systemClockWaits()
    {
        const auto interval = 300ms;
        ThreeInLine line(interval);
        // The names are bound to the members in the order of their declaration. Nothing is copied,
        // which matters because running coroutines and lambdas point into this object.
        auto &[web, routes, arrivals, batch] = line;
        // The two waits take about 600 ms; the long timeout is for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(batch.done(), 10000);
        QCOMPARE(arrivals.seen.size(), 3);
        // The paths differ by index, so their sequence shows the order of starting, which the
        // batch's results cannot. With an interval of 300 ms, the gaps checked below must be at
        // least 250.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(arrivals.seen[i].first, pathNumber(i));
        // The loopback adds only a little jitter.
        for (int i = 1; i < 3; ++i)
            QVERIFY2(arrivals.seen[i].second - arrivals.seen[i - 1].second >= interval.count() - 50,
                     qPrintable(QString::number(arrivals.seen[i].second - arrivals.seen[i - 1].second)));
    }
};

// An application without a GUI is enough, since the tests need only an event loop.
QTEST_GUILESS_MAIN(WalkingRoutesTest)
#include "tst_walkingroutes.moc"
