/*
 * Checks the page state of one work: the loader that shows a packaged work and then the live one,
 * the filter that picks the landmarks shown, the sheet of one landmark and the count of the plan.
 * A test first sets what the web answers and what the package holds, then calls page(), which
 * starts loading. What is read straight after that is the packaged state, because no reply is
 * handled until the event loop turns in a QTRY_ wait. The helper Notifications compares signals
 * with value changes for the last test. Services, plans and packaged works are set up anew for
 * each test and each data row.
 */
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "testcity.h"
#include "anime/anitabidata.h"
#include "catalog/kelvocatalog.h"
#include "pilgrimage/anitabiworkmodel.h"
#include "plans/pilgrimageitineraries.h"

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// Lets these types be columns of a data table and be fetched from it by QFETCH and QTEST.
Q_DECLARE_METATYPE(AnitabiPoint)
Q_DECLARE_METATYPE(std::optional<qint64>)
using FiresTable = QHash<QString, int>;

namespace {
// A work for which the shared catalog has a curated walk, which the walk test relies on; 42 serves
// as the work without one.
constexpr qint64 workId = 115908;
using R = FakeWeb::Reply;

// Without a name it gets "地标 " and its id, so a search for "地标" finds it. Latitude and longitude
// may be empty, for a landmark without a coordinate.
AnitabiPoint landmark(const QString &id, std::optional<double> lat, std::optional<double> lon,
                      const QString &name = {})
{
    AnitabiPoint p;
    p.id = id;
    p.name = name.isEmpty() ? u"地标 "_qs + id : name;
    p.latitude = lat;
    p.longitude = lon;
    return p;
}

// The reported count is what the map is said to hold, and may be larger than the number of points
// given; empty means that no count is known.
AnitabiWork packagedWork(QList<AnitabiPoint> points, std::optional<qint64> reported = std::nullopt)
{
    AnitabiWork w;
    w.id = workId;
    w.title = u"吹响吧！上低音号"_qs;
    w.city = u"宇治市"_qs;
    w.points = std::move(points);
    w.reportedPointCount = reported;
    w.source = AnitabiWork::Source::Bundled;
    return w;
}

QStringList ids(const LandmarkListModel &list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out.append(list.point(row).id);
    return out;
}

// Every notifying property of the page, its loader and its filter, as
// "page.title", "loader.loading", "filter.countLine": how often its signal fired
// during a step, and its value before.
class Notifications {
public:
    // Values are taken and counting begins here, so it has to be made right before the step under
    // test and after the page has settled. The page must outlive it, as it keeps plain pointers.
    explicit Notifications(AnitabiWorkModel &page)
    {
        watch(u"page"_qs, &page);
        watch(u"loader"_qs, page.loader());
        watch(u"filter"_qs, page.filter());
    }
    // The keys of a QMap come sorted, so properties are checked in the same order on each run.
    QStringList names() const { return m_values.keys(); }
    int count(const QString &name) const { return int(m_spies.value(name)->size()); }
    // Compares the value now with the one at construction. A property that went away and came back
    // counts as unchanged, however often its signal fired.
    bool changed(const QString &name) const { return m_values.value(name) != read(name); }
    // Properties of one object that share a signal.
    QStringList sharingSignals(const QString &object) const
    {
        QStringList out;
        QHash<int, QString> bySignal;
        const QObject *o = m_objects.value(object);
        const QMetaObject *meta = o->metaObject();
        // Starting past QObject's own properties leaves out objectName, which has a notify signal
        // of its own.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            // Each entry is a pair joined by a plus. If a, b and c share one signal the result is
            // "a+b" and "b+c", since the insert below replaces the name kept for that signal.
            if (bySignal.contains(property.notifySignalIndex()))
                out << bySignal.value(property.notifySignalIndex()) + u'+' + QString::fromLatin1(property.name());
            bySignal.insert(property.notifySignalIndex(), QString::fromLatin1(property.name()));
        }
        return out;
    }

private:
    void watch(const QString &prefix, QObject *o)
    {
        m_objects.insert(prefix, o);
        const QMetaObject *meta = o->metaObject();
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            // Properties without a notify signal are left out, as there is nothing to count for
            // them.
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            const QString name = prefix + u'.' + QString::fromLatin1(property.name());
            m_values.insert(name, property.read(o));
            // A spy cannot be copied, while the values of a QHash must be; the shared pointer
            // makes it fit.
            m_spies.insert(name, std::make_shared<QSignalSpy>(o, property.notifySignal()));
        }
    }
    QVariant read(const QString &name) const
    {
        // The part before the first dot names the object, the rest the property:
        // "filter.countLine" reads countLine from the filter.
        const QString object = name.section(u'.', 0, 0);
        return m_objects.value(object)->property(name.section(u'.', 1).toLatin1());
    }

    QHash<QString, QObject *> m_objects;
    // Values as they were at construction; they are not updated later.
    QMap<QString, QVariant> m_values;
    QHash<QString, std::shared_ptr<QSignalSpy>> m_spies;
};
} // namespace

// One work's page state over a loopback Anitabi, a packaged snapshot of the
// test's own and plans in a temporary settings file.
class AnitabiWorkModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    // Points into m_services, so it is valid from init to cleanup of one test.
    FakeWeb *m_web = nullptr;
    PilgrimageItineraries *m_plans = nullptr;
    std::unique_ptr<AnitabiData> m_anitabi;
    // What the package knows, by work id. Tests change it before page(), or afterwards to change
    // what a later lookup finds.
    QHash<qint64, AnitabiWork> m_packaged;
    Endpoints m_hosts;

    // Makes a page the way the app would open it and starts its load. Without a nearby city there
    // is no area to filter by.
    std::unique_ptr<AnitabiWorkModel> page(std::optional<KelvoCity> nearby = std::nullopt, qint64 id = workId)
    {
        AnitabiData::Dependencies deps{m_hosts, &Clock::system()};
        // Looks the work up at the moment it is asked for, not when the page is made, so a test
        // can empty m_packaged while a load is under way.
        deps.packaged = [this](qint64 id, const QString &) -> std::optional<AnitabiWork> {
            const auto it = m_packaged.constFind(id);
            return it == m_packaged.constEnd() ? std::nullopt : std::optional(*it);
        };
        m_anitabi = std::make_unique<AnitabiData>(deps);
        auto model = std::make_unique<AnitabiWorkModel>(*m_anitabi, *m_plans, KelvoCatalog::shared(), m_hosts);
        // The model takes the id as a double, which holds ids of this size exactly.
        model->setWorkId(double(id));
        // Title and city of the entry that led here. The city fills the subtitle while no work is
        // there to give its own.
        model->setEntry(u"条目标题"_qs, u"京都府宇治市"_qs, true);
        model->setNearbyCity(nearby);
        // Comes after the setters, so that the load starts with the id, the entry and the city in
        // place.
        model->start();
        return model;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no plan, reply or packaged
    // work is carried over.
    void init()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_web = &m_services->web;
        m_hosts = Endpoints::allAt(m_web->base());
        // Fetched again after the services are made, so that no pointer from the test before is
        // used.
        m_plans = &AppServices::current().itineraries;
        // One landmark close to the test city, one hundreds of kilometres away and one with no
        // coordinate. The reported count of 3 equals the points, so no partial line shows unless a
        // test changes it.
        m_packaged = {{workId, packagedWork({landmark(u"near"_qs, 34.89, 135.80),
                                             landmark(u"far"_qs, 35.68, 139.76),
                                             landmark(u"nowhere"_qs, {}, {}, u"未命名地标"_qs)}, 3)}};
    }
    void cleanup()
    {
        // Goes before the services whose loopback address it was given.
        m_anitabi.reset();
        m_services.reset();
    }

    void packagedAtOnceThenLive()
    {
        R lite = R::json(AnitabiBodies::lite(workId, 2, 2));
        // Keeps the live reply away long enough for the packaged state to be checked first.
        lite.delayMs = 300;
        AnitabiBodies::serve(*m_web, workId, lite, R::json(AnitabiBodies::detail(workId, 2)));
        auto model = page();
        // These checks run before the event loop turns, so the packaged work must be there as soon
        // as start() returns.
        QVERIFY(model->loader()->hasWork());
        QVERIFY(model->loader()->bundledLineShown());
        QVERIFY(model->loader()->loading());
        QCOMPARE(ids(*model->filter()->landmarks()), (QStringList{u"near"_qs, u"far"_qs, u"nowhere"_qs}));
        QTRY_VERIFY(!model->loader()->loading());
        QVERIFY(!model->loader()->bundledLineShown());
        // The live landmarks, then those only the package has.
        QCOMPARE(ids(*model->filter()->landmarks()), (QStringList{u"p1"_qs, u"p2"_qs, u"near"_qs, u"far"_qs, u"nowhere"_qs}));
        QCOMPARE(model->subtitle(), u"宇治市 · Bangumi #115908"_qs);
    }

    void failedLoadKeepsPackagedWork()
    {
        // Both requests fail, so nothing live can take the place of the packaged work.
        AnitabiBodies::serve(*m_web, workId, R::json("{}", 500), R::json("[]", 500));
        auto model = page();
        QTRY_VERIFY(!model->loader()->loading());
        QVERIFY(model->loader()->hasWork());
        // No failure is reported while there is a work to show; the line about packaged data stays
        // up instead.
        QVERIFY(model->loader()->failure().isEmpty());
        QVERIFY(model->loader()->bundledLineShown());
    }

    void failedLoadWithoutWorkOffersRetry()
    {
        // Work 42 is not in m_packaged, so a failed load leaves nothing to show.
        AnitabiBodies::serve(*m_web, 42, R::json("{}", 500), R::json("[]", 500));
        auto model = page(std::nullopt, 42);
        QVERIFY(!model->loader()->hasWork());
        // With no work loaded the city comes from setEntry, which gave it with the prefecture in
        // front.
        QCOMPARE(model->subtitle(), u"京都府宇治市 · Bangumi #42"_qs);
        QTRY_VERIFY(!model->loader()->loading());
        QVERIFY(!model->loader()->failure().isEmpty());
        // The good replies are set before refresh, which asks for them at once.
        AnitabiBodies::serve(*m_web, 42, R::json(AnitabiBodies::lite(42, 1, 1)),
                             R::json(AnitabiBodies::detail(42, 1)));
        model->loader()->refresh();
        QVERIFY(model->loader()->loading());
        QTRY_VERIFY(model->loader()->hasWork());
        // A load that succeeds must also clear the failure left by the one before.
        QVERIFY(model->loader()->failure().isEmpty());
    }

    void shownLandmarks_data()
    {
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<bool>("nearbyOnly");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("count");
        const QStringList all{u"near"_qs, u"far"_qs, u"nowhere"_qs};
        // The nearby filter is on but has no city to measure from, so it hides nothing and its
        // toggle is not offered.
        QTest::newRow("no city: all") << false << true << u""_qs << all << false << u"显示 3 个地标 · 已载入 3 个"_qs;
        // The landmark "nowhere" drops out along with "far": without a coordinate it cannot be
        // near.
        QTest::newRow("near the city") << true << true << u""_qs << QStringList{u"near"_qs} << true
                                       << u"显示 1 个地标 · 已载入 3 个"_qs;
        QTest::newRow("filter off") << true << false << u""_qs << all << true << u"显示 3 个地标 · 已载入 3 个"_qs;
        // The landmark found is far from the city: a search sets the area aside, hides the toggle
        // and words the count as matches.
        QTest::newRow("a search covers all") << true << true << u"far"_qs << QStringList{u"far"_qs} << false
                                             << u"全部已载入地标中，找到 1 个匹配"_qs;
        QTest::newRow("blanks are no search") << true << true << u"   "_qs << QStringList{u"near"_qs} << true
                                              << u"显示 1 个地标 · 已载入 3 个"_qs;
    }
    void shownLandmarks()
    {
        QFETCH(bool, nearby);
        QFETCH(bool, nearbyOnly);
        // No live work arrives, so the three packaged landmarks stay the whole set through the
        // test.
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        // The landmark "near" is 0.006 degrees of latitude north of this city, well under a
        // kilometre.
        auto model = page(nearby ? std::optional(testCity(u"uji"_qs, 34.884, 135.8)) : std::nullopt);
        model->filter()->setNearbyOnly(nearbyOnly);
        QFETCH(QString, query);
        model->filter()->setQuery(query);
        // QTEST compares with the column of that name in the current data row.
        QTEST(ids(*model->filter()->landmarks()), "shown");
        QTEST(model->filter()->nearbyToggleShown(), "toggle");
        QTEST(model->filter()->countLine(), "count");
    }

    void nothingNearby()
    {
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        // The nearby filter is on without being set here, and none of the landmarks is near Paris.
        auto model = page(testCity(u"paris"_qs, 48.85, 2.35));
        QCOMPARE(model->filter()->landmarks()->rowCount(), 0);
        QCOMPARE(model->filter()->emptyText(), u"附近没有匹配地标，可取消区域筛选查看这部作品的全部已载入地标。"_qs);
        QCOMPARE(model->filter()->countLine(), u"显示 0 个地标 · 已载入 3 个"_qs);
        model->filter()->setQuery(u"zzz"_qs);
        // The hint about the area goes away during a search, since the area is then not what hides
        // the landmarks.
        QCOMPARE(model->filter()->emptyText(), u"没有匹配的地标。"_qs);
        model->filter()->setQuery({});
        QVERIFY(model->filter()->nearbyEnabled()); // the filter comes back as it was
    }

    // A keystroke that keeps the landmarks shown leaves the list (and so the
    // map's pins) alone; another set of landmarks changes the list, whose rows give
    // the pins their coordinates, none for a landmark without one.
    void listChangesOnlyWithTheShownLandmarks()
    {
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page(testCity(u"uji"_qs, 34.884, 135.8));
        LandmarkListModel &list = *model->filter()->landmarks();
        // Made after the page is filled, so the rows put in by the first load are not counted.
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy texts(model->filter(), &LandmarkFilterModel::countLineChanged);
        QCOMPARE(list.rowCount(), 1);
        model->filter()->setQuery(u"near"_qs); // the same one landmark, now as a search
        // Neither signal fired, though the row is now shown for another reason. The count line did
        // change, because its wording for a search is different.
        QCOMPARE(inserted.size() + removed.size(), 0);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(model->filter()->countLine(), u"全部已载入地标中，找到 1 个匹配"_qs);
        // All three names contain this word, the named one too, so "far" and "nowhere" come in
        // beside "near".
        model->filter()->setQuery(u"地标"_qs); // all three
        QVERIFY(inserted.size() > 0);
        QCOMPARE(list.rowCount(), 3);
        const QHash<int, QByteArray> roles = list.roleNames();
        int pinned = 0;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QVariant latitude = list.data(list.index(row), roles.key("latitude"));
            const QVariant longitude = list.data(list.index(row), roles.key("longitude"));
            // A landmark has both halves of its coordinate or neither; one half alone would put a
            // pin in the wrong place.
            QCOMPARE(latitude.isValid(), longitude.isValid());
            pinned += latitude.isValid();
        }
        // The landmarks "near" and "far" have coordinates; "nowhere" is listed but gets no pin.
        QCOMPARE(pinned, 2);
        model->filter()->setQuery({});
        QVERIFY(removed.size() > 0);
        QCOMPARE(list.rowCount(), 1);
    }

    // From one set of shown landmarks to another, the list ends with the new set in
    // order, the rows that stay are kept (not reset) unless the change comes in many
    // runs, and every step is a consistent model change.
    void listMovesBetweenShownSets_data()
    {
        using Rows = QList<qsizetype>;
        // The numbers are positions in the twenty points made by the test, in ascending order.
        QTest::addColumn<Rows>("from");
        QTest::addColumn<Rows>("to");
        QTest::addColumn<bool>("reset");
        // Takes out three runs of rows: 0, 2 to 3, and 5. That few are removed one by one, and
        // rows 1 and 4 stay.
        QTest::newRow("narrowed") << Rows{0, 1, 2, 3, 4, 5} << Rows{1, 4} << false;
        QTest::newRow("widened") << Rows{2} << Rows{0, 1, 2, 3, 4, 5} << false;
        QTest::newRow("both ways") << Rows{0, 2, 4} << Rows{1, 2, 3, 5} << false;
        QTest::newRow("to none") << Rows{0, 3} << Rows{} << false;
        QTest::newRow("from none") << Rows{} << Rows{0, 5} << false;
        Rows all, everyOther;
        for (qsizetype i = 0; i < 20; ++i)
            all.append(i);
        for (qsizetype i = 0; i < 20; i += 2)
            everyOther.append(i);
        // The ten odd rows go, each a run of its own, so one reset takes the place of ten
        // removals.
        QTest::newRow("all to every other: many runs") << all << everyOther << true;
    }
    void listMovesBetweenShownSets()
    {
        QFETCH(QList<qsizetype>, from);
        QFETCH(QList<qsizetype>, to);
        QFETCH(bool, reset);
        QList<AnitabiPoint> points;
        // Twenty points, since the longest row of the table goes up to position 19.
        for (int i = 0; i < 20; ++i)
            points.append(landmark(u"p"_qs + QString::number(i), 34.9, 135.8));
        const auto filter = std::make_shared<const LandmarkFilter>(points);
        // Tells the list which landmarks are in the plan; here that is p3 alone.
        LandmarkListModel list([](const QString &id) { return id == u"p3"_qs; });
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setPoints(filter, from);
        // Made after the first setPoints, so that only the change from one set to the other is
        // judged.
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        list.setPoints(filter, to);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QStringList expected;
        for (const qsizetype i : to)
            expected.append(u"p"_qs + QString::number(i));
        QCOMPARE(ids(list), expected);
        // The added mark must follow the landmark and not the row. Going "both ways" ends with p1,
        // p2, p3, p5, so the mark belongs on row 2.
        for (int row = 0; row < list.rowCount(); ++row)
            QCOMPARE(list.data(list.index(row), LandmarkListModel::AddedRole).toBool(), expected[row] == u"p3"_qs);
    }

    void partialLineOnlyWhenMoreExist_data()
    {
        QTest::addColumn<std::optional<qint64>>("reported");
        QTest::addColumn<QString>("line");
        // 40 reported against 3 loaded. With 3 reported nothing is missing, and with no count
        // nothing can be said, so both give an empty line.
        QTest::newRow("more on the map") << std::optional<qint64>(40) << u"Anitabi 原地图标记 40 个地标，开放接口只返回其中一部分。"_qs;
        QTest::newRow("all loaded") << std::optional<qint64>(3) << u""_qs;
        QTest::newRow("no count") << std::optional<qint64>() << u""_qs;
    }
    void partialLineOnlyWhenMoreExist()
    {
        QFETCH(std::optional<qint64>, reported);
        // Set before page(), which reads the packaged work when it starts.
        m_packaged[workId].reportedPointCount = reported;
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page();
        QTEST(model->loader()->partialLine(), "line");
    }

    void addingFromListAndSheet()
    {
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page();
        // An empty plan shows no number, not a zero.
        QCOMPARE(model->planSegmentText(), u"我的路线"_qs);
        LandmarkListModel &list = *model->filter()->landmarks();
        // Row 2 is "nowhere": without a coordinate it cannot be a stop on a route.
        QCOMPARE(list.data(list.index(2), LandmarkListModel::CanAddRole).toBool(), false);
        QSignalSpy rowChanges(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        model->addToPlan(u"far"_qs);
        QCOMPARE(model->planSegmentText(), u"我的路线 · 1"_qs);
        QCOMPARE(list.data(list.index(1), LandmarkListModel::AddedRole).toBool(), true);
        // One row changes its mark and the list is not reset, so a view keeps its place while
        // landmarks are added.
        QCOMPARE(rowChanges.count(), 1);
        QCOMPARE(resets.count(), 0);
        // Read from the plans themselves, to see that the stop was stored and that it carries the
        // landmark's name.
        QCOMPARE(m_plans->stops(workId).first().name, u"地标 far"_qs);

        model->openPoint(u"near"_qs);
        // The sheet has its own added state, which must change along with the plan while the sheet
        // is open.
        QCOMPARE(model->point().added, false);
        model->addShownPoint();
        QCOMPARE(model->point().added, true);
        model->showItinerary();
        // Going to the route also closes the sheet, which would otherwise cover it.
        QVERIFY(!model->pointShown());
        QCOMPARE(model->section(), AnitabiWorkModel::Section::Itinerary);
        QCOMPARE(model->planSegmentText(), u"我的路线 · 2"_qs);
    }

    void landmarkDetail_data()
    {
        QTest::addColumn<AnitabiPoint>("point");
        QTest::addColumn<QUrl>("still");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QUrl>("creditUrl");
        QTest::addColumn<QString>("coordinate");
        const QUrl image(u"https://image.anitabi.cn/p.jpg?plan=h160"_qs);
        const QUrl origin(u"https://example.org/source"_qs);
        AnitabiPoint full = landmark(u"a"_qs, 34.889444, 135.807778, u"宇治桥"_qs);
        full.imageURL = image;
        full.origin = u"Google Maps"_qs;
        full.originURL = origin;
        // The coordinate is rounded to five decimals, not cut: 135.807778 becomes 135.80778.
        QTest::newRow("still with linked credit")
            << full << image << u"剧照来源 · Google Maps"_qs << origin << u"34.88944, 135.80778"_qs;
        // The image is still set, but without a link to its source no still is shown, and the
        // credit then speaks of the landmark instead of the still.
        AnitabiPoint unlinked = full;
        unlinked.originURL.reset();
        QTest::newRow("credit without link, no still")
            << unlinked << QUrl() << u"地标来源 · Google Maps"_qs << QUrl() << u"34.88944, 135.80778"_qs;
        AnitabiPoint bare = landmark(u"b"_qs, {}, {});
        QTest::newRow("no coordinate") << bare << QUrl() << QString() << QUrl() << QString();
    }
    void landmarkDetail()
    {
        QFETCH(AnitabiPoint, point);
        // The package now holds this landmark alone; it is replaced before page() reads it.
        m_packaged = {{workId, packagedWork({point})}};
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page();
        model->openPoint(point.id);
        QVERIFY(model->pointShown());
        const LandmarkDetail shown = model->point();
        QTEST(shown.still, "still");
        QTEST(shown.credit, "credit");
        QTEST(shown.creditUrl, "creditUrl");
        QTEST(shown.coordinate, "coordinate");
        // Both map links need a coordinate, so they are empty exactly when the landmark has none.
        QCOMPARE(shown.placeUrl.isEmpty(), !point.latitude.has_value());
        QCOMPARE(shown.destinationUrl.isEmpty(), !point.latitude.has_value());
        // The link is built from the hosts given to the page, here the loopback one, and not from
        // a fixed address.
        QCOMPARE(shown.anitabiUrl.host(), m_hosts.anitabiWeb.host());
    }

    // The sheet stays open over a reload that no longer lists its landmark:
    // adding it adds the sheet's own copy.
    void sheetAddsALandmarkGoneFromTheList()
    {
        AnitabiBodies::serve(*m_web, workId, R::json(AnitabiBodies::lite(workId, 2, 2)),
                             R::json(AnitabiBodies::detail(workId, 2)));
        auto model = page();
        // Opened from the packaged list, before the live one has arrived.
        model->openPoint(u"near"_qs);
        // Nor does the package know it any more when the live list comes.
        m_packaged.clear();
        // The package was emptied because the loader adds packaged landmarks after the live ones;
        // "near" would otherwise still be listed.
        QTRY_VERIFY(!model->loader()->loading());
        // Without this an empty list would pass the next check as well.
        QVERIFY(model->filter()->shownCount() > 0);
        QVERIFY(!ids(*model->filter()->landmarks()).contains(u"near"_qs));
        QVERIFY(model->pointShown());
        QVERIFY(!model->point().added);
        // The id can no longer be found in the list, so the stop has to come from what the sheet
        // holds.
        model->addShownPoint();
        QVERIFY(model->point().added);
        QCOMPARE(m_plans->stops(workId).last().name, u"地标 near"_qs);
    }

    // A page that moves to another work shows that work's plan count.
    void planCountFollowsTheWork()
    {
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page();
        model->addToPlan(u"near"_qs);
        model->addToPlan(u"far"_qs);
        const QString count = model->planSegmentText();
        QVERIFY(count.startsWith(u"我的路线 · "_qs));
        // Made after the two additions, so it counts just the moves between works.
        QSignalSpy plan(model.get(), &AnitabiWorkModel::planSegmentTextChanged);
        model->setWorkId(42);
        QCOMPARE(model->planSegmentText(), u"我的路线"_qs);
        model->setWorkId(double(workId));
        // Once for the move to work 42, which has no stops, and once for the way back.
        QCOMPARE(plan.count(), 2);
        QCOMPARE(model->planSegmentText(), count);
    }

    void curatedWalkOfTheWork()
    {
        m_web->on(AnitabiBodies::litePath(workId), R::silent());
        auto model = page();
        QVERIFY(model->hasWalk());
        model->setSection(AnitabiWorkModel::Section::CuratedWalk);
        QCOMPARE(model->section(), AnitabiWorkModel::Section::CuratedWalk);
        auto other = page(std::nullopt, 42);
        QVERIFY(!other->hasWalk());
        other->setSection(AnitabiWorkModel::Section::CuratedWalk);
        // Asking for the walk of a work that has none leaves the section where it was.
        QCOMPARE(other->section(), AnitabiWorkModel::Section::Landmarks);
    }

    // Through each step, a property's signal fires as often as the step changes
    // its value (`fires`), and never for a value that stays; the loader and the
    // filter give each property a signal of its own.
    void eachPropertyNotifiesOnlyItsChanges_data()
    {
        using Fires = FiresTable;
        QTest::addColumn<QString>("step");
        QTest::addColumn<Fires>("fires");
        // The loaded count goes from 3 to 5 as the two live landmarks join the packaged ones,
        // which changes the count line.
        QTest::newRow("load") << u"load"_qs
                              << Fires{{u"loader.loading"_qs, 1}, {u"loader.bundledLineShown"_qs, 1},
                                       {u"filter.countLine"_qs, 1}};
        // Loading again and back; the same live work changes nothing else.
        QTest::newRow("refresh") << u"refresh"_qs << Fires{{u"loader.loading"_qs, 2}};
        // A search hides the nearby toggle and rewords the count line, hence three signals from
        // one keystroke.
        QTest::newRow("query keystroke") << u"query"_qs
                                         << Fires{{u"filter.query"_qs, 1}, {u"filter.nearbyToggleShown"_qs, 1},
                                                  {u"filter.countLine"_qs, 1}};
        // The text itself changes, but blanks are no search, so what is derived from it stays
        // silent.
        QTest::newRow("query of blanks") << u"blanks"_qs << Fires{{u"filter.query"_qs, 1}};
        QTest::newRow("query matching nothing")
            << u"nothing"_qs
            << Fires{{u"filter.query"_qs, 1}, {u"filter.nearbyToggleShown"_qs, 1}, {u"filter.countLine"_qs, 1},
                     {u"filter.emptyText"_qs, 1}};
        QTest::newRow("nearby switch") << u"nearby"_qs
                                       << Fires{{u"filter.nearbyOnly"_qs, 1}, {u"filter.countLine"_qs, 1}};
        QTest::newRow("open a landmark") << u"open"_qs
                                         << Fires{{u"page.pointShown"_qs, 1}, {u"page.point"_qs, 1}};
        QTest::newRow("add to the plan") << u"add"_qs << Fires{{u"page.planSegmentText"_qs, 1}};
    }
    void eachPropertyNotifiesOnlyItsChanges()
    {
        QFETCH(QString, step);
        // The alias is needed here: the comma in QHash<QString, int> would split the macro's
        // arguments.
        QFETCH(FiresTable, fires);
        R lite = R::json(AnitabiBodies::lite(workId, 2, 2));
        // Leaves time to take the first values of the "load" step while the page is still loading.
        lite.delayMs = 200;
        AnitabiBodies::serve(*m_web, workId, lite, R::json(AnitabiBodies::detail(workId, 2)));
        auto model = page(testCity(u"uji"_qs, 34.884, 135.8));
        // The other steps start from a loaded page; otherwise the signals of the load would be
        // counted as theirs.
        if (step != u"load"_qs)
            QTRY_VERIFY(!model->loader()->loading());
        Notifications notifications(*model);
        QCOMPARE(notifications.sharingSignals(u"loader"_qs), QStringList());
        QCOMPARE(notifications.sharingSignals(u"filter"_qs), QStringList());
        if (step == u"load"_qs) {
            QTRY_VERIFY(!model->loader()->loading());
        } else if (step == u"refresh"_qs) {
            model->loader()->refresh();
            // Loading must be on as soon as refresh returns, or the wait below would end before
            // the reload began.
            QVERIFY(model->loader()->loading());
            QTRY_VERIFY(!model->loader()->loading());
        } else if (step == u"nearby"_qs) {
            model->filter()->setNearbyOnly(false);
        } else if (step == u"open"_qs) {
            model->openPoint(u"p1"_qs);
        } else if (step == u"add"_qs) {
            model->addToPlan(u"p1"_qs);
        } else {
            // The three query steps end here: a text that matches, two blanks, and "zzz", which
            // matches nothing.
            model->filter()->setQuery(step == u"query"_qs ? u"地点1"_qs : step == u"blanks"_qs ? u"  "_qs : u"zzz"_qs);
        }
        for (const QString &name : notifications.names()) {
            // A property not named in the table is expected to fire zero times, so the loop also
            // catches signals nobody asked for.
            const int expected = fires.value(name);
            QVERIFY2(notifications.count(name) == expected,
                     qPrintable(name + u" fired "_qs + QString::number(notifications.count(name))));
            // Once means a change; none means the value stayed.
            if (expected != 2)
                QVERIFY2(notifications.changed(name) == (expected == 1), qPrintable(name));
        }
    }
};

// Gives the tests an application object, whose event loop delivers the loopback replies during the
// QTRY_ waits.
QTEST_MAIN(AnitabiWorkModelTest)
#include "tst_anitabiworkmodel.moc"
