// The printed declaration: one page laid out and written to PDF, and every organisation of a
// generated database printed one file each and all into one file. Anchor: the layout alone.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "GeneratedFirme.h"
#include "RatioReporter.h"
#include "framework/report/PdfOutput.h"
#include "print/Listare.h"
#include "print/PdfExport.h"
#include "store/Tdm.h"

namespace {

constexpr int kOrganisations = 1000;

struct World {
    store::Tdm dm{benchsupport::generatedDatabase(kOrganisations)};
    itmprint::Reports reports{dm};
    QTemporaryDir out;
};

World& world() {
    static World w;
    return w;
}

// One organisation in bankruptcy (the fuller page) laid out: the anchor.
void BM_LayoutOnePage(benchmark::State& state) {
    World& w = world();
    w.dm.qryFirme.setFiltered(false);
    w.dm.qryFirme.first();
    for (auto _ : state) {
        report::Page page = w.reports.rLun.layoutPage();
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_LayoutOnePage)->Unit(benchmark::kMillisecond);

// One declaration as the command-line tool prints it: filter, lay out, write the PDF.
void BM_OneDeclarationPdf(benchmark::State& state) {
    World& w = world();
    w.dm.qryFirme.setFiltered(false);
    w.dm.qryFirme.setRecNo(kOrganisations / 2);
    const QString cod = QString::fromStdString(w.dm.qryFirme.fieldByName("cui").asString());
    const QString path = w.out.filePath("one.pdf");
    for (auto _ : state)
        if (!itmprint::declaratiePdf(w.dm.qryFirme, w.reports, cod, path))
            state.SkipWithError("no such code");
}
BENCHMARK(BM_OneDeclarationPdf)->Unit(benchmark::kMillisecond);

void BM_PrintAllDir(benchmark::State& state) {
    World& w = world();
    int pages = 0;
    for (auto _ : state) {
        QDir(w.out.filePath("dir")).removeRecursively();
        pages += itmprint::declaratiiPdfDir(w.dm.qryFirme, w.reports, w.out.filePath("dir"));
    }
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintAllDir)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_PrintAllOneFile(benchmark::State& state) {
    World& w = world();
    int pages = 0;
    for (auto _ : state)
        pages += itmprint::declaratiiPdfUnFisier(w.dm.qryFirme, w.reports, w.out.filePath("all.pdf"));
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintAllOneFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Pages a second by the clock (the median run), and by the processor time the run took
// (which a busy machine does not inflate).
void rate(const benchsupport::RatioReporter& r, const char* label, const std::string& name, double limit) {
    const double t = r.time(name);
    if (t <= 0) return;
    const double perSecond = kOrganisations / (t / 1e9);
    std::printf("%-48s %10.1f pages/s  (limit >= %.0f pages/s) %s;  %.1f pages/s of processor time\n", label,
                perSecond, limit, perSecond >= limit ? "ok" : "UNDER", r.counter(name, "pages_per_s"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    world();
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFigures against their limits:\n");
    reporter.info("one page laid out (anchor)", "BM_LayoutOnePage");
    reporter.absolute("one declaration laid out + PDF", "BM_OneDeclarationPdf", 50.0);
    rate(reporter, "print-all, one PDF per organisation (1000)", "BM_PrintAllDir/iterations:1/repeats:3", 50);
    rate(reporter, "print-all --one-file (1000 pages)", "BM_PrintAllOneFile/iterations:1/repeats:3", 100);
    benchmark::Shutdown();
}
