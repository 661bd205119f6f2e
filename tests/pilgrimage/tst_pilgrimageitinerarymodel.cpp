#include "loopbackservices.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"

#include <QTest>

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
