#include "loopbackservices.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"
#include "routebodies.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
constexpr qint64 workId = 1424;
using State = PilgrimageItineraryModel::EstimateState;
using R = FakeWeb::Reply;

PilgrimageStop stop(const QString &id, double lat, double lon = 139.5)
{
    return {id, u"站 "_qs + id, lat, lon};
}

QByteArray route(double meters, double seconds)
{
    return R"({"code":"Ok","routes":[{"distance":)" + QByteArray::number(meters) + R"(,"duration":)"
        + QByteArray::number(seconds) + R"(,"legs":[],"weight":1,"weight_name":"duration"}],"waypoints":[]})";
}

// Four stops 0.1° of latitude apart.
QList<PilgrimageStop> fourStops()
{
    QList<PilgrimageStop> stops;
    for (int i = 0; i < 4; ++i)
        stops.append(stop(QString(QChar(u'a' + i)), 35.0 + i / 10.0));
    return stops;
}

QByteArray settingsBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The plan's rows and the estimate state of each leg, against a loopback OSRM
// that the app's walking routes reach one request a second.
class PilgrimageItineraryModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    FakeWeb *m_web = nullptr;

    std::unique_ptr<PilgrimageItineraryModel> plan(const QList<PilgrimageStop> &stops)
    {
        for (const PilgrimageStop &s : stops)
            AppServices::current().itineraries.add(s, workId);
        auto model = std::make_unique<PilgrimageItineraryModel>();
        model->setWorkId(double(workId));
        return model;
    }
    QString path(const PilgrimageStop &from, const PilgrimageStop &to) const
    {
        return WalkingRoutes::path({from, to});
    }
    // Each leg of `stops` answers with the reply of the same place in `replies`.
    void serveLegs(const QList<PilgrimageStop> &stops, const QList<R> &replies)
    {
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]), replies[i]);
    }
    static QStringList names(const PilgrimageItineraryModel &model)
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.append(model.data(model.index(row), PilgrimageItineraryModel::StopIdRole).toString());
        return out;
    }

private slots:
    void init()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_web = &m_services->web;
    }
    void cleanup() { m_services.reset(); }

    void rowsAndButtons()
    {
        auto model = plan({stop(u"a"_qs, 35.0), stop(u"b"_qs, 35.1), stop(u"c"_qs, 35.2)});
        QCOMPARE(model->stopCount(), 3);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::IsFirstRole).toBool(), true);
        QCOMPARE(model->data(model->index(2), PilgrimageItineraryModel::IsLastRole).toBool(), true);
        QCOMPARE(model->data(model->index(2), PilgrimageItineraryModel::HasLegRole).toBool(), false);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegMapsUrlRole).toUrl().query(),
                 u"saddr=35.0,139.5&daddr=35.1,139.5&dirflg=w"_qs);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegMapsLabelRole).toString(),
                 u"在 Apple 地图中查看从站 a到站 b的步行路线"_qs);
        model->remove(1);
        QCOMPARE(names(*model), (QStringList{u"a"_qs, u"c"_qs}));
        QCOMPARE(model->data(model->index(1), PilgrimageItineraryModel::NumberRole).toInt(), 2);
        QCOMPARE(AppServices::current().itineraries.stops(workId).size(), 2);
    }

    void estimateThenFailureThenRetry()
    {
        const PilgrimageStop a = stop(u"a"_qs, 35.0), b = stop(u"b"_qs, 35.1);
        m_web->on(path(a, b), R::json(R"({"code":"NoRoute","message":"Impossible route"})", 400));
        auto model = plan({a, b});
        model->estimate(0);
        QCOMPARE(model->legState(0), State::Loading);
        QTRY_COMPARE(model->legState(0), State::Unavailable);
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegTextRole).toString(), u"暂未取得步行估算。"_qs);
        m_web->on(path(a, b), R::json(route(850, 610)));
        model->estimate(0);
        QTRY_COMPARE(model->legState(0), State::Success);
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
        QTest::addColumn<int>("failed");
        const R ok = R::json(route(600, 61));
        const R fails = R::json(R"({"code":"NoRoute","message":"Impossible route"})", 400);
        const QString p = u"全程 OpenStreetMap 步行预估 · "_qs;
        // 183 s is 4 minutes; three legs of 2 minutes each would say 6.
        QTest::newRow("every leg") << QList<R>{ok, ok, ok} << p + u"1.8 公里 · 约 4 分钟"_qs << QString() << QString() << 0;
        QTest::newRow("one leg failed") << QList<R>{ok, fails, ok} << p + u"1.2 公里 · 约 3 分钟"_qs
                                        << u"另有 1 段暂未取得估算"_qs << u"重试估算"_qs << 1;
        QTest::newRow("every leg failed") << QList<R>{fails, fails, fails} << QString() << QString()
                                          << u"重试估算"_qs << 3;
    }
    void wholeWalk()
    {
        QFETCH(QList<R>, replies);
        const QList<PilgrimageStop> stops = fourStops();
        serveLegs(stops, replies);
        auto model = plan(stops);
        QCOMPARE(model->estimateAllLabel(), u"估算全程"_qs);
        model->estimateAll();
        QVERIFY(model->estimatingAll());
        QCOMPARE(model->progressText(), u"正在估算 1 / 3 段…"_qs);
        QCOMPARE(model->estimateAllLabel(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(model->progressText(), u"正在估算 2 / 3 段…"_qs, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!model->estimatingAll(), 5000);
        QTEST(model->totalText(), "total");
        QTEST(model->missingText(), "missing");
        QTEST(model->estimateAllLabel(), "button");
        // Retrying asks again for the failed legs only.
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]), R::json(route(600, 61)));
        const qsizetype asked = m_web->requests().size();
        model->estimateAll();
        QTRY_VERIFY_WITH_TIMEOUT(!model->estimatingAll(), 5000);
        QTEST(int(m_web->requests().size() - asked), "failed");
        QCOMPARE(model->totalText(), u"全程 OpenStreetMap 步行预估 · 1.8 公里 · 约 4 分钟"_qs);
    }

    void cancelWholeWalk()
    {
        const QList<PilgrimageStop> stops = fourStops();
        R slow = R::json(route(600, 61));
        slow.delayMs = 300;
        serveLegs(stops, {slow, slow, slow});
        auto model = plan(stops);
        model->estimateAll();
        QTRY_COMPARE(m_web->requests().size(), 1);
        model->cancelEstimateAll();
        QVERIFY(!model->estimatingAll());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model->legState(row), State::Idle);
        QCOMPARE(model->estimateAllLabel(), u"估算全程"_qs);
        QTest::qWait(1500);
        QCOMPARE(m_web->requests().size(), 1);
        QCOMPARE(model->totalText(), QString());
    }

    // One stop moved, removed or added moves, removes or inserts one row: the
    // list keeps the other rows' items and the focus of the moved one.
    void rowChangesInPlace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("signal");
        QTest::newRow("down one") << u"moveDown 0"_qs << QStringList{u"b"_qs, u"a"_qs, u"c"_qs, u"d"_qs} << u"moved"_qs;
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
        const QStringList words = change.split(u' ');
        if (words[0] == u"moveDown")
            model->moveDown(words[1].toInt());
        else if (words[0] == u"reorder")
            model->reorder(words[1].toInt(), words[2].toInt());
        else if (words[0] == u"remove")
            model->remove(words[1].toInt());
        else
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId);
        QTEST(names(*model), "after");
        QCOMPARE(moved.size(), signal == u"moved" ? 1 : 0);
        QCOMPARE(removed.size(), signal == u"removed" ? 1 : 0);
        QCOMPARE(inserted.size(), signal == u"inserted" ? 1 : 0);
        QCOMPARE(reset.size(), 0);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->data(model->index(row), PilgrimageItineraryModel::NumberRole).toInt(), row + 1);
    }

    // "撤销" puts the stop back; it is offered until the stop is added again.
    void undoRemoval_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("offered");
        const QStringList before{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("nothing") << QString() << before << true;
        QTest::newRow("re-added") << u"re-add"_qs << QStringList{u"a"_qs, u"c"_qs, u"d"_qs, u"b"_qs} << false;
        QTest::newRow("another window moved its neighbour")
            << u"move"_qs << QStringList{u"c"_qs, u"a"_qs, u"b"_qs, u"d"_qs} << true;
        QTest::newRow("another window added a stop")
            << u"add"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs} << true;
        QTest::newRow("another window removed its neighbour before")
            << u"remove a"_qs << QStringList{u"b"_qs, u"c"_qs, u"d"_qs} << true;
    }
    void undoRemoval()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"settings.json"_qs);
        m_services = std::make_unique<LoopbackServices>(settings);
        m_web = &m_services->web;
        auto model = plan(fourStops());
        auto other = std::make_unique<PilgrimageItineraryModel>();
        other->setWorkId(double(workId));
        const QByteArray stored = settingsBytes(settings);
        model->remove(1);
        QCOMPARE(model->removedName(), u"站 b"_qs);
        QCOMPARE(other->removedName(), QString());
        if (meanwhile == u"re-add")
            AppServices::current().itineraries.add(stop(u"b"_qs, 35.1), workId);
        else if (meanwhile == u"move")
            other->moveUp(1);
        else if (meanwhile == u"add")
            AppServices::current().itineraries.add(stop(u"e"_qs, 36.0), workId);
        else if (meanwhile == u"remove a")
            other->remove(0);
        QCOMPARE(!model->removedName().isEmpty(), offered);
        model->undoRemoval();
        QTEST(names(*model), "after");
        QCOMPARE(names(*other), names(*model));
        QCOMPARE(model->removedName(), QString());
        if (meanwhile.isEmpty())
            QCOMPARE(settingsBytes(settings), stored);
    }

    void undoIsOfferedForAFewSeconds()
    {
        auto model = plan(fourStops());
        QCOMPARE(model->undoTimeout(), 6000);
        model->setUndoTimeout(100);
        model->remove(0);
        QCOMPARE(model->removedName(), u"站 a"_qs);
        QTRY_COMPARE(model->removedName(), QString());
        model->undoRemoval();
        QCOMPARE(model->stopCount(), 3);
    }

    // The plan as GPX through the model: every stop, and the paths of the legs estimated.
    void exportGpx()
    {
        const QList<PilgrimageStop> stops = fourStops();
        for (int i = 0; i + 1 < stops.size(); ++i)
            m_web->on(path(stops[i], stops[i + 1]),
                      R::json(RouteBodies::osrmRoute(900, 700, RouteBodies::gridWalk(path(stops[i], stops[i + 1])))));
        auto model = plan(stops);
        model->setWorkTitle(u"轻音少女"_qs);
        QCOMPARE(model->gpxFile().fileName(), u"轻音少女 步行路线.gpx"_qs);
        QVERIFY(model->gpxFile().isLocalFile());
        // A title is no path: its slashes are not folders.
        model->setWorkTitle(u"Fate/stay night"_qs);
        QCOMPARE(model->gpxFile().fileName(), u"Fate_stay night 步行路线.gpx"_qs);
        QCOMPARE(model->gpxFile().adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), model->gpxFolder());
        model->estimate(1);
        QTRY_COMPARE(model->legState(1), State::Success);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"plan.gpx"_qs);
        QCOMPARE(model->exportGpx(QUrl::fromLocalFile(file)), QString());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&written);
        int waypoints = 0, segments = 0, trackPoints = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            waypoints += xml.name() == u"wpt";
            segments += xml.name() == u"trkseg";
            trackPoints += xml.name() == u"trkpt";
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(waypoints, 4);
        QCOMPARE(segments, 1);
        QCOMPARE(trackPoints, 4);
        QVERIFY(model->exportGpx(QUrl(u"https://example.org/plan.gpx"_qs)).startsWith(u"GPX 文件只能保存在本机"_qs));
        QVERIFY(model->exportGpx(QUrl::fromLocalFile(dir.filePath(u"missing/plan.gpx"_qs)))
                    .startsWith(u"无法保存 GPX 文件："_qs));
    }

    void copyPlanAsText()
    {
        auto model = plan(fourStops());
        model->setWorkTitle(u"轻音少女"_qs);
        model->copyPlan();
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.first(), u"《轻音少女》步行路线 · 4 站"_qs);
        QCOMPARE(lines[1], u"1. 站 a（35.00000, 139.50000）"_qs);
        QVERIFY(lines.last().startsWith(u"Anitabi："_qs));
        QVERIFY(lines.last().endsWith(u"bangumiId=1424"_qs));
    }

    void cancelDropsTheLateAnswer()
    {
        const PilgrimageStop a = stop(u"a"_qs, 35.0), b = stop(u"b"_qs, 35.1);
        R slow = R::json(route(850, 610));
        slow.delayMs = 300;
        m_web->on(path(a, b), slow);
        auto model = plan({a, b});
        model->estimate(0);
        QTRY_COMPARE(m_web->count(path(a, b)), 1);
        model->cancelEstimate(0);
        QCOMPARE(model->legState(0), State::Idle);
        QTest::qWait(500);
        QCOMPARE(model->legState(0), State::Idle);
    }

    void samePlaceAsksNothing()
    {
        auto model = plan({stop(u"a"_qs, 35.0), stop(u"b"_qs, 35.0)});
        QCOMPARE(model->data(model->index(0), PilgrimageItineraryModel::LegSamePlaceRole).toBool(), true);
        model->estimate(0);
        QTest::qWait(50);
        QCOMPARE(model->legState(0), State::Idle);
        QVERIFY(m_web->requests().isEmpty());
    }

    // A leg's state belongs to its pair of stops.
    void legStatesFollowTheirStops_data()
    {
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QList<State>>("after");
        QTest::newRow("second of three up") << 3 << 1 << QList<State>{State::Idle, State::Idle};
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
        model->estimate(0);
        QTRY_COMPARE(model->legState(0), State::Success);
        model->moveUp(moved);
        QList<State> after;
        for (int row = 0; row + 1 < stops; ++row)
            after.append(model->legState(row));
        QTEST(after, "after");
    }
};

QTEST_MAIN(PilgrimageItineraryModelTest)
#include "tst_pilgrimageitinerarymodel.moc"
