// Printed reports over the generated offices: the simple list's preview opening (first page
// laid out and drawn) and its last page, and the PDF of a whole list. Not part of the tests.
#include "benchdb.h"

#include "data/database.h"
#include "data/table.h"
#include "reports/dokumentumlista.h"
#include "reports/festes.h"
#include "reports/forras.h"
#include "reports/tfrm_nyomtatasikep.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Resident memory of this process in megabytes.

// aNyomtatkep up to the preview showing its first page (the window is built, not run).
void BM_ReportPreviewOpen(benchmark::State& state) {
    bench::List l(bench::sharedDatabase(int(state.range(0))));
    const double elotte = bench::rssMb();
    for (auto _ : state) {
        const reports::Jelentes j = reports::EgyszeruLista(std::make_shared<reports::KurzorForras>(*l.t),
                                                           reports::TulajdonosOlvas(l.db));
        reports::Tfrm_Nyomtatasikep w(j);
        benchmark::DoNotOptimize(w.oldalFelirat());
    }
    state.counters["rss_mb"] = bench::rssMb();
    state.counters["rss_added_mb"] = bench::rssMb() - elotte;
}

// The last page straight after opening: laid out from its number, no walk.
void BM_ReportPreviewLastPage(benchmark::State& state) {
    bench::List l(bench::sharedDatabase(int(state.range(0))));
    const reports::Jelentes j =
        reports::EgyszeruLista(std::make_shared<reports::KurzorForras>(*l.t), reports::TulajdonosOlvas(l.db));
    reports::Tfrm_Nyomtatasikep w(j);
    for (auto _ : state) {
        w.oldalra(0);
        w.aUtolso->trigger();
    }
    state.counters["pages"] = w.aktualis() + 1;
}

// The whole simple list written as PDF.
void BM_ReportPdf(benchmark::State& state) {
    bench::List l(bench::sharedDatabase(int(state.range(0))));
    const QString fajl = QDir::temp().filePath(QStringLiteral("velmora-bench-lista.pdf"));
    const reports::Jelentes j =
        reports::EgyszeruLista(std::make_shared<reports::KurzorForras>(*l.t), reports::TulajdonosOlvas(l.db));
    for (auto _ : state)
        reports::PdfIr(j, fajl);
    state.SetItemsProcessed(state.iterations() * l.t->recordCount());
    state.counters["rows_per_s"] =
        benchmark::Counter(double(state.iterations()) * l.t->recordCount(), benchmark::Counter::kIsRate);
    QFile::remove(fajl);
}

} // namespace

BENCHMARK(BM_ReportPreviewOpen)
    ->ArgName("docs")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReportPreviewLastPage)
    ->ArgName("docs")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReportPdf)
    ->ArgName("docs")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    // Windows are built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
