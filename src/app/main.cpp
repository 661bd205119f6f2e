#include "shell/enginesetup.h"
#include "cities/citydirectory.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    setUpApplication();
    // Read while the window comes up, so that the first search in the picker finds it ready.
    CityDirectory::preload();

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(appWindowUrl());
    return app.exec();
}
