#include "components/badgespread.h"

#include <QLineF>
#include <QTest>

// Numbered badges of a plan's stops never cover each other: those that would
// are moved close by, the rest stay on their points.
class BadgeSpreadTest : public QObject {
    Q_OBJECT
private slots:
    void spread_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QRectF>("within");
        QTest::newRow("far apart") << QList<QPointF>{{0, 0}, {100, 0}, {0, 100}} << 0 << QRectF();
        // Two stops 60 m apart at the smallest zoom of a plan: a few pixels.
        QTest::newRow("two close") << QList<QPointF>{{50, 50}, {53, 51}} << 1 << QRectF();
        QTest::newRow("ten at one place") << QList<QPointF>(10, QPointF(0, 0)) << 9 << QRectF();
        QTest::newRow("a row of close ones") << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {200, 0}} << 3
                                             << QRectF();
        // A cluster in the corner of a small map stays on it.
        QTest::newRow("seven in a corner") << QList<QPointF>(7, QPointF(15, 15)) << 6 << QRectF(12, 12, 340, 136);
    }
    void spread()
    {
        QFETCH(QList<QPointF>, points);
        const double diameter = 23;
        QFETCH(QRectF, within);
        const QList<QPointF> badges = spreadBadges(points, diameter, within);
        QCOMPARE(badges.size(), points.size());
        QCOMPARE(badges.first(), points.first());
        int moved = 0;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            moved += badges[i] != points[i];
            // Near enough that its leader line stays short.
            QVERIFY(QLineF(badges[i], points[i]).length() <= 4 * (diameter + 2));
            QVERIFY(!within.isValid() || within.contains(badges[i]));
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(QLineF(badges[i], badges[j]).length() >= diameter, qPrintable(u"%1 and %2"_qs.arg(i).arg(j)));
        }
        QTEST(moved, "moved");
    }
};

QTEST_GUILESS_MAIN(BadgeSpreadTest)
#include "tst_badgespread.moc"
