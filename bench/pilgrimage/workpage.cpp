// Opening works on the pilgrimage page, offscreen, as a user does: the page
// comes up for a city without works, the destination becomes Kyoto (its first
// work opens), then the next four of its list are picked. Each work has 1,000
// landmarks: the time from picking it to the first frame that shows its map
// with all 1,000 pins (goal: at most 300 ms), then its map is panned; and the
// resident memory before the first work and after the last (goal: at most
// 40 MB more). Anitabi and the tiles are served on loopback.
#include "shell/enginesetup.h"
#include "quickitems.h"
#include "testcity.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "tilebodies.h"
#include "anime/pilgrimagedirectory.h"
#include "catalog/kelvocatalog.h"
#include "components/tilelayer.h"
#include "goal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <cstdio>
#include <numbers>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

constexpr int landmarks = 1000;
constexpr int works = 5;

// A landmark list of `landmarks` points in a square of 0.3° around `centre`, so
// that the page's 55 km filter shows them all.
QByteArray landmarksAround(qint64 id, const KelvoCity &centre)
{
    QByteArrayList points;
    const int side = int(std::ceil(std::sqrt(landmarks)));
    for (int n = 1; n <= landmarks; ++n) {
        const int row = (n - 1) / side;
        const int column = (n - 1) % side;
        points << AnitabiBodies::point(id, n, centre.lat - 0.15 + 0.3 * row / side,
                                       centre.lon - 0.15 + 0.3 * column / side);
    }
    return '[' + points.join(',') + ']';
}

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').first().toDouble() / 1024;
    return 0;
}

// The page's map, once it is shown with every live landmark (the packaged
// ones of the same work come beside them).
QQuickItem *shownMap(QQuickWindow &window)
{
    QQuickItem *map = findNamedItem(window.contentItem(), u"landmarkMap"_qs);
    return map && map->isVisible() && map->property("pinCount").toInt() >= landmarks ? map : nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoopbackServices services;
    services.web.onPrefix(u"/tiles/"_qs, TileBodies::server());
    const KelvoCity kyoto = catalogCity(u"kyoto"_qs);
    // The first works of Kyoto's list, in the order the page lists them.
    PilgrimageDirectory::State state;
    state.cityId = kyoto.id;
    state.nearbyWorks = std::make_shared<const PilgrimageRegion::NearbyWorks>(
        PilgrimageRegion::worksNear(AnitabiLandmarkPack::shared(), {kyoto.lat, kyoto.lon}));
    const PilgrimageDirectory directory(state);
    QList<qint64> kyotoWorks;
    for (const AnitabiIndexEntry &entry : directory.directory()) {
        if (kyotoWorks.size() < works)
            kyotoWorks.append(entry.id);
    }
    if (kyotoWorks.size() < works)
        qFatal("the index lists fewer than %d works for Kyoto", works);
    for (const qint64 id : kyotoWorks)
        AnitabiBodies::serve(services.web, id, FakeWeb::Reply::json(AnitabiBodies::lite(id, 10, landmarks)),
                             FakeWeb::Reply::json(landmarksAround(id, kyoto)));
    QQmlEngine engine;
    setUpEngine(engine);

    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kelvo
        Window {
            id: root
            width: 1160; height: 790; visible: true
            required property kelvoCity city
            property alias browser: view.model
            AnitabiPilgrimageView { id: view; anchors.fill: parent; city: root.city }
        })", QUrl());
    KelvoCity oslo; // no works of its own: nothing is picked before the first
    oslo.id = u"oslo"_qs;
    oslo.name = u"奥斯陆"_qs;
    oslo.lat = 59.91;
    oslo.lon = 10.75;
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{u"city"_qs, QVariant::fromValue(oslo)}}));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));
    QObject *browser = object->property("browser").value<QObject *>();
    waitMs(1000);
    const double before = residentMB();
    std::printf("resident before the first work: %.1f MB\n", before);

    for (int n = 0; n < works; ++n) {
        QElapsedTimer timer;
        qint64 shownAfter = -1;
        QEventLoop shown;
        const auto onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, &shown, [&] {
            if (shownAfter < 0 && shownMap(*window)) {
                shownAfter = timer.elapsed();
                shown.quit();
            }
        });
        QTimer::singleShot(10000, &shown, &QEventLoop::quit);
        timer.start();
        // The new destination opens its first work; a click on a row picks the others.
        if (n == 0)
            object->setProperty("city", QVariant::fromValue(kyoto));
        else
            QMetaObject::invokeMethod(browser, "select", Q_ARG(double, double(kyotoWorks[n])));
        shown.exec();
        QObject::disconnect(onFrame);
        if (shownAfter < 0)
            qFatal("work %d was not shown", n + 1);
        std::printf("work %d: picked to first frame with %d pins: %lld ms\n", n + 1, landmarks, shownAfter);
        BenchGoal::print("work " + std::to_string(n + 1) + ": picked to first frame", double(shownAfter), "ms", 300);
        std::printf("  resident when shown: %.1f MB\n", residentMB());

        // Pan 40 steps of 50 pixels, in another direction for each work.
        auto *tiles = shownMap(*window)->findChild<TileLayer *>();
        const double angle = 2 * std::numbers::pi * n / works;
        for (int step = 0; step < 40; ++step) {
            tiles->panBy(50 * std::cos(angle), 50 * std::sin(angle));
            waitMs(20);
        }
        waitMs(500);
        std::printf("  resident after panning it: %.1f MB\n", residentMB());
    }
    const double after = residentMB();
    std::printf("resident after %d works: %.1f MB (%+.1f MB)\n", works, after, after - before);
    BenchGoal::print("resident added by the works", after - before, "MB", 40);
    return 0;
}
