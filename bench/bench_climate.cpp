// Decoding and aggregating ten years of daily archive data (3,653 days) into
// twelve monthly means, against a plain reference loop over the parsed JSON
// that sums into fixed arrays without the decoded record. Goal: decode plus
// aggregation within 5 ms.
#include "packing/climate.h"
#include "platform/strictjson.h"
#include "benchgoals.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <array>
#include <cmath>

namespace {

const QByteArray &body()
{
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(KELVO_REPLIES_DIR "/archive/tokyo-2015-2024.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing archive body");
        return file.readAll();
    }();
    return bytes;
}

// What the data service does with a response: parse, strict decode, aggregate.
void decodeAndAggregate(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonObject o = QJsonDocument::fromJson(body()).object();
        StrictJson json;
        const WeatherResponse response = WeatherResponse::read(json, o);
        if (!json.ok)
            state.SkipWithError("body does not decode");
        benchmark::DoNotOptimize(Climate::aggregate(response.daily));
    }
}
BENCHMARK(decodeAndAggregate)->Unit(benchmark::kMillisecond);

// The part after parsing, to show where the time goes.
void aggregateOnly(benchmark::State &state)
{
    StrictJson json;
    const WeatherResponse response =
        WeatherResponse::read(json, QJsonDocument::fromJson(body()).object());
    for (auto _ : state)
        benchmark::DoNotOptimize(Climate::aggregate(response.daily));
}
BENCHMARK(aggregateOnly)->Unit(benchmark::kMillisecond);

void parseOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body()).object());
}
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);

// The yardstick: one pass over the parsed arrays into per-year-month sums
// indexed by the date's digits, no intermediate lists or text keys.
void referenceLoop(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonObject daily = QJsonDocument::fromJson(body()).object().value(u"daily").toObject();
        const QJsonArray time = daily.value(u"time").toArray();
        const QJsonArray lows = daily.value(u"temperature_2m_min").toArray();
        const QJsonArray highs = daily.value(u"temperature_2m_max").toArray();
        const QJsonArray rain = daily.value(u"precipitation_sum").toArray();
        struct Cell { double low = 0, high = 0, rain = 0; int lows = 0, highs = 0, rains = 0; };
        std::array<Cell, 12 * 10> cells{}; // 2015..2024 x 12
        for (qsizetype i = 0; i < time.size(); ++i) {
            const QString day = time[i].toString();
            const int year = day.left(4).toInt() - 2015;
            const int month = day.mid(5, 2).toInt() - 1;
            if (year < 0 || year >= 10 || month < 0 || month >= 12)
                continue;
            Cell &c = cells[year * 12 + month];
            if (i < lows.size() && lows[i].isDouble()) { c.low += lows[i].toDouble(); ++c.lows; }
            if (i < highs.size() && highs[i].isDouble()) { c.high += highs[i].toDouble(); ++c.highs; }
            if (i < rain.size() && rain[i].isDouble()) { c.rain += rain[i].toDouble(); ++c.rains; }
        }
        std::array<double, 12> low{}, high{}, rainMean{};
        for (int m = 0; m < 12; ++m) {
            double l = 0, h = 0, r = 0;
            int nl = 0, nh = 0, nr = 0;
            for (int y = 0; y < 10; ++y) {
                const Cell &c = cells[y * 12 + m];
                l += c.low; nl += c.lows; h += c.high; nh += c.highs;
                if (c.rains > 27) { r += c.rain; ++nr; }
            }
            low[m] = nl ? std::round(l / nl) : NAN;
            high[m] = nh ? std::round(h / nh) : NAN;
            rainMean[m] = nr ? std::round(r / nr) : NAN;
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
        benchmark::DoNotOptimize(rainMean);
    }
}
BENCHMARK(referenceLoop)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

const std::vector<BenchGoal::Goal> goals = {
    {"decodeAndAggregate", "wall", 5, "ms"},
};

} // namespace

KELVO_BENCHMARK_MAIN_WITH_GOALS(goals)
