#include "shell/portaldialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The portal's theme is named only where a session bus and the portal's
// service file are there, and never over a theme the user named.
class PortalDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void themeNamedOnlyWhereThePortalIsOffered_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::addColumn<bool>("serviceFile");
        QTest::addColumn<QByteArray>("userTheme");
        QTest::addColumn<QByteArray>("theme");
        QTest::newRow("bus and portal") << true << true << QByteArray() << QByteArray("xdgdesktopportal");
        QTest::newRow("no session bus") << false << true << QByteArray() << QByteArray();
        QTest::newRow("no portal installed") << true << false << QByteArray() << QByteArray();
        QTest::newRow("the user's theme") << true << true << QByteArray("gtk3") << QByteArray("gtk3");
    }
    void themeNamedOnlyWhereThePortalIsOffered()
    {
        QFETCH(bool, bus);
        QFETCH(bool, serviceFile);
        QFETCH(QByteArray, userTheme);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        if (serviceFile) {
            QVERIFY(QDir(data.path()).mkpath(u"dbus-1/services"_qs));
            QFile file(data.filePath(u"dbus-1/services/org.freedesktop.portal.Desktop.service"_qs));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath(u"none"_qs)));
        if (bus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (userTheme.isEmpty())
            qunsetenv("QT_QPA_PLATFORMTHEME");
        else
            qputenv("QT_QPA_PLATFORMTHEME", userTheme);
        usePortalDialogsWhereOffered();
        QTEST(qgetenv("QT_QPA_PLATFORMTHEME"), "theme");
    }

    // What a dialog gives back is saved to only when it names a local file;
    // Qt's own dialog gives a typed name as a bare path.
    void chosenLocalPath_data()
    {
        QTest::addColumn<QUrl>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("file URL") << QUrl(u"file:///home/a/Pictures/对比.jpg"_qs) << u"/home/a/Pictures/对比.jpg"_qs;
        QTest::newRow("bare path of a typed name") << QUrl(u"/home/a/Pictures/对比.jpg"_qs) << u"/home/a/Pictures/对比.jpg"_qs;
        QTest::newRow("bare path with dots") << QUrl(u"/home/a/./b/../c.jpg"_qs) << u"/home/a/c.jpg"_qs;
        QTest::newRow("relative name") << QUrl(u"c.jpg"_qs) << QString();
        QTest::newRow("web") << QUrl(u"https://example.org/c.jpg"_qs) << QString();
        QTest::newRow("resource") << QUrl(u"qrc:/c.jpg"_qs) << QString();
        QTest::newRow("empty") << QUrl() << QString();
    }
    void chosenLocalPath()
    {
        QFETCH(QUrl, chosen);
        QTEST(::chosenLocalPath(chosen), "path");
    }
};

QTEST_APPLESS_MAIN(PortalDialogsTest)
#include "tst_portaldialogs.moc"
