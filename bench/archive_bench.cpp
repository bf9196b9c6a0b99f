// The archive of a database folder (10 000 and 1 000 000 documents), beside its twin: the same
// bytes through zlib at level 9 in one stream on one thread. Counters: MB of input a second,
// the archive's share of the input, the snapshot's time and the longest gap between reports.
#include "benchdb.h"

#include "data/archive.h"
#include "data/database.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

const QString kCel = QDir::temp().filePath(QStringLiteral("velmora-archive-bench.zip"));

qint64 folderBytes(const QString& folder) {
    qint64 n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        n += it.fileInfo().size();
    }
    return n;
}

void BM_Archive(benchmark::State& state) {
    const QString folder = bench::sharedDatabase(int(state.range(0)));
    const qint64 input = folderBytes(folder);
    const qint64 dbBytes =
        QFileInfo(QDir(folder).filePath(QString::fromLatin1(data::Database::kFileName))).size();
    double snapshotS = 0, maxGapMs = 0;
    for (auto _ : state) {
        QElapsedTimer t, gap;
        t.start();
        gap.start();
        bool first = true;
        data::ArchiveControl c;
        // The snapshot comes first and reports the database's size: the time it holds its read
        // lock (other programs' commits wait meanwhile).
        c.progress = [&](qint64 done, qint64) {
            maxGapMs = std::max(maxGapMs, gap.nsecsElapsed() / 1e6);
            gap.restart();
            if (first && done >= dbBytes) snapshotS = t.nsecsElapsed() / 1e9, first = false;
        };
        data::packFolder(folder, kCel, c);
    }
    state.counters["input_MB_per_s"] =
        benchmark::Counter(double(input) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ratio"] = double(QFileInfo(kCel).size()) / double(input);
    state.counters["threads"] = double(std::thread::hardware_concurrency());
    state.counters["snapshot_s"] = snapshotS;
    state.counters["max_progress_gap_ms"] = maxGapMs;
    QFile::remove(kCel);
}

// The raw twins: the database file through zlib in one stream on one thread, with the archives'
// own settings and with plain level 9 (which follows up to 4 096 earlier strings per position).
void oneStream(benchmark::State& state, bool archiveSettings) {
    const QString file = QDir(bench::sharedDatabase(int(state.range(0))))
                             .filePath(QString::fromLatin1(data::Database::kFileName));
    qint64 input = 0, output = 0;
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read the database");
        z_stream z{};
        if (archiveSettings)
            data::deflateInitForArchive(z);
        else
            deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::vector<unsigned char> in(1 << 20), out(1 << 21);
        input = output = 0;
        while (true) {
            const qint64 n = f.read(reinterpret_cast<char*>(in.data()), qint64(in.size()));
            z.next_in = in.data();
            z.avail_in = uInt(std::max<qint64>(0, n));
            const int flush = n <= 0 ? Z_FINISH : Z_NO_FLUSH;
            input += std::max<qint64>(0, n);
            int rc;
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                rc = deflate(&z, flush);
                output += qint64(out.size() - z.avail_out);
            } while (z.avail_out == 0);
            if (flush == Z_FINISH && rc == Z_STREAM_END) break;
        }
        deflateEnd(&z);
    }
    state.counters["input_MB_per_s"] =
        benchmark::Counter(double(input) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ratio"] = double(output) / double(std::max<qint64>(1, input));
}

void BM_DeflateOneStream(benchmark::State& state) {
    oneStream(state, true);
}

void BM_ZlibLevel9(benchmark::State& state) {
    oneStream(state, false);
}

} // namespace

BENCHMARK(BM_Archive)->Arg(10000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DeflateOneStream)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
// Plain level 9 takes over ten minutes at a million documents: measured at 10 000 only.
BENCHMARK(BM_ZlibLevel9)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
