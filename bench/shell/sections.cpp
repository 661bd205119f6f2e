// Switching sections in the app's window, offscreen: the time from a click's
// change of section to a rendered frame (one grabWindow(): polish, sync and a
// software render), for each section's first visit, when its page is made,
// and for a switch back to a page visited before. Goal: a switch back within
// one frame, 16 ms. The web services are on loopback.
#include "shell/enginesetup.h"
#include "quickitems.h"
#include "loopbackservices.h"
#include "goal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

// Milliseconds from choosing `section` to the frame that shows it.
double switchTo(QQuickWindow &window, QObject &rootModel, int section)
{
    QElapsedTimer timer;
    timer.start();
    rootModel.setProperty("selection", section);
    (void)window.grabWindow();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setUpApplication();
    LoopbackServices services;
    QQmlApplicationEngine engine;
    setUpEngine(engine);
    engine.load(appWindowUrl());
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        qFatal("the window did not load");
    QQuickItem *rootView = findNamedItem(window->contentItem(), u"rootView"_qs);
    QObject *rootModel = rootView ? rootView->property("model").value<QObject *>() : nullptr;
    if (!rootModel)
        qFatal("no root view");
    waitMs(500);

    for (const int section : {1, 2}) {
        std::printf("first visit of section %d: %.1f ms\n", section, switchTo(*window, *rootModel, section));
        waitMs(300);
    }
    constexpr int rounds = 10;
    // The yardstick: a frame of the same window with nothing changed.
    QList<double> still;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)window->grabWindow();
        still.append(timer.nsecsElapsed() / 1e6);
        waitMs(20);
    }
    std::ranges::sort(still);
    std::printf("a frame with nothing changed: median %.1f ms\n", still[rounds / 2]);
    for (const int section : {0, 1, 2}) {
        QList<double> times;
        for (int round = 0; round < rounds; ++round) {
            (void)switchTo(*window, *rootModel, (section + 1) % 3);
            waitMs(20);
            times.append(switchTo(*window, *rootModel, section));
            waitMs(20);
        }
        std::ranges::sort(times);
        std::printf("switch back to section %d: median %.1f ms, slowest %.1f ms\n", section,
                    times[rounds / 2], times.last());
        BenchGoal::print("switch back to section " + std::to_string(section) + ": median", times[rounds / 2], "ms", 16);
    }
    return 0;
}
