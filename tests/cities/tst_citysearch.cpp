/*
 * Checks the remote city search from the request to the merged list, without the picker on top.
 * The caller's local cities lead the result; the reply is decoded, filtered and cleared of
 * duplicates behind them, and the finished list is kept for half an hour under a folded form of
 * the query. Each test builds its own server and data object, so no stored list passes from one to
 * the next, while catalog, directory and manual clock are shared. Counting the server's requests
 * is what tells a stored answer from a new one.
 */
#include "testsupport.h"
#include "awaittask.h"
#include "cities/citydirectory.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "platform/resources.h"
#include "samplereply.h"

#include <QTest>
#include <QTimer>

namespace {

const QString searchPath = u"/v1/search"_qs;

// Paris, France and Tokyo as the directory lists them.
const QByteArray directoryLines = "2988507\tParis\tFR\t48.85341\t2.3488\t巴黎|Lutetia\n"
                                  "1850147\tTokyo\tJP\t35.6895\t139.69171\t东京|東京\n";

// The IDs also show where an entry came from: a catalog city has a plain one such as "tokyo", one
// from the directory or the reply starts with "geo-".
QStringList ids(const QList<KelvoCity> &cities)
{
    QStringList out;
    for (const KelvoCity &c : cities)
        out.append(c.id);
    return out;
}

// Joins the places as they are, without checking them, so each string must already be a valid JSON
// object. No places give an empty list.
QByteArray results(const QStringList &places)
{
    return "{\"results\":[" + places.join(u',').toUtf8() + "],\"generationtime_ms\":0.4}";
}

// The default feature code is one the search accepts, so a place is dropped for its kind only when
// a test passes another.
QString place(qint64 id, const QString &name, const QString &cc, double lat, double lon,
              const QString &featureCode = u"PPL"_qs)
{
    // The name is inserted without escaping and before the coordinates, so a quote in it would
    // break the JSON, and a text like %3 would be replaced by the latitude.
    return uR"({"id":%1,"name":"%2","latitude":%3,"longitude":%4,"country_code":"%5","feature_code":"%6"})"_qs
        .arg(id).arg(name).arg(lat).arg(lon).arg(cc, featureCode);
}

} // namespace

class CitySearchTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;
    CityDirectory m_directory = CityDirectory::parse(directoryLines);
    std::optional<KelvoCatalog> m_catalog;
    KelvoCity m_tokyo; // a curated catalog city

    KelvoData::Dependencies deps(const FakeWeb &web)
    {
        KelvoData::Dependencies d = fakeDependencies(web, m_clock);
        // Valid only once initTestCase has filled the optional; dereferencing it earlier would be
        // undefined behaviour.
        d.catalog = &*m_catalog;
        d.directory = directoryOf(m_directory);
        return d;
    }

    // Runs the task to its end and returns the plain result. Without a token from the caller, the
    // search gets a new one that nobody else holds, so it runs uncancelled.
    KelvoData::CitiesResult search(KelvoData &data, const QString &query, const QList<KelvoCity> &including,
                                   CancelToken token = {})
    {
        return awaitTask(data.searchCities(query, including, token));
    }

private slots:
    void initTestCase()
    {
        m_catalog = KelvoCatalog::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
        // The real entry is needed because duplicates are judged by name, country and coordinates.
        // If the catalog had no such city, m_tokyo would stay empty, the check below would fail
        // and Qt Test would run none of the tests.
        for (const KelvoCity &c : m_catalog->cities())
            if (c.id == u"tokyo")
                m_tokyo = c;
        QVERIFY(m_tokyo.isValid());
    }

    void requestAndMergeBehindLocalResults()
    {
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json")));
        KelvoData data(deps(web));
        const QList<KelvoCity> local = m_directory.matches(u"巴黎"_qs, {});
        QCOMPARE(ids(local), QStringList{u"geo-2988507"_qs});
        // The blanks and the line break must be gone from the request, where the name is expected
        // as plain "Paris".
        const auto found = search(data, u"  Paris\n"_qs, local);
        QVERIFY(found);
        // The capital comes back with the same ID: listed once, as the directory has it.
        QCOMPARE(ids(*found), (QStringList{u"geo-2988507"_qs, u"geo-4717560"_qs, u"geo-4647963"_qs}));
        // Compares the whole city and not just its ID: the directory's entry stays, and the
        // reply's copy is dropped.
        QCOMPARE(found->first(), local.first());
        const KelvoCity &texas = found->at(1);
        QCOMPARE(texas.name, u"Paris"_qs);
        QCOMPARE(texas.native, u"Paris"_qs);
        QCOMPARE(texas.country, u"Texas · 美国"_qs);
        QCOMPARE(texas.countryCode, u"US"_qs);
        QCOMPARE(texas.lat, 33.66094);
        QCOMPARE(texas.description, u"查看Paris附近的公开地点资料。"_qs);

        QCOMPARE(web.count(searchPath), 1);
        const auto items = web.requests().first().query.queryItems(QUrl::FullyDecoded);
        // The list is compared in order, so an added, missing or moved parameter fails as well.
        const QList<QPair<QString, QString>> expected{
            {u"name"_qs, u"Paris"_qs}, {u"count"_qs, u"15"_qs}, {u"language"_qs, u"zh"_qs}, {u"format"_qs, u"json"_qs}};
        QCOMPARE(items, expected);
    }

    void filtersAndDuplicates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        // Its number would give geo-1850147, which differs from the catalog's "tokyo", so the two
        // can be joined only by name and nearness.
        const QString tokyo = place(1850147, u"東京"_qs, u"JP"_qs, 35.6895, 139.69171, u"PPLC"_qs);
        QTest::newRow("nothing found") << sampleReply(u"geocoding/nothing-found.json") << QStringList{u"tokyo"_qs};
        QTest::newRow("empty results") << results({}) << QStringList{u"tokyo"_qs};
        QTest::newRow("within 0.09 of the catalog city") << results({tokyo}) << QStringList{u"tokyo"_qs};
        // Both places lie far from Tokyo, at 10 and 11 degrees, so they cannot vanish as its
        // duplicates; only the filter on the feature code can remove them.
        QTest::newRow("administrative area and no code dropped")
            << results({place(1, u"Tokyo"_qs, u"JP"_qs, 10, 10, u"ADM1"_qs),
                        uR"({"id":2,"name":"Tokyo","latitude":11.0,"longitude":11.0})"_qs})
            << QStringList{u"tokyo"_qs};
        // The latitudes 10 and 10.02 differ by less than 0.09 and the names only in script. The
        // first one in the reply is kept, hence geo-11.
        QTest::newRow("Traditional and Simplified 0.02 apart are one")
            << results({place(11, u"东京"_qs, u"US"_qs, 10, 10), place(12, u"東京"_qs, u"US"_qs, 10.02, 10)})
            << QStringList{u"tokyo"_qs, u"geo-11"_qs};
        QTest::newRow("letter case 0.02 apart is one")
            << results({place(11, u"Lund"_qs, u"SE"_qs, 55.7, 13.19), place(12, u"LUND"_qs, u"SE"_qs, 55.72, 13.19)})
            << QStringList{u"tokyo"_qs, u"geo-11"_qs};
        // Name and coordinates are equal, so the country code alone keeps the two apart.
        QTest::newRow("same name, other countries")
            << results({place(11, u"Lund"_qs, u"SE"_qs, 55.7, 13.19), place(12, u"Lund"_qs, u"CA"_qs, 55.7, 13.19)})
            << QStringList{u"tokyo"_qs, u"geo-11"_qs, u"geo-12"_qs};
    }
    void filtersAndDuplicates()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(body));
        KelvoData data(deps(web));
        // The query is the same for all rows, even those that answer with Lund: names in the reply
        // are not held against the query.
        const auto found = search(data, u"tokyo"_qs, {m_tokyo});
        QVERIFY(found);
        QCOMPARE(ids(*found), expected);
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<WebErrorKind>("kind");
        QTest::newRow("400") << FakeWeb::Reply::json(sampleReply(u"geocoding/bad-request.json"), 400) << WebErrorKind::BadServerResponse;
        QTest::newRow("429") << FakeWeb::Reply::json(sampleReply(u"geocoding/rate-limited.json"), 429) << WebErrorKind::BadServerResponse;
        QTest::newRow("result without latitude")
            << FakeWeb::Reply::json(R"({"results":[{"id":1,"name":"X","longitude":1.0,"feature_code":"PPL"}]})")
            << WebErrorKind::Decoding;
        // Decoding comes before filtering. This entry has no feature code and would be dropped for
        // that, yet its ID of the wrong type fails the whole reply.
        QTest::newRow("id as text")
            << FakeWeb::Reply::json(R"({"results":[{"id":"1","name":"X","latitude":1.0,"longitude":1.0}]})")
            << WebErrorKind::Decoding;
        QTest::newRow("results not a list") << FakeWeb::Reply::json(R"({"results":{}})") << WebErrorKind::Decoding;
    }
    void failuresReachTheCaller()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(WebErrorKind, kind);
        FakeWeb web;
        web.on(searchPath, reply);
        KelvoData data(deps(web));
        const auto found = search(data, u"Paris"_qs, {});
        QVERIFY(!found);
        QCOMPARE(found.error().kind, kind);
        // Nothing was stored: the next search asks again.
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json")));
        QVERIFY(search(data, u"Paris"_qs, {}));
        QCOMPARE(web.count(searchPath), 2);
    }

    void oneCharacterMakesNoRequest_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("letter") << u"p"_qs;
        QTest::newRow("letter with spaces") << u"  p \n"_qs;
        // One ideograph takes three bytes in UTF-8 but still counts as one character.
        QTest::newRow("ideograph") << u"東"_qs;
        QTest::newRow("spaces") << u"   "_qs;
    }
    void oneCharacterMakesNoRequest()
    {
        QFETCH(QString, query);
        FakeWeb web;
        // The server could answer with cities, so a request sent by mistake would show in the list
        // as well as in the count.
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json")));
        KelvoData data(deps(web));
        const QList<KelvoCity> including{m_tokyo};
        const auto found = search(data, query, including);
        QVERIFY(found);
        QCOMPARE(*found, including);
        QCOMPARE(web.requests().size(), 0);
    }

    void cacheKeyFolding_data()
    {
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("cached");
        QTest::newRow("same") << u"Paris"_qs << true;
        QTest::newRow("lower case") << u"paris"_qs << true;
        QTest::newRow("upper case with spaces") << u" PARIS "_qs << true;
        QTest::newRow("full width") << u"Ｐａｒｉｓ"_qs << true;
        // Width and case are folded, accents are not: this name gets a request and an entry of its
        // own.
        QTest::newRow("circumflex") << u"Pâris"_qs << false;
        QTest::newRow("other name") << u"Parisi"_qs << false;
    }
    void cacheKeyFolding()
    {
        QFETCH(QString, again);
        QFETCH(bool, cached);
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json")));
        KelvoData data(deps(web));
        const auto first = search(data, u"Paris"_qs, {});
        QVERIFY(first);
        // Half an hour is 1800 seconds, so the stored list is one second short of expiring.
        m_clock.advance(1799);
        // A cached list is returned as stored; this call's own local cities are not used.
        const auto second = search(data, again, {m_tokyo});
        QVERIFY(second);
        // A query that misses is sent as typed, only trimmed; the folded form serves for the
        // lookup alone.
        QCOMPARE(web.count(searchPath), cached ? 1 : 2);
        if (cached)
            QCOMPARE(*second, *first);
        else
            QCOMPARE(web.requests().last().query.queryItemValue(u"name"_qs, QUrl::FullyDecoded), again.trimmed());
    }

    void cacheExpiresAfterHalfAnHour()
    {
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json")));
        KelvoData data(deps(web));
        QVERIFY(search(data, u"Paris"_qs, {}));
        // At exactly the lifetime the list already counts as expired. The lower-case query would
        // find the same entry, so only its age can cause the second request.
        m_clock.advance(KelvoData::citySearchLifetime);
        QVERIFY(search(data, u"paris"_qs, {}));
        QCOMPARE(web.count(searchPath), 2);
    }

    void cancelledSearchStoresNothing()
    {
        FakeWeb web;
        FakeWeb::Reply slow = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
        slow.delayMs = 400;
        web.on(searchPath, slow);
        KelvoData data(deps(web));
        CancelToken token;
        // Cancels once the server has the request, while the reply is still 400 ms away. The
        // lambda holds a copy of the token, and cancelling the copy must reach the one passed to
        // the search. The connection stays for the second search, which has its own token and is
        // not affected.
        QObject::connect(&web, &FakeWeb::requestReceived, &web, [token] { token.cancel(); });
        const auto cancelled = search(data, u"Paris"_qs, {}, token);
        QVERIFY(!cancelled);
        QVERIFY(cancelled.error().isCancelled());
        // With a different reply now, a Paris list stored in spite of the cancelling would show as
        // a result that is not empty.
        web.on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json")));
        const auto next = search(data, u"Paris"_qs, {});
        QVERIFY(next);
        QCOMPARE(web.count(searchPath), 2);
        QVERIFY(next->isEmpty());
    }
};

QTEST_GUILESS_MAIN(CitySearchTest)
#include "tst_citysearch.moc"
