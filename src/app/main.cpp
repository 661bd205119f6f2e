/*
 * Starts the application, loads the main window, runs the event loop and writes pending settings
 * before returning the exit code. The engine's handlers are connected before load, which may
 * create the window or fail at once.
 */
#include "shell/enginesetup.h"
#include "shell/portaldialogs.h"
#include "shell/windowplacement.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// References the plugin so that a static link keeps it and its QML types.
Q_IMPORT_QML_PLUGIN(KelvoPlugin)

int main(int argc, char *argv[])
{
    usePortalDialogsWhereOffered();
    QGuiApplication app(argc, argv);
    setUpApplication();

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    // Queued because loading can fail before exec() runs, when exit() would have no effect.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    KeyValueStore &store = AppServices::current().store;
    // The main window comes back where it was closed.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&store](QObject *object) {
                         // A failed load is reported with a null object, which the cast filters
                         // out.
                         if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                             WindowPlacement::restore(*window, store);
                             QObject::connect(window, &QQuickWindow::visibleChanged, window,
                                              [window, &store](bool visible) {
                                                  if (!visible)
                                                      WindowPlacement::save(*window, store);
                                              });
                         }
                     });
    startAfterFirstFrame(engine);
    engine.load(appWindowUrl());
    const int code = app.exec();
    // Changes still waiting for another kelvo's lock.
    store.writePending(SettingsStore::quitWait);
    return code;
}
