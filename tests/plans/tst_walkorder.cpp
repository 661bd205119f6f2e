#include "plans/walkingroutes.h"
#include "plans/walkorder.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

WalkCosts costsOf(qsizetype size, const QList<double> &seconds)
{
    return {size, seconds};
}

// Places on a line: walking time is the distance between them.
WalkCosts line(const QList<double> &at)
{
    WalkCosts costs{at.size(), {}};
    for (double from : at)
        for (double to : at)
            costs.seconds.append(std::abs(from - to));
    return costs;
}

WalkCosts randomCosts(QRandomGenerator &random, qsizetype size, bool symmetric)
{
    QList<Geo::Coordinate> places;
    for (qsizetype i = 0; i < size; ++i)
        places.append({35.0 + random.bounded(0.05), 135.7 + random.bounded(0.05)});
    WalkCosts costs = WalkCosts::between(places);
    if (!symmetric) // one-way streets and slopes: up to a fifth more one way
        for (double &seconds : costs.seconds)
            seconds *= 1 + random.bounded(0.2);
    return costs;
}

// The oracle: every order tried.
double bruteForce(const WalkCosts &costs, bool keepLast)
{
    QList<qsizetype> middle;
    for (qsizetype i = 1; i < costs.size - (keepLast ? 1 : 0); ++i)
        middle.append(i);
    double best = std::numeric_limits<double>::infinity();
    do {
        QList<qsizetype> order{0};
        order += middle;
        if (keepLast)
            order.append(costs.size - 1);
        best = std::min(best, WalkOrder::length(costs, order));
    } while (std::next_permutation(middle.begin(), middle.end()));
    return best;
}

bool isWalkOf(const QList<qsizetype> &order, qsizetype size, bool keepLast)
{
    QList<qsizetype> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < size; ++i)
        if (sorted.value(i, -1) != i)
            return false;
    return order.size() == size && order.first() == 0 && (!keepLast || order.last() == size - 1);
}

} // namespace

// The order of the shortest walk: exact on small plans, and the heuristic's
// walk on larger ones at least as good as its start and not improvable by its moves.
class WalkOrderTest : public QObject {
    Q_OBJECT
private slots:
    void knownBestOrders_data()
    {
        QTest::addColumn<WalkCosts>("costs");
        QTest::addColumn<bool>("keepLast");
        QTest::addColumn<QList<qsizetype>>("best");
        QTest::newRow("zigzag on a line") << line({0, 4, 1, 3, 2}) << false << QList<qsizetype>{0, 2, 4, 3, 1};
        QTest::newRow("start in the middle: the nearer end first")
            << line({2, 0, 5, 1}) << false << QList<qsizetype>{0, 3, 1, 2};
        QTest::newRow("the last kept last") << line({0, 3, 1, 2}) << true << QList<qsizetype>{0, 2, 1, 3};
        QTest::newRow("two stops at one place") << line({0, 2, 1, 2}) << true << QList<qsizetype>{0, 2, 1, 3};
        QTest::newRow("one way is longer") << costsOf(3, {0, 10, 1, /**/ 10, 0, 1, /**/ 1, 9, 0}) << false
                                           << QList<qsizetype>{0, 2, 1};
        QTest::newRow("one stop") << line({0}) << false << QList<qsizetype>{0};
        QTest::newRow("two stops, the last kept") << line({0, 7}) << true << QList<qsizetype>{0, 1};
    }
    void knownBestOrders()
    {
        QFETCH(WalkCosts, costs);
        QFETCH(bool, keepLast);
        QTEST(WalkOrder::shortest(costs, keepLast), "best");
    }

    // Equal walks: the same costs always give the same one of them.
    void tiesAreDeterministic()
    {
        // Four corners of a square, start at one: two mirror walks of equal length.
        const WalkCosts square = costsOf(4, {0, 1, 1, 1.5, /**/ 1, 0, 1.5, 1, /**/ 1, 1.5, 0, 1, /**/ 1.5, 1, 1, 0});
        const QList<qsizetype> first = WalkOrder::shortest(square, false);
        QCOMPARE(WalkOrder::length(square, first), 3.0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(WalkOrder::shortest(square, false), first);
    }

    void exactAgainstBruteForce_data()
    {
        QTest::addColumn<bool>("symmetric");
        QTest::addColumn<bool>("keepLast");
        QTest::newRow("symmetric, open end") << true << false;
        QTest::newRow("symmetric, end kept") << true << true;
        QTest::newRow("one-way costs, open end") << false << false;
        QTest::newRow("one-way costs, end kept") << false << true;
    }
    void exactAgainstBruteForce()
    {
        QFETCH(bool, symmetric);
        QFETCH(bool, keepLast);
        QRandomGenerator random(1424);
        for (int plan = 0; plan < 60; ++plan) {
            const WalkCosts costs = randomCosts(random, 4 + plan % 6, symmetric);
            const QList<qsizetype> order = WalkOrder::shortest(costs, keepLast);
            QVERIFY(isWalkOf(order, costs.size, keepLast));
            QCOMPARE(WalkOrder::length(costs, order), bruteForce(costs, keepLast));
        }
    }

    void heuristicBeyondTheExactLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("keepLast");
        QTest::newRow("13, open end") << 13 << false;
        QTest::newRow("30, end kept") << 30 << true;
        QTest::newRow("100, open end") << 100 << false;
    }
    void heuristicBeyondTheExactLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, keepLast);
        QRandomGenerator random(size);
        const WalkCosts costs = randomCosts(random, size, false);
        const QList<qsizetype> order = WalkOrder::shortest(costs, keepLast);
        QVERIFY(isWalkOf(order, size, keepLast));
        QVERIFY(WalkOrder::length(costs, order) <= WalkOrder::length(costs, WalkOrder::nearestNeighbour(costs, keepLast)));
        QCOMPARE(WalkOrder::improve(costs, order, keepLast), order);
        QCOMPARE(WalkOrder::shortest(costs, keepLast), order);
    }

    // The table's times where it has them; for a pair it leaves null, and
    // throughout without a table, great-circle distance with a 1.4 detour at
    // 4.5 km/h, counted as a guess.
    void costsFromTheTable()
    {
        const QList<Geo::Coordinate> places{{35.0, 135.0}, {35.01, 135.0}, {35.02, 135.0}};
        WalkTable table{3, {0.0, 100.0, 200.0, 100.0, 0.0, std::nullopt, 200.0, 100.0, 0.0}};
        const WalkCosts costs = WalkCosts::between(places, &table);
        QCOMPARE(costs.at(0, 1), 100.0);
        QCOMPARE(costs.at(2, 1), 100.0);
        const double meters = Geo::distanceMeters(35.01, 135.0, 35.02, 135.0);
        QCOMPARE(costs.at(1, 2), meters * 1.4 / 1.25);
        QCOMPARE(costs.guessedPairs, 1);
        const WalkCosts guessed = WalkCosts::between(places);
        QCOMPARE(guessed.at(1, 2), meters * 1.4 / 1.25);
        QCOMPARE(guessed.at(1, 1), 0.0);
        QCOMPARE(guessed.guessedPairs, 6);
    }
};

QTEST_GUILESS_MAIN(WalkOrderTest)
#include "tst_walkorder.moc"
