// Panning a map in 50 steps, offscreen: the median time of a frame (polish,
// sync and software render of one grab) with 1,000 landmark pins, and with a
// walking plan of 30 numbered stops and the walked paths between them, against
// the same map bare. Tiles come from a loopback tile server. Goal: at most
// 16 ms with the pins or the plan.
#include "shell/enginesetup.h"
#include "loopbackservices.h"
#include "tilebodies.h"
#include "components/tilelayer.h"
#include "goal.h"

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

// A plan of `stops` numbered stops, and between each two a path of `points`
// points as the routing service draws a walk: along streets, east-west then
// north-south by turns, with nodes along each street and a few metres of jitter.
std::pair<QVariantList, QVariantList> plan(int stops, int points)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> lat(34.87, 34.93), lon(135.77, 135.83), jitter(-0.00002, 0.00002);
    QVariantList pins, paths;
    double fromLat = lat(random), fromLon = lon(random);
    for (int i = 0; i < stops; ++i) {
        const double toLat = lat(random), toLon = lon(random);
        pins.append(QVariantMap{{u"name"_qs, u"第 %1 站"_qs.arg(i + 1)}, {u"label"_qs, QString::number(i + 1)},
                                {u"latitude"_qs, fromLat}, {u"longitude"_qs, fromLon}});
        if (i + 1 == stops)
            break;
        // Eight blocks each way; each block's two streets get an equal share of the points.
        constexpr int blocks = 8;
        const int perStreet = std::max(1, points / (2 * blocks));
        QVariantList path;
        double atLat = fromLat, atLon = fromLon;
        path.append(QVariantMap{{u"latitude"_qs, atLat}, {u"longitude"_qs, atLon}});
        for (int b = 0; b < blocks; ++b) {
            for (const auto &[dLat, dLon] : {std::pair{0.0, (toLon - fromLon) / blocks},
                                             std::pair{(toLat - fromLat) / blocks, 0.0}}) {
                for (int n = 1; n <= perStreet; ++n)
                    path.append(QVariantMap{{u"latitude"_qs, atLat + dLat * n / perStreet + jitter(random)},
                                            {u"longitude"_qs, atLon + dLon * n / perStreet + jitter(random)}});
                atLat += dLat;
                atLon += dLon;
            }
        }
        paths.append(QVariant(path));
        fromLat = toLat;
        fromLon = toLon;
    }
    return {pins, paths};
}

// The median and the slowest frame, in milliseconds.
std::pair<double, double> frameMs(QQmlEngine &engine, const QVariantList &pins, const QVariantList &paths = {})
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kelvo
        Window {
            width: 800; height: 600; visible: true
            property alias map: tileMap
            TileMap { id: tileMap; anchors.fill: parent }
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    auto *map = object->property("map").value<QQuickItem *>();
    map->setProperty("paths", paths);
    map->setProperty("model", pins); // the pin layer frames the map on them
    if (pins.isEmpty()) {
        // The bare map shows the same place.
        map->setProperty("centerLatitude", 34.9);
        map->setProperty("centerLongitude", 135.8);
        map->setProperty("latitudeSpan", 0.1);
        map->setProperty("longitudeSpan", 0.1);
    }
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
    return {frames[frames.size() / 2], frames.last()};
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
    const auto [stops, paths] = plan(30, 64);
    const auto [fewStops, fewPaths] = plan(10, 64);
    for (const auto &[scene, frames] :
         {std::pair{"1000 pins", frameMs(engine, landmarks(1000))},
          std::pair{"plan of 30 stops with paths", frameMs(engine, stops, paths)},
          std::pair{"plan of 10 stops with paths", frameMs(engine, fewStops, fewPaths)},
          std::pair{"no pins", frameMs(engine, {})}}) {
        std::printf("%-28s median frame %.2f ms, slowest %.2f ms\n", scene, frames.first, frames.second);
        if (std::string_view(scene) != "no pins")
            BenchGoal::print(std::string(scene) + ": median frame", frames.first, "ms", 16);
    }
    return 0;
}
