#include "shell/enginesetup.h"
#include "quickitems.h"
#include "darkpalette.h"
#include "loopbackservices.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The app's window on a dark desktop: texts and controls without colours of
// their own take the desktop's, not the toolkit style's fixed light ones.
class DarkDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }

    void textsAndControlsFollowTheDesktop_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QColor>("colour");
        const QPalette dark = darkPalette();
        QTest::newRow("toolbar title") << 0 << u"detailTitle"_qs << QByteArray("color") << dark.color(QPalette::WindowText);
        QTest::newRow("page title") << 1 << u"workTitle"_qs << QByteArray("color") << dark.color(QPalette::WindowText);
        QTest::newRow("landmark search field") << 1 << u"pilgrimage-point-search"_qs << QByteArray("color")
                                               << dark.color(QPalette::Text);
    }
    void textsAndControlsFollowTheDesktop()
    {
        QFETCH(int, section);
        QFETCH(QString, item);
        QFETCH(QByteArray, property);
        QFETCH(QColor, colour);
        LoopbackServices services;
        QGuiApplication::setPalette(darkPalette());
        QQmlApplicationEngine engine;
        setUpEngine(engine);
        engine.load(appWindowUrl());
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QObject *root = window->findChild<QObject *>(u"rootView"_qs);
        QObject *model = root->property("model").value<QObject *>();
        model->setProperty("selection", section);
        QQuickItem *found = nullptr;
        QTRY_VERIFY((found = findNamedItem(window->contentItem(), item)) != nullptr);
        QCOMPARE(found->property(property).value<QColor>(), colour);
        QGuiApplication::setPalette(QPalette());
    }
};

QTEST_MAIN(DarkDesktopTest)
#include "tst_darkdesktop.moc"
