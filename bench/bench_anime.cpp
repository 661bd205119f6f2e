// Title search over the whole packaged catalog against a naive scan that
// recomputes every title's search key per query; the packaged landmark pack
// (opening it, decoding the largest work against parsing the same documents
// uncompressed); the browser's list per keystroke with keys made once against
// keys made per keystroke; the works near a city; the names of landmarks found
// along a walk from the pack's table against decoding their works; live work assembly.
#include "anime/anitabidata.h"
#include "anime/animesearch.h"
#include "anime/landmarkgrid.h"
#include "anime/pilgrimagedirectory.h"
#include "anime/pilgrimageregion.h"
#include "plans/alongtheway.h"
#include "platform/resources.h"
#include "text/searchtext.h"
#include "benchgoals.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QFile>
#include <QJsonArray>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

QByteArray readResource(const char *name)
{
    QFile file(QStringLiteral(KELVO_RESOURCES_DIR "/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", name);
    return file.readAll();
}

const AnimeTitleCatalog &catalog()
{
    static const AnimeTitleCatalog c = *AnimeTitleCatalog::fromJson(readResource("anime-search-index.json"));
    return c;
}

const QStringList queries{u"京"_qs, u"ko"_qs, u"上低音号"_qs, u"響け"_qs, u"euphonium"_qs, u"Sound! Euphonium"_qs};

void localSearch(benchmark::State &state)
{
    const QString query = queries[state.range(0)];
    state.SetLabel(query.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimeSearch::localResults(query, &catalog()));
}
BENCHMARK(localSearch)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The yardstick: a linear scan that keys every title and original title anew.
void naiveScan(benchmark::State &state)
{
    const QString query = queries[state.range(0)];
    state.SetLabel(query.toStdString());
    for (auto _ : state) {
        const QString key = SearchText::key(query);
        QList<qint64> found;
        for (const auto &e : catalog().entries()) {
            if (SearchText::key(e.title).contains(key)
                || (e.originalTitle && SearchText::key(*e.originalTitle).contains(key)))
                found.append(e.id);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(naiveScan)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void catalogLoad(benchmark::State &state)
{
    const QByteArray bytes = readResource("anime-search-index.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimeTitleCatalog::fromJson(bytes));
}
BENCHMARK(catalogLoad)->Unit(benchmark::kMillisecond);

const AnitabiLandmarkPack &pack()
{
    static const AnitabiLandmarkPack p = AnitabiLandmarkPack::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
    return p;
}

constexpr qint64 largestWork = 405785; // 1,009 landmarks
const QString imageHost = u"image.anitabi.cn"_qs;

// Checking the tables: what the first use of the pack costs.
void packOpen(benchmark::State &state)
{
    const QByteArray bytes = readResource("anitabi-landmarks.bin");
    for (auto _ : state)
        benchmark::DoNotOptimize(AnitabiLandmarkPack::fromBytes(bytes));
    state.counters["pack MB"] = bytes.size() / 1e6;
}
BENCHMARK(packOpen)->Unit(benchmark::kMicrosecond);

void packedWork(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pack().work(largestWork, imageHost));
}
BENCHMARK(packedWork)->Unit(benchmark::kMillisecond);

// The yardstick: the same documents as a live answer brings them, uncompressed.
void sameDocumentsUncompressed(benchmark::State &state)
{
    using namespace AnitabiDocuments;
    const auto work = pack().work(largestWork, imageHost);
    QJsonArray list;
    for (const AnitabiPoint &p : work->points)
        list.append(QJsonObject{{u"id"_qs, p.id}, {u"name"_qs, p.originalName.value_or(p.name)}, {u"cn"_qs, p.name},
                                {u"geo"_qs, QJsonArray{*p.latitude, *p.longitude}}, {u"s"_qs, p.seconds.value_or(0)},
                                {u"image"_qs, p.imageURL.value_or(QUrl()).toString()}, {u"origin"_qs, p.origin.value_or(QString())}});
    const QByteArray detail = QJsonDocument(list).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const auto d = readPointList(*parse(detail), imageHost);
        benchmark::DoNotOptimize(assemble(largestWork, std::nullopt, d, AnitabiWork::Source::Live, std::nullopt));
    }
}
BENCHMARK(sameDocumentsUncompressed)->Unit(benchmark::kMillisecond);

const QStringList keystrokes{u"k"_qs, u"ky"_qs, u"京"_qs, u"京都"_qs, u"吹响"_qs, u"sound"_qs};

// The browser's list for one keystroke of a title query over the whole index.
void directoryKeystroke(benchmark::State &state)
{
    const bool keysOnce = state.range(0);
    state.SetLabel(keysOnce ? "keys made once" : "keys made per keystroke");
    const auto &index = AnitabiIndexEntry::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
    const QStringList keys = AnitabiIndexEntry::searchKeys(index);
    qsizetype n = 0;
    for (auto _ : state) {
        PilgrimageDirectory::State s;
        s.query = keystrokes[n++ % keystrokes.size()];
        const PilgrimageDirectory d(s, index, Endpoints::defaults(), keysOnce ? &keys : nullptr);
        benchmark::DoNotOptimize(d.directory());
    }
}
BENCHMARK(directoryKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The works near a city, counted over every packaged landmark.
void worksNearCity(benchmark::State &state)
{
    const Geo::Coordinate tokyo{35.6895, 139.69171};
    (void)pack().workCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(PilgrimageRegion::worksNear(pack(), tokyo));
}
BENCHMARK(worksNearCity)->Unit(benchmark::kMicrosecond);

// Every packaged landmark into the grid, as the app does once: read from the
// pack's table, then sorted into cells. "heap MB" is what the built grid holds.
void gridBuild(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        const LandmarkGrid grid(pack());
        state.counters["heap MB"] = double(mallinfo2().uordblks - before) / 1e6;
        benchmark::DoNotOptimize(grid.size());
    }
}
BENCHMARK(gridBuild)->Unit(benchmark::kMillisecond);

// The names of the landmarks of other works within 300 m of a stop in
// Akihabara (with their works' titles), as the walking plan's "沿途还有" shows
// them: from the pack's table, against decoding each found work and finding
// the landmark in it by ID (what reading a grid hit took before the table
// named landmarks).
void alongTheWayNames(benchmark::State &state)
{
    const bool table = state.range(0);
    static const LandmarkGrid built(pack());
    const Geo::Coordinate akihabara{35.69836, 139.77313};
    QStringList names;
    for (auto _ : state) {
        const AlongTheWay along = AlongTheWay::find(built, 0, {akihabara}, {});
        names.clear();
        std::optional<AnitabiWork> work;
        qint64 titled = 0;
        QString title;
        for (const AnitabiLandmarkPack::Landmark &l : along.landmarks) {
            if (table) {
                if (l.workId != titled) {
                    title = pack().title(l.workId);
                    titled = l.workId;
                }
                names.append(l.name + u" · "_qs + title);
                continue;
            }
            if (!work || work->id != l.workId)
                work = pack().work(l.workId, imageHost);
            const auto point = std::find_if(work->points.cbegin(), work->points.cend(),
                                            [&](const AnitabiPoint &p) { return p.id == l.id; });
            names.append(point->name + u" · "_qs + work->title);
        }
        benchmark::DoNotOptimize(names);
        state.SetLabel(QStringLiteral("%1, %2 landmarks of %3 works")
                           .arg(table ? u"from the table"_qs : u"each work decoded (yardstick)"_qs)
                           .arg(along.landmarks.size())
                           .arg(along.workCount)
                           .toStdString());
    }
}
BENCHMARK(alongTheWayNames)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Landmarks within 300 m of points along a walk in Uji, against a scan of all.
void gridWithin300m(benchmark::State &state)
{
    const bool grid = state.range(0);
    state.SetLabel(grid ? "grid" : "scan of every landmark");
    static const LandmarkGrid built(pack());
    QList<AnitabiLandmarkPack::Landmark> all;
    for (const qint64 work : pack().workIds())
        all += pack().landmarks(work);
    int n = 0;
    for (auto _ : state) {
        const Geo::Coordinate at{34.88 + 0.001 * (n % 20), 135.80 + 0.001 * (n++ % 7)};
        if (grid) {
            benchmark::DoNotOptimize(built.within(at, 300));
        } else {
            QList<AnitabiLandmarkPack::Landmark> near;
            for (const auto &l : all) {
                if (Geo::distanceMeters(at.latitude, at.longitude, l.coordinate.latitude, l.coordinate.longitude) <= 300)
                    near.append(l);
            }
            benchmark::DoNotOptimize(near);
        }
    }
}
BENCHMARK(gridWithin300m)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One live work of 400 landmarks: the landmark list and a summary with ten.
void assembly(benchmark::State &state)
{
    using namespace AnitabiDocuments;
    QByteArrayList points;
    for (int i = 0; i < 400; ++i)
        points << R"({"id":"p)" + QByteArray::number(i) + R"(","name":"京都コンサートホール","cn":"京都音乐厅",)"
                      R"("image":"https://image.anitabi.cn/points/115908/p.jpg?plan=h160","ep":1,"s":1,)"
                      R"("geo":[35.0503,135.7664],"origin":"Google Maps","originURL":"https://www.google.com/maps"})";
    const QByteArray detail = '[' + points.join(',') + ']';
    const QByteArray lite = R"({"id":115908,"cn":"吹响吧！上低音号","title":"響け！ユーフォニアム","pointsLength":400,"litePoints":[)"
        + points.mid(0, 10).join(',') + "]}";
    const QString host = u"image.anitabi.cn"_qs;
    for (auto _ : state) {
        const auto l = readLite(*parse(lite), host);
        const auto d = readPointList(*parse(detail), host);
        benchmark::DoNotOptimize(assemble(115908, l, d, AnitabiWork::Source::Live, std::nullopt));
    }
}
BENCHMARK(assembly)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

const std::vector<BenchGoal::Goal> goals = {
    {"localSearch/0", "wall", 1000, "us"},
    {"localSearch/1", "wall", 1000, "us"},
    {"localSearch/2", "wall", 1000, "us"},
    {"localSearch/3", "wall", 1000, "us"},
    {"localSearch/4", "wall", 1000, "us"},
    {"localSearch/5", "wall", 1000, "us"},
    {"packOpen", "pack MB", 6, "MB"},
    {"packedWork", "wall", 20, "ms"},
    {"directoryKeystroke/1", "wall", 2000, "us"},
    {"gridBuild", "heap MB", 4, "MB"},
    {"gridWithin300m/1", "wall", 1000, "us"},
};

} // namespace

KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)
