// The sample organisation list (assets/lista-firme.xml) printed to PDF over 10 000 generated
// organisations, whole (database opened, template read, walk, PDF written), beside its parts: the
// walk alone and opening the list's query alone. Then the pathological templates: 100 000
// elements, and 10 MB, each printed or refused. Last, the memory the template reader takes at
// its peak, beside the size of the file it reads.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "GeneratedFirme.h"
#include "RatioReporter.h"
#include "framework/report/DisplayList.h"
#include "framework/ui/Dialogs.h"
#include "templateprint/TFacturieru.h"
#include "templateprint/Template.h"
#include "templateprint/TemplateError.h"
#include "templateprint/TemplateLayout.h"
#include "templateprint/XmlTree.h"
#include "tools/itmdecl-cli/DeclarationData.h"

namespace {

const QString kSample = QStringLiteral(ITMDECL_ASSETS_DIR "/lista-firme.xml");

// The printer's boxes: a template refused or a walk stopped on purpose says nothing.
struct Quiet : ui::Dialogs {
    void message(const QString&) override {}
    void information(const QString&, const QString&) override {}
    ui::Answer confirm(const QString&, const QString&) override { return ui::Answer::No; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    int messageBox(const QString&, const QString&, int) override { return 2; }
    void error(const QString&) override {}
    int showModal(QDialog&) override { return 0; }
} quiet;

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

std::string database(int rows) {
    static std::map<int, std::string> paths;
    std::string& p = paths[rows];
    if (p.empty()) p = benchsupport::generatedDatabase(rows);
    return p;
}

void BM_SampleListToPdf(benchmark::State& state) {
    const std::string db = database(int(state.range(0)));
    const QString pdf = scratch().filePath(QStringLiteral("lista.pdf"));
    int pages = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        auto module = cli::declarationDataModule(db);
        templateprint::TFacturieru printer(quiet);
        printer.keepPages = false;
        printer.DataModule = module.get();
        printer.XMLDataFile = kSample;
        printer.Print(pdf);
        if (!printer.lastResult().complete) state.SkipWithError("the walk stopped");
        pages = printer.lastResult().pages;
    }
    // Processor time of the whole process (the PDF writer included), per run: on a busy machine
    // the clock also counts the time other programs had the processor.
    state.counters["cpu_ms"] =
        double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SampleListWalkOnly(benchmark::State& state) {
    auto module = cli::declarationDataModule(database(int(state.range(0))));
    std::vector<templateprint::DataSetRef> sets{
        {QStringLiteral("qryFirme"), module->findReadOnlyQuery("qryFirme")},
        {QStringLiteral("qryJudete"), module->findReadOnlyQuery("qryJudete")}};
    templateprint::TFormulaEngine engine;
    const templateprint::Template tpl = templateprint::prepareTemplate(kSample, sets, engine);
    for (auto _ : state) {
        int items = 0;
        templateprint::layoutTemplate(tpl, sets, engine,
                                      [&](const report::Page& p) { items += int(p.items.size()); });
        benchmark::DoNotOptimize(items);
    }
}

void BM_OpenListQuery(benchmark::State& state) {
    const std::string db = database(int(state.range(0)));
    for (auto _ : state) {
        auto module = cli::declarationDataModule(db);
        module->findReadOnlyQuery("qryFirme")->open();
        benchmark::DoNotOptimize(module->findReadOnlyQuery("qryFirme")->recordCount());
    }
}

// A template file of `count` static elements in one section (they all land on one page).
QString manyElements(int count) {
    const QString path = scratch().filePath(QStringLiteral("multe-%1.xml").arg(count));
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.write("<s numeDocument=\"multe\"><d implicit=\"true\"><a>\n");
        for (int i = 0; i < count; ++i)
            f.write(QStringLiteral("<e tip=\"static\" x=\"%1\" y=\"%2\" text=\"e%3\"/>\n")
                        .arg(100 + (i % 17) * 100)
                        .arg(100 + (i / 17) % 270 * 10)
                        .arg(i)
                        .toUtf8());
        f.write("</a></d></s>\n");
    }
    return path;
}

// 10 MB of template: one element whose text is 10 MB long (refused in the walk: no page holds it).
QString tenMegabytes() {
    const QString path = scratch().filePath(QStringLiteral("mare.xml"));
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.write("<s><d implicit=\"true\"><a><e tip=\"static\" x=\"100\" y=\"100\" latime=\"500\" text=\"");
        const QByteArray word = "cuvant ";
        for (int i = 0; i < 10 * 1024 * 1024 / word.size(); ++i)
            f.write(word);
        f.write("\"/></a></d></s>\n");
    }
    return path;
}

void printFile(benchmark::State& state, const QString& file) {
    const QString pdf = scratch().filePath(QStringLiteral("mare.pdf"));
    for (auto _ : state) {
        templateprint::TFacturieru printer(quiet);
        printer.keepPages = false;
        printer.XMLDataFile = file;
        try {
            printer.Print(pdf);
            state.counters["printed"] = printer.lastResult().complete ? 1 : 0;
        } catch (const templateprint::TemplateError&) {
            state.counters["printed"] = 0;
        }
    }
}

void BM_Template100000Elements(benchmark::State& state) {
    printFile(state, manyElements(100000));
}

void BM_Template10MB(benchmark::State& state) {
    printFile(state, tenMegabytes());
}

// Memory of the template reader (the file read, checked and turned into the template the walk
// takes), measured in a child process so that nothing the benchmarks above left in the heap is
// reused: the child hands what it cannot use back to the system, resets its peak to what it
// holds, reads the template and reports how far its peak rose above that.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return -1;
}

// Bytes the peak rose by while `work` ran; -1 when the system does not tell.
long long peakGrowth(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        malloc_trim(0);
        long long growth = -1;
        if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
            const long before = statusKb("VmRSS:");
            try {
                work();
            } catch (...) {
            }
            const long peak = statusKb("VmHWM:");
            if (before >= 0 && peak >= 0) growth = (long long)(peak - before) * 1024;
        }
        (void)!write(fds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(fds[1]);
    long long growth = -1;
    if (child < 0 || read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return growth;
}

// A file of the size the reader accepts at most, made of the smallest elements: `<a/>`.
QString emptyElementsAtTheCap() {
    const QString path = scratch().filePath(QStringLiteral("goale.xml"));
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        const QByteArray head = "<s>", tail = "</s>";
        const qint64 count = (templateprint::XmlTree::kMaxFileBytes - head.size() - tail.size()) / 4;
        f.write(head);
        const QByteArray chunk = QByteArray("<a/>").repeated(1 << 16);
        for (qint64 left = count; left > 0; left -= 1 << 16)
            f.write(left >= chunk.size() / 4 ? chunk : chunk.left(int(left) * 4));
        f.write(tail);
    }
    return path;
}

// A file of the size the reader accepts at most, made of the smallest elements it keeps in full:
// static texts of one document.
QString staticElementsAtTheCap() {
    const QString path = scratch().filePath(QStringLiteral("statice.xml"));
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        const QByteArray head = "<s><d implicit=\"1\"><a>", tail = "</a></d></s>";
        const QByteArray one = "<e tip=\"static\" x=\"0\" y=\"0\" text=\"\"/>";
        const qint64 count = (templateprint::XmlTree::kMaxFileBytes - head.size() - tail.size()) / one.size();
        f.write(head);
        const QByteArray chunk = one.repeated(1 << 12);
        for (qint64 left = count; left > 0; left -= 1 << 12)
            f.write(left >= (1 << 12) ? chunk : one.repeated(int(left)));
        f.write(tail);
    }
    return path;
}

void reportReaderMemory(const char* label, const QString& file) {
    const long long growth = peakGrowth([&] {
        std::vector<templateprint::DataSetRef> none;
        templateprint::TFormulaEngine engine;
        const templateprint::Template t = templateprint::prepareTemplate(file, none, engine);
        benchmark::DoNotOptimize(t.documents.size());
    });
    const double size = double(QFile(file).size());
    if (growth < 0) {
        std::printf("%-48s (the system does not report the peak)\n", label);
        return;
    }
    std::printf("%-48s %7.1f MB at the peak for %5.1f MB of file = %4.1f times  (limit 10) %s\n", label,
                double(growth) / 1048576.0, size / 1048576.0, double(growth) / size,
                double(growth) <= 10 * size ? "ok" : "OVER");
}

BENCHMARK(BM_SampleListToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_SampleListWalkOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_OpenListQuery)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_Template100000Elements)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Template10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    database(10000);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFigures against their anchors:\n");
    reporter.absolute("sample list to PDF, 10000 organisations",
                      "BM_SampleListToPdf/10000/iterations:3/repeats:3", 2000);
    reporter.ratio("  of which the walk (layout, no PDF)",
                   "BM_SampleListWalkOnly/10000/iterations:3/repeats:3",
                   "BM_SampleListToPdf/10000/iterations:3/repeats:3", 1.0);
    reporter.ratio("  of which opening qryFirme", "BM_OpenListQuery/10000/iterations:3/repeats:3",
                   "BM_SampleListToPdf/10000/iterations:3/repeats:3", 1.0);
    const double pages = reporter.counter("BM_SampleListToPdf/10000/iterations:3/repeats:3", "pages");
    const double ms = reporter.time("BM_SampleListToPdf/10000/iterations:3/repeats:3") / 1e6;
    if (pages > 0 && ms > 0)
        std::printf("%-48s %10.0f pages in %.0f ms = %.1f pages per second\n",
                    "printed pages per second (clock)", pages, ms, pages / ms * 1000);
    const double cpu = reporter.counter("BM_SampleListToPdf/10000/iterations:3/repeats:3", "cpu_ms");
    if (pages > 0 && cpu > 0)
        std::printf("%-48s %10.0f pages in %.0f ms = %.1f pages per second  (limit 2000 ms) %s\n",
                    "printed pages per second (processor time)", pages, cpu, pages / cpu * 1000,
                    cpu <= 2000 ? "ok" : "OVER");
    reporter.absolute("template of 100000 elements, printed or refused",
                      "BM_Template100000Elements/iterations:1", 5000);
    reporter.absolute("template of 10 MB, printed or refused", "BM_Template10MB/iterations:1", 5000);
    std::printf("\nMemory of the template reader against the file it reads:\n");
    reportReaderMemory("template of 100000 elements", manyElements(100000));
    reportReaderMemory("largest template of empty elements <a/>", emptyElementsAtTheCap());
    reportReaderMemory("largest template of static texts", staticElementsAtTheCap());
    benchmark::Shutdown();
}
