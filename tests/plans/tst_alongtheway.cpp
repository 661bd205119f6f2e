#include "plans/alongtheway.h"

#include <QTest>

namespace {
// 0.001° of latitude is about 111.2 m.
Geo::Coordinate north(double meters) { return {35.0 + meters / 111'195, 135.0}; }
LandmarkGrid::Landmark landmark(qint64 workId, const QString &id, Geo::Coordinate at)
{
    return {workId, id, u"地标 "_qs + id, at};
}
}

// Other works' landmarks near a walk: at the 300 m edge, across works, the
// plan's own work left out, beside a walked path as well as around a stop.
class AlongTheWayTest : public QObject {
    Q_OBJECT
private slots:
    void find()
    {
        const LandmarkGrid grid({landmark(1, u"a"_qs, north(0)),      // the plan's own work
                                 landmark(2, u"m"_qs, north(299)),    // just inside
                                 landmark(2, u"n"_qs, north(301)),    // just outside
                                 landmark(3, u"x"_qs, north(-150)),   // another work
                                 landmark(3, u"c"_qs, north(-100)),   // its nearer one, listed by ID first
                                 landmark(4, u"a"_qs, {35.0 + 2000 / 111'195.0, 135.0 + 0.0030}), // beside the path, 274 m east
                                 landmark(5, u"a"_qs, {35.0 + 2000 / 111'195.0, 135.0 + 0.0035})}); // 319 m east
        const QList<QList<Geo::Coordinate>> path{{north(0), north(4000)}};
        const AlongTheWay stopsOnly = AlongTheWay::find(grid, 1, {north(0)}, {});
        QCOMPARE(stopsOnly.landmarks, (QList<LandmarkGrid::Landmark>{landmark(2, u"m"_qs, north(299)),
                                                                     landmark(3, u"c"_qs, north(-100)),
                                                                     landmark(3, u"x"_qs, north(-150))}));
        QCOMPARE(stopsOnly.workCount, 2);
        QCOMPARE(stopsOnly.text(), u"沿途还有 2 部作品的 3 个取景地"_qs);
        // Found around the stop and along the path: each landmark once.
        const AlongTheWay withPath = AlongTheWay::find(grid, 1, {north(0)}, path);
        QCOMPARE(withPath.landmarks.size(), 5); // "n" lies on the path
        QCOMPARE(withPath.landmarks.last(), landmark(4, u"a"_qs, {35.0 + 2000 / 111'195.0, 135.0 + 0.0030}));
        QCOMPARE(withPath.workCount, 3);
        QCOMPARE(AlongTheWay::find(grid, 1, {north(10'000)}, {}).text(), QString());
    }
};

QTEST_GUILESS_MAIN(AlongTheWayTest)
#include "tst_alongtheway.moc"
