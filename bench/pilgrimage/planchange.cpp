// Moving one stop of a 30-stop walking plan on its page, offscreen: the GUI
// thread's time from the move (as a row button or a drop stores it) until the
// events it posted are handled (the store's change through the rows, the map's
// pins and paths, the heading and the export lines), and apart
// from it the frame drawn after (a software render of the whole page). Every
// leg has a walked path, as once the whole walk is estimated. Goal: at most
// 8 ms for the change. The work, the walks and the tiles are served on loopback.
#include "shell/enginesetup.h"
#include "quickitems.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "routebodies.h"
#include "tilebodies.h"
#include "services/appservices.h"
#include "plans/pilgrimageitineraries.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

constexpr qint64 workId = 990101;
constexpr int stopCount = 30;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(QList<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoopbackServices services;
    services.web.onPrefix(u"/tiles/"_qs, TileBodies::server());
    services.web.onPrefix(u"/routed-foot/route/v1/foot/"_qs, [](const FakeWeb::Request &request) {
        return FakeWeb::Reply::json(RouteBodies::osrmRoute(RouteBodies::gridWalk(request.path)));
    });
    // The work's landmarks, and a plan of all of them: about 150 m apart along a street of Uji.
    PilgrimageItineraries &plans = AppServices::current().itineraries;
    QByteArrayList points;
    for (int n = 1; n <= stopCount; ++n) {
        const double latitude = 34.884 + 0.0012 * n, longitude = 135.800 + 0.0009 * (n % 5);
        points << AnitabiBodies::point(workId, n, latitude, longitude);
        plans.add({u"p%1"_qs.arg(n), u"地点%1"_qs.arg(n), latitude, longitude}, workId);
    }
    AnitabiBodies::serve(services.web, workId, FakeWeb::Reply::json(AnitabiBodies::lite(workId, 10, stopCount)),
                         FakeWeb::Reply::json('[' + points.join(',') + ']'));
    QQmlEngine engine;
    setUpEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kelvo
        Window {
            width: 1160; height: 790; visible: true
            property alias model: view.model
            property alias alongTheWay: view.alongTheWay
            PilgrimageItineraryView { id: view; anchors.fill: parent; workId: 990101; workTitle: "作品" }
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    auto *model = object->property("model").value<QObject *>();
    if (model->property("stopCount").toInt() != stopCount)
        qFatal("the plan has %d stops", model->property("stopCount").toInt());
    // The whole walk estimated ("估算全程"), so that every leg has its path on the map
    // (the routes ask the service once a second).
    QMetaObject::invokeMethod(model->property("estimates").value<QObject *>(), "estimateAll");
    QElapsedTimer estimating;
    estimating.start();
    while (model->property("paths").toList().size() < stopCount - 1) {
        if (estimating.elapsed() > 60000)
            qFatal("the walk was not estimated: %lld paths", qsizetype(model->property("paths").toList().size()));
        waitMs(50);
    }
    auto *alongTheWay = object->property("alongTheWay").value<QObject *>();
    for (const bool shown : {false, true}) {
        // "显示沿途其他作品": the landmarks of other works near the walk.
        alongTheWay->setProperty("shown", shown);
        (void)window->grabWindow();
        waitMs(500);
        QList<double> wall, cpu, frames, settled;
        for (int round = 0; round < 20; ++round) {
            // Down and back up again: one stop each time.
            const int from = round % 2 == 0 ? 3 : 20, to = round % 2 == 0 ? 20 : 3;
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = cpuMs();
            QMetaObject::invokeMethod(model, "reorder", Q_ARG(int, from), Q_ARG(int, to));
            // What the change posted (deferred deletes, queued updates).
            QCoreApplication::processEvents();
            wall.append(timer.nsecsElapsed() / 1e6);
            cpu.append(cpuMs() - cpuStart);
            QElapsedTimer frame;
            frame.start();
            (void)window->grabWindow();
            frames.append(frame.nsecsElapsed() / 1e6);
            // Until all it set off is over: the along-the-way answer and the frames it asks for.
            waitMs(300);
            settled.append(cpuMs() - cpuStart);
        }
        std::printf("move one stop of %d%s: median %.1f ms wall, %.1f ms CPU on the GUI thread (goal ≤ 8 ms);"
                    " slowest %.1f ms wall; the frame after it %.1f ms; all it sets off, frames included,"
                    " %.1f ms CPU\n",
                    stopCount, shown ? ", other works along the way shown" : "", median(wall), median(cpu),
                    std::ranges::max(wall), median(frames), median(settled));
    }
    return 0;
}
