// The program over 10 000 and 100 000 generated organisations: start-up to the
// window shown, Enter on a stored code to the editing state, and a registration
// (save, refresh, locate). Each figure is printed beside its limit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "GeneratedFirme.h"
#include "QuietDialogs.h"
#include "RatioReporter.h"
#include "app/Program.h"
#include "app/TDecl.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/Application.h"
#include "framework/ui/TDBEdit.h"
#include "store/CodFiscal.h"
#include "store/Safekeeping.h"

namespace {

// The boxes of the program and of the error wrapper.
benchsupport::QuietDialogs theBoxes;

void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The working directory of the runs: the picture, and the database of `rows` organisations.
std::string prepareWorkDir(int rows) {
    const std::string db = benchsupport::generatedDatabase(rows);
    const std::filesystem::path dir = std::filesystem::path(db).parent_path() / "itmdecl-bench-work";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(ITMDECL_ASSETS_DIR) + "/Itm.jpg", dir / "Itm.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    QDir::setCurrent(QString::fromStdString(dir.string()));
    return db;
}

std::unique_ptr<app::Program> startProgram(const std::string& db) {
    auto program = std::make_unique<app::Program>(theBoxes, db);
    program->Decl().show();
    if (!QTest::qWaitForWindowExposed(&program->Decl())) std::fprintf(stderr, "the window was not shown\n");
    settle();
    return program;
}

// A stored organisation the registration accepts as it stands: a valid code, not
// in bankruptcy, outside Bucharest (whose sector would be asked for).
QString registrableCode(app::Program& p, int from) {
    db::RecordSet& q = p.dm().qryFirme;
    for (int n = from; n <= q.recordCount(); ++n) {
        q.setRecNo(n);
        const std::string cui = q.fieldByName("cui").asString();
        if (q.fieldByName("faliment").asInteger() != 0 || q.fieldByName("codjudet").asString() == "40")
            continue;
        try {
            if (store::codFiscalValid(cui)) return QString::fromStdString(cui);
        } catch (...) {
        }
    }
    return {};
}

void pressKey(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
}

void BM_Startup(benchmark::State& state) {
    const std::string db = prepareWorkDir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto program = startProgram(db);
        state.PauseTiming();
        program->Decl().hide();
        program.reset();
        settle();
        state.ResumeTiming();
    }
}

struct Running {
    std::unique_ptr<app::Program> program;
    std::vector<QString> codes;
    int rows = 0;
};

Running theRunning;  // lives between the application's construction and its end

Running& running(int rows) {
    Running& r = theRunning;
    if (r.rows != rows) {
        r.program.reset();
        settle();
        try {
            r.program = startProgram(prepareWorkDir(rows));
        } catch (const std::exception& e) {
            // The generated database is shared with the other benchmarks, which may hold it.
            std::fprintf(stderr, "cannot start over %d organisations: %s\n", rows, e.what());
            std::exit(1);
        }
        r.rows = rows;
        r.codes.clear();
        int from = 1;
        for (int i = 0; i < 16; ++i) {
            const QString c = registrableCode(*r.program, from);
            if (c.isEmpty()) break;
            r.codes.push_back(c);
            from = r.program->dm().qryFirme.recNo() + r.program->dm().qryFirme.recordCount() / 17;
        }
        r.program->Decl().activateWindow();
        if (!QTest::qWaitForWindowActive(&r.program->Decl())) std::fprintf(stderr, "not active\n");
        // The day's automatic copy is made now, so the registrations measured are the others.
        db::RecordSet& q = r.program->dm().qryFirme;
        q.locate("cui", db::Value{r.codes.front().toStdString()});
        q.edit();
        q.post();
    }
    return r;
}

// Types the code into the code box (untimed) and returns it ready for Enter.
void typeCode(app::TDecl& w, const QString& code) {
    w.cui->setFocus();
    settle();
    w.cui->setText(code);
    settle();
}

void BM_EnterStoredCode(benchmark::State& state) {
    Running& r = running(static_cast<int>(state.range(0)));
    app::TDecl& w = r.program->Decl();
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        typeCode(w, r.codes[i++ % r.codes.size()]);
        state.ResumeTiming();
        pressKey(w.cui, Qt::Key_Return);
        settle();
        state.PauseTiming();
        if (w.state() != app::TDecl::State::Editing) state.SkipWithError("not editing");
        w.Button2Click();  // answered Yes: back to code entry
        settle();
        state.ResumeTiming();
    }
}

// Opens a stored organisation with Enter and changes its street, ready for the registration.
void openForRegistration(app::TDecl& w, const QString& code, std::size_t n) {
    typeCode(w, code);
    pressKey(w.cui, Qt::Key_Return);
    settle();
    w.str->setFocus();
    w.str->setText(QStringLiteral("STRADA %1").arg(n));
    w.str->setModified(true);
    w.Button1->setFocus();
    settle();
}

void BM_Registration(benchmark::State& state) {
    Running& r = running(static_cast<int>(state.range(0)));
    app::TDecl& w = r.program->Decl();
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openForRegistration(w, r.codes[i % r.codes.size()], i + 1);
        ++i;
        state.ResumeTiming();
        w.Button1Click();
        state.PauseTiming();
        if (w.state() != app::TDecl::State::Registered) state.SkipWithError("not registered");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        w.genKeyDown(w.gen, &esc);
        settle();
        state.ResumeTiming();
    }
}

// Where a registration's time goes: the two record-set steps it runs, each alone, and a
// full refresh (every row read again) for comparison.
void BM_RegistrationStep(benchmark::State& state) {
    Running& r = running(static_cast<int>(state.range(0)));
    db::RecordSet& q = r.program->dm().qryFirme;
    const int step = static_cast<int>(state.range(1));
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string code = r.codes[i++ % r.codes.size()].toStdString();
        q.locate("cui", db::Value{code});
        q.edit();
        q.fieldByName("str").setAsString("STRADA " + std::to_string(i));
        if (step > 0) q.post();
        state.ResumeTiming();
        if (step == 0) q.post();
        if (step == 1) q.refreshRow();
        if (step == 2) q.refresh();
    }
}

// A delete as the window runs it (the statement, the row taken out); the row is put back
// between the timed runs.
void BM_Delete(benchmark::State& state) {
    Running& r = running(static_cast<int>(state.range(0)));
    db::RecordSet& q = r.program->dm().qryFirme;
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string code = r.codes[i++ % r.codes.size()].toStdString();
        q.locate("cui", db::Value{code});
        std::vector<db::Value> row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row.push_back(q.currentValue(c));
        state.ResumeTiming();
        q.deleteRecord();
        state.PauseTiming();
        q.append();
        for (int c = 1; c < q.fieldCount(); ++c)
            q.fieldByNumber(c + 1).setValue(row[c]);
        q.post();
        q.refreshRow();
        state.ResumeTiming();
    }
}

// The day's first registration: the automatic copy of the database, then the registration.
void BM_FirstRegistrationOfTheDay(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Running& r = running(rows);
    const std::string db = r.program->dm().con.path();
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.program.reset();
        settle();
        std::filesystem::remove_all(store::copiesFolder(db));
        r.program = startProgram(db);
        app::TDecl& w = r.program->Decl();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) state.SkipWithError("not active");
        openForRegistration(w, r.codes[i % r.codes.size()], i + 1);
        ++i;
        state.ResumeTiming();
        w.Button1Click();
        state.PauseTiming();
        if (!store::automaticCopyMadeOn(db, store::today())) state.SkipWithError("no automatic copy");
        state.ResumeTiming();
    }
}

// A checked copy of the database, as the automatic copy and itmdecl-cli backup make it.
void BM_Backup(benchmark::State& state) {
    Running& r = running(static_cast<int>(state.range(0)));
    const std::string target = (std::filesystem::temp_directory_path() / "itmdecl-bench-copy.itm").string();
    for (auto _ : state)
        store::copyDatabase(r.program->dm().con, target);
    std::filesystem::remove(target);
}

BENCHMARK(BM_Startup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_EnterStoredCode)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_Registration)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_RegistrationStep)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_Delete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(BM_Backup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_FirstRegistrationOfTheDay)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    app.setDialogs(&theBoxes);
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theRunning.program.reset();
    std::printf("\n");
    reporter.absolute("start-up to window shown, 10 000 organisations",
                      "BM_Startup/10000/iterations:3/repeats:3", 500);
    reporter.absolute("start-up to window shown, 100 000 organisations",
                      "BM_Startup/100000/iterations:3/repeats:3", 2000);
    reporter.absolute("Enter on a stored code to editing, 10 000",
                      "BM_EnterStoredCode/10000/iterations:20/repeats:3", 50);
    reporter.absolute("registration (save, saved row read back), 10 000",
                      "BM_Registration/10000/iterations:10/repeats:3", 100);
    reporter.ratio("registration against the save alone, 10 000", "BM_Registration/10000/iterations:10/repeats:3",
                   "BM_RegistrationStep/10000/0/iterations:10/repeats:3", 10);
    reporter.absolute("registration (save, saved row read back), 100 000",
                      "BM_Registration/100000/iterations:10/repeats:3", 5);
    reporter.info("  of which: save (post, commit to disk), 10 000",
                  "BM_RegistrationStep/10000/0/iterations:10/repeats:3");
    reporter.info("  of which: the saved row read back, 10 000",
                  "BM_RegistrationStep/10000/1/iterations:10/repeats:3");
    reporter.info("  save alone, 100 000", "BM_RegistrationStep/100000/0/iterations:10/repeats:3");
    reporter.info("  the saved row read back, 100 000", "BM_RegistrationStep/100000/1/iterations:10/repeats:3");
    reporter.info("  (a full refresh instead, 10 000)", "BM_RegistrationStep/10000/2/iterations:10/repeats:3");
    reporter.ratio("delete against the save alone, 10 000", "BM_Delete/10000/iterations:10/repeats:3",
                   "BM_RegistrationStep/10000/0/iterations:10/repeats:3", 10);
    reporter.absolute("delete, 100 000", "BM_Delete/100000/iterations:10/repeats:3", 5);
    // The copy may add at most one backup to the day's first registration.
    const double first = reporter.time("BM_FirstRegistrationOfTheDay/100000/iterations:3/repeats:3");
    const double other = reporter.time("BM_Registration/100000/iterations:10/repeats:3");
    const double backup = reporter.time("BM_Backup/100000/iterations:3/repeats:3");
    if (first > 0 && other > 0 && backup > 0)
        std::printf("%-48s %10.3f ms / %10.3f ms = %5.2f  (limit 1.00) %s\n",
                    "day's first registration's extra against a backup", (first - other) / 1e6, backup / 1e6,
                    (first - other) / backup, first - other <= backup ? "ok" : "OVER");
    benchmark::Shutdown();
    return 0;
}
