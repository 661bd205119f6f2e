/*
 * Follows one settings change, held up by a lock file, from the store through the window's
 * question to the file on disk. Each row saves 1, takes the lock as a second kelvo would, sets 2,
 * closes the window, presses an answer and reads the file once QuitGuard reports readyToQuit. A
 * second test covers the close with no change waiting.
 */
#include "shell/enginesetup.h"
#include "shell/quitguard.h"
#include "quickitems.h"
#include "loopbackservices.h"

#include <QJsonDocument>
#include <QLockFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {
// Looks through the item and everything below it for a visible item whose whole text is equal, and
// stops at the first.
bool showsText(QQuickItem *item, const QString &text)
{
    if (item->isVisible() && item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [&](QQuickItem *child) { return showsText(child, text); });
}
} // namespace

// Closing the last window while a change waits for another kelvo's lock asks
// first, and the change is written before quitting or dropped, as chosen.
class QuitQuestionTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the settings files, so that each run starts with one of its own in the shared
    // folder.
    int m_run = 0;

private slots:
    void initTestCase() { setUpApplication(); }

    void closingWithChangesWaiting_data()
    {
        QTest::addColumn<bool>("byKey"); // Ctrl+Q, else the window's close
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("saved"); // the value the file ends with
        QTest::newRow("closed, wait and save") << false << u"saveThenQuit"_qs << 2;
        QTest::newRow("closed, drop and quit") << false << u"discardAndQuit"_qs << 1;
        QTest::newRow("Ctrl+Q, wait and save") << true << u"saveThenQuit"_qs << 2;
    }
    void closingWithChangesWaiting()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, choice);
        QFETCH(int, saved);
        const QString file = m_dir.filePath(u"kelvo-%1.json"_qs.arg(m_run++));
        LoopbackServices services(file);
        KeyValueStore &store = AppServices::current().store;
        // Written while the lock is free, so the file already holds 1. That is the value left when
        // the later change is dropped.
        QVERIFY(store.setValue(u"k"_qs, 1));
        QQmlApplicationEngine engine;
        setUpEngine(engine);
        engine.load(appWindowUrl());
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *guard = engine.singletonInstance<QuitGuard *>(qmlTypeId("Kelvo", 1, 0, "QuitGuard"));
        QVERIFY(guard);
        QSignalSpy quit(guard, &QuitGuard::readyToQuit);

        QLockFile other(file + u".lock"_qs);
        // A timeout of 0 means no waiting: the lock must be free at this point. The next
        // setValue() still returns true, as the change is accepted and waits to be written.
        QVERIFY(other.tryLock(0));
        QVERIFY(store.setValue(u"k"_qs, 2));
        QSignalSpy quitNow(&engine, &QQmlEngine::quit);
        if (byKey)
            QTest::keySequence(window, QKeySequence(u"Ctrl+Q"_qs));
        else
            window->close();
        // The close has only raised the question so far: no quit has gone out and the window is
        // still there.
        QCOMPARE(quitNow.count(), 0);
        QVERIFY(window->isVisible());
        auto *question = window->findChild<QObject *>(u"quitQuestion"_qs);
        QVERIFY(question);
        // A popup counts as opened only when its opening transition is over, hence the wait.
        QTRY_VERIFY(question->property("opened").toBool());
        auto *content = question->property("contentItem").value<QQuickItem *>();
        QVERIFY(showsText(content, u"另一个 kelvo 窗口正在写设置，尚有更改未保存"_qs));

        QQuickItem *button = findNamedItem(content, choice);
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "clicked");
        if (choice == u"saveThenQuit") {
            // Gives a quit that comes too early time to show itself. Unlocking then lets the
            // waiting 2 be written. For discardAndQuit the lock stays held to the end, so quitting
            // must not depend on it.
            QTest::qWait(200);
            QCOMPARE(quit.count(), 0); // still held
            other.unlock();
        }
        QTRY_COMPARE(quit.count(), 1);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(written.readAll()).object().value(u"k"_qs).toInt(), saved);
    }

    // With nothing waiting the window closes at once.
    void closingWithNothingWaiting()
    {
        LoopbackServices services(m_dir.filePath(u"kelvo-%1.json"_qs.arg(m_run++)));
        QQmlApplicationEngine engine;
        setUpEngine(engine);
        engine.load(appWindowUrl());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->close();
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(QuitQuestionTest)
#include "tst_quitquestion.moc"
