// A packing tick saved while the settings file holds walking plans of 10,000
// stops (1.1 MB): kelvo's store, which keeps the document in memory and writes
// it once per change, against reading and parsing the whole file again at every
// change before writing it (what a settings cache that re-reads does). Also a
// plan change of that size. Goal: a tick at most 16 ms of the GUI thread's time.
#include "packing/packingchecklist.h"
#include "plans/pilgrimageitineraries.h"
#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"
#include "benchgoals.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int storedStops = 10'000;
const PackingChecklistScope scope{QStringLiteral("kyoto"), 4};

// A settings file in a folder of its own with 10,000 stops in 100 plans.
struct PlannedSettings {
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("kelvo.json"));

    PlannedSettings()
    {
        QHash<qint64, QList<PilgrimageStop>> plans;
        for (int i = 0; i < storedStops; ++i)
            plans[1 + i / 100].append({QStringLiteral("p%1").arg(i), QStringLiteral("地标 %1 号").arg(i),
                                       34.9 + i * 1e-5, 135.7 + i * 1e-5});
        SettingsStore(file).setValue(QString(PilgrimageItineraries::storageKey),
                                     QString::fromUtf8(PilgrimageItineraries::encode(plans)));
    }
};

void tick(benchmark::State &state)
{
    PlannedSettings settings;
    SettingsStore store(settings.file);
    PackingChecklistStore checklist(store);
    bool ticked = false;
    for (auto _ : state) {
        ticked = !ticked;
        if (!checklist.setComplete(ticked, QStringLiteral("折叠伞"), PackingChecklistCategory::Items, scope))
            state.SkipWithError("not saved");
    }
    state.counters["file MB"] = QFile(settings.file).size() / 1e6;
}

// The yardstick: the whole file read and parsed anew for each change.
void tickRereadingTheFile(benchmark::State &state)
{
    PlannedSettings settings;
    bool ticked = false;
    for (auto _ : state) {
        ticked = !ticked;
        QFile file(settings.file);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("no file");
        auto document = SettingsFormat::read(file.readAll());
        file.close();
        QJsonObject checklists;
        if (ticked)
            checklists.insert(scope.key(), QJsonArray{QStringLiteral("items:折叠伞")});
        document->insert(QString(PackingChecklistStore::storageKey), checklists);
        QSaveFile out(settings.file);
        out.open(QIODevice::WriteOnly);
        out.write(*SettingsFormat::write(*document));
        if (!out.commit())
            state.SkipWithError("not saved");
    }
}

// One stop moved in a plan of the 10,000: the plans are encoded anew.
void planChange(benchmark::State &state)
{
    PlannedSettings settings;
    SettingsStore store(settings.file);
    PilgrimageItineraries plans(store);
    for (auto _ : state)
        plans.move(QStringLiteral("p0"), 1, plans.stops(1).first().id == u"p0" ? PilgrimageItineraries::Movement::Down
                                                                              : PilgrimageItineraries::Movement::Up);
}

} // namespace

BENCHMARK(tick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(tickRereadingTheFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(planChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchGoal::runWithGoals({{"tick", "cpu", 16, "ms"}});
    benchmark::Shutdown();
    return 0;
}
