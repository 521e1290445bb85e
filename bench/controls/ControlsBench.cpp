// The code box `cui` over 100 000 organisations, configured as the main window
// configures it: one keystroke (completion, locate, the drop-down's highlight
// following) and taking the focus (the drop-down built over every code).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <memory>

#include "GeneratedFirme.h"
#include "QuietDialogs.h"
#include "RatioReporter.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "store/Tdm.h"

namespace {

constexpr int kRows = 100000;

struct Window {
    store::Tdm dm{benchsupport::generatedDatabase(kRows)};
    benchsupport::QuietDialogs boxes;
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    controls::TODBAutoCompletitionEdit* cui = new controls::TODBAutoCompletitionEdit(boxes, &window);

    Window() {
        window.resize(777, 543);
        before->setGeometry(5, 6, 75, 18);
        cui->setObjectName("cui");
        cui->setGeometry(352, 8, 121, 19);
        cui->SetListSource(&dm.sFirme);
        cui->SetListField("cui");
        cui->SetKeyField("id");
        cui->ListHeight = 20;
        cui->NoValueNoExit = true;
        cui->ReadOnly = false;
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "the window did not become active\n");
    }

    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A stored code, so that the box may be left.
    std::string storedCode(int recNo) {
        dm.qryFirme.setRecNo(recNo);
        return dm.qryFirme.fieldByName("cui").asString();
    }
};

// Lives between the QApplication's construction and its destruction.
std::unique_ptr<Window> theWindow;

Window& window() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

// Select all, then type one digit: completion by prefix search, the organisation
// record set moved, the drop-down's highlight following. Digits vary so that the
// record set really moves.
void BM_CuiKeystroke(benchmark::State& state) {
    Window& w = window();
    w.cui->setText(QString::fromStdString(w.storedCode(1)));
    w.cui->setFocus();
    Window::settle();
    QTest::keyClick(w.cui, '1');  // the first search builds the record set's index
    Window::settle();
    int digit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.cui->selectAll();
        const char c = static_cast<char>('1' + digit++ % 9);
        state.ResumeTiming();
        QTest::keyClick(w.cui, c);
        QApplication::processEvents();  // the repaint of the edit and the drop-down
    }
    benchmark::DoNotOptimize(w.cui->text());
}

// The focus comes into the code box: the drop-down is built over every code and
// shown with the current one highlighted.
void BM_CuiTakesFocus(benchmark::State& state) {
    Window& w = window();
    const QString code = QString::fromStdString(w.storedCode(kRows / 2));
    for (auto _ : state) {
        state.PauseTiming();
        w.before->setFocus();
        Window::settle();
        w.cui->setText(code);
        state.ResumeTiming();
        w.cui->setFocus();
        QApplication::processEvents();  // the drop-down painted
    }
    if (!w.cui->dropDown() || w.cui->dropDown()->count() != kRows) state.SkipWithError("drop-down not built");
}

// The first keystroke after the record set changed pays for the locate index.
void BM_CuiFirstKeystrokeAfterRefresh(benchmark::State& state) {
    Window& w = window();
    w.cui->setFocus();
    Window::settle();
    for (auto _ : state) {
        state.PauseTiming();
        w.dm.qryFirme.refresh();
        w.cui->selectAll();
        state.ResumeTiming();
        QTest::keyClick(w.cui, '2');
        QApplication::processEvents();
    }
}

BENCHMARK(BM_CuiKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_CuiTakesFocus)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_CuiFirstKeystrokeAfterRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.absolute("one keystroke in cui, 100000 codes (median)",
                      "BM_CuiKeystroke/iterations:200/repeats:7", 5.0);
    reporter.absolute("cui takes the focus, drop-down of 100000 lines",
                      "BM_CuiTakesFocus/iterations:20/repeats:5", 50.0);
    reporter.info("first keystroke after a refresh (index build)",
                  "BM_CuiFirstKeystrokeAfterRefresh/iterations:5");
    std::fflush(stdout);
    theWindow.reset();
    benchmark::Shutdown();
    return 0;
}
