/*
 * Tests how the explore model fills its places and pictures, and which links the spot sheet and
 * the route page offer. A city with spots of its own shows them at once; one without is searched
 * for, first at the map service and, when that finds nothing, among Wikipedia's articles nearby.
 * Pictures are then asked for from the Wikipedia sites of the places shown. The city may change
 * while answers are under way, so some tests delay replies and record the change signals to prove
 * that nothing of an earlier city gets through.
 */
#include "testsupport.h"
#include "testcity.h"
#include "explore/placelinks.h"
#include "explore/exploremodel.h"
#include "fakeweb.h"
#include "catalog/maplinks.h"
#include "placesbodies.h"
#include "samplereply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace PlacesBodies;

namespace {

const QString overpassPath = QStringLiteral("/api/interpreter");
const QString wikiPath = QStringLiteral("/w/api.php");

// Source and image stay unset, so such a spot has no article from which a picture could be
// fetched. The default position serves tests in which it plays no part.
KelvoSpot spot(const QString &id, const QString &name, double lat = 35, double lon = 135)
{
    KelvoSpot s;
    s.id = id;
    s.name = name;
    s.lat = lat;
    s.lon = lon;
    return s;
}

// Whether spots are given decides the path through the model: with spots it shows them without a
// search, with none it starts looking for places nearby.
KelvoCity city(const QString &id, double lat, double lon, QList<KelvoSpot> spots = {})
{
    KelvoCity c = testCity(id, lat, lon);
    c.spots = std::move(spots);
    return c;
}

// A list entry that is not a KelvoSpot would convert to an empty one and show up as an empty name
// in the comparison.
QStringList names(const QVariantList &places)
{
    QStringList out;
    for (const QVariant &v : places)
        out.append(v.value<KelvoSpot>().name);
    return out;
}

// A map service that answers each centre after its own delay, even when the
// caller has given up: a late answer must still never be shown.
class SlowMapService : public MapService {
public:
    struct Script {
        int delayMs;
        QList<MapItem> items;
    };
    // The lookup needs the exact same double, which works because the tests give the city and the
    // script the same literal. An unknown latitude gets an empty script: no delay and no places.
    QHash<double, Script> byLatitude;

    QCoro::Task<MapItemsResult> pointsOfInterest(PointsOfInterestRequest request, CancelToken) override
    {
        // Copied before the coroutine is suspended, so the answer is fixed at the time of the
        // request even if the table changes during the sleep.
        const Script script = byLatitude.value(request.lat);
        // Sleeps on a token of its own; the caller's would end the wait early, and there would be
        // no late answer to test.
        co_await sleepFor(std::chrono::milliseconds(script.delayMs), CancelToken());
        co_return script.items;
    }
};

// Searches for articles and requests for pictures go to the same kind of address, so counting by
// path would mix them; the list parameter tells them apart.
int geosearches(const FakeWeb &web)
{
    return int(std::ranges::count_if(web.requests(), [](const FakeWeb::Request &r) {
        return r.query.queryItemValue(u"list"_qs) == u"geosearch";
    }));
}

// The part of the address after /wiki/ is the title that the picture request later asks for, and
// the host decides which language's site is asked.
KelvoSpot article(const QString &id, const QString &title)
{
    KelvoSpot s = spot(id, title);
    s.source = QUrl(u"https://en.wikipedia.org/wiki/"_qs + title);
    return s;
}

// Every title asked gets a picture named after it, after `delayMs`.
FakeWeb::Handler picturesFor(int delayMs = 0)
{
    // The delay is captured by value because the handler is called long after picturesFor has
    // returned.
    return [delayMs](const FakeWeb::Request &r) {
        QJsonArray pages;
        // One request can carry several titles joined by bars, and each gets its own page. The
        // title is percent-encoded into the picture's address, so that "Wikimedia Foundation"
        // becomes Wikimedia%20Foundation there and thumbnails() reads the original back as the
        // file name.
        for (const QString &title : r.query.queryItemValue(u"titles"_qs, QUrl::FullyDecoded).split(u'|'))
            pages.append(QJsonObject{{u"title"_qs, title},
                                     {u"thumbnail"_qs, QJsonObject{{u"source"_qs, u"https://upload.example/"_qs
                                                                           + QString::fromLatin1(QUrl::toPercentEncoding(title))}}}});
        FakeWeb::Reply reply = FakeWeb::Reply::json(
            QJsonDocument(QJsonObject{{u"query"_qs, QJsonObject{{u"pages"_qs, pages}}}}).toJson());
        reply.delayMs = delayMs;
        return reply;
    };
}

// The map is ordered by its keys and not by the pictures' names, so the names are sorted to
// compare them with a fixed list. An entry without a thumbnail would give an empty name.
QStringList thumbnails(const QVariantMap &pictures)
{
    QStringList out;
    for (const QVariant &p : pictures)
        out.append(p.toMap().value(u"thumbnail"_qs).toUrl().fileName());
    out.sort();
    return out;
}

} // namespace

// Lets the test tables carry optional values through addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QUrl>)

class ExploreTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;

    // Overpass at the fake unless `maps` is given.
    KelvoData::Dependencies deps(const FakeWeb &web, std::shared_ptr<MapService> maps = {})
    {
        // The clock is never moved in these tests, so nothing stored expires and a repeated
        // request has another cause than age.
        KelvoData::Dependencies d = fakeDependencies(web, m_clock);
        if (maps)
            d.mapService = std::move(maps);
        return d;
    }

private slots:
    void curatedCityShowsItsSpotsWithoutSearching()
    {
        FakeWeb web;
        KelvoData data(deps(web));
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        ExploreModel model(data, pictures);
        // Set up before the city is, so it also counts a loading state that goes on and off again,
        // which the check of the final state would miss.
        QSignalSpy loading(&model, &ExploreModel::loadingChanged);
        model.setCity(city(u"uji"_qs, 34.88, 135.8, {spot(u"a"_qs, u"平等院"_qs), spot(u"b"_qs, u"宇治上神社"_qs),
                                                    spot(u"c"_qs, u"宇治桥"_qs), spot(u"d"_qs, u"宇治川"_qs)}));
        QCOMPARE(model.placesTitle(), u"推荐景点"_qs);
        QCOMPARE(model.countText(), u"4 个地点"_qs);
        QCOMPARE(names(model.places()), (QStringList{u"平等院"_qs, u"宇治上神社"_qs, u"宇治桥"_qs, u"宇治川"_qs}));
        QCOMPARE(model.heroButtonText(), u"查看推荐景点"_qs);
        // Gives a search started by mistake time to reach the server before its requests are
        // checked.
        QTest::qWait(50);
        QVERIFY(!model.loading());
        QVERIFY(!model.failed());
        QCOMPARE(loading.count(), 0);
        QVERIFY(web.requests().isEmpty());
    }

    void searchedCity_data()
    {
        QTest::addColumn<FakeWeb::Reply>("overpassReply");
        QTest::addColumn<FakeWeb::Reply>("wikiReply");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<bool>("failed");
        const auto json = [](QByteArray body, int status = 200) { return FakeWeb::Reply::json(body, status); };
        // Wikipedia could answer here too, but its titles are not expected: once the map has
        // places, the articles are not mixed in.
        QTest::newRow("points of interest")
            << json(sampleReply(u"overpass/ueno.json")) << json(sampleReply(u"wikipedia/geosearch-san-francisco.json"))
            << QStringList{u"上野恩賜公園"_qs, u"上野动物园"_qs, u"东京国立博物馆"_qs} << false;
        QTest::newRow("Wikipedia when the map finds nothing")
            << json(sampleReply(u"overpass/empty.json")) << json(sampleReply(u"wikipedia/geosearch-san-francisco.json"))
            << QStringList{u"Wikimedia Foundation"_qs, u"Bordeaux"_qs} << false;
        // Two empty answers are a valid result and no failure, so the page has nothing to list but
        // does not report an error.
        QTest::newRow("nothing anywhere") << json(sampleReply(u"overpass/empty.json")) << json(sampleReply(u"wikipedia/geosearch-nothing.json")) << QStringList{} << false;
        // The error body is sent with status 200, the helper's default, so the failure has to be
        // recognized from the content of the reply.
        QTest::newRow("Wikipedia fails") << json(sampleReply(u"overpass/empty.json")) << json(sampleReply(u"wikipedia/error.json")) << QStringList{} << true;
    }
    void searchedCity()
    {
        QFETCH(FakeWeb::Reply, overpassReply);
        QFETCH(FakeWeb::Reply, wikiReply);
        QFETCH(QStringList, places);
        QFETCH(bool, failed);
        FakeWeb web;
        // Holds back the map's answer, so that the loading state and the empty list can be checked
        // before it comes.
        overpassReply.delayMs = 100;
        web.on(overpassPath, overpassReply);
        web.on(wikiPath, wikiReply);
        KelvoData data(deps(web));
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        ExploreModel model(data, pictures);
        model.setCity(city(u"geo-1850147"_qs, 35.7148, 139.7734));
        QCOMPARE(model.placesTitle(), u"附近地点"_qs);
        QCOMPARE(model.heroButtonText(), u"看看附近"_qs);
        // Read right after setCity, before events are handled: loading must be set within the
        // call, or the page would look empty and finished for a moment.
        QVERIFY(model.loading());
        QVERIFY(model.places().isEmpty());
        QTRY_VERIFY(!model.loading());
        QCOMPARE(names(model.places()), places);
        QCOMPARE(model.failed(), failed);
        // With no places the text is empty and does not say 0; with the three from the map it
        // reads "3 个地点".
        QCOMPARE(model.countText(), places.isEmpty() ? QString() : u"%1 个地点"_qs.arg(places.size()));
    }

    void retryClearsTheFailureAndSearchesAgain()
    {
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(sampleReply(u"overpass/empty.json")));
        web.on(wikiPath, FakeWeb::Reply::json("{}", 503));
        KelvoData data(deps(web));
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        ExploreModel model(data, pictures);
        model.setCity(city(u"geo-5391959"_qs, 37.786971, -122.399677));
        QTRY_VERIFY(model.failed());
        QVERIFY(!model.loading());

        // The reply is changed before the retry, since the new search reads whatever is registered
        // when its request arrives.
        web.on(wikiPath, FakeWeb::Reply::json(sampleReply(u"wikipedia/geosearch-san-francisco.json")));
        model.retry();
        // The old failure must be gone as soon as retry returns, not only when the new answer is
        // in.
        QVERIFY(!model.failed());
        QVERIFY(model.loading());
        QTRY_VERIFY(!model.loading());
        QCOMPARE(names(model.places()), (QStringList{u"Wikimedia Foundation"_qs, u"Bordeaux"_qs}));
        QVERIFY(!model.failed());
        // Counts the article searches alone, because the places found by the second one may lead
        // to picture requests as well.
        QCOMPARE(geosearches(web), 2);
    }

    void lateAnswerForAnEarlierCityIsNeverShown()
    {
        FakeWeb web;
        auto maps = std::make_shared<SlowMapService>();
        // The first city takes 400 ms and the second 50 ms, so after the switch the answers arrive
        // in the opposite order of the requests.
        maps->byLatitude.insert(10, {400, {MapItem{u"旧城的博物馆"_qs, 10, 10, {}, {}}}});
        maps->byLatitude.insert(20, {50, {MapItem{u"新城的公园"_qs, 20, 20, {}, {}}}});
        KelvoData data(deps(web, maps));
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        ExploreModel model(data, pictures);
        QStringList seen;
        // Collects each list that is announced, so an old place that appears only briefly between
        // two checks is still caught.
        connect(&model, &ExploreModel::placesChanged, this, [&] { seen += names(model.places()); });

        model.setCity(city(u"geo-1"_qs, 10, 10));
        // Lets the first search get under way, but stays well below its 400 ms, so the switch
        // falls in the middle of it.
        QTest::qWait(100);
        model.setCity(city(u"geo-2"_qs, 20, 20));
        QTRY_COMPARE(names(model.places()), QStringList{u"新城的公园"_qs});
        QTest::qWait(500); // the first city's answer arrives meanwhile
        QCOMPARE(names(model.places()), QStringList{u"新城的公园"_qs});
        QVERIFY(!model.loading());
        QVERIFY(!seen.contains(u"旧城的博物馆"_qs));

        // Back to a curated city while a search runs: its spots stay.
        model.setCity(city(u"geo-1"_qs, 10, 10));
        // A city with spots starts no search that could replace the running one, so the old answer
        // has to be turned away on its own account.
        model.setCity(city(u"kyoto"_qs, 35, 135.7, {spot(u"k"_qs, u"清水寺"_qs)}));
        QTest::qWait(500);
        QCOMPARE(names(model.places()), QStringList{u"清水寺"_qs});
        QVERIFY(!model.loading());
        QVERIFY(!seen.contains(u"旧城的博物馆"_qs));
    }

    void curatedSpotsGetTheirArticlesPictures()
    {
        FakeWeb web;
        web.on(u"/en/w/api.php"_qs, picturesFor());
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        KelvoData data(deps(web));
        ExploreModel model(data, pictures);
        // This spot has both an article and a picture of its own. The own picture wins, so
        // Ginkaku-ji is missing from the titles asked for.
        KelvoSpot own = article(u"c"_qs, u"Ginkaku-ji"_qs);
        own.image = u"ginkakuji.webp"_qs;
        model.setCity(city(u"kyoto"_qs, 35, 135.7, {article(u"a"_qs, u"Kinkaku-ji"_qs),
                                                   article(u"b"_qs, u"Kiyomizu-dera"_qs), own,
                                                   spot(u"d"_qs, u"鸭川"_qs)}));
        // The last spot has neither article nor picture and is left out without disturbing the
        // others.
        QTRY_COMPARE(thumbnails(model.pictures()), (QStringList{u"Kinkaku-ji"_qs, u"Kiyomizu-dera"_qs}));
        const QVariantMap first = model.pictures().value(u"a"_qs).toMap();
        QCOMPARE(first.value(u"title"_qs).toString(), u"Kinkaku-ji"_qs);
        // The article's address follows the configured endpoints, so it starts with the fake
        // server's and not with the host given in the spot's source.
        QCOMPARE(first.value(u"article"_qs).toUrl(), QUrl(web.base().toString() + u"/en/wiki/Kinkaku-ji"_qs));
        QCOMPARE(web.requests().size(), 1); // one request for the page, none for the spot with a picture
        QVERIFY(model.heroPhoto().isEmpty()); // Kyoto has its packaged picture
    }

    void searchedCityGetsPicturesOfItsPlacesAndItself()
    {
        FakeWeb web;
        web.on(overpassPath, FakeWeb::Reply::json(sampleReply(u"overpass/empty.json")));
        // One address answers two kinds of query: those with a list parameter are searches for
        // articles nearby, the others ask for pictures and go to a handler made on the spot.
        web.on(wikiPath, [](const FakeWeb::Request &r) {
            return r.query.hasQueryItem(u"list"_qs)
                       ? FakeWeb::Reply::json(sampleReply(u"wikipedia/geosearch-san-francisco.json"))
                       : picturesFor()(r);
        });
        web.on(u"/zh/w/api.php"_qs, picturesFor());
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        KelvoData data(deps(web));
        ExploreModel model(data, pictures);
        KelvoCity sf = city(u"geo-5391959"_qs, 37.786971, -122.399677);
        // The city's own picture is looked up by this name on the Chinese site, which is why the
        // file name below repeats it.
        sf.name = u"旧金山"_qs;
        model.setCity(sf);
        QTRY_COMPARE(thumbnails(model.pictures()), (QStringList{u"Bordeaux"_qs, u"Wikimedia Foundation"_qs}));
        QCOMPARE(model.heroPhoto().fileName(), u"旧金山"_qs);
        // The geosearch as before, then one picture request per site.
        QCOMPARE(geosearches(web), 1);
        // One is the search for articles, the other asks for the pictures of both places together.
        QCOMPARE(web.count(wikiPath), 2);
        QCOMPARE(web.count(u"/zh/w/api.php"_qs), 1);
    }

    void picturesOfAnEarlierCityAreDropped()
    {
        FakeWeb web;
        // The two cities use different sites, so the first can be slow while the second answers at
        // once.
        web.on(u"/en/w/api.php"_qs, picturesFor(400));
        web.on(u"/ja/w/api.php"_qs, picturesFor());
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        KelvoData data(deps(web));
        ExploreModel model(data, pictures);
        QStringList seen;
        connect(&model, &ExploreModel::picturesChanged, this, [&] { seen += thumbnails(model.pictures()); });
        model.setCity(city(u"kyoto"_qs, 35, 135.7, {article(u"a"_qs, u"Kinkaku-ji"_qs)}));
        // Waits until the request has reached the server. Switching earlier could drop it before
        // it was sent, and no answer under way would be tested.
        QTRY_COMPARE(web.requests().size(), 1);
        KelvoSpot nara = spot(u"n"_qs, u"东大寺"_qs);
        nara.source = QUrl(u"https://ja.wikipedia.org/wiki/東大寺"_qs);
        model.setCity(city(u"nara"_qs, 34.68, 135.8, {nara}));
        QTRY_COMPARE(thumbnails(model.pictures()), QStringList{u"東大寺"_qs});
        // Longer than the 400 ms of the first reply, counted from a moment when that was already
        // running.
        QTest::qWait(600); // the first city's answer would have come by now
        QCOMPARE(thumbnails(model.pictures()), QStringList{u"東大寺"_qs});
        QVERIFY(!seen.contains(u"Kinkaku-ji"_qs));
        // The aborted request was not kept as a failure: back in Kyoto it is asked again.
        model.setCity(city(u"kyoto"_qs, 35, 135.7, {article(u"a"_qs, u"Kinkaku-ji"_qs)}));
        QTRY_COMPARE(thumbnails(model.pictures()), QStringList{u"Kinkaku-ji"_qs});
    }

    void heroPicture_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("image");
        QTest::addColumn<QString>("picture");
        using O = std::optional<QString>;
        // Kyoto's ID is looked at before the image, so even an address on the web is passed over
        // for the packaged file.
        QTest::newRow("kyoto always the packaged picture") << u"kyoto"_qs << O(u"https://example.org/a.jpg"_qs) << u"kyoto.webp"_qs;
        QTest::newRow("kyoto without image") << u"kyoto"_qs << O() << u"kyoto.webp"_qs;
        QTest::newRow("other city keeps its image") << u"uji"_qs << O(u"uji.webp"_qs) << u"uji.webp"_qs;
        // The ID must match as a whole; a comparison of the beginning would give this city Kyoto's
        // picture. Without an image of its own the result is empty.
        QTest::newRow("id only like kyoto") << u"kyoto-2"_qs << O() << QString();
    }
    void heroPicture()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, image);
        QFETCH(QString, picture);
        FakeWeb web;
        KelvoData data(deps(web));
        PlacePictures pictures(Endpoints::allAt(web.base()), m_clock);
        ExploreModel model(data, pictures);
        // The single spot keeps the model from starting a search, which this test does not need.
        KelvoCity c = city(id, 35, 135, {spot(u"s"_qs, u"s"_qs)});
        c.image = image;
        model.setCity(c);
        QCOMPARE(model.heroPicture(), picture);
    }

    // --- links of the spot sheet and the route page ---

    void spotLinks()
    {
        KelvoSpot s = spot(u"s"_qs, u"平等院 鳳凰堂"_qs, 34.8893, 135.8077);
        QList<DetailLinks::Link> links = DetailLinks::forSpot(s);
        // Without a source there is only the map link; the source link is added behind it once the
        // address is set.
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].label, u"在 Apple 地图中查看"_qs);
        QCOMPARE(links[0].symbol, u"map"_qs);
        // The expected address comes from MapLinks itself, so this checks which address the link
        // gets and not how it is put together.
        QCOMPARE(links[0].url, *MapLinks::place(s));
        s.source = QUrl(u"https://example.org/byodoin"_qs);
        links = DetailLinks::forSpot(s);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[1].label, u"地点来源"_qs);
        QCOMPARE(links[1].url, *s.source);
    }

    void routeLinks_data()
    {
        QTest::addColumn<std::optional<QUrl>>("reference");
        QTest::addColumn<std::optional<QUrl>>("source");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<QStringList>("expected");
        using U = std::optional<QUrl>;
        using O = std::optional<QString>;
        const QUrl anitabi(u"https://anitabi.cn/map?bangumiId=115908"_qs);
        const QUrl page(u"https://example.org/walk"_qs);
        // The same address is listed once, under the reference's label; the comparison is by
        // address, as no label is given.
        QTest::newRow("source equal to the reference") << U(anitabi) << U(anitabi) << O()
                                                       << QStringList{u"Anitabi 取景参考"_qs};
        // A source without a label falls back to a general one, so the link always has a text.
        QTest::newRow("source without reference or label") << U() << U(page) << O()
                                                           << QStringList{u"路线资料"_qs};
        QTest::newRow("source with its label") << U() << U(page) << O(u"宇治市观光协会"_qs)
                                               << QStringList{u"宇治市观光协会"_qs};
        // Two different addresses give two links, the reference before the source.
        QTest::newRow("reference and another source") << U(anitabi) << U(page) << O()
                                                      << QStringList{u"Anitabi 取景参考"_qs, u"路线资料"_qs};
        // A label alone makes no link: "x" has no source to point to and is ignored.
        QTest::newRow("reference only") << U(anitabi) << U() << O(u"x"_qs) << QStringList{u"Anitabi 取景参考"_qs};
        QTest::newRow("neither") << U() << U() << O() << QStringList{};
    }
    void routeLinks()
    {
        QFETCH(std::optional<QUrl>, reference);
        QFETCH(std::optional<QUrl>, source);
        QFETCH(std::optional<QString>, label);
        QFETCH(QStringList, expected);
        KelvoRoute route;
        route.referenceUrl = reference;
        route.source = source;
        route.sourceLabel = label;
        QStringList got;
        for (const auto &link : DetailLinks::forRoute(route))
            got.append(link.label);
        QCOMPARE(got, expected);
    }

    void routeStops()
    {
        KelvoRoute route;
        route.stops = {spot(u"1"_qs, u"京阪宇治站"_qs, 34.8943, 135.8077),
                       spot(u"2"_qs, u"宇治桥"_qs, 34.8934, 135.8058),
                       spot(u"3"_qs, u"大吉山展望台"_qs, 34.8925, 135.8136)};
        const auto stops = DetailLinks::stops(route);
        QCOMPARE(stops.size(), 3);
        // Stops are numbered from 1, so the number is one more than the index in the route.
        QCOMPARE(stops[0].number, 1);
        // The first stop has no predecessor to walk from, so its link shows the place itself.
        QCOMPARE(stops[0].link->label, u"查看起点"_qs);
        QCOMPARE(stops[0].link->url, *MapLinks::place(route.stops[0]));
        QCOMPARE(stops[1].link->label, u"从上一站步行到这里"_qs);
        // Each later stop is reached from the one directly before it: the second from the first,
        // the third from the second and not from the start.
        QCOMPARE(stops[1].link->url, *MapLinks::walk(route.stops[0], route.stops[1]));
        QCOMPARE(stops[2].number, 3);
        QCOMPARE(stops[2].link->url, *MapLinks::walk(route.stops[1], route.stops[2]));
    }
};

QTEST_MAIN(ExploreTest)
#include "tst_exploremodel.moc"
