// The app's start exactly as main.cpp does it, reporting the first frame and
// the resident memory once the city directory is loaded.
#include "firstframe.h"
#include "shell/enginesetup.h"
#include "shell/portaldialogs.h"
#include "cities/citydirectory.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    usePortalDialogsWhereOffered();
    QGuiApplication app(argc, argv);
    setUpApplication();

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    // Waits for the directory's load, which the first frame started.
    reportFirstFrame(engine, started, [] { (void)CityDirectory::shared(); });
    startAfterFirstFrame(engine);
    engine.load(appWindowUrl());
    return app.exec();
}
