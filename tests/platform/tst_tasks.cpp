/*
 * Checks what may be handed to the desktop and how cancellation reaches running work. The URL
 * slots only ask the predicates and open nothing. The other two follow a CancelToken: copies of it
 * share one state, so a cancel made through one holder shows to whoever sleeps on or keeps
 * another.
 */
#include "platform/canceltoken.h"
#include "platform/urlopener.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Cancellation of view tasks and sleeps; links and folders handed to the desktop.
class TasksTest : public QObject {
    Q_OBJECT

private slots:
    void urlOpenerAcceptsOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << u"https://anitabi.cn/map?bangumiId=115908"_qs << true;
        QTest::newRow("http") << u"http://example.org/"_qs << true;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << false;
        // The scheme is a web one here, so only the empty host can cause the refusal.
        QTest::newRow("no host") << u"https:///path"_qs << false;
    }
    void urlOpenerAcceptsOnlyWebLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(UrlOpener::isOpenable(QUrl(url)), openable);
    }

    // The folder of an exported file: only a local folder that exists.
    void urlOpenerOpensOnlyLocalFolders()
    {
        QTemporaryDir dir;
        // The file exists and is local, so its refusal below shows that being a folder is required
        // too.
        QFile file(dir.filePath(u"plan.gpx"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(UrlOpener::isOpenableFolder(QUrl::fromLocalFile(dir.path())));
        QVERIFY(!UrlOpener::isOpenableFolder(QUrl::fromLocalFile(file.fileName())));
        QVERIFY(!UrlOpener::isOpenableFolder(QUrl::fromLocalFile(dir.filePath(u"gone"_qs))));
        QVERIFY(!UrlOpener::isOpenableFolder(QUrl(u"https://example.org/"_qs)));
    }

    void sleepEndsEarlyOnCancel()
    {
        CancelToken token;
        bool finished = false;
        // Starts as true so that the last check proves sleepFor() itself returned false.
        bool completed = true;
        auto task = [&]() -> QCoro::Task<> {
            completed = co_await sleepFor(std::chrono::seconds(30), token);
            finished = true;
        };
        task();
        QTimer::singleShot(10, [&] { token.cancel(); });
        // The limit of 2 s is far below the 30 s sleep, so passing means that the cancel ended it.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QVERIFY(!completed);
    }

    void viewTaskRestartsOnlyOnNewIdentity()
    {
        // Outlives the block below, so the second token can still be read once the ViewTask is
        // destroyed.
        QList<CancelToken> started;
        {
            ViewTask task;
            auto start = [&](CancelToken t) { started.append(t); };
            QVERIFY(task.restart(u"kyoto-0"_qs, start));
            // The same identity gives false and leaves start uncalled: three restarts append two
            // tokens.
            QVERIFY(!task.restart(u"kyoto-0"_qs, start));
            QVERIFY(task.restart(u"uji-0"_qs, start));
            QCOMPARE(started.size(), 2);
            QVERIFY(started[0].isCancelled());
            QVERIFY(!started[1].isCancelled());
        }
        QVERIFY(started[1].isCancelled()); // destroyed with its view
    }
};

QTEST_GUILESS_MAIN(TasksTest)
#include "tst_tasks.moc"
