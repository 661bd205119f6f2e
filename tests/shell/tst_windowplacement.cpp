#include "testsupport.h"
#include "shell/windowplacement.h"
#include "platform/keyvaluestore.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class WindowPlacementTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static QWindow *made() // the default size of the app's window
    {
        auto *window = new QWindow;
        window->resize(1160, 790);
        window->setMinimumSize(QSize(850, 620));
        return window;
    }

private slots:
    void comesBackWhereItWasClosed()
    {
        SettingsStore store(m_dir.filePath(u"round-trip.json"_qs));
        std::unique_ptr<QWindow> closed(made());
        closed->setGeometry(40, 50, 900, 700);
        QVERIFY(WindowPlacement::save(*closed, store));
        std::unique_ptr<QWindow> next(made());
        WindowPlacement::restore(*next, store);
        QCOMPARE(next->geometry(), QRect(40, 50, 900, 700));
        QCOMPARE(next->screen(), closed->screen());
    }

    void keepsTheDefaultSize_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        const QString screen = QGuiApplication::primaryScreen()->name();
        const auto place = [&](QJsonValue name, QJsonValue x, QJsonValue width) {
            return QJsonValue(QJsonObject{{u"screen"_qs, name}, {u"x"_qs, x}, {u"y"_qs, 10},
                                          {u"width"_qs, width}, {u"height"_qs, 700}});
        };
        QTest::newRow("nothing stored") << QJsonValue();
        QTest::newRow("not an object") << QJsonValue(u"40,50,900,700"_qs);
        QTest::newRow("screen gone") << place(u"HDMI-unplugged"_qs, 40, 900);
        QTest::newRow("no screen") << place(QJsonValue(), 40, 900);
        QTest::newRow("text for a number") << place(screen, u"40"_qs, 900);
        QTest::newRow("fraction") << place(screen, 40.5, 900);
        QTest::newRow("no width") << place(screen, 40, 0);
        QTest::newRow("huge") << place(screen, 40, 1e300);
        QTest::newRow("off the screen") << place(screen, 90'000, 900);
    }
    void keepsTheDefaultSize()
    {
        QFETCH(QJsonValue, stored);
        SettingsStore store(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".json"_qs));
        if (!stored.isUndefined())
            QVERIFY(store.setValue(u"mainWindow"_qs, stored));
        std::unique_ptr<QWindow> window(made());
        const QRect before = window->geometry();
        WindowPlacement::restore(*window, store);
        QCOMPARE(window->geometry(), before);
    }

    void neverSmallerThanTheWindowAllows()
    {
        SettingsStore store(m_dir.filePath(u"small.json"_qs));
        QVERIFY(store.setValue(u"mainWindow"_qs,
                               QJsonObject{{u"screen"_qs, QGuiApplication::primaryScreen()->name()},
                                           {u"x"_qs, 0}, {u"y"_qs, 0}, {u"width"_qs, 300}, {u"height"_qs, 200}}));
        std::unique_ptr<QWindow> window(made());
        WindowPlacement::restore(*window, store);
        QCOMPARE(window->size(), QSize(850, 620));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
