// The export file update measured beside awk doing the same filter-and-append in the
// same run, export-all of 100 000 organisations, their import into a new database, and
// one scan of the drive probe; validate, backup and list --csv of the same organisations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Commands.h"
#include "GeneratedFirme.h"
#include "RatioReporter.h"
#include "export/ExportFile.h"
#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "framework/sys/DriveProbe.h"
#include "store/NewDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 100000;
const std::string kCode = "1050000";  // an organisation in the middle of the file

// A folder of our own with an itmdi.txt of 100 000 export lines of about 350 bytes.
const fs::path& workDir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "itmdecl-bench-export-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

std::string lineFor(int code) {
    std::string line =
        std::to_string(code) + ",1,\"ORGANIZATIA " + std::to_string(code) +
        "\",1,\"40\",\"BUCURESTI\",3,\"CALEA VICTORIEI\",\"12A\",\"B1\",\"2\",\"14\",\"030167\","
        "\"0213150000\",\"office@exemplu.ro\",\"BANCA COMERCIALA ROMANA\","
        "\"RO49AAAA1B31007593840000\",0,0,\" \",\" \",\" \",0,\" \",\" \",\" \",\" \",\" \",\" \","
        "\" \",\" \",0,0,0";
    for (int i = 0; i < 28; ++i)
        line += "," + std::to_string((code * 7 + i * 131) % 100);
    line += ",\"POPESCU\",\"ION\",\"ADMINISTRATOR\"";
    return line;
}

const std::string& newLine() {
    static const std::string line = lineFor(std::stoi(kCode)) + " NOU";
    return line;
}

// The original file, kept aside; each iteration starts from a copy of it.
const fs::path& sourceFile() {
    static const fs::path path = [] {
        const fs::path p = workDir() / "source.txt";
        std::string all;
        for (int i = 0; i < kLines; ++i) {
            all += lineFor(1000000 + i);
            all += "\r\n";
        }
        std::ofstream(p, std::ios::binary) << all;
        return p;
    }();
    return path;
}

std::string slurp(const fs::path& p) {
    std::string bytes(fs::file_size(p), '\0');
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return bytes;
}

void spit(const fs::path& p, const std::string& bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

// The anchor: awk removes the lines of the code and those without a comma, then the
// new line is appended; the result goes to a file.
void BM_Awk(benchmark::State& state) {
    const fs::path out = workDir() / "awk-out.txt";
    const std::string cmd = "{ awk -F, -v c=" + kCode + " 'index($0,\",\") && $1!=c' " +
                            sourceFile().string() + "; echo '" + newLine() + "'; } > " + out.string();
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("awk failed");
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}

// The same work through our merge: read the file, merge the line, write the result.
void BM_MergeFile(benchmark::State& state) {
    const fs::path out = workDir() / "merge-out.txt";
    for (auto _ : state) {
        const std::string file = slurp(sourceFile());
        spit(out, itmexport::mergeExportLine(file, kCode, newLine()));
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}

// The merge alone, in memory.
void BM_MergeInMemory(benchmark::State& state) {
    const std::string file = slurp(sourceFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(itmexport::mergeExportLine(file, kCode, newLine()));
}

// The whole save of the window: both files, each through a temporary file flushed to
// the medium and renamed over the old one.
void BM_SaveExportFile(benchmark::State& state) {
    const fs::path drive = workDir() / "drive";
    fs::create_directories(drive);
    const itmexport::ExportEntry entry{kCode, newLine()};
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(sourceFile(), drive / "itmdi.txt", fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (!itmexport::saveExportFile(drive.string() + "/",
                                       std::span<const itmexport::ExportEntry>(&entry, 1))
                 .saved)
            state.SkipWithError("save failed");
    }
}

// itmdecl-cli export-all over 100 000 organisations: open the database, build every
// line, one update of the file.
void BM_ExportAll(benchmark::State& state) {
    const std::string db = benchsupport::generatedDatabase(static_cast<int>(state.range(0)));
    const fs::path drive = workDir() / "all";
    fs::create_directories(drive);
    for (auto _ : state) {
        std::ostringstream out, err;
        if (cli::cmdExportAll({"--to", drive.string(), "--db", db}, out, err) != 0)
            state.SkipWithError("failed");
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(drive / "itmdi.txt")) / 1e6;
}

// A C.U.I.: the digits of `base` and their control digit.
std::string validCui(long long base) {
    const std::string digits = std::to_string(base);
    const std::string padded = std::string(9 - digits.size(), '0') + digits;
    static constexpr std::string_view key = "753217532";
    int s = 0;
    for (size_t i = 0; i < 9; ++i)
        s += (key[i] - '0') * (padded[i] - '0');
    return digits + std::to_string(s * 10 % 11 % 10);
}

// The export file of the 100 000 generated organisations, as export-all writes it, their codes
// first made valid fiscal codes (the generator's are not), since an import takes no other.
const fs::path& importSource() {
    static const fs::path file = [] {
        const fs::path db = workDir() / "import-source.itm";
        fs::copy_file(benchsupport::generatedDatabase(kLines), db, fs::copy_options::overwrite_existing);
        {
            db::Connection con(db.string());
            std::vector<std::int64_t> ids;
            db::Query select(con, "select id from firme");
            while (select.step())
                ids.push_back(std::get<std::int64_t>(select.column(0)));
            con.exec("BEGIN");
            db::Query update(con, "update firme set cui = ? where id = ?");
            for (std::int64_t id : ids) {
                update.reset();
                update.bind(1, validCui(1000000 + id));
                update.bind(2, id);
                update.run();
            }
            con.exec("COMMIT");
        }
        const fs::path drive = workDir() / "import-drive";
        fs::create_directories(drive);
        std::ostringstream out, err;
        if (cli::cmdExportAll({"--to", drive.string(), "--db", db.string()}, out, err) != 0) {
            std::fprintf(stderr, "export-all: %s", err.str().c_str());
            std::abort();
        }
        return drive / "itmdi.txt";
    }();
    return file;
}

// itmdecl-cli import of that file into a new database: read, check every line, insert every
// organisation in one transaction.
void BM_Import(benchmark::State& state) {
    const fs::path source = importSource();
    const fs::path target = workDir() / "imported.itm";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        store::createDatabase(target.string());
        state.ResumeTiming();
        std::ostringstream out, err;
        if (cli::cmdImport({source.string(), "--db", target.string()}, out, err) != 0) {
            static std::string failure;
            failure = err.str().substr(0, 300);
            state.SkipWithError(failure.c_str());
        }
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(source)) / 1e6;
}

// The other commands that keep, move and check declarations, over the same 100 000
// organisations: validate, backup and list --csv.
void BM_KeepAndCheck(benchmark::State& state) {
    importSource();
    const std::string db = (workDir() / "import-source.itm").string();
    const std::string copy = (workDir() / "copie.itm").string();
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::ostringstream out, err;
        int status = 0;
        if (which == 0) status = cli::cmdValidate({"--db", db}, out, err);
        if (which == 1) status = cli::cmdBackup({"--to", copy, "--db", db}, out, err);
        if (which == 2) status = cli::cmdList({"--csv", "--db", db}, out, err);
        // validate finds what the generated data lacks (status 1); the others must succeed.
        if (status == 2 || (which != 0 && status != 0)) state.SkipWithError("failed");
    }
}

void BM_DriveScan(benchmark::State& state) {
    sys::LinuxDriveProbe probe;
    for (auto _ : state)
        benchmark::DoNotOptimize(probe.drives());
}

BENCHMARK(BM_Awk)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_MergeFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_MergeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveExportFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeepAndCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DriveScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sourceFile();
    benchsupport::generatedDatabase(100000);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFigures against their anchors (itmdi.txt of %d lines, %.1f MB):\n", kLines,
                static_cast<double>(fs::file_size(sourceFile())) / 1e6);
    reporter.ratio("merge one line: read, merge, write vs awk", "BM_MergeFile/repeats:5", "BM_Awk/repeats:5",
                   1.0);
    reporter.info("merge one line in memory", "BM_MergeInMemory");
    reporter.info("whole save (file and copy, fsync, rename)", "BM_SaveExportFile/iterations:5");
    reporter.absolute("export-all of 100000 organisations", "BM_ExportAll/100000/iterations:3", 2000.0);
    reporter.absolute("import of 100000 organisations (new database)", "BM_Import/iterations:3", 3000.0);
    reporter.absolute("validate, 100000 organisations", "BM_KeepAndCheck/0/iterations:3", 2000.0);
    reporter.absolute("backup, 100000 organisations", "BM_KeepAndCheck/1/iterations:3", 1000.0);
    reporter.absolute("list --csv, 100000 organisations", "BM_KeepAndCheck/2/iterations:3", 1000.0);
    reporter.absolute("one drive scan", "BM_DriveScan", 1.0);
    std::error_code ec;
    fs::remove_all(workDir(), ec);
    benchmark::Shutdown();
}
