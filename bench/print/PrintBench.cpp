// The printed declaration: one page laid out and written to PDF, a page whose row holds four
// 1 MB texts, and every organisation of a generated database printed one file each and all into
// one file. Anchor: the layout of the usual page alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "GeneratedFirme.h"
#include "RatioReporter.h"
#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "framework/report/PdfOutput.h"
#include "print/PdfExport.h"
#include "print/Printout.h"
#include "store/NewDatabase.h"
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

// One organisation whose name, street, liquidator and liquidator's street hold 1 MB of words
// each, in a database of its own: all but a few dozen letters of each are cut at their cells.
struct LongTextRow {
    static constexpr int kTextBytes = 1 << 20;
    std::string path;
    std::unique_ptr<store::Tdm> dm;
    std::unique_ptr<itmprint::Reports> reports;

    explicit LongTextRow(const QTemporaryDir& dir) : path(dir.filePath("lung.itm").toStdString()) {
        store::createDatabase(path);
        std::string words;
        for (int i = 0; int(words.size()) < kTextBytes; ++i)
            words += "CUVANT" + std::to_string(i) + " ";
        words.resize(kTextBytes);
        {
            db::Connection con(path);
            con.exec(
                "insert into firme (cui, faliment, prefix, sufix, sector, lsector) values ('1', 1, 0, 0, 0, "
                "0)");
            db::Query q(con, "update firme set denumire = ?1, str = ?1, ldenumire = ?1, lstr = ?1");
            q.bind(1, db::Value(words));
            q.step();
        }
        dm = std::make_unique<store::Tdm>(path);
        reports = std::make_unique<itmprint::Reports>(*dm);
    }
};

LongTextRow& longTextRow() {
    static LongTextRow row(world().out);
    return row;
}

void BM_LayoutLongTextRow(benchmark::State& state) {
    LongTextRow& row = longTextRow();
    for (auto _ : state) {
        report::Page page = row.reports->rLun.layoutPage();
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_LayoutLongTextRow)->Unit(benchmark::kMillisecond);

// The same organisation as itmdecl-cli print writes it.
void BM_LongTextRowPdf(benchmark::State& state) {
    LongTextRow& row = longTextRow();
    const QString path = world().out.filePath("lung.pdf");
    for (auto _ : state)
        if (!itmprint::declarationPdf(row.dm->qryFirme, *row.reports, QStringLiteral("1"), path))
            state.SkipWithError("no such code");
}
BENCHMARK(BM_LongTextRowPdf)->Unit(benchmark::kMillisecond);

// One declaration as the command-line tool prints it: filter, lay out, write the PDF.
void BM_OneDeclarationPdf(benchmark::State& state) {
    World& w = world();
    w.dm.qryFirme.setFiltered(false);
    w.dm.qryFirme.setRecNo(kOrganisations / 2);
    const QString cod = QString::fromStdString(w.dm.qryFirme.fieldByName("cui").asString());
    const QString path = w.out.filePath("one.pdf");
    for (auto _ : state)
        if (!itmprint::declarationPdf(w.dm.qryFirme, w.reports, cod, path))
            state.SkipWithError("no such code");
}
BENCHMARK(BM_OneDeclarationPdf)->Unit(benchmark::kMillisecond);

// Processor seconds of the whole process (every thread) so far.
double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_PrintAllDir(benchmark::State& state) {
    World& w = world();
    double cpu = 0;
    for (auto _ : state) {
        QDir(w.out.filePath("dir")).removeRecursively();
        const double before = processSeconds();
        itmprint::declarationsPdfFolder(w.dm.qryFirme, w.reports, w.out.filePath("dir"));
        cpu += processSeconds() - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_PrintAllDir)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_PrintAllOneFile(benchmark::State& state) {
    World& w = world();
    double cpu = 0;
    for (auto _ : state) {
        const double before = processSeconds();
        itmprint::declarationsPdfOneFile(w.dm.qryFirme, w.reports, w.out.filePath("all.pdf"));
        cpu += processSeconds() - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_PrintAllOneFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

// Pages a second by the clock (the median run), the processor seconds all threads spent, and
// the machine's load: on a shared machine the clock says more about the neighbours.
void rate(const benchsupport::RatioReporter& r, const char* label, const std::string& name, double limit) {
    const double t = r.time(name);
    if (t <= 0) return;
    const double perSecond = kOrganisations / (t / 1e9);
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    std::printf("%-48s %10.1f pages/s  (limit >= %.0f pages/s) %s;  %.1f s of processor time, load %.1f\n",
                label, perSecond, limit, perSecond >= limit ? "ok" : "UNDER", r.counter(name, "cpu_s"), load);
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
    reporter.info("a row of four 1 MB texts laid out", "BM_LayoutLongTextRow");
    reporter.absolute("a row of four 1 MB texts laid out + PDF", "BM_LongTextRowPdf", 1000.0);
    rate(reporter, "print-all, one PDF per organisation (1000)",
         "BM_PrintAllDir/iterations:1/repeats:3/real_time", 50);
    rate(reporter, "print-all --one-file (1000 pages)", "BM_PrintAllOneFile/iterations:1/repeats:3/real_time",
         100);
    benchmark::Shutdown();
}
