/*
 * Checks map links, great-circle distances, the Overpass service and the choice of nearby places
 * for a city. Network tests register canned replies by path on a FakeWeb, point the code at its
 * base address, wait for the task with awaitTask, then compare the result and the recorded
 * requests. The nearbySpots tests cover the whole chain: a city's own spots come first, then an
 * Overpass search, then Wikipedia if that yields nothing usable. A slot ending in _data supplies
 * rows, and QTest runs the slot of the same name once per row. The manual clock is shared by all
 * tests and is not reset, so cache checks rely on elapsed time alone.
 */
#include "testsupport.h"
#include "testcity.h"
#include "awaittask.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "catalog/maplinks.h"
#include "placesbodies.h"
#include "platform/geo.h"
#include "places/mapservice.h"
#include "places/nearbyspot.h"
#include "samplereply.h"

#include <QTest>
#include <QTimer>

#include <numbers>

using namespace PlacesBodies;

namespace {

// Both services run on the same fake host, so the path alone tells which one was asked. The
// request counts below depend on that.
const QString overpassPath = QStringLiteral("/api/interpreter");
const QString wikiPath = QStringLiteral("/w/api.php");


// Constants, so a test that needs spots in a city must work on a copy. San Francisco's digits
// reappear unchanged in the gscoord parameter that geosearchRequestAndSpots expects.
const KelvoCity tokyo = testCity(u"geo-1850147"_qs, 35.6895, 139.69171);
const KelvoCity sanFrancisco = testCity(u"geo-5391959"_qs, 37.786971, -122.399677);

// Returns the decoded parameters in URL order and keeps duplicates, so comparing the list also
// checks the order of the parameters.
QList<std::pair<QString, QString>> items(const QUrl &url)
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        out.append({name, value});
    return out;
}

// Twelve parks north of (35, 139.5), nearest first, the second one without a name.
QByteArray twelveParks()
{
    QList<OsmElement> elements;
    // Ids and names count from 1 while i counts from 0, so the park left unnamed is the one that
    // would have been "公园 2".
    for (int i = 0; i < 12; ++i) {
        QJsonObject tags{{"leisure", "park"}};
        if (i != 1)
            tags.insert("name", QStringLiteral("公园 %1").arg(i + 1));
        // The step is 1/128 of a degree, which binary floating point holds exactly. The first park
        // therefore lies at 35.0078125 with no rounding noise, and that number is expected digit
        // for digit in a spot id later.
        elements.append({"node", i + 1, 35 + 0.0078125 * (i + 1), 139.5, tags});
    }
    return overpass(elements);
}

} // namespace

// Test columns travel through Qt's metatype system, which has to know these optional types before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(std::optional<WebErrorKind>)
Q_DECLARE_METATYPE(std::optional<QString>)

class PlacesTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;

    // The service reads time from m_clock, so advancing the clock ages its cache. Callers declare
    // the web before the KelvoData, so the web is destroyed after the object that uses it.
    KelvoData::Dependencies deps(const FakeWeb &web) { return fakeDependencies(web, m_clock); }

private slots:
    // --- map links ---

    void placeLinkEncodesNameAndCoordinate()
    {
        KelvoSpot spot;
        spot.name = u"京都 塔 Tower & Co+"_qs;
        spot.lat = 35;
        spot.lon = 139.5;
        const auto url = MapLinks::place(spot);
        QVERIFY(url);
        QCOMPARE(url->scheme(), u"https"_qs);
        QCOMPARE(url->host(), u"maps.apple.com"_qs);
        QCOMPARE(url->path(), u"/"_qs);
        // The name holds a space, an ampersand and a plus sign. It must come back whole after
        // decoding: a raw & would split it into a further parameter. The whole number 35 is
        // written as 35.0.
        const QList<std::pair<QString, QString>> expected{{u"ll"_qs, u"35.0,139.5"_qs},
                                                          {u"q"_qs, spot.name}};
        QCOMPARE(items(*url), expected);
    }

    // The exact query text: the comma of a coordinate stays literal, while
    // anything in a name that could end or split a value is encoded.
    void linkQueries_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("query");
        KelvoSpot from;
        from.lat = 34.889;
        from.lon = 135.8077;
        from.name = u"京都 塔 Tower & Co+"_qs;
        KelvoSpot to;
        to.lat = -33.25;
        // Small enough to be written with an exponent, which brings that form of a coordinate into
        // the place and walk rows.
        to.lon = 1e-05;
        to.name = u"a=b,c#d"_qs;
        // Each UTF-8 byte is encoded on its own, so 京 becomes %E4%BA%AC. A space becomes %20
        // rather than a plus, and a real plus becomes %2B, so the two cannot be confused.
        QTest::newRow("place")
            << *MapLinks::place(from)
            << u"ll=34.889,135.8077&q=%E4%BA%AC%E9%83%BD%20%E5%A1%94%20Tower%20%26%20Co%2B"_qs;
        // An unescaped # would start the fragment and cut the name short, so it becomes %23, and =
        // becomes %3D. A comma has no such role and stays.
        QTest::newRow("place, a comma in the name stays a comma")
            << *MapLinks::place(to) << u"ll=-33.25,1e-05&q=a%3Db,c%23d"_qs;
        QTest::newRow("walk") << *MapLinks::walk(from, to)
                              << u"saddr=34.889,135.8077&daddr=-33.25,1e-05&dirflg=w"_qs;
        QTest::newRow("walk between coordinates")
            << *MapLinks::walk(35, 139.5, 35.25, 139.75)
            << u"saddr=35.0,139.5&daddr=35.25,139.75&dirflg=w"_qs;
        QTest::newRow("destination") << *MapLinks::destination(35, -0.25) << u"daddr=35.0,-0.25"_qs;
        QTest::newRow("tiny values in exponent form")
            << *MapLinks::destination(0.00001, 120) << u"daddr=1e-05,120.0"_qs;
    }
    void linkQueries()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, query);
        QCOMPARE(url.host(), u"maps.apple.com"_qs);
        // The fully encoded form is compared because other QUrl formats may decode characters and
        // hide what is really sent.
        QCOMPARE(url.query(QUrl::FullyEncoded), query);
        // Comparing the whole address as well rules out a stray port, path or fragment that the
        // query check would miss.
        QCOMPARE(QString::fromLatin1(url.toEncoded()), u"https://maps.apple.com/?"_qs + query);
    }

    void openStreetMapMarker_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("link");
        // The coordinate must appear twice: mlat and mlon place the marker, while the fragment
        // sets the view as zoom/latitude/longitude.
        QTest::newRow("a stop") << 34.8891369 << 135.8076893
                                << u"https://www.openstreetmap.org/?mlat=34.8891369&mlon=135.8076893#map=18/34.8891369/135.8076893"_qs;
        // Longitude 180 must stay 180.0 and not be wrapped to -180.
        QTest::newRow("on the antimeridian") << -16.5 << 180.0
                                             << u"https://www.openstreetmap.org/?mlat=-16.5&mlon=180.0#map=18/-16.5/180.0"_qs;
    }
    void openStreetMapMarker()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, link);
        QCOMPARE(QString::fromLatin1(MapLinks::openStreetMapMarker(latitude, longitude)->toEncoded()), link);
    }

    // --- great-circle distance ---

    void distance_data()
    {
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("metres");
        // Length of one degree of arc, radius times pi / 180. It uses the same radius constant as
        // the code under test, so the expected values follow if that constant changes.
        const double degree = Geo::earthRadiusMeters * std::numbers::pi / 180;
        QTest::newRow("same point") << 35.0 << 135.0 << 35.0 << 135.0 << 0.0;
        QTest::newRow("one degree north") << 0.0 << 10.0 << 1.0 << 10.0 << degree;
        // The longitudes differ by 359 as plain numbers, but the points are one degree apart the
        // short way round.
        QTest::newRow("across the date line") << 0.0 << 179.5 << 0.0 << -179.5 << degree;
        // At half the circumference, rounding can push the argument of a square root or arcsine
        // just out of range and give NaN. The check in distance() would fail then, since
        // comparisons with NaN are false.
        QTest::newRow("antipodes") << 0.0 << 0.0 << 0.0 << 180.0 << 180 * degree;
        QTest::newRow("pole to pole") << 90.0 << 0.0 << -90.0 << 0.0 << 180 * degree;
    }
    void distance()
    {
        QFETCH(double, lat1);
        QFETCH(double, lon1);
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(double, metres);
        // One centimetre of tolerance absorbs rounding even over the longest distance, half way
        // round the sphere.
        QVERIFY(qAbs(Geo::distanceMeters(lat1, lon1, lat2, lon2) - metres) < 0.01);
    }

    // --- Overpass ---

    void overpassRequest()
    {
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(sampleReply(u"overpass/ueno.json")));
        OverpassMapService maps(Endpoints::allAt(web.base()));
        const MapItemsResult result = awaitTask(maps.pointsOfInterest(
            {35.7, 139.77, 7000, {PoiCategory::Museum, PoiCategory::NationalPark, PoiCategory::Park,
                                  PoiCategory::Aquarium, PoiCategory::Zoo, PoiCategory::AmusementPark}},
            {}));
        QVERIFY(result);
        QCOMPARE(web.requests().size(), 1);
        const FakeWeb::Request &r = web.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // The service runs against test endpoints here, yet it must still identify itself with the
        // default agent, which includes the contact address.
        QCOMPARE(r.headers.value("user-agent"), Endpoints::defaults().userAgent());
        QVERIFY(r.headers.value("user-agent").contains(Endpoints::defaults().contactUrl.toEncoded()));
        QVERIFY(r.body.startsWith("data="));
        // Skips the five characters of "data=". This decoding leaves a plus sign as it is, so
        // spaces in the query must have been sent as %20 for the text checks below to match.
        const QString ql = QUrl::fromPercentEncoding(r.body.mid(5));
        QVERIFY2(ql.startsWith(u"[out:json]"_qs), qPrintable(ql));
        QVERIFY(ql.trimmed().endsWith(u"out center tags;"_qs));
        // The six categories, in order, each within 7000 m of the centre.
        const QStringList filters{u"[\"tourism\"=\"museum\"]"_qs, u"[\"boundary\"=\"national_park\"]"_qs,
                                  u"[\"leisure\"=\"park\"]"_qs, u"[\"tourism\"=\"aquarium\"]"_qs,
                                  u"[\"tourism\"=\"zoo\"]"_qs, u"[\"tourism\"=\"theme_park\"]"_qs};
        // Each filter must be found after the previous one. Starting at -1 accepts a match at
        // position 0, and because indexOf returns -1 for missing text, an absent filter fails the
        // same comparison as a misplaced one.
        qsizetype at = -1;
        for (const QString &filter : filters) {
            const qsizetype found = ql.indexOf(u"nwr"_qs + filter);
            QVERIFY2(found > at, qPrintable(filter));
            at = found;
        }
        // Coordinates are sent with seven decimals, so 35.7 becomes 35.7000000. Six matches mean
        // that no category was left without the radius limit.
        QCOMPARE(ql.count(u"(around:7000,35.7000000,139.7700000);"_qs), 6);
    }

    void overpassAnswers_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        // An empty optional means the search must succeed. The names column is compared in that
        // case alone.
        QTest::addColumn<std::optional<WebErrorKind>>("error");
        QTest::addColumn<QStringList>("names");
        using K = std::optional<WebErrorKind>;
        // Centre in Ueno park: the park relation is nearest, then the zoo, then the museum.
        QTest::newRow("nearest first, Chinese names first")
            << FakeWeb::Reply::json(sampleReply(u"overpass/ueno.json")) << K()
            << QStringList{u"上野恩賜公園"_qs, u"上野动物园"_qs, u"东京国立博物馆"_qs};
        QTest::newRow("nothing found") << FakeWeb::Reply::json(sampleReply(u"overpass/empty.json")) << K() << QStringList{};
        QTest::newRow("server time-out remark")
            << FakeWeb::Reply::json(sampleReply(u"overpass/timed-out.json")) << K(WebErrorKind::BadServerResponse) << QStringList{};
        // The same HTML body appears in two rows. With status 429 it is a bad server response,
        // with 200 a decoding error, so the status must be judged before the body is parsed.
        FakeWeb::Reply limited = FakeWeb::Reply::json(sampleReply(u"overpass/rate-limited.html"), 429);
        limited.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        QTest::newRow("rate limited") << limited << K(WebErrorKind::BadServerResponse) << QStringList{};
        QTest::newRow("html with 200") << FakeWeb::Reply::json(sampleReply(u"overpass/rate-limited.html")) << K(WebErrorKind::Decoding)
                                       << QStringList{};
        QTest::newRow("no elements member") << FakeWeb::Reply::json(R"({"version":0.6})")
                                            << K(WebErrorKind::Decoding) << QStringList{};
        // Four entries are dropped one by one without failing the answer: no coordinates, a
        // latitude that is text, a latitude of 95 beyond the pole, and a bare number. The last
        // element is valid but has no tags, so one item with an empty name remains.
        QTest::newRow("elements without coordinates are skipped")
            << FakeWeb::Reply::json(R"({"elements":[{"type":"way","id":1,"tags":{"name":"a"}},)"
                                    R"({"type":"node","id":2,"lat":"x","lon":1,"tags":{"name":"b"}},)"
                                    R"({"type":"node","id":3,"lat":95,"lon":1,"tags":{"name":"c"}},)"
                                    R"(7,{"type":"node","id":4,"lat":35.715,"lon":139.7734}]})")
            << K() << QStringList{QString()};
        // The time-out counts time without progress, not the whole exchange.
        QTest::newRow("trickled past the time-out")
            << FakeWeb::Reply::trickled(sampleReply(u"overpass/ueno.json"), 150) << K()
            << QStringList{u"上野恩賜公園"_qs, u"上野动物园"_qs, u"东京国立博物馆"_qs};
    }
    void overpassAnswers()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(std::optional<WebErrorKind>, error);
        QFETCH(QStringList, names);
        FakeWeb web;
        web.on(overpassPath, reply);
        // Starts from a copy of the default limits, so the stall time changes while the others,
        // such as the size cap, stay as in normal use.
        RequestLimits quick = OverpassMapService::defaultLimits;
        quick.stall = std::chrono::milliseconds(1000);
        OverpassMapService maps(Endpoints::allAt(web.base()), quick);
        // Only parks are requested, yet the Ueno rows expect a zoo and a museum too. The fake
        // sends its reply whatever the query says, and the service does not filter by category
        // again.
        const MapItemsResult result =
            awaitTask(maps.pointsOfInterest({35.7148, 139.7734, 7000, {PoiCategory::Park}}, {}));
        if (error) {
            // A failed result holds no list, so the test returns before anything dereferences it.
            QVERIFY(!result);
            QCOMPARE(result.error().kind, *error);
            return;
        }
        QVERIFY(result);
        QStringList got;
        for (const MapItem &item : *result)
            got.append(item.name);
        QCOMPARE(got, names);
    }

    // A large honest answer is read off the GUI thread, whose event loop keeps
    // turning meanwhile; one over the service's cap is a bad server response.
    void largeOverpassAnswers_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("read");
        // QTest checks each cell's type against its column, so the plain int product has to be
        // converted to qint64.
        QTest::newRow("over 256 KiB") << qint64(3 * 1024 * 1024) << true;
        QTest::newRow("over the cap") << OverpassMapService::defaultLimits.maxBytes + 1024 << false;
    }
    void largeOverpassAnswers()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, read);
        QList<OsmElement> elements;
        const QJsonObject tags{{"leisure", "park"}, {"name", "公园"}, {"note", QString(200, u'x')}};
        const OsmElement one{"node", 1, 35.0, 139.5, tags};
        // Subtracting the one-element body from the two-element body leaves the cost of one more
        // element including its separator, without the surrounding envelope.
        const qint64 perElement = overpass({one, one}).size() - overpass({one}).size();
        // Adds elements until the estimate reaches the wanted size; longer ids can only make the
        // body larger. Latitudes repeat after 1000 steps and stay within 0.00999 degrees, about
        // 1.1 km, so all of them lie inside the 7000 m radius.
        for (qint64 i = 0; i * perElement < bytes; ++i)
            elements.append({"node", i + 1, 35 + (i % 1000) * 1e-5, 139.5, tags});
        const QByteArray body = overpass(elements);
        QVERIFY(body.size() >= bytes);
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(body));
        OverpassMapService maps(Endpoints::allAt(web.base()));
        int ticks = 0;
        QTimer tick;
        // The counter rises only when this thread's event loop delivers the timer, so it shows
        // that the loop ran while the answer was awaited.
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(1);
        const MapItemsResult result = awaitTask(maps.pointsOfInterest({35.0, 139.5, 7000, {PoiCategory::Park}}, {}));
        QVERIFY(ticks > 0);
        if (!read) {
            QVERIFY(!result);
            QCOMPARE(result.error().kind, WebErrorKind::BadServerResponse);
            return;
        }
        QVERIFY(result);
        // All elements share one name and many share a position, so equal sizes also show that
        // similar places are not merged.
        QCOMPARE(result->size(), elements.size());
    }

    void overpassNameAndAddress_data()
    {
        QTest::addColumn<QJsonObject>("tags");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("street");
        QTest::addColumn<std::optional<QString>>("locality");
        using O = std::optional<QString>;
        QTest::newRow("zh-Hans before zh and name")
            << QJsonObject{{"name", "東京タワー"}, {"name:zh", "東京鐵塔"}, {"name:zh-Hans", "东京塔"}}
            << u"东京塔"_qs << O() << O();
        QTest::newRow("zh before name")
            << QJsonObject{{"name", "東京タワー"}, {"name:zh", "東京鐵塔"}} << u"東京鐵塔"_qs << O() << O();
        // A name of nothing but spaces counts as absent. With no name:zh either, the plain name is
        // used.
        QTest::newRow("blank zh-Hans falls through")
            << QJsonObject{{"name", "Louvre"}, {"name:zh-Hans", "  "}} << u"Louvre"_qs << O() << O();
        // Parsing keeps a place without a name. Such places are dropped later, when items are
        // turned into spots.
        QTest::newRow("no name") << QJsonObject{{"leisure", "park"}} << QString() << O() << O();
        QTest::newRow("street and city")
            << QJsonObject{{"name", "a"}, {"addr:street", "Museum Street"}, {"addr:city", "London"}}
            << u"a"_qs << O(u"Museum Street"_qs) << O(u"London"_qs);
        QTest::newRow("no tags") << QJsonObject() << QString() << O() << O();
    }
    void overpassNameAndAddress()
    {
        QFETCH(QJsonObject, tags);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, street);
        QFETCH(std::optional<QString>, locality);
        // Calls the parser directly, without a web server. The centre passed in is the node's own
        // position.
        const auto result = OverpassMapService::parse(overpass({{"node", 1, 51.5, -0.12, tags}}), 51.5, -0.12);
        QVERIFY(result);
        QCOMPARE(result->size(), 1);
        QCOMPARE(result->first().name, name);
        // Comparing optionals keeps a missing tag apart from an empty one: an absent address part
        // must be nullopt, not an empty string.
        QCOMPARE(result->first().thoroughfare, street);
        QCOMPARE(result->first().locality, locality);
    }

    // --- nearby places ---

    void curatedSpotsNeedNoSearch()
    {
        FakeWeb web;
        KelvoData data(deps(web));
        // Three spots are fewer than the eight a search may return, but any list the city brings
        // must be used as it is, with no attempt to fill it up.
        KelvoCity city = tokyo;
        for (int i = 0; i < 3; ++i) {
            KelvoSpot spot;
            spot.id = QString::number(i);
            spot.name = u"景点 %1"_qs.arg(i);
            city.spots.append(spot);
        }
        const auto result = awaitTask(data.nearbySpots(city, {}));
        QVERIFY(result);
        QCOMPARE(*result, city.spots);
        QVERIFY(web.requests().isEmpty());
    }

    void pointsOfInterestBecomeSpots()
    {
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(twelveParks()));
        KelvoData data(deps(web));
        const KelvoCity city = testCity(u"geo-1"_qs, 35, 139.5);
        const auto result = awaitTask(data.nearbySpots(city, {}));
        QVERIFY(result);
        // The first 8 items less the unnamed second one.
        QStringList names;
        for (const KelvoSpot &spot : *result)
            names.append(spot.name);
        // The cut to eight happens before unnamed places are removed, so seven remain and "公园 9"
        // does not move up to take the free place.
        QCOMPARE(names, (QStringList{u"公园 1"_qs, u"公园 3"_qs, u"公园 4"_qs, u"公园 5"_qs,
                                     u"公园 6"_qs, u"公园 7"_qs, u"公园 8"_qs}));
        // Wikipedia is a fallback, not a supplement: one usable map result is enough to leave it
        // unasked.
        QCOMPARE(web.count(wikiPath), 0);

        const KelvoSpot &first = result->first();
        // The id is made of latitude, longitude and name, so a change in number formatting would
        // change the ids of existing spots.
        QCOMPARE(first.id, u"maps-35.0078125-139.5-公园 1"_qs);
        QCOMPARE(first.subtitle, u"Apple 地图 · 附近景点"_qs);
        QCOMPARE(first.description, QString());
        QVERIFY(!first.image);
        QVERIFY(first.source);
        QCOMPARE(*first.source, *MapLinks::place(first, web.base()));

        // Not cached: the next call searches again.
        QVERIFY(awaitTask(data.nearbySpots(city, {})));
        // Lists from the map search differ here from lists out of the Wikipedia fallback, which
        // fallbackToWikipedia expects to be stored.
        QCOMPARE(web.count(overpassPath), 2);
    }

    void spotDescriptionFromAddress_data()
    {
        QTest::addColumn<std::optional<QString>>("street");
        QTest::addColumn<std::optional<QString>>("locality");
        QTest::addColumn<QString>("description");
        using O = std::optional<QString>;
        // The separator appears only when both parts exist, so a single part stands alone without
        // a dangling dot.
        QTest::newRow("both") << O(u"Museum Street"_qs) << O(u"London"_qs) << u"Museum Street · London"_qs;
        QTest::newRow("locality only") << O() << O(u"台東区"_qs) << u"台東区"_qs;
        QTest::newRow("street only") << O(u"Museum Street"_qs) << O() << u"Museum Street"_qs;
        QTest::newRow("neither") << O() << O() << QString();
    }
    void spotDescriptionFromAddress()
    {
        QFETCH(std::optional<QString>, street);
        QFETCH(std::optional<QString>, locality);
        QFETCH(QString, description);
        const MapItem item{u"x"_qs, 1, 2, street, locality};
        QCOMPARE(NearbySpot::fromMapItem(item, QUrl(u"https://maps.apple.com"_qs)).description,
                 description);
    }

    void fallbackToWikipedia_data()
    {
        QTest::addColumn<FakeWeb::Reply>("overpassReply");
        QTest::addColumn<FakeWeb::Reply>("wikiReply");
        QTest::addColumn<std::optional<WebErrorKind>>("error");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("cached");
        using K = std::optional<WebErrorKind>;
        const auto json = [](QByteArray body, int status = 200) { return FakeWeb::Reply::json(body, status); };
        const QStringList sf{u"wiki-18618509"_qs, u"wiki-3973632"_qs};
        const QByteArray noPoints = sampleReply(u"overpass/empty.json");
        const QByteArray twoArticles = sampleReply(u"wikipedia/geosearch-san-francisco.json");
        QTest::newRow("no points of interest") << json(noPoints) << json(twoArticles) << K() << sf << true;
        // The search succeeds and finds a place, but nothing is left once unnamed ones are
        // dropped, and that must trigger the fallback just like an empty answer.
        QTest::newRow("only unnamed points") << json(overpass({{"node", 1, 37.78, -122.4, {{"leisure", "park"}}}}))
                                             << json(twoArticles) << K() << sf << true;
        // A failed map search is not reported to the caller. Wikipedia's answer decides the
        // outcome, and its list is stored as usual.
        QTest::newRow("points search fails") << json(sampleReply(u"overpass/rate-limited.html"), 429) << json(twoArticles) << K() << sf << true;
        QTest::newRow("nothing on Wikipedia either") << json(noPoints) << json(sampleReply(u"wikipedia/geosearch-nothing.json")) << K() << QStringList{} << true;
        // A reply without a query member means no places were found, so the empty list is a
        // success and is cached. Compare the last row, where query exists but lacks geosearch and
        // the reply is rejected.
        QTest::newRow("no query member") << json(noPoints) << json(sampleReply(u"wikipedia/without-query.json")) << K() << QStringList{} << true;
        QTest::newRow("Wikipedia error member") << json(noPoints) << json(sampleReply(u"wikipedia/error.json"))
                                                << K(WebErrorKind::Decoding) << QStringList{} << false;
        QTest::newRow("Wikipedia 503") << json(noPoints) << json(twoArticles, 503)
                                       << K(WebErrorKind::BadServerResponse) << QStringList{} << false;
        // One malformed article fails the whole answer, unlike Overpass elements, which are
        // skipped singly.
        QTest::newRow("place without title")
            << json(noPoints) << json(R"({"query":{"geosearch":[{"pageid":1,"lat":1.0,"lon":2.0}]}})")
            << K(WebErrorKind::Decoding) << QStringList{} << false;
        QTest::newRow("query without geosearch") << json(noPoints) << json(R"({"query":{}})")
                                                 << K(WebErrorKind::Decoding) << QStringList{} << false;
    }
    void fallbackToWikipedia()
    {
        QFETCH(FakeWeb::Reply, overpassReply);
        QFETCH(FakeWeb::Reply, wikiReply);
        QFETCH(std::optional<WebErrorKind>, error);
        QFETCH(QStringList, ids);
        QFETCH(bool, cached);
        FakeWeb web;
        web.on(overpassPath, overpassReply);
        web.on(wikiPath, wikiReply);
        KelvoData data(deps(web));
        const auto result = awaitTask(data.nearbySpots(sanFrancisco, {}));
        if (error) {
            QVERIFY(!result);
            QCOMPARE(result.error().kind, *error);
        } else {
            QVERIFY(result);
            QStringList got;
            for (const KelvoSpot &spot : *result)
                got.append(spot.id);
            QCOMPARE(got, ids);
        }
        QCOMPARE(web.count(wikiPath), 1);

        // A stored list is reused for 30 minutes without any search; a failure is not stored.
        m_clock.advance(KelvoData::placesLifetime - 1);
        // One unit short of the lifetime, a stored list must still be served.
        const auto again = awaitTask(data.nearbySpots(sanFrancisco, {}));
        QCOMPARE(bool(again), bool(result));
        // With a stored list both counts stay at 1. After a failure the whole chain runs again,
        // map search included, so both reach 2.
        QCOMPARE(web.count(overpassPath), cached ? 1 : 2);
        QCOMPARE(web.count(wikiPath), cached ? 1 : 2);
        // Now exactly one lifetime has passed since the first call, and the list must count as
        // expired. The reuse just before did not renew it, so Wikipedia is asked a second time, or
        // a third time in the failing rows.
        m_clock.advance(1);
        // The call must succeed exactly when the row expects no error.
        QVERIFY(bool(awaitTask(data.nearbySpots(sanFrancisco, {}))) != error.has_value());
        QCOMPARE(web.count(wikiPath), cached ? 2 : 3);
    }

    void geosearchRequestAndSpots()
    {
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(sampleReply(u"overpass/empty.json")));
        // Two articles more than the request asks for, so the size of 8 below proves that the list
        // is also cut on arrival and does not depend on the server honouring gslimit.
        QList<Article> ten;
        for (int i = 0; i < 10; ++i)
            ten.append({12345 + i, u"Article %1"_qs.arg(i), 37.78 + i * 0.001, -122.4});
        web.on(wikiPath, FakeWeb::Reply::json(geosearch(ten)));
        KelvoData data(deps(web));
        const auto result = awaitTask(data.nearbySpots(sanFrancisco, {}));
        QVERIFY(result);
        QCOMPARE(result->size(), 8);

        // Overpass is asked first and answers with nothing, so the last recorded request is the
        // one to Wikipedia.
        const FakeWeb::Request &r = web.requests().last();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, wikiPath);
        QVERIFY(r.headers.value("user-agent").startsWith("kelvo-mac/1.0 ("));
        QStringList query;
        for (const auto &[name, value] : r.query.queryItems(QUrl::FullyDecoded))
            query.append(name + u'=' + value);
        // The comparison fixes the parameter order too. Latitude and longitude are joined by a
        // vertical bar, unlike the comma used in map links.
        QCOMPARE(query, (QStringList{u"action=query"_qs, u"list=geosearch"_qs,
                                     u"gscoord=37.786971|-122.399677"_qs, u"gsradius=10000"_qs,
                                     u"gslimit=8"_qs, u"gsnamespace=0"_qs, u"format=json"_qs}));

        const KelvoSpot &spot = result->first();
        QCOMPARE(spot.id, u"wiki-12345"_qs);
        QCOMPARE(spot.name, u"Article 0"_qs);
        QCOMPARE(spot.subtitle, u"维基百科 · 附近地点"_qs);
        QCOMPARE(spot.description, u"查看公开资料和地图位置。"_qs);
        QCOMPARE(spot.lat, 37.78);
        QCOMPARE(spot.lon, -122.4);
        QVERIFY(!spot.image);
        QVERIFY(spot.source);
        // The link is built on the test server's address, so just its tail and host are checked
        // here. The call to fromArticle below pins the full form with the default endpoint.
        QVERIFY(spot.source->toString().endsWith(u"/?curid=12345"_qs));
        QCOMPARE(spot.source->host(), web.base().host());
        QCOMPARE(NearbySpot::fromArticle(12345, u"x"_qs, 0, 0, Endpoints::defaults().wikipediaApi)
                     .source->toString(),
                 u"https://en.wikipedia.org/?curid=12345"_qs);
    }

    void cancelledSearchDoesNotFallBack()
    {
        FakeWeb web;
        // Overpass never answers, so the search is still pending when the token is cancelled.
        web.on(overpassPath, FakeWeb::Reply::silent());
        web.on(wikiPath, FakeWeb::Reply::json(sampleReply(u"wikipedia/geosearch-san-francisco.json")));
        KelvoData data(deps(web));
        CancelToken token;
        // Fires from the event loop while awaitTask is waiting, so the cancellation reaches a
        // search already under way.
        QTimer::singleShot(100, [&] { token.cancel(); });
        const auto result = awaitTask(data.nearbySpots(sanFrancisco, token));
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
        // An ordinary failure of the map search leads to Wikipedia. Cancelling must not, or a
        // search the caller gave up would start another request.
        QCOMPARE(web.count(wikiPath), 0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PlacesTest)
#include "tst_places.moc"
