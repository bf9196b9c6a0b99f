// The text export of the document list, 10 000 to 1 000 000 documents, beside a raw SQLite walk
// writing the same lines. Counters: rows per second, the longest wait between two progress calls
// (how late "Megállít" can be answered) and the time a stop half way takes to return.
#include "benchdb.h"

#include "data/database.h"
#include "data/query.h"
#include "data/table.h"
#include "dbadmin/exportalas.h"
#include "dbadmin/kodlap1250.h"
#include "dbadmin/sqleredmeny.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

const QString kCel = QDir::temp().filePath(QStringLiteral("velmora-export-bench.csv"));

void BM_ExportText(benchmark::State& state) {
    bench::List l(bench::sharedDatabase(int(state.range(0))));
    dbadmin::ExportBeallitas b;
    b.mezok = l.t->fieldNames();
    b.tobbsoros = true;
    double maxGap = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        QElapsedTimer gap;
        gap.start();
        // As the window does: the progress bar's value and the waiting input.
        const auto r = dbadmin::SzovegExport(*l.t, b, kCel, [&](qint64 kesz) {
            maxGap = std::max(maxGap, gap.nsecsElapsed() / 1e6);
            benchmark::DoNotOptimize(kesz);
            QCoreApplication::processEvents();
            gap.restart();
            return true;
        });
        rows = r.sorok;
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["max_gap_ms"] = maxGap;
    state.counters["peak_rss_mb"] = bench::peakRssMb();
    QFile::remove(kCel);
}

// Stop pressed half way: the time from the press to the file being written and the call back.
void BM_ExportTextStopHalfWay(benchmark::State& state) {
    bench::List l(bench::sharedDatabase(int(state.range(0))));
    dbadmin::ExportBeallitas b;
    b.mezok = l.t->fieldNames();
    const qint64 half = l.t->recordCount() / 2;
    double answer = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        bool pressed = false;
        dbadmin::SzovegExport(*l.t, b, kCel, [&](qint64 kesz) {
            if (kesz >= half && !pressed) {
                pressed = true;
                since.start();
            }
            return !pressed;
        });
        answer = since.nsecsElapsed() / 1e6;
    }
    state.counters["stop_answer_ms"] = answer;
    QFile::remove(kCel);
}

// The same lines from a bare SQLite statement, encoded the same way.
void BM_RawExportText(benchmark::State& state) {
    sqlite3* db = bench::openRaw(bench::sharedDatabase(int(state.range(0))));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM doksi ORDER BY doksi_id COLLATE HU", -1, &st, nullptr);
    const dbadmin::Kodlap1250& kp = dbadmin::kodlap1250();
    qint64 rows = 0;
    for (auto _ : state) {
        QFile f(kCel);
        f.open(QIODevice::WriteOnly);
        QByteArray out;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                if (t) kp.hozzafuz(out, QString::fromUtf8(t));
                out.append(';');
            }
            out.append("\r\n");
            if (out.size() > (1 << 20)) {
                f.write(out);
                out.clear();
            }
            ++rows;
        }
        f.write(out);
        sqlite3_reset(st);
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile::remove(kCel);
}

// The free SQL window's SELECT: the result opened and its first screen of rows read, as the
// grid does. Whole rows and plain columns of one table page; other shapes (here a computed
// column) are held in memory by the query.
void SqlSelect(benchmark::State& state, const char* sql) {
    data::Database db;
    db.open(bench::sharedDatabase(int(state.range(0))));
    data::Query q(db);
    dbadmin::SqlEredmeny e(q);
    for (auto _ : state) {
        e.nyit(QString::fromUtf8(sql));
        for (int pos = 0; pos < 50 && pos < e.recordCount(); ++pos)
            for (const QString& f : e.fieldNames())
                benchmark::DoNotOptimize(e.valueAt(pos, f));
        state.counters["rows"] = e.recordCount();
        state.counters["peak_rss_mb"] = bench::peakRssMb();
        e.close();
    }
}
void BM_SqlSelectStar(benchmark::State& state) {
    SqlSelect(state, "select * from doksi order by tema");
}
void BM_SqlSelectColumns(benchmark::State& state) {
    SqlSelect(state, "select doksi_id, tema, dat_be from doksi order by tema");
}
void BM_SqlSelectComputed(benchmark::State& state) {
    SqlSelect(state, "select doksi_id, upper(tema) from doksi");
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("docs")->Arg(10000)->Arg(1000000)->Iterations(1);
}

BENCHMARK(BM_ExportText)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTextStopHalfWay)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawExportText)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlSelectStar)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlSelectColumns)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlSelectComputed)->Apply(sizes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
