// Panning a map in 50 steps, offscreen: the median time of a frame (polish,
// sync and software render of one grab) with 1,000 landmark pins, against the
// same map without pins. Tiles come from a loopback tile server. Goal: at most
// 16 ms with the pins.
#include "shell/enginesetup.h"
#include "loopbackservices.h"
#include "tilebodies.h"
#include "components/tilelayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <random>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

QVariantList landmarks(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(34.85, 34.95), lon(135.75, 135.85);
    QVariantList points;
    for (int i = 0; i < count; ++i)
        points.append(QVariantMap{{u"id"_qs, QString::number(i)}, {u"name"_qs, u"地标 %1"_qs.arg(i)},
                                  {u"latitude"_qs, lat(random)}, {u"longitude"_qs, lon(random)}});
    return points;
}

double medianFrameMs(QQmlEngine &engine, int pins)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kelvo
        Window {
            width: 800; height: 600; visible: true
            property alias map: pinsMap
            AnitabiPins { id: pinsMap; anchors.fill: parent }
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    auto *map = object->property("map").value<QQuickItem *>();
    map->setProperty("points", landmarks(pins));
    window->grabWindow();
    QEventLoop settle; // the first tiles arrive
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    auto *layer = map->findChild<TileLayer *>();
    QList<double> frames;
    for (int step = 0; step < 50; ++step) {
        layer->panBy(7, 3);
        QElapsedTimer timer;
        timer.start();
        window->grabWindow();
        frames.append(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::ranges::sort(frames);
    return frames[frames.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoopbackServices services;
    services.web.onPrefix(u"/tiles/"_qs, TileBodies::server());
    QQmlEngine engine;
    setUpEngine(engine);
    std::printf("median frame, 1000 pins: %.2f ms\n", medianFrameMs(engine, 1000));
    std::printf("median frame, no pins:   %.2f ms\n", medianFrameMs(engine, 0));
    return 0;
}
