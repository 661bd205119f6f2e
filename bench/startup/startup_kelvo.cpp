// The app's start exactly as main.cpp does it, reporting the first frame and
// the resident memory once the city directory is loaded.
#include "firstframe.h"
#include "shell/enginesetup.h"
#include "cities/citydirectory.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    QGuiApplication app(argc, argv);
    setUpApplication();
    CityDirectory::preload();

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    // Waits for the load that preload() started.
    reportFirstFrame(engine, started, [] { (void)CityDirectory::shared(); });
    engine.load(appWindowUrl());
    return app.exec();
}
