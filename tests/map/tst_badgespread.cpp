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
        QTest::newRow("far apart") << QList<QPointF>{{0, 0}, {100, 0}, {0, 100}} << 0;
        // Two stops 60 m apart at the smallest zoom of a plan: a few pixels.
        QTest::newRow("two close") << QList<QPointF>{{50, 50}, {53, 51}} << 1;
        QTest::newRow("ten at one place") << QList<QPointF>(10, QPointF(0, 0)) << 9;
        QTest::newRow("a row of close ones") << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {200, 0}} << 3;
    }
    void spread()
    {
        QFETCH(QList<QPointF>, points);
        const double diameter = 23;
        const QList<QPointF> badges = spreadBadges(points, diameter);
        QCOMPARE(badges.size(), points.size());
        QCOMPARE(badges.first(), points.first());
        int moved = 0;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            moved += badges[i] != points[i];
            // Near enough that its leader line stays short.
            QVERIFY(QLineF(badges[i], points[i]).length() <= 4 * (diameter + 2));
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(QLineF(badges[i], badges[j]).length() >= diameter, qPrintable(u"%1 and %2"_qs.arg(i).arg(j)));
        }
        QTEST(moved, "moved");
    }
};

QTEST_GUILESS_MAIN(BadgeSpreadTest)
#include "tst_badgespread.moc"
