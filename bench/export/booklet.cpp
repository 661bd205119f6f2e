// The pilgrimage booklet of a 20-stop plan in Uji, its stills in the disk
// cache as after the plan was looked at, made as the app makes it
// (PlanFiles::booklet: the pictures through the tile service, the PDF on a
// worker thread) while a window keeps drawing. Goals ("手机阅读"): at most
// 3 s, at most 8 MB, the GUI thread never held more than 16 ms. The
// yardstick: the same PDF written on the GUI thread. Tiles on loopback.
#include "anime/anitabilandmarkpack.h"
#include "export/planfiles.h"
#include "fakeweb.h"
#include "map/maptiles.h"
#include "platform/resources.h"
#include "seededcache.h"
#include "stillbodies.h"
#include "tilebodies.h"
#include "ujiplan.h"
#include "goal.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The longest time the GUI thread went without running its event loop, and
// the frames the window drew, while `work` ran.
struct Watch {
    // Taken from the spacing of a 1 ms timer's ticks, so the timer's own interval is part of every
    // reading.
    qint64 longestGapNs = 0;
    int frames = 0;
};

struct Made {
    double ms = 0;
    double megabytes = 0;
    Watch watch;
    PlanFiles::Outcome outcome;
};

// Starts the booklet coroutine and turns the event loop on this thread until it ends, so
// heartbeat, window and coroutine all share the thread being measured.
Made make(MapTiles &tiles, const PlanDocument &document, Booklet::Format format, const QString &path,
          QQuickWindow &window)
{
    Made made;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    // Each tick reads the time since the last one and restarts the clock: if something holds the
    // thread for 20 ms, the tick after it reads at least 20 ms, and the maximum keeps it.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        made.watch.longestGapNs = std::max(made.watch.longestGapNs, beat.nsecsElapsed());
        beat.start();
    });
    // The connection is kept because the window outlives this call: a frame drawn later would
    // otherwise count into a `made` that is gone.
    const QMetaObject::Connection drawn =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&made] { ++made.watch.frames; });
    std::optional<PlanFiles::Outcome> outcome;
    const PlanFiles::Report report = [](const QString &, double) {};
    // The coroutine uses the lambda's captures after it suspends, so the lambda has to stay a
    // named local until the loop below has seen the outcome.
    auto run = [&]() -> QCoro::Task<> {
        auto making = PlanFiles::booklet(tiles, document, {}, format, path, report, {});
        outcome = co_await making;
    };
    // Both clocks start before run(), which works on this thread until its first suspension; that
    // stretch counts in the total and, through the first tick, as a gap.
    QElapsedTimer clock;
    clock.start();
    beat.start();
    heartbeat.start();
    run();
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    made.ms = clock.nsecsElapsed() / 1e6;
    heartbeat.stop();
    QObject::disconnect(drawn);
    made.outcome = *outcome;
    // Megabytes of 1,048,576 bytes, so the goal of 8 stands for 8,388,608 bytes.
    made.megabytes = QFileInfo(path).size() / 1048576.0;
    return made;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the application object, which picks its platform plugin when
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakeWeb web;
    web.onPrefix(u"/tiles/"_qs, TileBodies::server());
    QTemporaryDir folder;
    const QString cache = folder.filePath(u"cache"_qs);
    MapTiles tiles(Endpoints::allAt(web.base()), cache);

    const auto work = AnitabiLandmarkPack::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)))
                          .work(UjiPlan::workId, Endpoints::defaults().anitabiImages.host());
    if (!work)
        qFatal("no packaged Uji work");
    const PlanOutline outline{work->title, UjiPlan::stops(*work, 20), {}, AnitabiWork::mapURL(UjiPlan::workId)};
    const PlanDocument document = PlanDocument::of(UjiPlan::workId, outline, work, QDate::currentDate());
    // Numbers the stills in stop order; the yardstick counts the same way, so a stop gets the same
    // still number in both.
    int stills = 0;
    for (const PlanDocumentStop &stop : document.stops)
        if (stop.still)
            seedCache(cache, *stop.still, StillBodies::jpeg(stills++), "image/jpeg");

    // Declared before the window's object, so that it is destroyed after it.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The endless rotation keeps asking for new frames while a booklet is made.
    component.setData(R"(
        import QtQuick
        Window {
            width: 400; height: 300; visible: true
            Rectangle {
                anchors.centerIn: parent; width: 120; height: 120; color: "#a61f38"
                RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
            }
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window)
        qFatal("%s", qPrintable(component.errorString()));

    std::printf("%d stops, %d stills in the disk cache\n", int(document.stops.size()), stills);
    for (const auto &[format, name] : {std::pair{Booklet::Format::Phone, "手机阅读"}, std::pair{Booklet::Format::A4, "A4 打印"}}) {
        // `turn` is only a label: both passes make the same call, and the second finds on disk
        // what the first left there, so their order matters.
        for (const char *turn : {"tiles from loopback", "tiles from the disk"}) {
            const QString path = folder.filePath(u"booklet.pdf"_qs);
            const Made made = make(tiles, document, format, path, *window);
            // A failure ends the program, while missing pictures are only added to the printed
            // line.
            if (!made.outcome.failure.isEmpty())
                qFatal("%s", qPrintable(made.outcome.failure));
            std::printf("%s, %s: %.0f ms, %.2f MB, GUI thread held at most %.1f ms, %d frames drawn%s%s\n", name, turn,
                        made.ms, made.megabytes, made.watch.longestGapNs / 1e6, made.watch.frames,
                        made.outcome.missing.isEmpty() ? "" : "; ", qPrintable(made.outcome.missing));
            if (format == Booklet::Format::Phone) {
                const std::string figure = std::string(name) + ", " + turn;
                BenchGoal::print(figure + ": time", made.ms, "ms", 3000);
                BenchGoal::print(figure + ": size", made.megabytes, "MB", 8);
                BenchGoal::print(figure + ": GUI thread held", made.watch.longestGapNs / 1e6, "ms", 16);
            }
        }
    }

    // The yardstick: the same phone booklet written on the GUI thread.
    BookletPictures pictures;
    int n = 0;
    for (const PlanDocumentStop &stop : document.stops)
        if (stop.still)
            pictures.stills.insert(stop.stop.id, StillBodies::image(n++));
    // Read from the tile cache, so this has to follow the phone runs above.
    for (const PlacedTile &placed : Booklet::map(document, Booklet::Format::Phone).tiles)
        pictures.tiles.insert(placed.tile, tiles.cached(placed.tile));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    // Started once the pictures are gathered, so only the writing is timed; it goes to memory, and
    // no events are processed meanwhile, so the whole time counts as held.
    clock.start();
    Booklet::write(document, pictures, Booklet::Format::Phone, &buffer);
    std::printf("yardstick, 手机阅读 written on the GUI thread: held it %.0f ms\n", clock.nsecsElapsed() / 1e6);
    return 0;
}
