// The document list's everyday moves over 10 000 to 1 000 000 documents. Every case has a Raw
// twin doing the same work on a bare SQLite connection, so each figure reads as a ratio.
// One size only: --benchmark_filter=docs:1000000
#include "benchdb.h"

#include "data/database.h"
#include "data/table.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The fields the document grid shows, and the row colour.
const std::array<QString, 9> kGridFields = {"doksi_id",   "valtozat",   "tema",     "dat_be",   "alkalmazott_nev",
                                            "dat_rogzit", "tarolo_nev", "tipus_nev", "bent"};
constexpr const char* kGridColumns =
    "doksi_id, valtozat, tema, dat_be, alkalmazott_nev, dat_rogzit, tarolo_nev, tipus_nev, bent";
constexpr int kPage = 50;
const std::array<QString, 6> kPrefixes = {"Bérl", "adó", "szerz", "árajánlat", "jegyzőkönyv a", "zsalu"};

QString folderFor(const benchmark::State& state) { return bench::sharedDatabase(int(state.range(0))); }

void readGridRows(data::Cursor& c, int from, int count) {
    for (int pos = from; pos < from + count; ++pos)
        for (const QString& f : kGridFields) {
            QVariant v = c.valueAt(pos, f);
            benchmark::DoNotOptimize(v);
        }
}

class RawDb {
public:
    explicit RawDb(const QString& folder) : db_(bench::openRaw(folder)) {}
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_;
};

class RawStmt {
public:
    RawStmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStmt() { sqlite3_finalize(st_); }
    RawStmt(const RawStmt&) = delete;
    RawStmt& operator=(const RawStmt&) = delete;
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

std::vector<std::int64_t> rawIds(sqlite3* db, const std::string& sql) {
    RawStmt st(db, sql);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(st.get()) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st.get(), 0));
    return ids;
}

std::string pageSql() {
    std::string sql = std::string("SELECT ") + kGridColumns + " FROM doksi WHERE rowid IN (?";
    for (int i = 1; i < kPage; ++i) sql += ",?";
    return sql + ")";
}

void rawReadPage(RawStmt& st, const std::vector<std::int64_t>& ids, std::size_t from) {
    sqlite3_stmt* s = st.get();
    for (int i = 0; i < kPage; ++i)
        sqlite3_bind_int64(s, i + 1, from + std::size_t(i) < ids.size() ? ids[from + std::size_t(i)] : 0);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < int(kGridFields.size()); ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            benchmark::DoNotOptimize(text);
        }
    sqlite3_reset(s);
}

const std::string kByIdSql = "SELECT rowid FROM doksi ORDER BY doksi_id COLLATE HU, rowid";

// 1. Opening the document list: connection, table in doksi_id order, the first screen of rows.
void BM_Open(benchmark::State& state) {
    const QString folder = folderFor(state);
    int rows = 0;
    for (auto _ : state) {
        data::Database db;
        db.open(folder);
        data::Table t(db, QStringLiteral("doksi.DB"));
        t.setIndexFieldNames(QStringLiteral("doksi_id"));
        t.open();
        readGridRows(t, 0, kPage);
        rows = t.recordCount();
    }
    state.counters["rows"] = rows;
}

void BM_RawOpen(benchmark::State& state) {
    const QString folder = folderFor(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        RawDb db(folder);
        const auto ids = rawIds(db.get(), kByIdSql);
        RawStmt page(db.get(), pageSql());
        rawReadPage(page, ids, 0);
        rows = ids.size();
    }
    state.counters["rows"] = double(rows);
}

// 2. Re-ordering the open list by subject.
void BM_OrderByTema(benchmark::State& state) {
    data::Database db;
    db.open(folderFor(state));
    data::Table t(db, QStringLiteral("doksi.DB"));
    t.setIndexFieldNames(QStringLiteral("doksi_id"));
    t.open();
    for (auto _ : state) {
        state.PauseTiming();
        t.setIndexFieldNames(QStringLiteral("doksi_id"));
        state.ResumeTiming();
        t.setIndexFieldNames(QStringLiteral("tema"));
        readGridRows(t, t.position(), 1);
    }
    state.counters["rows"] = t.recordCount();
}

void BM_RawOrderByTema(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t rows = 0;
    for (auto _ : state) rows = rawIds(db.get(), "SELECT rowid FROM doksi ORDER BY tema COLLATE HU, rowid").size();
    state.counters["rows"] = double(rows);
}

// 3. Quick search: typing the beginning of a subject in the list ordered by subject.
void BM_LocatePrefix(benchmark::State& state) {
    data::Database db;
    db.open(folderFor(state));
    data::Table t(db, QStringLiteral("doksi.DB"));
    t.setIndexFieldNames(QStringLiteral("tema"));
    t.open();
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) found += t.locatePrefix(QStringLiteral("tema"), kPrefixes[i++ % kPrefixes.size()]);
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_RawLocatePrefix(benchmark::State& state) {
    RawDb db(folderFor(state));
    RawStmt st(db.get(), "SELECT rowid FROM doksi WHERE tema >= ? COLLATE HU ORDER BY tema COLLATE HU LIMIT 1");
    std::vector<QByteArray> prefixes;
    for (const QString& p : kPrefixes) prefixes.push_back(p.toUtf8());
    std::size_t i = 0;
    for (auto _ : state) {
        const QByteArray& p = prefixes[i++ % prefixes.size()];
        sqlite3_bind_text(st.get(), 1, p.constData(), int(p.size()), SQLITE_STATIC);
        if (sqlite3_step(st.get()) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
        sqlite3_reset(st.get());
    }
}

// 4. A storage-place filter switched on, and off again, on the list in doksi_id order.
void filterCase(benchmark::State& state, bool timeOn) {
    data::Database db;
    db.open(folderFor(state));
    data::Table t(db, QStringLiteral("doksi.DB"));
    t.setIndexFieldNames(QStringLiteral("doksi_id"));
    t.setFilter(QStringLiteral("(tarolo=3)"));
    t.open();
    int rows = 0;
    for (auto _ : state) {
        if (!timeOn) state.PauseTiming();
        t.setFiltered(true);
        rows = t.recordCount();
        readGridRows(t, 0, rows > 0 ? 1 : 0);
        if (timeOn) state.PauseTiming();
        else state.ResumeTiming();
        t.setFiltered(false);
        readGridRows(t, 0, 1);
        if (timeOn) state.ResumeTiming();
    }
    state.counters["rows"] = timeOn ? rows : t.recordCount();
}

void BM_FilterOn(benchmark::State& state) { filterCase(state, true); }
void BM_FilterOff(benchmark::State& state) { filterCase(state, false); }

void BM_RawFilterOn(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = rawIds(db.get(), "SELECT rowid FROM doksi WHERE tarolo=3 ORDER BY doksi_id COLLATE HU, rowid").size();
    state.counters["rows"] = double(rows);
}

void BM_RawFilterOff(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t rows = 0;
    for (auto _ : state) rows = rawIds(db.get(), kByIdSql).size();
    state.counters["rows"] = double(rows);
}

// 5. One screen of rows in the middle of the list; the positions jump far apart so no page of
// rows is still cached from the previous round.
std::size_t pagePosition(std::size_t round, std::size_t rows) {
    const std::size_t step = rows / 20;
    return rows / 2 + (round % 16) * step - 8 * step;
}

void BM_PageMiddle(benchmark::State& state) {
    data::Database db;
    db.open(folderFor(state));
    data::Table t(db, QStringLiteral("doksi.DB"));
    t.setIndexFieldNames(QStringLiteral("doksi_id"));
    t.open();
    const auto rows = std::size_t(t.recordCount());
    std::size_t round = 0;
    for (auto _ : state) {
        const int pos = int(pagePosition(round++, rows));
        t.moveTo(pos);
        readGridRows(t, pos, kPage);
    }
    state.counters["rows"] = kPage;
}

void BM_RawPageMiddle(benchmark::State& state) {
    RawDb db(folderFor(state));
    const auto ids = rawIds(db.get(), kByIdSql);
    RawStmt page(db.get(), pageSql());
    std::size_t round = 0;
    for (auto _ : state) rawReadPage(page, ids, pagePosition(round++, ids.size()));
    state.counters["rows"] = kPage;
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgName("docs")->Arg(10000)->Arg(100000)->Arg(1000000)->UseRealTime(); }

} // namespace

BENCHMARK(BM_Open)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpen)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderByTema)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOrderByTema)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocatePrefix)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawLocatePrefix)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOn)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFilterOn)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOff)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFilterOff)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMiddle)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPageMiddle)->Apply(sizes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The data layer's objects expect a Qt application, as in the program.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
