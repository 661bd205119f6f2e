/*
 * Checks a walking plan from its stored stops to what is made of it: rows, leg estimates, sorting,
 * undo, exports and nearby landmarks. plan() puts stops into the shared itineraries and opens a
 * PilgrimageItineraryModel on them, so a change by the model, by a second model or in the
 * itineraries themselves shows in all of them. Replies must be registered on the fake server under
 * the exact path of a leg or table before the model asks. Estimates, sorting and exports finish
 * later through the event loop, so tests wait for their state, and a fixed wait shows that nothing
 * more comes.
 */
#include "loopbackservices.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "pilgrimage/planalongtheway.h"
#include "pilgrimage/planoutputs.h"
#include "anime/anitabilandmarkpack.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"
#include "photos/comparisonimage.h"
#include "routebodies.h"
#include "anitabibodies.h"
#include "seededcache.h"
#include "stillbodies.h"
#include "tilebodies.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

namespace {
// The work whose plan nearly all tests use. Tests that need a plan of another work take a
// different ID, such as workId + 1.
constexpr qint64 workId = 1424;
using State = PlanLegEstimates::State;
using R = FakeWeb::Reply;

// With the default longitude all stops lie on one meridian, so their distance depends on latitude
// alone.
PilgrimageStop stop(const QString &id, double lat, double lon = 139.5)
{
    return {id, u"站 "_qs + id, lat, lon};
}

QByteArray route(double meters, double seconds)
{
    // The smallest OSRM answer with a distance in metres and a duration in seconds. It has no
    // geometry, so tests that need a path to draw use RouteBodies instead.
    return R"({"code":"Ok","routes":[{"distance":)" + QByteArray::number(meters) + R"(,"duration":)"
        + QByteArray::number(seconds) + R"(,"legs":[],"weight":1,"weight_name":"duration"}],"waypoints":[]})";
}

// Four stops 0.1° of latitude apart.
QList<PilgrimageStop> fourStops()
{
    QList<PilgrimageStop> stops;
    // The IDs run from a to d: i = 3 gives stop d at latitude 35.3.
    for (int i = 0; i < 4; ++i)
        stops.append(stop(QString(QChar(u'a' + i)), 35.0 + i / 10.0));
    return stops;
}

// Stops on one meridian at the given places, 0.01° of latitude (about 1.1 km)
// apart per unit, named s<place>.
QList<PilgrimageStop> stopsAt(const QList<int> &places)
{
    QList<PilgrimageStop> stops;
    // The order of `places` is the order of the plan: 0, 4, 1 gives s0, s4, s1 at 35.00, 35.04 and
    // 35.01.
    for (int x : places)
        stops.append(stop(u"s"_qs + QString::number(x), 35.0 + x / 100.0));
    return stops;
}

// The OSRM table of those stops: 120 s of walking per unit between two places,
// null between two that `missing` names.
QByteArray tableOf(const QList<int> &places, const std::function<bool(int, int)> &missing = {})
{
    QByteArray rows;
    // Rows and columns follow the order of `places`, as the table request lists the stops, and not
    // the size of the numbers. For 0, 3 the table is [[0,360],[360,0]].
    for (int from : places) {
        QByteArray row;
        // An empty `missing` is tested before it is called, because calling an empty std::function
        // throws.
        for (int to : places)
            row += (row.isEmpty() ? "" : ",")
                + (missing && missing(from, to) ? "null" : QByteArray::number(std::abs(from - to) * 120));
        rows += (rows.isEmpty() ? "[" : ",[") + row + ']';
    }
    return R"({"code":"Ok","durations":[)" + rows + "]}";
}

// Gives the IDs in the form names() returns, so a plan on screen can be compared with a list of
// stops.
QStringList idsOf(const QList<PilgrimageStop> &stops)
{
    QStringList ids;
    for (const PilgrimageStop &s : stops)
        ids.append(s.id);
    return ids;
}

QByteArray settingsBytes(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The plan's rows and the estimate state of each leg, against a loopback OSRM
// that the app's walking routes reach one request a second.
class PilgrimageItineraryModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    // Points into m_services and owns nothing. Whoever replaces m_services must set it again, as
    // undoRemoval() and sortByWalk() do.
    FakeWeb *m_web = nullptr;

    std::unique_ptr<PilgrimageItineraryModel> plan(const QList<PilgrimageStop> &stops)
    {
        // The stops are stored first and the model is opened afterwards, so it starts with the
        // finished plan and tests see no signals from the setup.
        for (const PilgrimageStop &s : stops)
            AppServices::current().itineraries.add(s, workId);
        auto model = std::make_unique<PilgrimageItineraryModel>();
        model->setWorkId(double(workId));
        return model;
    }
    QString path(const PilgrimageStop &from, const PilgrimageStop &to) const
    {
        // Uses the app's own path builder, so the fake answers exactly what the estimates ask for.
        // The direction counts: from b to a is another path than from a to b.
        return WalkingRoutes::path({from, to});
    }
    // Each leg of `stops` answers with the reply of the same place in `replies`.
    void serveLegs(const QList<PilgrimageStop> &stops, const QList<R> &replies)
    {
        // n stops have n - 1 legs, so `replies` needs at least that many entries.
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]), replies[i]);
    }
    static State legState(const PilgrimageItineraryModel &model, int row)
    {
        // A leg belongs to the row of the stop it starts from; the last row has none.
        return State(model.data(model.index(row), PilgrimageItineraryModel::LegStateRole).toInt());
    }
    static QStringList names(const PilgrimageItineraryModel &model)
    {
        // Collects stop IDs, not the names shown to the user, in the order of the rows.
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.append(model.data(model.index(row), PilgrimageItineraryModel::StopIdRole).toString());
        return out;
    }

private slots:
    void init()
    {
        m_services = std::make_unique<LoopbackServices>();
        // Has to follow each new m_services, since the old pointer dies with the old services.
        m_web = &m_services->web;
    }
    void cleanup() { m_services.reset(); }

    void rowsAndButtons()
    {
        auto model = plan({stop(u"a"_qs, 35.0), stop(u"b"_qs, 35.1), stop(u"c"_qs, 35.2)});
        QCOMPARE(model->stopCount(), 3);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::IsFirstRole).toBool(), true);
        QCOMPARE(model->data(model->index(2), PilgrimageItineraryModel::IsLastRole).toBool(), true);
        // The last stop leads nowhere, so three stops have legs on rows 0 and 1.
        QCOMPARE(model->data(model->index(2), PilgrimageItineraryModel::HasLegRole).toBool(), false);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegMapsUrlRole).toUrl().query(),
                 u"saddr=35.0,139.5&daddr=35.1,139.5&dirflg=w"_qs);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegMapsLabelRole).toString(),
                 u"在 Apple 地图中查看从站 a到站 b的步行路线"_qs);
        // After the removal c moves up and its number becomes 2, and the removal is stored as well
        // as shown.
        model->remove(1);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"c"_qs}));
        QCOMPARE(model->data(model->index(1), PilgrimageItineraryModel::NumberRole).toInt(), 2);
        QCOMPARE(AppServices::current().itineraries.stops(workId).size(), 2);
    }

    void estimateThenFailureThenRetry()
    {
        const PilgrimageStop a = stop(u"a"_qs, 35.0), b = stop(u"b"_qs, 35.1);
        // OSRM reports a missing route with an error status and a code in the body. The reason
        // shown has to come from that code.
        m_web->on(path(a, b), R::json(R"({"code":"NoRoute","message":"Impossible route"})", 400));
        auto model = plan({a, b});
        model->estimate(0);
        // The leg is Loading as soon as estimate() returns, before the request has been answered.
        QCOMPARE(legState(*model, 0), State::Loading);
        QTRY_COMPARE(legState(*model, 0), State::Unavailable);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegTextRole).toString(), u"暂未取得步行估算。"_qs);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegReasonRole).toString(),
                 u"两点之间找不到步行路线"_qs);
        // Replaces the failing reply, so the second estimate() of the same leg can succeed.
        m_web->on(path(a, b), R::json(route(850, 610)));
        model->estimate(0);
        // The 610 s are 10 minutes and 10 seconds, and the text rounds up to 11 minutes.
        QTRY_COMPARE(legState(*model, 0), State::Success);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegTextRole).toString(),
                 u"OpenStreetMap 步行预估 · 850 米 · 约 11 分钟"_qs);
    }

    // "估算全程": legs one after another, then the total of the summed seconds
    // with its minutes rounded up once, or what is known and what is missing.
    void wholeWalk_data()
    {
        QTest::addColumn<QList<R>>("replies");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("failed");
        // Just over a minute per leg, so rounding each leg up and rounding the sum up give
        // different totals.
        const R ok = R::json(route(600, 61));
        const R fails = R::json(R"({"code":"NoRoute","message":"Impossible route"})", 400);
        const QString p = u"全程 OpenStreetMap 步行预估 · "_qs;
        // 183 s is 4 minutes; three legs of 2 minutes each would say 6.
        const R busy = R::json(R"({"message":"Too Many Requests"})", 429);
        QTest::newRow("every leg") << QList<R>{ok, ok, ok} << p + u"1.8 公里 · 约 4 分钟"_qs << QString() << QString()
                                   << QString() << 0;
        // Two legs of 61 s make 122 s, which is 3 minutes, and their 600 m each make 1.2 km. The
        // failed leg is left out of the total and counted in the failure line.
        QTest::newRow("one leg failed") << QList<R>{ok, fails, ok} << p + u"1.2 公里 · 约 3 分钟"_qs << QString()
                                        << u"重试估算"_qs << u"1 段未能估算：两点之间找不到步行路线"_qs << 1;
        // One leg has no route and two meet a busy server, so the busy reason stands for all
        // three. With no leg known there is no total at all.
        QTest::newRow("every leg failed, the reason most legs had")
            << QList<R>{fails, busy, busy} << QString() << QString() << u"重试估算"_qs
            << u"3 段未能估算：路线服务繁忙，请稍后再试"_qs << 3;
    }
    void wholeWalk()
    {
        QFETCH(QList<R>, replies);
        const QList<PilgrimageStop> stops = fourStops();
        // The replies must be in place before the estimate starts, as its first request goes out
        // without further notice.
        serveLegs(stops, replies);
        auto model = plan(stops);
        QCOMPARE(model->estimates()->estimateAllLabel(), u"估算全程"_qs);
        model->estimates()->estimateAll();
        QVERIFY(model->estimates()->estimatingAll());
        // The first leg is counted as under way at once; the button has no label while the run
        // lasts.
        QCOMPARE(model->estimates()->progressText(), u"正在估算 1 / 3 段…"_qs);
        QCOMPARE(model->estimates()->estimateAllLabel(), QString());
        // The next leg waits for the one-second spacing of requests, hence more time than a plain
        // QTRY check would need for a local answer.
        QTRY_COMPARE_WITH_TIMEOUT(model->estimates()->progressText(), u"正在估算 2 / 3 段…"_qs, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!model->estimates()->estimatingAll(), 5000);
        QTEST(model->estimates()->totalText(), "total");
        QTEST(model->estimates()->missingText(), "missing");
        QTEST(model->estimates()->estimateAllLabel(), "button");
        QTEST(model->estimates()->failureText(), "failure");
        // Retrying asks again for the failed legs only.
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]), R::json(route(600, 61)));
        // The count before the retry. What is added afterwards must equal the `failed` column, so
        // in the first row, where all legs are known, the retry sends nothing.
        const qsizetype asked = m_web->requests().size();
        model->estimates()->estimateAll();
        QTRY_VERIFY_WITH_TIMEOUT(!model->estimates()->estimatingAll(), 5000);
        QTEST(int(m_web->requests().size() - asked), "failed");
        // After the retry all three legs are 600 m and 61 s, so the total is the same for each
        // data row.
        QCOMPARE(model->estimates()->totalText(), u"全程 OpenStreetMap 步行预估 · 1.8 公里 · 约 4 分钟"_qs);
    }

    // A leg that finds no connection fails the legs waiting after it at once,
    // for the same reason, instead of one request a second.
    void wholeWalkOffline_data()
    {
        // How many legs get an answer before the connection fails.
        QTest::addColumn<int>("answered");
        QTest::newRow("from the first leg") << 0;
        QTest::newRow("after two legs") << 2;
    }
    void wholeWalkOffline()
    {
        QFETCH(int, answered);
        QList<PilgrimageStop> stops;
        // Ten stops give nine legs, enough for the 5 s limit below to fail if each leg waited for
        // its own second.
        for (int i = 0; i < 10; ++i)
            stops.append(stop(QString(QChar(u'a' + i)), 35.0 + i / 100.0));
        QList<R> replies;
        // Legs from number `answered` on lose their connection, so it makes no difference to the
        // replies which of them is asked first.
        for (int i = 0; i + 1 < stops.size(); ++i)
            replies.append(i < answered ? R::json(route(600, 61)) : R::cutOff(route(600, 61), R::Cut::Reset, 0));
        serveLegs(stops, replies);
        auto model = plan(stops);
        model->estimates()->estimateAll();
        QTRY_VERIFY_WITH_TIMEOUT(!model->estimates()->estimatingAll(), 5000);
        // The answered legs and the one that found no connection were asked; the rest failed
        // without a request.
        QCOMPARE(m_web->requests().size(), answered + 1);
        for (int row = 0; row + 1 < stops.size(); ++row) {
            QCOMPARE(legState(*model, row), row < answered ? State::Success : State::Unavailable);
            if (row >= answered)
                QCOMPARE(model->data(model->index(row), PilgrimageItineraryModel::LegReasonRole).toString(), u"未联网"_qs);
        }
        // With two legs answered, 9 - 2 = 7 legs are reported, the one that was asked and the six
        // that never were.
        QCOMPARE(model->estimates()->failureText(), u"%1 段未能估算：未联网"_qs.arg(9 - answered));
        QCOMPARE(model->estimates()->estimateAllLabel(), u"重试估算"_qs);
        // Nothing left in the line: no request comes later.
        QTest::qWait(1200);
        // The wait is longer than the spacing between requests, so a leg still in the queue would
        // have been sent by now.
        QCOMPARE(m_web->requests().size(), answered + 1);
    }

    void cancelWholeWalk()
    {
        const QList<PilgrimageStop> stops = fourStops();
        R slow = R::json(route(600, 61));
        // The delay leaves time to cancel while the first leg is still waiting for its answer.
        slow.delayMs = 300;
        serveLegs(stops, {slow, slow, slow});
        auto model = plan(stops);
        model->estimates()->estimateAll();
        // Cancelling earlier would test an empty line instead of a request on its way.
        QTRY_COMPARE(m_web->requests().size(), 1);
        model->estimates()->cancelAll();
        QVERIFY(!model->estimates()->estimatingAll());
        // The leg under way goes back to Idle together with those that had not started.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(legState(*model, row), State::Idle);
        QCOMPARE(model->estimates()->estimateAllLabel(), u"估算全程"_qs);
        // Covers both the late answer of the first leg and the moment when the second would have
        // been sent. Neither may have an effect.
        QTest::qWait(1500);
        QCOMPARE(m_web->requests().size(), 1);
        QCOMPARE(model->estimates()->totalText(), QString());
    }

    // One stop moved, removed or added moves, removes or inserts one row: the
    // list keeps the other rows' items and the focus of the moved one.
    void rowChangesInPlace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("signal");
        // `change` is a small command that the test splits into words. For reorder the second
        // number is the row where the stop ends up, so "reorder 0 3" puts a last.
        QTest::newRow("down one") << u"reorder 0 1"_qs << QStringList{u"b"_qs, u"a"_qs, u"c"_qs, u"d"_qs} << u"moved"_qs;
        QTest::newRow("last to the top") << u"reorder 3 0"_qs << QStringList{u"d"_qs, u"a"_qs, u"b"_qs, u"c"_qs} << u"moved"_qs;
        QTest::newRow("first to the end") << u"reorder 0 3"_qs << QStringList{u"b"_qs, u"c"_qs, u"d"_qs, u"a"_qs} << u"moved"_qs;
        QTest::newRow("removed") << u"remove 1"_qs << QStringList{u"a"_qs, u"c"_qs, u"d"_qs} << u"removed"_qs;
        QTest::newRow("added") << u"add"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs} << u"inserted"_qs;
    }
    void rowChangesInPlace()
    {
        QFETCH(QString, change);
        QFETCH(QString, signal);
        auto model = plan(fourStops());
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        // The data rows use three commands: reorder and remove with their row numbers, and add,
        // which goes to the itineraries instead of the model.
        const QStringList words = change.split(u' ');
        if (words[0] == u"reorder")
            model->reorder(words[1].toInt(), words[2].toInt());
        else if (words[0] == u"remove")
            model->remove(words[1].toInt());
        else
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId);
        QTEST(names(*model), "after");
        // One signal of the expected kind and none of the others. A reset would also lead to the
        // right order, but a view would lose its items and its focus.
        QCOMPARE(moved.size(), signal == u"moved" ? 1 : 0);
        QCOMPARE(removed.size(), signal == u"removed" ? 1 : 0);
        QCOMPARE(inserted.size(), signal == u"inserted" ? 1 : 0);
        QCOMPARE(reset.size(), 0);
        // Numbers depend on the position, so rows that did not move themselves must be renumbered
        // too.
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->data(model->index(row), PilgrimageItineraryModel::NumberRole).toInt(), row + 1);
    }

    // "撤销" puts the stop back; it is offered until the stop is added again.
    void undoRemoval_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("offered");
        // The order of the plan before b is removed. With nothing in between, undo has to lead
        // back to it.
        const QStringList before{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("nothing") << QString() << before << true;
        // The stop added again goes to the end. Undo is no longer offered, and calling it anyway
        // must not add b a second time.
        QTest::newRow("re-added") << u"re-add"_qs << QStringList{u"a"_qs, u"c"_qs, u"d"_qs, u"b"_qs} << false;
        // After the removal the plan is a, c, d and the other window makes it c, a, d. b comes
        // back behind a, the stop it followed before, and not at its old row number.
        QTest::newRow("another window moved its neighbour")
            << u"move"_qs << QStringList{u"c"_qs, u"a"_qs, u"b"_qs, u"d"_qs} << true;
        QTest::newRow("another window added a stop")
            << u"add"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs} << true;
        // The stop that b followed is gone as well, so b comes back at the front, before c.
        QTest::newRow("another window removed its neighbour before")
            << u"remove a"_qs << QStringList{u"b"_qs, u"c"_qs, u"d"_qs} << true;
    }
    void undoRemoval()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"settings.json"_qs);
        // Replaces the services made by init() with ones that keep their settings in a known file,
        // so the stored bytes can be compared.
        m_services = std::make_unique<LoopbackServices>(settings);
        // Without this the pointer would still lead to the services just destroyed.
        m_web = &m_services->web;
        auto model = plan(fourStops());
        // A second model on the same work plays the other window: it shares the stored plan but
        // not the undo.
        auto other = std::make_unique<PilgrimageItineraryModel>();
        other->setWorkId(double(workId));
        // Taken before the removal, as the state that a plain undo has to restore.
        const QByteArray stored = settingsBytes(settings);
        model->remove(1);
        QCOMPARE(model->undoText(), u"已从路线移除 站 b"_qs);
        QCOMPARE(model->undoLabel(), u"撤销"_qs);
        // Undo belongs to the model that removed the stop, so the other one offers nothing.
        QCOMPARE(other->undoText(), QString());
        if (meanwhile == u"re-add")
            AppServices::current().itineraries.add(stop(u"b"_qs, 35.1), workId);
        else if (meanwhile == u"move")
            other->reorder(1, 0);
        else if (meanwhile == u"add")
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId);
        else if (meanwhile == u"remove a")
            other->remove(0);
        // The offer is judged after the change from elsewhere and before undo() is called, which
        // ends it in any case.
        QCOMPARE(!model->undoText().isEmpty(), offered);
        // Called even when undo is not offered, so the re-added case also shows that it does
        // nothing then.
        model->undo();
        QTEST(names(*model), "after");
        QCOMPARE(names(*other), names(*model));
        QCOMPARE(model->undoText(), QString());
        // Byte for byte the same file is possible only when nothing else changed the plan in the
        // meantime.
        if (meanwhile.isEmpty())
            QCOMPARE(settingsBytes(settings), stored);
    }

    // The plan as GPX through the model: every stop, and the paths of the legs estimated.
    void exportGpx()
    {
        const QList<PilgrimageStop> stops = fourStops();
        // These answers carry a path along the streets, since the track in the file is drawn from
        // it.
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]),
                      R::json(RouteBodies::osrmRoute(900, 700, RouteBodies::gridWalk(path(stops[i], stops[i + 1])))));
        auto model = plan(stops);
        PlanOutputs outputs;
        outputs.setPlan(model.get());
        QSignalSpy fileChanged(&outputs, &PlanOutputs::planChanged);
        model->setWorkTitle(u"轻音少女"_qs);
        // The title is part of the suggested file name, so a new title has to announce the outputs
        // as changed, once.
        QCOMPARE(fileChanged.size(), 1);
        QCOMPARE(outputs.gpxFile().fileName(), u"轻音少女 步行路线.gpx"_qs);
        QVERIFY(outputs.gpxFile().isLocalFile());
        // A title is no path: its slashes are not folders.
        model->setWorkTitle(u"Fate/stay night"_qs);
        QCOMPARE(outputs.gpxFile().fileName(), u"Fate_stay night 步行路线.gpx"_qs);
        // Without its file name the suggested address must be the export folder itself. A slash
        // kept from the title would have added a folder.
        QCOMPARE(outputs.gpxFile().adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), outputs.gpxFolder());
        // Only the leg from b to c is estimated, so the file can have no more than this one path.
        model->estimate(1);
        QTRY_COMPARE(legState(*model, 1), State::Success);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"plan.gpx"_qs);
        outputs.exportGpx(QUrl::fromLocalFile(file));
        QCOMPARE(outputs.exportFailure(), QString());
        QCOMPARE(outputs.exportedText(), u"已导出到 plan.gpx"_qs);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&written);
        int waypoints = 0, segments = 0, trackPoints = 0;
        while (!xml.atEnd()) {
            // Counts start tags alone; otherwise an element would be counted again at its end tag.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // A comparison adds 1 when it holds and 0 otherwise.
            waypoints += xml.name() == u"wpt";
            segments += xml.name() == u"trkseg";
            trackPoints += xml.name() == u"trkpt";
        }
        // The loop also ends at malformed XML, so the counts mean something only if there was no
        // error.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // All four stops are waypoints although three legs exist and one is estimated; that leg
        // gives the one segment.
        QCOMPARE(waypoints, 4);
        QCOMPARE(segments, 1);
        QCOMPARE(trackPoints, 4);
        // A failure says what failed, and the line of the last success goes.
        outputs.exportGpx(QUrl(u"https://example.org/plan.gpx"_qs));
        // A web address is refused before anything is written.
        QCOMPARE(outputs.exportFailure(), u"GPX 文件只能保存在本机。"_qs);
        QCOMPARE(outputs.exportedText(), QString());
        outputs.exportGpx(QUrl::fromLocalFile(dir.filePath(u"missing/plan.gpx"_qs)));
        // Only the start is compared, because the rest is the reason given by the system.
        QVERIFY2(outputs.exportFailure().startsWith(u"无法创建 GPX 文件 plan.gpx："_qs), qPrintable(outputs.exportFailure()));
        outputs.dismissExport();
        QCOMPARE(outputs.exportFailure(), QString());
    }

    // A live work of six landmarks whose stills lie at the fake's address by
    // https, which no request reaches here (as without a network); the first
    // `seen` of them are in the disk cache as if seen before. Planned in full.
    void planWithStills(int seen)
    {
        const QByteArray host = "https://127.0.0.1:" + QByteArray::number(m_web->base().port());
        // Takes the body by value, because QByteArray::replace() changes the array it is called
        // on.
        const auto local = [&host](QByteArray body) { return body.replace("https://image.anitabi.cn", host); };
        AnitabiBodies::serve(*m_web, workId, R::json(local(AnitabiBodies::lite(workId, 6, 6))),
                             R::json(local(AnitabiBodies::detail(workId, 6))));
        for (int n = 1; n <= 6; ++n) {
            // The stops climb northwards while odd and even ones lie 0.003° of longitude apart, so
            // the walk is a zigzag and not a straight line.
            AppServices::current().itineraries.add(
                {u"p%1"_qs.arg(n), u"地点%1"_qs.arg(n), 35.1 + 0.0025 * n, 135.7664 + 0.003 * (n % 2)}, workId);
            const QUrl still(QString::fromLatin1(host) + u"/points/%1/p%2.jpg?plan=h160"_qs.arg(workId).arg(n));
            // The cache entry is made under the address of the larger still, not under that of the
            // small h160 picture, so it is the larger one that counts as available offline.
            if (n <= seen)
                seedCache(AppServices::current().cacheFolder + u"/tiles"_qs, ComparisonImage::largerStill(still),
                          StillBodies::jpeg(n), "image/jpeg");
        }
    }

    // The booklet and the KMZ through the model: the heading counts the
    // plan's stills on disk, the work line follows the fetch, and the line
    // after the file says what did not come.
    void bookletAndMapFile()
    {
        planWithStills(4);
        m_web->onPrefix(u"/tiles/"_qs, TileBodies::server());
        PilgrimageItineraryModel model;
        model.setWorkId(double(workId));
        model.setWorkTitle(u"吹响吧！上低音号"_qs);
        PlanOutputs outputs;
        outputs.setPlan(&model);
        // The stills on disk are counted in the background, so the heading is waited for.
        QTRY_COMPARE(outputs.framesLine(), u"离线可用：4 / 6 张剧照"_qs);
        QCOMPARE(outputs.bookletFile().fileName(), u"吹响吧！上低音号 巡礼手册.pdf"_qs);
        QCOMPARE(outputs.mapFile().fileName(), u"吹响吧！上低音号 步行路线.kmz"_qs);

        QTemporaryDir dir;
        QStringList lines;
        // Each work line is recorded when it changes; polling could miss a line that stands for a
        // short time.
        connect(&outputs, &PlanOutputs::workChanged, this, [&] { lines.append(outputs.workLine()); });
        outputs.exportBooklet(QUrl::fromLocalFile(dir.filePath(u"plan.pdf"_qs)), true);
        QVERIFY(outputs.working());
        QTRY_VERIFY_WITH_TIMEOUT(!outputs.working(), 30000);
        // The start of the line is enough: the number after the slash also depends on the map
        // pictures and is not fixed here.
        QVERIFY(std::ranges::any_of(lines, [](const QString &l) { return l.startsWith(u"正在载入剧照与地图 6 / "_qs); }));
        QVERIFY(lines.contains(u"正在生成巡礼手册…"_qs));
        QCOMPARE(outputs.exportFailure(), QString());
        QCOMPARE(outputs.exportedText(), u"已导出到 plan.pdf"_qs);
        // The stills out of reach leave the tile service offline: the map's tiles come from the disk alone.

        QCOMPARE(outputs.missingText(), u"2 张剧照和地图底图未能载入：未联网"_qs);
        QFile pdf(dir.filePath(u"plan.pdf"_qs));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so something more than an empty file was
        // written.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        // The export found no further stills, so the heading still says four.
        QCOMPARE(outputs.framesLine(), u"离线可用：4 / 6 张剧照"_qs);

        outputs.exportMapFile(QUrl::fromLocalFile(dir.filePath(u"plan.kmz"_qs)));
        QTRY_VERIFY_WITH_TIMEOUT(!outputs.working(), 30000);
        QCOMPARE(outputs.exportedText(), u"已导出到 plan.kmz"_qs);
        // The same two stills are missing, but no map base is mentioned for this kind of file.
        QCOMPARE(outputs.missingText(), u"2 张剧照未能载入：未联网"_qs);
        outputs.dismissExport();
        QCOMPARE(outputs.exportedText(), QString());
        // Dismissing takes away the success line and the line about missing pictures together.
        QCOMPARE(outputs.missingText(), QString());
    }

    // "取消" while the pictures come: no file, no line.
    void cancelBooklet()
    {
        // With all six stills on disk they finish by themselves, and the export is left waiting
        // for the map.
        planWithStills(6);
        // The tile requests are never answered, so the export cannot finish before it is
        // cancelled.
        m_web->onPrefix(u"/tiles/"_qs, [](const FakeWeb::Request &) { return R::silent(); });
        PilgrimageItineraryModel model;
        model.setWorkId(double(workId));
        PlanOutputs outputs;
        outputs.setPlan(&model);
        QTemporaryDir dir;
        outputs.exportBooklet(QUrl::fromLocalFile(dir.filePath(u"plan.pdf"_qs)), false);
        QTRY_COMPARE(m_web->count(u"/tiles/"_qs), 0);
        // Cancelling at this point hits the export in the middle of its loading, with the stills
        // done.
        QTRY_VERIFY(outputs.workLine().startsWith(u"正在载入剧照与地图 6 /"_qs));
        outputs.cancelExport();
        QVERIFY(!outputs.working());
        QCOMPARE(outputs.workLine(), QString());
        QTest::qWait(200);
        QCOMPARE(outputs.exportedText(), QString());
        QCOMPARE(outputs.exportFailure(), QString());
        // Not even a partly written file is left behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void copyPlanAsText()
    {
        auto model = plan(fourStops());
        model->setWorkTitle(u"轻音少女"_qs);
        PlanOutputs outputs;
        outputs.setPlan(model.get());
        outputs.copyPlan();
        // The text has one line for the heading, then the stops by number, and a last line with
        // the link to the work.
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.first(), u"《轻音少女》步行路线 · 4 站"_qs);
        // Coordinates are written with five decimals, so 35 becomes 35.00000.
        QCOMPARE(lines[1], u"1. 站 a（35.00000, 139.50000）"_qs);
        QVERIFY(lines.last().startsWith(u"Anitabi："_qs));
        QVERIFY(lines.last().endsWith(u"bangumiId=1424"_qs));
    }

    // "按最短步行排序": one table request; its times where it answers, else
    // straight lines; the line says which, and what the walk saves.
    void sortByWalk_data()
    {
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<bool>("keepLast");
        QTest::addColumn<R>("table");
        QTest::addColumn<QList<int>>("sorted");
        QTest::addColumn<QString>("note");
        // In this order the walk goes back and forth: 4 + 3 + 2 + 1 = 10 units against 4 when
        // sorted.
        const QList<int> zigzag{0, 4, 1, 3, 2};
        const R ok = R::json(tableOf(zigzag));
        // The note for all cases in which no usable table came. It names no saving, as there are
        // no walking times to compute one from.
        const QString straight = u"未取得步行时间，已按直线距离排序"_qs;
        // 0 4 1 3 2 walks 10 units of 120 s, 0 1 2 3 4 walks 4: 12 minutes saved.
        QTest::newRow("walking times") << zigzag << false << ok << QList<int>{0, 1, 2, 3, 4}
                                       << u"已按 OpenStreetMap 步行时间排序 · 全程约缩短 12 分钟"_qs;
        // On one meridian straight lines give the same order as walking times, so all the failing
        // replies lead to the same sorted plan and differ only in the note.
        QTest::newRow("offline") << zigzag << false << R::cutOff(tableOf(zigzag), R::Cut::Reset, 0)
                                 << QList<int>{0, 1, 2, 3, 4} << straight;
        QTest::newRow("refused (429)") << zigzag << false << R::json(R"({"message":"Too Many Requests"})", 429)
                                       << QList<int>{0, 1, 2, 3, 4} << straight;
        QTest::newRow("too big") << zigzag << false
                                 << R::json(R"({"code":"TooBig","message":"Too many table coordinates"})", 400)
                                 << QList<int>{0, 1, 2, 3, 4} << straight;
        // The answer says Ok, but its table has one row for five stops, so it is not used at all.
        QTest::newRow("rows missing") << zigzag << false << R::json(R"({"code":"Ok","durations":[[0]]})")
                                      << QList<int>{0, 1, 2, 3, 4} << straight;
        // Between 0 and 2 no walk is known: neither walk goes that way, so the saving stands.
        const auto zeroAndTwo = [](int a, int b) { return (a == 0 && b == 2) || (a == 2 && b == 0); };
        // The pair without a time is filled in by its straight line, and the note says so. Sorting
        // still uses the other walking times.
        QTest::newRow("some pairs without a time")
            << zigzag << false << R::json(tableOf(zigzag, zeroAndTwo)) << QList<int>{0, 1, 2, 3, 4}
            << u"已按 OpenStreetMap 步行时间排序，部分路段按直线距离估算 · 全程约缩短 12 分钟"_qs;
        // Only the zeros from a stop to itself are left. That counts as no table, and the sorting
        // goes by straight lines.
        QTest::newRow("no pair with a time")
            << zigzag << false << R::json(tableOf(zigzag, [](int a, int b) { return a != b; }))
            << QList<int>{0, 1, 2, 3, 4} << straight;
        // Stop 2 must stay last, so 0, 1, 2, 3 is not allowed. The walk goes from 3 + 2 + 1 = 6
        // units to 1 + 2 + 1 = 4, and two units of 120 s are 4 minutes.
        QTest::newRow("the end kept") << QList<int>{0, 3, 1, 2} << true << R::json(tableOf({0, 3, 1, 2}))
                                      << QList<int>{0, 1, 3, 2}
                                      << u"已按 OpenStreetMap 步行时间排序 · 全程约缩短 4 分钟"_qs;
        // Nothing can be gained, so the order stays and the note says it without naming a saving.
        QTest::newRow("already shortest") << QList<int>{0, 1, 2, 3} << false << R::json(tableOf({0, 1, 2, 3}))
                                          << QList<int>{0, 1, 2, 3} << u"当前顺序已是最短"_qs;
    }
    void sortByWalk()
    {
        QFETCH(QList<int>, places);
        QFETCH(bool, keepLast);
        QFETCH(R, table);
        QFETCH(QList<int>, sorted);
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"settings.json"_qs);
        // New services with a settings file of their own, so the test can see what sorting and
        // undoing store.
        m_services = std::make_unique<LoopbackServices>(settings);
        m_web = &m_services->web;
        const QList<PilgrimageStop> stops = stopsAt(places);
        // The table path depends on the order of the stops, so the coordinates are listed as the
        // plan has them before sorting.
        QList<Geo::Coordinate> coordinates;
        for (const PilgrimageStop &s : stops)
            coordinates.append({s.latitude, s.longitude});
        m_web->on(WalkingRoutes::tablePath(coordinates), table);
        auto model = plan(stops);
        const QByteArray stored = settingsBytes(settings);
        QVERIFY(model->canSort());
        // Set before sorting, which then keeps the last stop in place if asked to.
        model->setKeepLastStop(keepLast);
        model->sortByWalk();
        // Sorting is under way as soon as the call returns; the order changes when the table has
        // come or failed.
        QVERIFY(model->sorting());
        QTRY_VERIFY(!model->sorting());
        // A refused or failed table is not asked for again: the sorting falls back to straight
        // lines at once.
        QCOMPARE(m_web->requests().size(), 1);
        // Decoded in full, so that the comma compares equal whether or not it was escaped in the
        // request.
        QCOMPARE(m_web->requests()[0].query.queryItemValue(u"annotations"_qs, QUrl::FullyDecoded),
                 u"duration,distance"_qs);
        QTEST(model->sortNote(), "note");
        QStringList expected;
        for (int x : sorted)
            expected.append(u"s"_qs + QString::number(x));
        QCOMPARE(names(*model), expected);
        // Taken from the data: only a plan in a new order has something to undo.
        const bool changed = sorted != places;
        QCOMPARE(model->undoLabel(), changed ? u"撤销排序"_qs : QString());
        // A plan that was already shortest is not stored again and offers no undo.
        if (!changed) {
            QCOMPARE(settingsBytes(settings), stored);
            return;
        }
        // "撤销排序" brings back the stored bytes of before.
        model->undo();
        QCOMPARE(settingsBytes(settings), stored);
        QCOMPARE(model->sortNote(), QString());
        QCOMPARE(model->undoText(), QString());
    }

    // "撤销排序" outlasts its bar: it stays offered until the plan changes
    // again, by hand or from another window.
    void orderUndoUntilThePlanChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the bar's time over") << u"dismiss"_qs << true;
        QTest::newRow("a stop moved") << u"move"_qs << false;
        QTest::newRow("a stop removed") << u"remove"_qs << false;
        QTest::newRow("a stop added elsewhere") << u"add"_qs << false;
        // The change is made to the plan of workId + 1, which must not end the offer for this one.
        QTest::newRow("another work's plan changed") << u"other work"_qs << true;
    }
    void orderUndoUntilThePlanChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, offered);
        const QList<int> zigzag{0, 4, 1, 3, 2};
        const QList<PilgrimageStop> stops = stopsAt(zigzag);
        // Listed in the unsorted order, which is the one the table request uses.
        QList<Geo::Coordinate> coordinates;
        for (const PilgrimageStop &s : stops)
            coordinates.append({s.latitude, s.longitude});
        m_web->on(WalkingRoutes::tablePath(coordinates), R::json(tableOf(zigzag)));
        auto model = plan(stops);
        model->sortByWalk();
        QTRY_VERIFY(!model->sorting());
        QVERIFY(model->canUndoOrder());
        QCOMPARE(model->undoLabel(), u"撤销排序"_qs);
        // Dismissing hides the bar, while the other changes touch a plan. The last branch stores
        // its stop under another work.
        if (change == u"dismiss")
            model->dismissUndo();
        else if (change == u"move")
            model->reorder(0, 1);
        else if (change == u"remove")
            model->remove(1);
        else if (change == u"add")
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId);
        else
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId + 1);
        // The bar says no more either way (a removal brings its own).
        QVERIFY(model->undoLabel() != u"撤销排序"_qs || change == u"other work");
        // canUndoOrder() is separate from the label of the bar: after a dismissal the label is
        // gone and the order can still be undone.
        QCOMPARE(model->canUndoOrder(), offered);
        if (!offered)
            return;
        model->undo();
        // `stops` still has the order from before the sorting, so the undo is compared with that.
        QCOMPARE(names(*model), idsOf(stops));
        QVERIFY(!model->canUndoOrder());
    }

    // Legs that still exist after the ordering keep their estimates, and
    // their times count in what the walk saves.
    void sortingKeepsStandingLegs()
    {
        const QList<int> places{0, 1, 3, 2};
        const QList<PilgrimageStop> stops = stopsAt(places);
        QList<Geo::Coordinate> coordinates;
        for (const PilgrimageStop &s : stops)
            coordinates.append({s.latitude, s.longitude});
        // The estimate says 240 s for this leg where the table says 120 s. The two differ so that
        // the note shows which one was used.
        m_web->on(path(stops[0], stops[1]), R::json(route(1100, 240)));
        m_web->on(WalkingRoutes::tablePath(coordinates), R::json(tableOf(places)));
        auto model = plan(stops);
        model->estimate(0);
        QTRY_COMPARE(legState(*model, 0), State::Success);
        model->sortByWalk();
        // The table request has to wait its turn behind the leg's request, hence the longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(!model->sorting(), 3000);
        QCOMPARE(names(*model), (QStringList{u"s0"_qs, u"s1"_qs, u"s2"_qs, u"s3"_qs}));
        // s0 and s1 are still neighbours, so their estimate stays on row 0.
        QCOMPARE(legState(*model, 0), State::Success);
        // Row 1 now leads from s1 to s2, a pair that was not estimated.
        QCOMPARE(legState(*model, 1), State::Idle);
        // Before: 240 + 240 + 120 s; after: 240 + 120 + 120 s.
        QCOMPARE(model->sortNote(), u"已按 OpenStreetMap 步行时间排序 · 全程约缩短 2 分钟"_qs);
    }

    // A drag shows the row at each place it passes without storing anything;
    // the drop stores one change, and a leg that stands keeps its estimate.
    void dragPreviewsThenStoresOnDrop()
    {
        const QList<PilgrimageStop> stops = fourStops();
        // The leg from b to c is the one that outlives all the moves below, on whichever row it
        // comes to stand.
        m_web->on(path(stops[1], stops[2]), R::json(route(500, 400)));
        auto model = plan(stops);
        model->estimate(1);
        QTRY_COMPARE(legState(*model, 1), State::Success);
        // Counts how often the itineraries are changed; previews must leave it at zero.
        QSignalSpy stored(&AppServices::current().itineraries, &PilgrimageItineraries::changed);
        // The drag goes one place at a time, and each preview starts from the row where the one
        // before left the stop.
        model->previewMove(3, 2);
        model->previewMove(2, 1);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(stored.size(), 0);
        // The drop names the row where the drag began, 3, and not the row shown at the moment. The
        // order on screen is already the final one, and it must not be moved a second time.
        model->reorder(3, 1);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}));
        // b and c are still neighbours and their leg now starts at row 2, so the estimate is found
        // there.
        QCOMPARE(legState(*model, 2), State::Success);
        // Dropped where it began: nothing stored, the stored order shown.
        model->previewMove(1, 3);
        // Start and target are the same row, so there is nothing to store, but the rows moved by
        // the preview must go back.
        model->reorder(1, 1);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}));
        model->previewMove(0, 1);
        // A cancelled drag drops the preview without a call to reorder().
        model->cancelMove();
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}));
        model->reorder(1, 3);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
        // With d back at the end, the leg from b to c is on row 1 again and has kept its estimate
        // all the way.
        QCOMPARE(legState(*model, 1), State::Success);
    }

    // "沿途还有": other works' packaged landmarks near the plan, while the
    // switch is on; the switch is remembered.
    void alongTheWay()
    {
        const auto &pack = AnitabiLandmarkPack::shared();
        // Some packaged work other than the planned one, since its own landmarks do not count as
        // being along the way. If the first in the pack is the planned work, the last is taken.
        const qint64 otherWork = pack.workIds().first() != workId ? pack.workIds().first() : pack.workIds().last();
        const AnitabiLandmarkPack::Landmark other = pack.landmarks(otherWork).first();
        // The first stop lies exactly on the other work's landmark, so at least one is near the
        // plan. The second is far from it.
        auto model = plan({{u"x"_qs, u"X"_qs, other.coordinate.latitude, other.coordinate.longitude},
                           stop(u"far"_qs, -45.0, -120.0)});
        PlanAlongTheWay along;
        along.setPlan(model.get());
        // The switch starts off with the new settings of this test, so no text is shown.
        QCOMPARE(along.shown(), false);
        QCOMPARE(along.text(), QString());
        along.setShown(true);
        // The landmarks are gathered after setShown() returns, so the text is waited for.
        QTRY_VERIFY(!along.text().isEmpty());
        QVERIFY2(along.text().startsWith(u"沿途还有 "_qs), qPrintable(along.text()));
        AlongTheWayPins *pins = along.pins();
        // Watches the pins for breaches of the item model rules from here on, including when they
        // are cleared at the end.
        QAbstractItemModelTester tester(pins, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(pins->rowCount() > 0);
        // Looks a role up by its name, so the test depends on the names the view uses and not on
        // numbers.
        const auto role = [&](int row, const char *name) {
            return pins->data(pins->index(row), pins->roleNames().key(name));
        };
        QVERIFY(role(0, "name").toString().contains(u" · "_qs));
        // A pin names its landmark as the landmark's work does, and goes into
        // that work's plan as the very stop the work's page would add.
        const qint64 pinWork = qint64(role(0, "workId").toDouble());
        const QString pointId = role(0, "pointId").toString();
        // Other works may have landmarks here too, so the work is taken from the pin itself and
        // not assumed to be otherWork.
        const auto work = AnitabiLandmarkPack::shared().work(pinWork, u"image.anitabi.cn"_qs);
        QVERIFY(work);
        const auto point = std::find_if(work->points.cbegin(), work->points.cend(),
                                        [&](const AnitabiPoint &p) { return p.id == pointId; });
        QVERIFY(point != work->points.cend());
        QCOMPARE(role(0, "landmarkName").toString(), point->name);
        QCOMPARE(role(0, "workTitle").toString(), work->title);
        QVERIFY(along.addToWorkPlan(double(pinWork), pointId));
        // Compares whole stops, so ID, name and place must all be those that itineraryStop() makes
        // from the landmark.
        QVERIFY(AppServices::current().itineraries.stops(pinWork).contains(*itineraryStop(*point)));
        // An ID that the work does not have gives an empty answer.
        QCOMPARE(along.still(double(pinWork), u"not found"_qs), QString());
        PlanAlongTheWay again;
        // A new object starts with the switch on, so it was read from the settings and not from
        // `along`.
        QCOMPARE(again.shown(), true);
        along.setShown(false);
        QCOMPARE(along.text(), QString());
        QCOMPARE(pins->rowCount(), 0);
    }

    void cancelDropsTheLateAnswer()
    {
        const PilgrimageStop a = stop(u"a"_qs, 35.0), b = stop(u"b"_qs, 35.1);
        R slow = R::json(route(850, 610));
        // Keeps the answer back long enough for cancelEstimate() to come before it.
        slow.delayMs = 300;
        m_web->on(path(a, b), slow);
        auto model = plan({a, b});
        model->estimate(0);
        // The request must have reached the server, or there would be no late answer to drop.
        QTRY_COMPARE(m_web->count(path(a, b)), 1);
        model->cancelEstimate(0);
        QCOMPARE(legState(*model, 0), State::Idle);
        // Longer than the delay of the answer, which arrives in this time and must not turn the
        // leg into a Success.
        QTest::qWait(500);
        QCOMPARE(legState(*model, 0), State::Idle);
    }

    void samePlaceAsksNothing()
    {
        // Both stops have the same latitude and the default longitude, so there is no way to walk
        // between them.
        auto model = plan({stop(u"a"_qs, 35.0), stop(u"b"_qs, 35.0)});
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegSamePlaceRole).toBool(), true);
        model->estimate(0);
        QTest::qWait(50);
        // The leg does not go through Loading or Unavailable: estimate() leaves it alone, and no
        // request is sent.
        QCOMPARE(legState(*model, 0), State::Idle);
        QVERIFY(m_web->requests().isEmpty());
    }

    // A leg's state belongs to its pair of stops.
    void legStatesFollowTheirStops_data()
    {
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QList<State>>("after");
        // b, a, c has the legs b to a and a to c. The estimate was for a to b, and the opposite
        // direction does not inherit it.
        QTest::newRow("second of three up") << 3 << 1 << QList<State>{State::Idle, State::Idle};
        // a, b, d, c keeps a to b with its estimate, while b to d and d to c are new.
        QTest::newRow("last two of four swapped") << 4 << 3 << QList<State>{State::Success, State::Idle, State::Idle};
    }
    void legStatesFollowTheirStops()
    {
        QFETCH(int, stops);
        QFETCH(int, moved);
        QList<PilgrimageStop> plan_;
        for (int i = 0; i < stops; ++i)
            plan_.append(stop(QString(QChar(u'a' + i)), 35.0 + i / 10.0));
        for (int i = 0; i + 1 < stops; ++i)
            m_web->on(path(plan_[i], plan_[i + 1]), R::json(route(500, 400)));
        auto model = plan(plan_);
        // Only the first leg is estimated, so a Success found afterwards can come from nowhere
        // else.
        model->estimate(0);
        QTRY_COMPARE(legState(*model, 0), State::Success);
        // Moves the stop up by one place, so it changes places with the one before it.
        model->reorder(moved, moved - 1);
        QList<State> after;
        for (int row = 0; row + 1 < stops; ++row)
            after.append(legState(*model, row));
        QTEST(after, "after");
    }
};

// The clipboard test needs a GUI application, which this macro creates when the Qt GUI module is
// linked in.
QTEST_MAIN(PilgrimageItineraryModelTest)
#include "tst_pilgrimageitinerarymodel.moc"
