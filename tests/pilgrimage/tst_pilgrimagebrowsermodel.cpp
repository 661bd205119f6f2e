/*
 * Drives a PilgrimageBrowserModel through cities, queries and picks, then reads back its work
 * list, status and selection. init() starts new loopback services before each test and cleanup()
 * drops them; the models are locals of the test functions, so they are gone before their services.
 * Rows from the packaged index are there as soon as setQuery() returns, while an answer from the
 * fake Bangumi needs the event loop. Tests therefore check local rows at once and wait for remote
 * ones.
 */
#include "awaittask.h"
#include "bangumibodies.h"
#include "loopbackservices.h"
#include "testcity.h"
#include "tilebodies.h"
#include "map/maptiles.h"
#include "pilgrimage/pilgrimagebrowsermodel.h"
#include "pilgrimage/worklistmodel.h"
#include "services/appservices.h"

#include <QSignalSpy>
#include <QTest>

namespace {
using RegionLines = QHash<qint64, QString>;
// Both the key under which the fake answers a title search and the one by which tests count
// requests, so the two must stay the same string.
const QString searchPath = u"/v0/search/subjects"_qs;
using Status = PilgrimageBrowserModel::Status;

QStringList titles(const PilgrimageBrowserModel &model)
{
    // Keeps the list's order, so first() is the title of the top row, which is the one
    // submitSearch() is expected to select.
    QStringList out;
    for (const AnitabiIndexEntry &e : model.works()->works())
        out.append(e.title);
    return out;
}

// The second line of each listed work, by ID.
QHash<qint64, QString> regionLines(const PilgrimageBrowserModel &model)
{
    const WorkListModel &works = *model.works();
    // Keyed by ID so that checks do not depend on row order. A work that is not listed gives an
    // empty string through value().
    QHash<qint64, QString> lines;
    // IDs leave the model as doubles, which hold whole numbers exactly up to 2^53, so the cast
    // back to qint64 loses nothing for IDs of this size.
    for (int row = 0; row < works.rowCount(); ++row)
        lines.insert(qint64(works.data(works.index(row), WorkListModel::WorkIdRole).toDouble()),
                     works.data(works.index(row), WorkListModel::RegionRole).toString());
    return lines;
}
} // namespace

// The browser's state against the packaged index and a loopback Bangumi.
class PilgrimageBrowserModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;

    // Every city lies at Uji but Reykjavík, which has no work near it.
    std::unique_ptr<PilgrimageBrowserModel> browser(const QString &cityId = u"uji"_qs)
    {
        // The city is set before the model is handed out, so signal spies that a test attaches
        // later do not count the changes of this setup.
        auto model = std::make_unique<PilgrimageBrowserModel>();
        if (cityId == u"reykjavik")
            model->setCity(testCity(cityId, 64.146, -21.94));
        else
            model->setCity(testCity(cityId, 34.88, 135.8));
        return model;
    }

private slots:
    void init()
    {
        m_services = std::make_unique<LoopbackServices>();
        // The default answer to a title search is one work, 777, which the packaged index does not
        // have. Its Chinese name becomes the listed title and its original name the second line. A
        // test that needs another answer registers its own on the same path.
        m_services->web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({{777, 2, u"Zzqx Remote"_qs, u"远端作品"_qs}})));
    }
    void cleanup() { m_services.reset(); }

    void statusByQuery_data()
    {
        QTest::addColumn<QString>("cityId");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searchEnabled");
        QTest::addColumn<bool>("pickerShown");
        QTest::newRow("city with works") << u"uji"_qs << u""_qs << Status::None << u""_qs << false << true;
        QTest::newRow("city without works")
            << u"reykjavik"_qs << u""_qs << Status::EmptyRegion << u"reykjavik 暂无已索引的巡礼作品。"_qs << false << true;
        // Spaces count as no query: the region picker stays and there is nothing to search.
        QTest::newRow("only spaces") << u"uji"_qs << u"   "_qs << Status::None << u""_qs << false << true;
        // A number is not looked up while it is typed; the status only prompts for Return, and
        // submittedNumber() covers what follows.
        QTest::newRow("subject number")
            << u"uji"_qs << u"1424"_qs << Status::SubmitPrompt << u"按回车或点击搜索，查询 Bangumi #1424。"_qs << true << false;
        // The link ends in a number, yet 12 must not be taken for a Bangumi ID, because the link
        // belongs to another site.
        QTest::newRow("link of another site")
            << u"uji"_qs << u"https://example.com/work/12"_qs << Status::AskForTitle
            << u"请输入作品名、Bangumi 编号，或粘贴带作品编号的链接。"_qs << true << false;
        QTest::newRow("no letters") << u"uji"_qs << u"!!"_qs << Status::AskForTitle
                                    << u"请输入作品名、Bangumi 编号，或粘贴带作品编号的链接。"_qs << true << false;
        // The text is empty because local matches are listed already. The row after the search has
        // been answered is not tested here.
        QTest::newRow("title") << u"uji"_qs << u"上低音号"_qs << Status::TitleSearch << u""_qs << true << false;
    }
    void statusByQuery()
    {
        QFETCH(QString, cityId);
        QFETCH(QString, query);
        auto model = browser(cityId);
        model->setQuery(query);
        // Everything is read right after setQuery() without a turn of the event loop, so no
        // network answer can change the status between the checks.
        QTEST(model->status(), "status");
        QTEST(model->statusText(), "text");
        QTEST(model->searchEnabled(), "searchEnabled");
        QTEST(model->regionPickerShown(), "pickerShown");
    }

    void emptyRegionOffersAllRegions()
    {
        auto model = browser(u"reykjavik"_qs);
        QCOMPARE(model->works()->rowCount(), 0);
        // With no rows there is nothing to select; the selection appears once the wider list has a
        // first row.
        QVERIFY(!model->hasSelection());
        model->setCurrentRegionOnly(false);
        QCOMPARE(model->works()->rowCount(), AnitabiIndexEntry::bundled().size());
        QVERIFY(model->hasSelection());
        // Without a query the first work is selected by itself, unlike after a query, where
        // localMatchesShowAtOnce() expects no selection.
        QCOMPARE(model->selectedWorkID(), double(AnitabiIndexEntry::bundled().first().id));
    }

    // The list keeps its rows, and so its scroll position, unless they really change.
    void rowsChangeOnlyWhereTheListDoes()
    {
        auto model = browser();
        model->setCurrentRegionOnly(false);
        WorkListModel &works = *model->works();
        // Row 45 is picked below, so the index must be long enough to have it.
        QVERIFY(works.rowCount() > 46);
        QSignalSpy resets(&works, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&works, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&works, &QAbstractItemModel::rowsInserted);
        QSignalSpy selection(model.get(), &PilgrimageBrowserModel::selectionChanged);
        QSignalSpy status(model.get(), &PilgrimageBrowserModel::statusChanged);

        model->select(works.data(works.index(45), WorkListModel::WorkIdRole).toDouble());
        QCOMPARE(changes.count(), 2); // the row picked before and the one picked now
        // The signals come in the order old row, new row, so the second one carries row 45.
        QCOMPARE(changes.at(1).at(0).toModelIndex().row(), 45);
        QVERIFY(works.data(works.index(45), WorkListModel::SelectedRole).toBool());
        QVERIFY(!works.data(works.index(0), WorkListModel::SelectedRole).toBool());
        QCOMPARE(selection.count(), 1);
        QCOMPARE(status.count(), 0);

        // Checked before the query changes, since a new query may replace the list in any way; the
        // spies are cleared after it for the same reason.
        QCOMPARE(resets.count(), 0);
        // The remote results of a title are added after the local ones.
        model->setQuery(u"上低音"_qs);
        // Read before the event loop runs, so the remote answer cannot be counted among the local
        // rows yet.
        const int local = works.rowCount();
        QVERIFY(local > 0);
        changes.clear();
        inserted.clear();
        resets.clear();
        QTRY_COMPARE(works.rowCount(), local + 1);
        QCOMPARE(inserted.count(), 1);
        // The second argument of rowsInserted is the first new row. It equals the old row count,
        // so the remote work went to the end and the local rows kept their places.
        QCOMPARE(inserted.first().at(1).toInt(), local);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(resets.count(), 0);
    }

    void submittedNumber_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("region");
        // An empty region means that the checks for a work outside the index are skipped; the
        // title comes from the index.
        QTest::newRow("indexed") << u"1424"_qs << u"轻音少女"_qs << u""_qs;
        // A leading # is accepted. The work is unknown, so its title is made from the number and
        // its region line says how it was found.
        QTest::newRow("not indexed") << u"#987654321"_qs << u"作品 #987654321"_qs << u"按作品编号查询"_qs;
    }
    void submittedNumber()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        auto model = browser();
        model->setQuery(query);
        // The digits are not matched as title text, so the list stays empty until the number is
        // submitted.
        QCOMPARE(model->works()->rowCount(), 0);
        model->submitSearch();
        QCOMPARE(model->status(), Status::None);
        QCOMPARE(titles(*model), QStringList{title});
        QVERIFY(model->hasSelection());
        QCOMPARE(model->selectedTitle(), title);
        QFETCH(QString, region);
        if (!region.isEmpty()) {
            QCOMPARE(model->selectedRegion(), region);
            QVERIFY(!model->isKnownAnime());
        }
        QVERIFY(!model->hasNearbyCity());
        // A number is resolved without a title search, whether the index has it or not.
        QCOMPARE(m_services->web.count(searchPath), 0);
    }

    void titleSearchWaitsForTypingToStop()
    {
        auto model = browser();
        // Three changes in one go, as in quick typing. Only the last text may reach the server,
        // which the request count and body below confirm.
        model->setQuery(u"zz"_qs);
        model->setQuery(u"zzq"_qs);
        model->setQuery(u"zzqx"_qs);
        // No local work matches, so the wait is shown from the first moment, before any request
        // has gone out.
        QVERIFY(model->searchingShown());
        QTRY_COMPARE(titles(*model), QStringList{u"远端作品"_qs});
        QCOMPARE(m_services->web.count(searchPath), 1);
        QCOMPARE(m_services->web.requests().first().body.contains("zzqx"), true);
        QVERIFY(!model->searchingShown());
        // Return on a loaded text selects the first work and asks nothing more.
        model->submitSearch();
        QCOMPARE(model->selectedWorkID(), 777.0);
        // Gives a second request time to arrive, if Return had started one.
        QTest::qWait(400);
        QCOMPARE(m_services->web.count(searchPath), 1);
    }

    void localMatchesShowAtOnce()
    {
        auto model = browser();
        model->setQuery(u"上低音号"_qs);
        QVERIFY(titles(*model).contains(u"吹响吧！上低音号"_qs));
        // The remote search may still be pending, but with local rows on show it is not announced.
        QVERIFY(!model->searchingShown());
        QVERIFY(!model->hasSelection()); // a query selects only on Return or a click
        model->submitSearch();
        QCOMPARE(model->selectedTitle(), titles(*model).first());
    }

    void failedSearchOffersRetry()
    {
        // Replaces the answer registered in init(), so the search fails with a server error.
        m_services->web.on(searchPath, FakeWeb::Reply::json("{}", 503));
        auto model = browser();
        model->setQuery(u"zzqx"_qs);
        QTRY_VERIFY(model->retryShown());
        QCOMPARE(model->statusText(), u"本地目录没有匹配作品，暂时无法联网补查。"_qs);
        // This work has no Chinese name, so its original name has to serve as the title.
        m_services->web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({{5, 2, u"Zzqx"_qs, {}}})));
        model->retryTitleSearch();
        QTRY_COMPARE(titles(*model), QStringList{u"Zzqx"_qs});
        // One failed request and one retry: the model did not repeat the search on its own.
        QCOMPARE(m_services->web.count(searchPath), 2);
    }

    void clearingCancelsTheWait()
    {
        auto model = browser();
        model->setQuery(u"zzqx"_qs);
        model->clearSearch();
        // Long enough for a delayed request to show up, had clearSearch() left its timer running.
        QTest::qWait(450);
        QCOMPARE(m_services->web.count(searchPath), 0);
        QCOMPARE(model->titleSearch().kind, PilgrimageBrowserModel::TitleSearch::Idle);
    }

    // Works of one title are told apart by their numbers, only while both are listed.
    void sameTitlesShowTheirNumbers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<RegionLines>("lines"); // of some listed works
        // 262897 is listed too, but its title is its own, so its line has no number.
        QTest::newRow("two seasons under one title")
            << u"摇曳露营"_qs
            << RegionLines{{207195, u"富士河口湖町 · 南部 · Bangumi #207195"_qs},
                                      {148732, u"御代田 · 下仁田 · Bangumi #148732"_qs},
                                      {262897, u"湖西 · 忍野村"_qs}};
        // Here the region cannot tell the two apart, so the number is the only difference between
        // the lines.
        QTest::newRow("same title, same region")
            << u"声之形"_qs
            << RegionLines{{117777, u"大垣市 · Bangumi #117777"_qs}, {80979, u"大垣市 · Bangumi #80979"_qs}};
        // The query matches one of the two works above, so the same work 117777 now goes without
        // its number.
        QTest::newRow("one of the two found") << u"A Silent Voice"_qs << RegionLines{{117777, u"大垣市"_qs}};
    }
    void sameTitlesShowTheirNumbers()
    {
        QFETCH(QString, query);
        QFETCH(RegionLines, lines);
        auto model = browser();
        model->setQuery(query);
        const QHash<qint64, QString> shown = regionLines(*model);
        // Compares the named works only; the query may list others as well.
        for (auto line = lines.cbegin(); line != lines.cend(); ++line)
            QCOMPARE(shown.value(line.key()), line.value());
    }
    // A row whose twin leaves the list loses its number, in place.
    void numberGoesWithTheTwin()
    {
        auto model = browser();
        model->setQuery(u"秒速"_qs);
        QCOMPARE(regionLines(*model).value(927), u"东京都 · 栃木县 · 鹿儿岛县种子岛 · Bangumi #927"_qs);
        // The spies start after the first query, so they cover the two changes of text that follow
        // and nothing before.
        QSignalSpy resets(model->works(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(model->works(), &QAbstractItemModel::dataChanged);
        model->setQuery(u"秒速5"_qs);
        model->setQuery(u"新海诚"_qs);
        // 508146 is the twin whose presence gave 927 its number.
        QVERIFY(!regionLines(*model).contains(508146));
        QCOMPARE(regionLines(*model).value(927), u"东京都 · 栃木县 · 鹿儿岛县种子岛"_qs);
        QCOMPARE(resets.count(), 0);
        // Over both queries the row of 927 changed once, and the third argument of dataChanged
        // names its region line as the only role that did.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(2).value<QList<int>>(), QList<int>{WorkListModel::RegionRole});
    }

    // Without a network, works without packaged landmarks say they need it,
    // and picking one shows that instead of a page that would fail; the user
    // may still ask for it.
    void offlineMarksWorksWithoutPackagedLandmarks()
    {
        // Tile requests end in a reset connection, which the tile service takes as being offline.
        const FakeWeb::Reply cut = FakeWeb::Reply::cutOff(TileBodies::png(0, 0, 0), FakeWeb::Reply::Cut::Reset, 40);
        m_services->web.onPrefix(u"/tiles/"_qs, [cut](const FakeWeb::Request &) { return cut; });
        auto model = browser();
        model->setQuery(u"zzqx"_qs); // Bangumi's only answer is not packaged
        QTRY_COMPARE(titles(*model), QStringList{u"远端作品"_qs});
        // While no outage is known the line has no mark, although the work is not packaged.
        QCOMPARE(regionLines(*model).value(777), u"Zzqx Remote"_qs);
        model->submitSearch();
        QVERIFY(model->hasSelection());
        QVERIFY(!model->selectedNeedsNetwork());

        QSignalSpy selection(model.get(), &PilgrimageBrowserModel::selectionChanged);
        MapTiles &tiles = AppServices::current().tiles;
        // The fetch is made for its failure: it puts the shared tile service into the Offline
        // state that the browser model follows.
        QVERIFY(!awaitTask(tiles.fetch({3, 5, 2}, {})));
        QCOMPARE(tiles.outage(), MapTiles::Outage::Offline);
        QCOMPARE(regionLines(*model).value(777), u"需联网 · Zzqx Remote"_qs);
        QVERIFY(model->selectedNeedsNetwork());
        // The selected work is the same, but whether it needs the network has changed, and that is
        // announced as a selection change.
        QCOMPARE(selection.count(), 1);
        // The user's wish to load anyway lifts the notice for this pick while the selection stays.
        model->loadSelectedOnline();
        QVERIFY(!model->selectedNeedsNetwork());
        QVERIFY(model->hasSelection());

        // A packaged work opens as ever.
        model->setQuery(u"上低音号"_qs);
        model->submitSearch();
        QCOMPARE(model->selectedTitle(), titles(*model).first());
        QVERIFY(!model->selectedNeedsNetwork());
        // Taken before the event loop runs again, so the rows are the packaged matches of the
        // query.
        const QHash<qint64, QString> lines = regionLines(*model);
        QVERIFY(std::none_of(lines.begin(), lines.end(), [](const QString &l) { return l.contains(u"需联网"); }));
    }

    void otherCityResetsTheBrowser()
    {
        auto model = browser();
        // Moves the region switch, the query and the selection away from their starting values, so
        // that the checks below can tell a reset from no change.
        model->setCurrentRegionOnly(false);
        model->setQuery(u"1424"_qs);
        model->submitSearch();
        QSignalSpy queryChanges(model.get(), &PilgrimageBrowserModel::queryChanged);
        model->setCity(testCity(u"kyoto"_qs, 35.0, 135.76));
        QVERIFY(model->query().isEmpty());
        QVERIFY(model->currentRegionOnly());
        // The query is cleared with one signal, not once for each thing that the new city resets.
        QCOMPARE(queryChanges.count(), 1);
        // Back to the city's works, the first one selected.
        QVERIFY(titles(*model).contains(u"轻音少女"_qs));
        QCOMPARE(model->selectedTitle(), titles(*model).first());
        // A submitted number leaves hasNearbyCity() false, as submittedNumber() checks; with a
        // work near Kyoto selected it is true again.
        QVERIFY(model->hasNearbyCity());
    }
};

// Supplies main() with an application object, whose event loop the waits need. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(PilgrimageBrowserModelTest)
#include "tst_pilgrimagebrowsermodel.moc"
