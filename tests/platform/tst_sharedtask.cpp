/*
 * Checks that one run of a coroutine can serve many waiters through copied SharedTask handles.
 * Each slot starts a short piece of work, passes handles to small waiter coroutines that store the
 * outcome in optionals, and spins the event loop until those are filled. The optionals are locals
 * held by reference, so a slot must see its waiters end before it returns.
 */
#include "platform/canceltoken.h"
#include "platform/sharedtask.h"

#include <QTest>

using namespace std::chrono_literals;

class SharedTaskTest : public QObject {
    Q_OBJECT

private slots:
    void everyWaiterGetsTheOneOutcome()
    {
        int runs = 0;
        auto work = [&runs]() -> QCoro::Task<int> {
            ++runs;
            co_await sleepFor(50ms, CancelToken());
            co_return 42;
        };
        const auto task = SharedTask<int>::start(work);
        QCOMPARE(runs, 1); // started at once
        // The sleep can end only in the event loop, which has not run since start().
        QVERIFY(!task.isFinished());
        std::optional<int> a, b;
        // Coroutine lambdas take what they keep as parameters, not captures.
        auto wait = [](SharedTask<int> t, std::optional<int> &out) -> QCoro::Task<> {
            out = co_await t.result();
        };
        wait(task, a);
        // A separate handle to the same run: runs must still be 1 after both waits.
        wait(SharedTask<int>(task), b);
        QVERIFY(QTest::qWaitFor([&] { return a && b; }, 5000));
        QCOMPARE(*a, 42);
        QCOMPARE(*b, 42);
        QCOMPARE(runs, 1);
        QVERIFY(task.isFinished());
        // A late waiter gets it without waiting.
        std::optional<int> late;
        wait(task, late);
        // No event loop turn lies between the wait and this check, so a finished task must hand
        // over its result within the call.
        QCOMPARE(late, 42);
    }

    void everyWaiterGetsAWholeCopy()
    {
        // A value that a move would empty.
        auto work = []() -> QCoro::Task<QStringList> {
            co_await sleepFor(20ms, CancelToken());
            co_return QStringList{u"a"_qs, u"b"_qs};
        };
        const auto task = SharedTask<QStringList>::start(work);
        auto wait = [](SharedTask<QStringList> t, std::optional<QStringList> &out) -> QCoro::Task<> {
            out = co_await t.result();
        };
        std::optional<QStringList> a, b, c;
        wait(task, a);
        wait(task, b);
        QVERIFY(QTest::qWaitFor([&] { return a && b; }, 5000));
        // This wait begins after the run has ended, so taking the value for a or b must have left
        // it intact.
        wait(task, c);
        QCOMPARE(*a, (QStringList{u"a"_qs, u"b"_qs}));
        QCOMPARE(*b, *a);
        QCOMPARE(*c, *a);
    }

    void runsToItsEndWithNobodyWaiting()
    {
        bool ended = false;
        {
            auto task = SharedTask<bool>::start([&ended]() -> QCoro::Task<bool> {
                co_await sleepFor(30ms, CancelToken());
                ended = true;
                co_return true;
            });
        } // every handle gone
        // The sleeping work resumes only here, after its last handle has gone.
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
    }

    void sameRun()
    {
        // Both runs give 1, so sameAs() has to tell runs apart and not results.
        auto work = []() -> QCoro::Task<int> { co_return 1; };
        const auto a = SharedTask<int>::start(work);
        const auto b = SharedTask<int>::start(work);
        const SharedTask<int> copy = a;
        QVERIFY(a.sameAs(copy));
        QVERIFY(!a.sameAs(b));
        QVERIFY(!SharedTask<int>().isValid());
        QVERIFY(a.isFinished()); // finished without a wait
    }
};

QTEST_GUILESS_MAIN(SharedTaskTest)
#include "tst_sharedtask.moc"
