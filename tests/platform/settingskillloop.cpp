// The settings file under hard kills. A writer process saves changes in a loop
// (100 KB of plans, about a thousand stops, small ticks and the trip's stops
// between) and is killed with SIGKILL
// at a random moment, every fifth round after damaging the file; then, as a
// restarted app would, a store is opened over what it left and one change is
// saved. After every round the file must be whole JSON, no temporary file may
// be left once a store has opened it, at most the newest few damaged copies
// may stand, and the save must be in the file within the limit.
//
//   settings_kill_loop [--rounds N] [--limit-ms MS] [--folder PATH]
//
// Prints the slowest and the median save after a kill; exits 1 on any fault.
#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"
#include "trips/pilgrimagetrips.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// The writer: changes until it is killed.
int write(const QString &file)
{
    SettingsStore store(file);
    PilgrimageTrips trips(store);
    const QString day = trips.trip().days.isEmpty() ? trips.addDay() : trips.trip().days.first().id;
    const QString plans = QString(100'000, u'p');
    for (qint64 n = 0;; ++n) {
        store.setValue(QStringLiteral("plans"), n % 2 ? plans : plans.left(99'000));
        store.setValue(QStringLiteral("tick"), n);
        const TripStop stop{1 + n % 8, {QString::number(n % 60), u"地标"_qs, 34.9, 135.8}, u"作品"_qs};
        if (!trips.add(day, {stop}))
            trips.remove(day, stop.key());
    }
}

std::optional<QJsonObject> read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? SettingsFormat::read(f.readAll()) : std::nullopt;
}

bool whole(const QString &file)
{
    return !QFile::exists(file) || read(file).has_value();
}

QStringList temporaries(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != u"kelvo.json" && !name.startsWith(u"kelvo.json.unreadable-"))
            found.append(name);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{u"rounds"_qs, u"kills"_qs, u"N"_qs, u"300"_qs},
                       {u"limit-ms"_qs, u"the slowest save allowed"_qs, u"MS"_qs, u"100"_qs},
                       {u"folder"_qs, u"where the settings file lives"_qs, u"PATH"_qs},
                       {u"write"_qs, u"(the writer process)"_qs, u"FILE"_qs}});
    parser.process(app);
    if (parser.isSet(u"write"_qs))
        return write(parser.value(u"write"_qs));

    QTemporaryDir temporary;
    const QString folder = parser.isSet(u"folder"_qs) ? parser.value(u"folder"_qs) : temporary.path();
    QDir().mkpath(folder);
    const QString file = folder + u"/kelvo.json"_qs;
    const int rounds = parser.value(u"rounds"_qs).toInt();
    const qint64 limit = parser.value(u"limit-ms"_qs).toLongLong();
    QList<qint64> saves;
    int faults = 0;
    int leftovers = 0;
    const auto fault = [&](int round, const QString &what) {
        std::fprintf(stderr, "round %d: %s\n", round, qPrintable(what));
        ++faults;
    };

    for (int round = 0; round < rounds; ++round) {
        if (round % 5 == 4) { // damaged, as by another program
            QFile f(file);
            if (f.open(QIODevice::ReadWrite))
                f.resize(f.size() / 2);
        }
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {u"--write"_qs, file});
        if (!writer.waitForStarted())
            return 2;
        QThread::msleep(50 + QRandomGenerator::global()->bounded(400));
        writer.kill(); // SIGKILL
        writer.waitForFinished();
        leftovers += int(temporaries(folder).size());

        QElapsedTimer timer;
        timer.start();
        SettingsStore store(file);
        const bool saved = store.setValue(u"afterKill"_qs, round);
        saves.append(timer.elapsed());

        if (!saved)
            fault(round, u"the save after the kill failed"_qs);
        if (saves.last() > limit)
            fault(round, u"the save took %1 ms"_qs.arg(saves.last()));
        if (!whole(file))
            fault(round, u"the file is not whole JSON"_qs);
        // Written then, not left waiting as for a live writer's lock.
        else if (read(file).value_or(QJsonObject()).value(u"afterKill"_qs) != round)
            fault(round, u"the change after the kill is not in the file"_qs);
        const QJsonValue trip = read(file).value_or(QJsonObject()).value(PilgrimageTrips::storageKey);
        if (!trip.isUndefined() && !PilgrimageTrip::fromJson(trip.toString().toUtf8()))
            fault(round, u"the trip cannot be read"_qs);
        if (const QStringList left = temporaries(folder); !left.isEmpty())
            fault(round, u"left: "_qs + left.join(u' '));
        if (QDir(folder).entryList({u"kelvo.json.unreadable-*"_qs}).size() > SettingsStore::keptCopies)
            fault(round, u"more damaged copies than kept"_qs);
    }
    std::sort(saves.begin(), saves.end());
    std::printf("%d kills, %d files left by them (temporary files, locks) and gone after the save; save after a kill: "
                "median %lld ms, slowest %lld ms; %d faults\n",
                rounds, leftovers, saves.isEmpty() ? 0 : saves[saves.size() / 2],
                saves.isEmpty() ? 0 : saves.last(), faults);
    return faults == 0 ? 0 : 1;
}
