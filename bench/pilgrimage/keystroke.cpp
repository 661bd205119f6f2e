// Keystrokes in a work's landmark search, offscreen: the time from a change of
// the search text to a rendered frame (one grabWindow(): polish, sync and a
// software render of the page with its map and list), for a work of 5,000
// landmarks against a work of 10. Each round types "地点1", "地点12", "地点123",
// then clears the search. Goal: at most 16 ms a keystroke at 5,000. Anitabi and
// the tiles are served on loopback.
#include "shell/enginesetup.h"
#include "quickitems.h"
#include "testcity.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "tilebodies.h"
#include "catalog/kelvocatalog.h"
#include "goal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

// `count` landmarks in a square of 0.3° around the city, all within its 55 km.
QByteArray landmarksAround(qint64 id, int count, const KelvoCity &centre)
{
    QByteArrayList points;
    const int side = int(std::ceil(std::sqrt(count)));
    for (int n = 1; n <= count; ++n)
        points << AnitabiBodies::point(id, n, centre.lat - 0.15 + 0.3 * ((n - 1) / side) / side,
                                       centre.lon - 0.15 + 0.3 * ((n - 1) % side) / side);
    return '[' + points.join(',') + ']';
}

struct Times {
    double median = 0;
    double firstRound = 0; // slowest of the first round: the page's first searches make its rows
    double slowest = 0;    // slowest of the later rounds
    double change = 0;     // median of the change alone, before the frame
};

// Milliseconds from a keystroke to its frame.
Times keystrokes(QQmlEngine &engine, const KelvoCity &kyoto, qint64 workId, int count)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kelvo
        Window {
            id: root
            width: 1160; height: 790; visible: true
            required property double workId
            required property kelvoCity city
            property alias model: view.model
            AnitabiWorkView {
                id: view
                anchors.fill: parent
                workId: root.workId
                entryTitle: "作品"
                entryRegion: "京都"
                nearbyCity: root.city
                hasNearbyCity: true
                isKnownAnime: true
            }
        })", QUrl());
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{u"workId"_qs, double(workId)}, {u"city"_qs, QVariant::fromValue(kyoto)}}));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    QObject *model = object->property("model").value<QObject *>();
    QObject *loader = model->property("loader").value<QObject *>();
    QObject *filter = model->property("filter").value<QObject *>();
    QElapsedTimer loading;
    loading.start();
    while (loader->property("loading").toBool() || !filter->property("countLine").toString().contains(
               u"显示 %1 个地标"_qs.arg(count))) {
        if (loading.elapsed() > 20000)
            qFatal("the work of %d landmarks did not load: %s", count,
                   qPrintable(filter->property("countLine").toString()));
        waitMs(50);
    }
    waitMs(500);
    QList<double> times, changes;
    for (int round = 0; round < 5; ++round) {
        for (const QString &query : {u"地点1"_qs, u"地点12"_qs, u"地点123"_qs, QString()}) {
            QElapsedTimer timer;
            timer.start();
            filter->setProperty("query", query);
            changes.append(timer.nsecsElapsed() / 1e6);
            (void)window->grabWindow();
            times.append(timer.nsecsElapsed() / 1e6);
            waitMs(20);
        }
    }
    constexpr qsizetype perRound = 4;
    const double firstRound = std::ranges::max(times.first(perRound));
    const double slowest = std::ranges::max(times.sliced(perRound));
    std::ranges::sort(times);
    std::ranges::sort(changes);
    return {times[times.size() / 2], firstRound, slowest, changes[changes.size() / 2]};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoopbackServices services;
    services.web.onPrefix(u"/tiles/"_qs, TileBodies::server());
    const KelvoCity kyoto = catalogCity(u"kyoto"_qs);
    // Numbers the index does not list, so no packaged landmarks come first.
    constexpr qint64 big = 990001, small = 990002;
    for (const auto &[id, count] : {std::pair{big, 5000}, std::pair{small, 10}})
        AnitabiBodies::serve(services.web, id, FakeWeb::Reply::json(AnitabiBodies::lite(id, 10, count)),
                             FakeWeb::Reply::json(landmarksAround(id, count, kyoto)));
    QQmlEngine engine;
    setUpEngine(engine);
    for (const auto &[label, id, count] : {std::tuple{"5000 landmarks", big, 5000}, std::tuple{"10 landmarks", small, 10}}) {
        const Times t = keystrokes(engine, kyoto, id, count);
        std::printf("%-15s keystroke to frame: median %.1f ms, slowest %.1f ms in the first round and"
                    " %.1f ms after it (the change alone: %.1f ms)\n",
                    label, t.median, t.firstRound, t.slowest, t.change);
        if (count == 5000)
            BenchGoal::print("5000 landmarks: slowest keystroke to frame, first round included",
                             std::max(t.firstRound, t.slowest), "ms", 16);
    }
    return 0;
}
