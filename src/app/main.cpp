#include "shell/enginesetup.h"
#include "cities/citydirectory.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Read while the window comes up, so that the first search in the picker finds it ready.
    CityDirectory::preload();

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kelvo/shell/KelvoApp.qml")));
    return app.exec();
}
