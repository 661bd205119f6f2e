// City directory: loading and one search per query kind, against an SQLite
// FTS5 trigram table over the same names' keys as the yardstick. Runs on the
// shipped directory and, when the generator has written it into the build
// folder (tools/make-city-directory --full <build>/cities-full.tsv), on all
// 199,568 places.
#include "cities/citydirectory.h"
#include "text/directorykey.h"
#include "benchgoals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <ctime>
#include <memory>
#include <thread>

namespace {

struct Query {
    const char *kind;
    QString text;
};

// One query per kind; each finds its kind first (exact, prefix or contains).
const QList<Query> queries{
    {"exact-latin", u"paris"_qs},
    {"prefix-latin", u"stockh"_qs},
    {"contains-latin", u"ingen"_qs},
    {"none-latin", u"qxzvw"_qs},
    {"one-letter", u"k"_qs},
    {"exact-chinese", u"巴黎"_qs},
    {"traditional-chinese", u"東京"_qs},
    {"prefix-chinese", u"圣彼得"_qs},
    {"contains-chinese", u"斯堡"_qs},
};

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The yardstick: every name's directory key in an FTS5 trigram table, rowid in
// file order; a search fetches the rows whose key contains a form of the query,
// in file order, which any ranking on top of it needs at the least.
class Fts5Names {
public:
    explicit Fts5Names(const CityDirectory &directory)
    {
        sqlite3_open(":memory:", &m_db);
        exec("CREATE VIRTUAL TABLE names USING fts5(key, place UNINDEXED, tokenize='trigram')");
        // Trigrams cannot find fewer than three characters: such forms scan a plain table.
        exec("CREATE TABLE plain(key TEXT, place INTEGER)");
        exec("BEGIN");
        sqlite3_stmt *insert = nullptr;
        sqlite3_stmt *insertPlain = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO names(key, place) VALUES(?1, ?2)", -1, &insert, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO plain(key, place) VALUES(?1, ?2)", -1, &insertPlain, nullptr);
        for (qsizetype p = 0; p < directory.size(); ++p) {
            for (const CityDirectory::Name &name : directory.names(p)) {
                const QByteArray key = name.searchKey.toUtf8();
                for (sqlite3_stmt *st : {insert, insertPlain}) {
                    sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(st, 2, p);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
            }
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(insertPlain);
        exec("COMMIT");
        sqlite3_prepare_v2(m_db, "SELECT rowid, place FROM names WHERE key LIKE ?1 ORDER BY rowid", -1,
                           &m_select, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT rowid, place FROM plain WHERE instr(key, ?1) > 0 ORDER BY rowid", -1,
                           &m_scan, nullptr);
    }
    ~Fts5Names()
    {
        sqlite3_finalize(m_select);
        sqlite3_finalize(m_scan);
        sqlite3_close(m_db);
    }

    // Matching rows for the key forms of a query, as CityDirectory builds them.
    int search(const QStringList &forms)
    {
        int rows = 0;
        for (const QString &form : forms) {
            const bool trigrams = form.toUcs4().size() >= 3;
            sqlite3_stmt *st = trigrams ? m_select : m_scan;
            const QByteArray pattern = trigrams ? "%" + form.toUtf8() + "%" : form.toUtf8();
            sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                ++rows;
            sqlite3_reset(st);
        }
        return rows;
    }

private:
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_scan = nullptr;
};

std::vector<BenchGoal::Goal> goals;

// searchGoalMs: one search's goal on this file; loadGoalMs: its load's, if it has one.
void registerFor(const char *label, const QString &path, double searchGoalMs, double loadGoalMs = 0)
{
    const auto bytes = readFile(path);
    if (!bytes) {
        std::fprintf(stderr, "%s directory not found at %s: skipped\n", label, qPrintable(path));
        return;
    }
    auto text = std::make_shared<QByteArray>(*bytes);
    benchmark::RegisterBenchmark((std::string("load/") + label).c_str(), [text](benchmark::State &state) {
        // On a fresh thread each time, as in the app (no folding memo yet); the
        // figure is that thread's CPU time, which other work on the machine does not inflate.
        for (auto _ : state) {
            double seconds = 0;
            std::thread([&] {
                timespec start{}, end{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
                CityDirectory d = CityDirectory::parse(*text);
                benchmark::DoNotOptimize(d.size());
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
                seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
            }).join();
            state.SetIterationTime(seconds);
        }
    })->UseManualTime()->Unit(benchmark::kMillisecond);
    if (loadGoalMs > 0)
        goals.push_back({std::string("load/") + label, "wall", loadGoalMs, "ms"});

    auto directory = std::make_shared<CityDirectory>(CityDirectory::parse(*text));
    auto fts = std::make_shared<Fts5Names>(*directory);
    for (const Query &q : queries) {
        const std::string name = std::string(label) + "/" + q.kind + ":" + q.text.toStdString();
        benchmark::RegisterBenchmark(("search/" + name).c_str(), [directory, q](benchmark::State &state) {
            qsizetype found = 0;
            for (auto _ : state)
                found = directory->matches(q.text, {}).size();
            state.counters["cities"] = double(found);
        })->Unit(benchmark::kMicrosecond);
        goals.push_back({"search/" + name, "wall", searchGoalMs, "ms"});
        const QStringList forms = DirectoryKey::queryForms(q.text);
        benchmark::RegisterBenchmark(("fts5/" + name).c_str(), [fts, forms](benchmark::State &state) {
            int rows = 0;
            for (auto _ : state)
                rows = fts->search(forms);
            state.counters["rows"] = rows;
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    registerFor("shipped", QStringLiteral(KELVO_RESOURCES_DIR "/cities-geonames.tsv"), 3, 400);
    registerFor("full", QStringLiteral(KELVO_BUILD_DIR "/cities-full.tsv"), 10);
    BenchGoal::runWithGoals(goals);
    benchmark::Shutdown();
    return 0;
}
