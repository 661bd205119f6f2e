// The landmarks a work's page shows, over 2,000 landmarks: a search and the
// 55 km filter with keys made once per work, against keying every landmark
// per keystroke (AnitabiPoint::matchesSearch).
#include "anime/landmarkfilter.h"
#include "text/searchtext.h"
#include "benchgoals.h"

#include <benchmark/benchmark.h>

namespace {

const QList<AnitabiPoint> &landmarks()
{
    // Built on the first call and shared by all four benchmarks, so every one of them works on the
    // same 2,000 points.
    static const QList<AnitabiPoint> points = [] {
        const QStringList names{u"宇治桥"_qs, u"大吉山展望台"_qs, u"京阪宇治站"_qs, u"Kyoto Concert Hall"_qs,
                                u"平等院表参道"_qs, u"あじろぎの道"_qs, u"朝雾桥"_qs, u"Uji River"_qs};
        QList<AnitabiPoint> out;
        for (int i = 0; i < 2000; ++i) {
            AnitabiPoint p;
            p.id = QString::number(i);
            // Eight names take turns, and the number appended keeps each one distinct, as in "宇治桥
            // 8".
            p.name = names[i % names.size()] + u' ' + QString::number(i);
            // Every third landmark also gets an original name with 宇治 in it. Together with the two
            // listed names that contain it, exactly 1,000 of the 2,000 carry the text that the
            // searches look for.
            if (i % 3 == 0)
                p.originalName = u"宇治 "_qs + QString::number(i);
            // A grid of 100 latitudes by 20 longitudes. The integer division moves to the next
            // longitude after 100 points: i = 1234 lies at 34.84, 135.86.
            p.latitude = 34.5 + (i % 100) * 0.01;
            p.longitude = 135.5 + (i / 100) * 0.03;
            out.append(p);
        }
        return out;
    }();
    return points;
}

const LandmarkFilter &filter()
{
    // landmarks() finishes first, so its list is destroyed after this filter.
    static const LandmarkFilter f(landmarks());
    return f;
}

void search(benchmark::State &state)
{
    // The query is keyed outside the loop, so only the matching is timed.
    const QString key = SearchText::key(u"宇治"_qs);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter().shown(key, std::nullopt));
}
BENCHMARK(search)->Unit(benchmark::kMicrosecond);

void nearby(benchmark::State &state)
{
    // An empty key leaves the distance as the only condition.
    for (auto _ : state)
        benchmark::DoNotOptimize(filter().shown({}, Geo::Coordinate{34.884, 135.8}));
}
BENCHMARK(nearby)->Unit(benchmark::kMicrosecond);

// Keys made once per work.
void buildKeys(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LandmarkFilter(landmarks()));
}
BENCHMARK(buildKeys)->Unit(benchmark::kMillisecond);

// The yardstick: every landmark keyed anew for each search.
void keyPerSearch(benchmark::State &state)
{
    const QString key = SearchText::key(u"宇治"_qs);
    for (auto _ : state) {
        // Collects positions in the list, not copies of the landmarks.
        QList<qsizetype> out;
        for (qsizetype i = 0; i < landmarks().size(); ++i) {
            if (landmarks()[i].matchesSearch(key))
                out.append(i);
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(keyPerSearch)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

const std::vector<BenchGoal::Goal> goals = {
    {"search", "wall", 1000, "us"},
    {"nearby", "wall", 1000, "us"},
};

} // namespace

KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)
