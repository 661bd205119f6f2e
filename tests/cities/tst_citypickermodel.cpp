/*
 * Drives the city picker's model against a scripted web server and checks which cities it lists,
 * which status text it shows and how many requests leave it. Each test starts from init, which
 * builds a new server, data object and opened model; searches find nothing there unless a test
 * registers another reply. A query first waits out a pause, then gets local matches, and from two
 * characters on also a remote search whose cities are merged behind the local ones. Time is real
 * here, so reply delays and waits decide the order in which outcomes arrive.
 */
#include "cities/citypickermodel.h"
#include "cities/citydirectory.h"
#include "testsupport.h"
#include "samplereply.h"
#include "catalog/kelvocatalog.h"
#include "platform/resources.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QString searchPath = u"/v1/search"_qs;
// The texts are spelled out here and not read from the model, so a changed message fails the
// comparisons until it is changed here as well.
const QString progress = u"正在查找城市…"_qs;
const QString notFound = u"没有找到该城市。可以试试中文名、英文名或更短的关键词。"_qs;
const QString offlineWithLocal = u"联网查询暂不可用，已显示本地结果。"_qs;
const QString offlineNothing = u"联网查询暂不可用，本地也没有找到该城市。"_qs;

// Comparing the IDs in order checks both which cities are listed and their sequence.
QStringList ids(const QList<KelvoCity> &cities)
{
    QStringList out;
    for (const KelvoCity &c : cities)
        out.append(c.id);
    return out;
}

} // namespace

class CityPickerTest : public QObject {
    Q_OBJECT
    KelvoCatalog m_catalog = KelvoCatalog::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
    // The fields are separated by tabs: number, name, country code, latitude, longitude and
    // Chinese names, which a bar separates and which may be empty. The number returns in the
    // city's ID, so 3143244 is listed as geo-3143244.
    CityDirectory m_directory = CityDirectory::parse(
        "2988507\tParis\tFR\t48.85341\t2.3488\t巴黎\n"
        "3143244\tOslo\tNO\t59.91273\t10.74609\t奥斯陆|奧斯陸\n"
        "4717560\tParis\tUS\t33.66094\t-95.55551\t\n"
        "2643743\tLondon\tGB\t51.50853\t-0.12574\t伦敦\n");
    std::unique_ptr<FakeWeb> m_web;
    std::unique_ptr<KelvoData> m_data;
    std::unique_ptr<CityPickerModel> m_model;

    CityPickerModel &model() { return *m_model; }

    // Waits out the pause and, for longer queries, the remote search.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!model().searching(), 5000); }

private slots:
    void init()
    {
        // With an empty catalog, the later comparisons with m_catalog.cities() could pass on two
        // empty lists.
        QVERIFY(!m_catalog.cities().isEmpty());
        m_web = std::make_unique<FakeWeb>();
        m_web->on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json")));
        KelvoData::Dependencies deps = fakeDependencies(*m_web, Clock::system());
        // Only the address is handed over. The catalog is a member of the test object and so
        // outlives the data object, which is made anew for each test.
        deps.catalog = &m_catalog;
        deps.directory = directoryOf(m_directory);
        m_data = std::make_unique<KelvoData>(deps);
        m_model = std::make_unique<CityPickerModel>(*m_data);
        m_model->open();
    }
    void cleanup()
    {
        // The users go before what they use: the model was built on the data object, and that on
        // the fake server.
        m_model.reset();
        m_data.reset();
        m_web.reset();
    }

    void openingShowsTheCatalog()
    {
        QVERIFY(!model().statusShown());
        QCOMPARE(model().shownCities(), m_catalog.cities());
        QCOMPARE(model().revision(), 0);
        model().setQuery(u"   "_qs); // spaces only: as empty
        // Waits longer than the pause, so that a search started by mistake would have had time to
        // show itself.
        QTest::qWait(CityPickerModel::pauseMs + 100);
        QVERIFY(!model().statusShown());
        QCOMPARE(model().shownCities(), m_catalog.cities());
        QCOMPARE(m_web->requests().size(), 0);
    }

    void oneCharacterStaysLocal_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("fromDirectory");
        // Holds only what the directory adds; the catalog's share of the expected list is computed
        // in the test.
        QTest::addColumn<QString>("status");
        // London contains the letter but does not begin with it.
        QTest::newRow("prefix only") << u"o"_qs << QStringList{u"geo-3143244"_qs} << QString();
        // Length is judged after trimming: " q " has three characters but counts as one, so no
        // request may leave.
        QTest::newRow("no match") << u" q "_qs << QStringList() << notFound;
    }
    void oneCharacterStaysLocal()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, fromDirectory);
        QFETCH(QString, status);
        model().setQuery(query);
        // No event loop runs between setQuery and this check, so the progress row has to appear
        // within the call itself.
        QVERIFY(model().statusShown());
        QCOMPARE(model().statusText(), progress);
        settle();
        QVERIFY(model().shownState() == CityPickerModel::FetchState::Complete);
        QCOMPARE(ids(model().shownCities()), ids(m_catalog.localCities(query.trimmed())) + fromDirectory);
        QCOMPARE(model().statusText(), status);
        QCOMPARE(model().statusShown(), !status.isEmpty());
        QCOMPARE(m_web->requests().size(), 0);
    }

    void localFirstThenMerged()
    {
        FakeWeb::Reply slow = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
        // Leaves half a second in which the local results are listed and the reply is still due;
        // with an immediate answer the Searching state could pass unseen between two polls.
        slow.delayMs = 500;
        m_web->on(searchPath, slow);
        model().setQuery(u"巴黎"_qs);
        QTRY_VERIFY(model().shownState() == CityPickerModel::FetchState::Searching);
        // The catalog's Paris; the directory's is the same place.
        QCOMPARE(ids(model().shownCities()), QStringList{u"paris"_qs});
        QCOMPARE(model().statusText(), progress);
        QTRY_VERIFY(model().shownState() == CityPickerModel::FetchState::Complete);
        // The directory's Paris in Texas has no Chinese name and so does not match this query; it
        // comes from the reply, as geo-4647963 does.
        QCOMPARE(ids(model().shownCities()), (QStringList{u"paris"_qs, u"geo-4717560"_qs, u"geo-4647963"_qs}));
        QVERIFY(!model().statusShown());
    }

    void offlineNotices_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        // A server error, a refused request and an unreadable body all end in Offline. The wording
        // depends only on whether something was found locally.
        QTest::newRow("server error, local results") << u"oslo"_qs << FakeWeb::Reply::json("{}", 500)
                                                     << QStringList{u"geo-3143244"_qs} << offlineWithLocal;
        QTest::newRow("400, nothing local") << u"Atlantis"_qs
                                            << FakeWeb::Reply::json(sampleReply(u"geocoding/bad-request.json"), 400)
                                            << QStringList() << offlineNothing;
        QTest::newRow("undecodable") << u"奥斯陆"_qs << FakeWeb::Reply::json("<html>")
                                     << QStringList{u"geo-3143244"_qs} << offlineWithLocal;
    }
    void offlineNotices()
    {
        QFETCH(QString, query);
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        m_web->on(searchPath, reply);
        model().setQuery(query);
        settle();
        QVERIFY(model().shownState() == CityPickerModel::FetchState::Offline);
        QCOMPARE(ids(model().shownCities()), expected);
        QVERIFY(model().statusShown());
        QCOMPARE(model().statusText(), status);
    }

    void completeWithoutResults()
    {
        // The reply set in init is a successful one without cities, so the text says not found,
        // where the same query with a 400 blames the connection.
        model().setQuery(u"Atlantis"_qs);
        settle();
        QCOMPARE(model().shownCities(), QList<KelvoCity>());
        QCOMPARE(model().statusText(), notFound);
    }

    void typingStartsOneSearchForTheLastQuery()
    {
        for (const QString &q : {u"P"_qs, u"Pa"_qs, u"Par"_qs, u"Pari"_qs}) {
            model().setQuery(q);
            // The gaps must stay shorter than the model's pause. Otherwise "Pa" and "Par" would
            // search too and the count would be 3; "P" alone is too short for a request.
            QTest::qWait(40);
        }
        settle();
        QCOMPARE(m_web->requests().size(), 1);
        QCOMPARE(m_web->requests().first().query.queryItemValue(u"name"_qs), u"Pari"_qs);
    }

    void explicitSearchStartsAgain()
    {
        m_web->on(searchPath, FakeWeb::Reply::json("{}", 503));
        model().setQuery(u"oslo"_qs);
        settle();
        QVERIFY(model().shownState() == CityPickerModel::FetchState::Offline);
        m_web->on(searchPath, FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json")));
        model().search(); // Return or the button
        QCOMPARE(model().revision(), 1);
        // Until the new request's first outcome: the catalog's matches with the progress row.
        QVERIFY(!model().shownState());
        QCOMPARE(model().shownCities(), m_catalog.localCities(u"oslo"_qs));
        QCOMPARE(model().statusText(), progress);
        settle();
        QVERIFY(model().shownState() == CityPickerModel::FetchState::Complete);
        // Oslo comes from the directory, so it is absent from the catalog's matches above and
        // returns with the outcome.
        QCOMPARE(ids(model().shownCities()), QStringList{u"geo-3143244"_qs});
        QCOMPARE(m_web->count(searchPath), 2);
    }

    void olderQueryNeverReplacesNewer()
    {
        // Only Paris is held back, by 700 ms, so the later query for Oslo is answered first.
        m_web->on(searchPath, [](const FakeWeb::Request &r) {
            if (r.query.queryItemValue(u"name"_qs) != u"Paris")
                return FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json"));
            FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
            reply.delayMs = 700;
            return reply;
        });
        model().setQuery(u"Paris"_qs);
        QTRY_VERIFY(model().shownState() == CityPickerModel::FetchState::Searching);
        model().setQuery(u"oslo"_qs);
        // Paris's outcome is not the current request's: nothing of it is shown.
        QVERIFY(!model().shownState());
        QCOMPARE(model().shownCities(), m_catalog.localCities(u"oslo"_qs));
        settle();
        QTest::qWait(900); // past the old reply's delay
        QCOMPARE(ids(model().shownCities()), QStringList{u"geo-3143244"_qs});
        QVERIFY(model().shownState() == CityPickerModel::FetchState::Complete);
    }

    void closingMidSearchChangesNothing()
    {
        FakeWeb::Reply slow = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
        slow.delayMs = 400;
        m_web->on(searchPath, slow);
        model().setQuery(u"Paris"_qs);
        QTRY_VERIFY(model().shownState() == CityPickerModel::FetchState::Searching);
        model().close();
        // Outlasts the 400 ms delay, so a reply that still got through after closing would be seen
        // below.
        QTest::qWait(700);
        QVERIFY(!model().shownState());
        QCOMPARE(model().query(), QString());
        QCOMPARE(model().shownCities(), m_catalog.cities());
        // Reopening starts a fresh presentation.
        model().open();
        QVERIFY(!model().statusShown());
        QCOMPARE(model().revision(), 0);
    }
};

QTEST_MAIN(CityPickerTest)
#include "tst_citypickermodel.moc"
