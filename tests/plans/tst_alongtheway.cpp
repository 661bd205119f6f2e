#include "plans/alongtheway.h"

#include <QTest>

namespace {
// 0.001° of latitude is about 111.2 m.
Geo::Coordinate north(double meters) { return {35.0 + meters / 111'195, 135.0}; }
}

// Other works' landmarks near a walk: at the 300 m edge, across works, the
// plan's own work left out, beside a walked path as well as around a stop.
class AlongTheWayTest : public QObject {
    Q_OBJECT
private slots:
    void find()
    {
        const LandmarkGrid grid({{1, 0, north(0)},       // the plan's own work
                                 {2, 0, north(299)},     // just inside
                                 {2, 1, north(301)},     // just outside
                                 {3, 4, north(-150)},    // another work
                                 {4, 0, {35.0 + 2000 / 111'195.0, 135.0 + 0.0030}}, // beside the path, 274 m east
                                 {5, 0, {35.0 + 2000 / 111'195.0, 135.0 + 0.0035}}}); // 319 m east
        const QList<QList<Geo::Coordinate>> path{{north(0), north(4000)}};
        const AlongTheWay stopsOnly = AlongTheWay::find(grid, 1, {north(0)}, {});
        QCOMPARE(stopsOnly.landmarks, (QList<LandmarkGrid::Landmark>{{2, 0, north(299)}, {3, 4, north(-150)}}));
        QCOMPARE(stopsOnly.workCount, 2);
        QCOMPARE(stopsOnly.text(), u"沿途还有 2 部作品的 2 个取景地"_qs);
        const AlongTheWay withPath = AlongTheWay::find(grid, 1, {north(0)}, path);
        QCOMPARE(withPath.landmarks.size(), 4);
        QCOMPARE(withPath.landmarks.last().workId, 4);
        QCOMPARE(withPath.workCount, 3);
        QCOMPARE(AlongTheWay::find(grid, 1, {north(10'000)}, {}).text(), QString());
    }
};

QTEST_GUILESS_MAIN(AlongTheWayTest)
#include "tst_alongtheway.moc"
