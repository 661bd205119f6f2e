// Framing 2,000 landmarks: kelvo's one pass over the coordinates against
// std::ranges::minmax over separate latitude and longitude lists (what a
// straightforward version builds first). Goal: at most 0.1 ms.
#include "map/webmercator.h"
#include "benchgoals.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace {

const QList<Geo::Coordinate> &coordinates()
{
    static const QList<Geo::Coordinate> list = [] {
        std::mt19937 random(2024);
        std::uniform_real_distribution<double> lat(34.80, 35.10), lon(135.60, 135.90);
        QList<Geo::Coordinate> l;
        for (int i = 0; i < 2000; ++i)
            l.append({lat(random), lon(random)});
        return l;
    }();
    return list;
}

void fit(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fitRegion(coordinates()));
}

void separateMinMax(benchmark::State &state)
{
    for (auto _ : state) {
        QList<double> lats, lons;
        for (const auto &[lat, lon] : coordinates()) {
            lats.append(lat);
            lons.append(lon);
        }
        const auto [minLat, maxLat] = std::ranges::minmax(lats);
        const auto [minLon, maxLon] = std::ranges::minmax(lons);
        benchmark::DoNotOptimize(MapRegion{(minLat + maxLat) / 2, (minLon + maxLon) / 2,
                                           std::clamp((maxLat - minLat) * 1.35, 0.018, 165.0),
                                           std::clamp((maxLon - minLon) * 1.35, 0.024, 355.0)});
    }
}

} // namespace

BENCHMARK(fit)->Unit(benchmark::kMicrosecond);
BENCHMARK(separateMinMax)->Unit(benchmark::kMicrosecond);
namespace {

const std::vector<BenchGoal::Goal> goals = {
    {"fit", "wall", 100, "us"},
};

} // namespace

KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)
