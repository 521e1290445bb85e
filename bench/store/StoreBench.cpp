// Opening and refreshing qryFirme against a bare sqlite3_step loop over the same
// select, locating by fiscal code, locating names with Romanian letters against
// plain ones, and the memory of the open record set.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "GeneratedFirme.h"
#include "RatioReporter.h"
#include "framework/db/Connection.h"
#include "framework/db/DatabaseLock.h"
#include "framework/db/Query.h"
#include "framework/db/RecordSet.h"
#include "store/Columns.h"

namespace {

// Keeps one generated database path per row count in a function-local static map, so each count is
// generated (or reused from disk) once per process. The returned reference stays valid because
// std::map nodes do not move when other counts are added. main calls this for 10000 and 100000
// before any benchmark runs, so generation never falls inside a timed loop.
const std::string& database(int rows) {
    static std::map<int, std::string> paths;
    auto& p = paths[rows];
    if (p.empty()) p = benchsupport::generatedDatabase(rows);
    return p;
}

// The anchor: step through the select reading every value by its storage class.
void BM_BareStep(benchmark::State& state) {
    // The connection is opened once; each iteration prepares, steps through every row and
    // finalizes, so the statement's preparation is part of the anchor's time.
    db::Connection con(database(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(con.handle(), store::kSelectFirme, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                // Each value is read through the accessor of its own storage class, so SQLite does
                // no type conversion. Numbers are summed and text or blobs add their length, which
                // keeps every read from being optimised away.
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT:
                        bytes += static_cast<std::size_t>(sqlite3_column_double(st, c));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        // The text is fetched before its byte count, the order in which
                        // sqlite3_column_bytes gives the UTF-8 length without converting again.
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_OpenQryFirme(benchmark::State& state) {
    db::Connection con(database(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // A new record set is built and opened in every iteration, and the previous one is
        // destroyed at the end of each iteration, so both costs are timed.
        db::RecordSet rs(con, store::kSelectFirme);
        rs.open();
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

void BM_RefreshQryFirme(benchmark::State& state) {
    db::Connection con(database(static_cast<int>(state.range(0))));
    // Opened once outside the loop, so only refresh of the same object is timed.
    db::RecordSet rs(con, store::kSelectFirme);
    rs.open();
    for (auto _ : state) {
        rs.refresh();
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// Codes to look for: every 997th stored code, its first four digits, and one absent code.
struct Lookups {
    std::vector<std::string> exact, prefix;
};

// Walks record numbers 1, 998, 1995 and so on. With 100000 rows that is 101 stored codes, the last
// at row 99701. A code shorter than four characters gives its whole self as the prefix.
Lookups lookups(db::RecordSet& rs) {
    Lookups l;
    for (int r = 1; r <= rs.recordCount(); r += 997) {
        rs.setRecNo(r);
        std::string cui = rs.fieldByName("cui").asString();
        l.exact.push_back(cui);
        l.prefix.push_back(cui.substr(0, 4));
    }
    // No generated code has eleven digits: the others have seven, eight or thirteen. No generated
    // code starts with 0 either, so each list ends with one search that finds nothing.
    l.exact.push_back("99999999999");
    l.prefix.push_back("0");
    return l;
}

void BM_LocateExact(benchmark::State& state) {
    db::Connection con(database(static_cast<int>(state.range(0))));
    db::RecordSet rs(con, store::kSelectFirme);
    rs.open();
    Lookups l = lookups(rs);
    rs.locate("cui", l.exact[0]);  // the index is built by the first search of a column
    // The index cycles modulo the list size, so with 100000 rows each round of 102 searches holds
    // 101 hits and the one miss.
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rs.locate("cui", l.exact[i++ % l.exact.size()]));
}

void BM_LocatePrefix(benchmark::State& state) {
    db::Connection con(database(static_cast<int>(state.range(0))));
    db::RecordSet rs(con, store::kSelectFirme);
    rs.open();
    Lookups l = lookups(rs);
    // Done with the same options as the timed calls, so the first search, which builds the index,
    // happens before timing starts.
    rs.locate("cui", l.prefix[0], {true, true});
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rs.locate("cui", l.prefix[i++ % l.prefix.size()], {true, true}));
}

// The first search of a column pays for its index.
void BM_FirstLocateWithIndexBuild(benchmark::State& state) {
    db::Connection con(database(static_cast<int>(state.range(0))));
    db::RecordSet rs(con, store::kSelectFirme);
    rs.open();
    for (auto _ : state) {
        // Pausing around refresh keeps the reload of every row out of the time, leaving only the
        // locate and the index it rebuilds. Iterations(5) fixes the count because each iteration
        // is long.
        state.PauseTiming();
        rs.refresh();  // drops the index
        state.ResumeTiming();
        benchmark::DoNotOptimize(rs.locate("cui", std::string("1234"), {true, true}));
    }
}

// 100000 names in capitals, plain or with Romanian letters, in a database of their own.
void fillNames(db::Connection& con, bool romanian) {
    // The transaction opened here and committed after the loop keeps the 100000 inserts from
    // committing one by one.
    con.exec("create table t (id INTEGER PRIMARY KEY, denumire TEXT); BEGIN");
    db::Query ins(con, "insert into t (denumire) values (?)");
    const std::string stem =
        romanian ? "ȘTEFĂNESCU ȚĂRANU ÎNTREPRINDERE " : "STEFANESCU TARANU INTREPRINDERE ";
    // Names run from stem plus 0 to stem plus 99999, for example "STEFANESCU TARANU INTREPRINDERE
    // 42".
    for (int i = 0; i < 100000; ++i) {
        ins.reset();
        ins.bind(1, stem + std::to_string(i));
        ins.run();
    }
    con.exec("COMMIT");
}

// Names searched in small letters (the cedilla forms for the Romanian ones), so
// that every comparison folds: Romanian letters take the longer way of the fold.
std::vector<std::string> wantedNames(bool romanian) {
    // The Romanian search stem writes ş and ţ with a cedilla, while the stored names use Ș and Ț
    // with a comma below. A hit therefore depends on the fold treating the two forms as the same
    // letter.
    const std::string stem =
        romanian ? "ştefănescu ţăranu întreprindere " : "stefanescu taranu intreprindere ";
    std::vector<std::string> wanted;
    // i takes the values 1, 998, ... 99702, which gives 101 names. Each is also a prefix of longer
    // stored names, such as 1 of 10 and 100.
    for (int i = 1; i < 100000; i += 997)
        wanted.push_back(stem + std::to_string(i));
    return wanted;
}

void BM_LocateNamePrefix(benchmark::State& state) {
    // Argument 0 is the plain names and 1 the Romanian ones; main divides the /1 result by the /0
    // result.
    const bool romanian = state.range(0) != 0;
    // A fresh in-memory database is filled each time the function runs. This happens outside the
    // timed loop, so the 100000 inserts are never measured.
    db::Connection con(":memory:", db::Connection::OpenMode::CreateIfMissing);
    fillNames(con, romanian);
    db::RecordSet rs(con, "select * from t order by id");
    rs.open();
    const std::vector<std::string> wanted = wantedNames(romanian);
    rs.locate("denumire", wanted[0], {true, true});
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rs.locate("denumire", wanted[i++ % wanted.size()], {true, true}));
}

void BM_NameIndexBuild(benchmark::State& state) {
    const bool romanian = state.range(0) != 0;
    db::Connection con(":memory:", db::Connection::OpenMode::CreateIfMissing);
    fillNames(con, romanian);
    db::RecordSet rs(con, "select * from t order by id");
    rs.open();
    const std::vector<std::string> wanted = wantedNames(romanian);
    for (auto _ : state) {
        state.PauseTiming();
        rs.refresh();  // drops the index
        state.ResumeTiming();
        benchmark::DoNotOptimize(rs.locate("denumire", wanted[0], {true, true}));
    }
}

// Heap bytes in use: resident as soon as they are written, and unlike the
// process's resident size not hidden by memory earlier benchmarks freed.
double heapMb() {
    // Under glibc, uordblks counts bytes allocated from the arenas and hblkhd bytes in separately
    // mapped blocks. Their sum is the heap in use, converted to MiB.
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_ResidentMemory(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    double mb = 0;
    for (auto _ : state) {
        // The baseline is taken after the connection is opened, so the figure covers only the
        // record set and its cui index. It is read while rs is still alive, before the destructor
        // frees it at the end of the iteration.
        db::Connection con(path);
        const double before = heapMb();
        db::RecordSet rs(con, store::kSelectFirme);
        rs.open();
        rs.locate("cui", std::string("1"), {true, true});  // with its index
        mb = heapMb() - before;
    }
    state.counters["resident_MB"] = mb;
}

// The one-copy lock the window takes at start-up: taken and released.
void BM_DatabaseLock(benchmark::State& state) {
    const std::string& path = database(100000);
    for (auto _ : state) {
        // The lock is taken by construction and released by destruction at the end of each
        // iteration, so both halves are timed.
        db::DatabaseLock lock(path);
        benchmark::DoNotOptimize(lock.held());
    }
}

// Each Arg adds "/<value>" to the benchmark's name, and Iterations adds "/iterations:<n>". main
// looks the results up by those exact names, so changing a registration means changing its lookup
// too.
BENCHMARK(BM_BareStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQryFirme)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshQryFirme)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateExact)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocatePrefix)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLocateWithIndexBuild)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LocateNamePrefix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DatabaseLock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResidentMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Both databases are generated or validated here, so the first benchmark that uses one does
    // not absorb the cost.
    database(10000);
    database(100000);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFigures against their anchors:\n");
    for (const char* n : {"10000", "100000"}) {
        const std::string arg = std::string("/") + n;
        // The open and refresh of the record set are each divided by the bare step loop over the
        // same number of rows, with a limit of 1.5.
        reporter.ratio(("open qryFirme, " + std::string(n) + " rows").c_str(), "BM_OpenQryFirme" + arg,
                       "BM_BareStep" + arg, 1.5);
        reporter.ratio(("refresh qryFirme, " + std::string(n) + " rows").c_str(), "BM_RefreshQryFirme" + arg,
                       "BM_BareStep" + arg, 1.5);
    }
    reporter.absolute("exact locate on cui, 100000 rows", "BM_LocateExact/100000", 1.0);
    reporter.absolute("the one-copy lock at start-up", "BM_DatabaseLock", 1.0);
    reporter.absolute("prefix locate on cui, 100000 rows", "BM_LocatePrefix/100000", 1.0);
    reporter.info("first locate of a column (index built), 100000",
                  "BM_FirstLocateWithIndexBuild/100000/iterations:5");
    reporter.absolute("prefix locate on Romanian names, 100000 rows", "BM_LocateNamePrefix/1", 1.0);
    reporter.ratio("prefix locate, Romanian names / plain names", "BM_LocateNamePrefix/1",
                   "BM_LocateNamePrefix/0", 3.0);
    reporter.ratio("name index build, Romanian names / plain names", "BM_NameIndexBuild/1/iterations:5",
                   "BM_NameIndexBuild/0/iterations:5", 3.0);
    // The 150 MB limit is checked here rather than by the reporter. The line is skipped when the
    // reporter returns a negative value.
    const double mb = reporter.counter("BM_ResidentMemory/100000/iterations:1", "resident_MB");
    if (mb >= 0)
        std::printf("%-48s %10.1f MB  (limit 150 MB) %s\n", "resident memory of qryFirme, 100000 rows", mb,
                    mb <= 150 ? "ok" : "OVER");
    benchmark::Shutdown();
}
