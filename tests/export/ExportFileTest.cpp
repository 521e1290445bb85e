// The export file: the merge of a line into the file's bytes, and the save that
// replaces itmdi.txt and its copy in Rez without ever leaving half a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TempDir.h"
#include "export/ExportFile.h"

namespace {

namespace fs = std::filesystem;
using itmexport::ExportEntry;
using itmexport::mergeExportLine;

// Reads the whole file as raw bytes, so CR LF pairs and non-UTF-8 bytes compare exactly. A path
// that cannot be opened gives an empty string rather than an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes in binary mode so the given CR LF pairs land unchanged. Any file already there is
// truncated.
void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Names left in a folder, to find temporary files a save forgot.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // Sorted so that comparisons do not depend on the order in which the directory iterator
    // returns entries.
    std::sort(out.begin(), out.end());
    return out;
}

// Each case passes mergeExportLine the old file bytes, a code and a new line. The result must be
// the kept lines, each ended by CR LF, followed by the new line and CR LF. In "whole code only",
// code 1234 drops just "1234,a": "12345,b" and "123,c" share its digits, but their first field
// differs, so both stay.
TEST(ExportMerge, Cases) {
    const std::string kBom = "\xEF\xBB\xBF";  // UTF-8 byte-order mark
    // file is the old content, with an empty string meaning no file. code is compared with the
    // text before each line's first comma, so "" matches ",x".
    struct Case {
        const char* name;
        std::string file;
        const char* code;
        std::string expected;  // before the new line
    } cases[] = {
        {"no file", "", "111", ""},
        {"every matching line goes", "111,a\r\n222,b\r\n111,c\r\n", "111", "222,b\r\n"},
        {"whole code only", "1234,a\r\n12345,b\r\n123,c\r\n", "1234", "12345,b\r\n123,c\r\n"},
        {"empty and comma-less lines go", "\r\n222,b\r\nJUNK\r\n\r\n333,c\r\n", "111", "222,b\r\n333,c\r\n"},
        {"final line break added", "222,b", "111", "222,b\r\n"},
        {"lone LF and lone CR", "222,b\n333,c\r444,d\r\n", "111", "222,b\r\n333,c\r\n444,d\r\n"},
        {"LF CR is two breaks", "222,b\n\r333,c", "111", "222,b\r\n333,c\r\n"},
        {"CR at the end", "222,b\r", "111", "222,b\r\n"},
        {"exact, case and blanks count", " 111,a\r\n111 ,b\r\nA1,c\r\n", "a1",
         " 111,a\r\n111 ,b\r\nA1,c\r\n"},
        {"code with an empty first field", ",x\r\n222,b\r\n", "", "222,b\r\n"},
        {"other encodings kept byte for byte", "222,\"\xE3\xBA\"\r\n333,\"\xC4\x83\"\n", "111",
         "222,\"\xE3\xBA\"\r\n333,\"\xC4\x83\"\r\n"},
        {"moves to the end", "111,old\r\n222,b\r\n", "111", "222,b\r\n"},
        {"byte-order mark dropped", kBom + "111,a\r\n222,b\r\n", "111", "222,b\r\n"},
        {"byte-order mark of a kept line dropped", kBom + "222,b\r\n", "111", "222,b\r\n"},
    };
    for (const Case& c : cases) {
        // The new line starts with the case's code, so after the merge it is the last line. This
        // holds even in "moves to the end", where a line with that code stood first.
        const std::string line = std::string(c.code) + ",NEW";
        EXPECT_EQ(mergeExportLine(c.file, c.code, line), c.expected + line + "\r\n") << c.name;
    }
}

// Merging a list must equal merging its entries one at a time, in order. When a code appears twice
// (100), only the later line is left, placed where the later entry put it.
TEST(ExportMerge, ManyLinesAsOneByOne) {
    const std::string file = "500,x\r\n100,a\r\nnoise\n200,b\r\n100,c\r300,d\r\n";
    const std::vector<ExportEntry> entries = {{"100", "100,new1"},
                                              {"400", "400,new4"},
                                              {"200", "200,new2"},
                                              {"100", "100,new1b"},
                                              {"600", "600,n6"}};
    std::string oneByOne = file;
    for (const ExportEntry& e : entries)
        oneByOne = mergeExportLine(oneByOne, e.code, e.line);
    EXPECT_EQ(itmexport::mergeExportLines(file, entries), oneByOne);
    // Traced: the first merge of 100 drops "100,a", "100,c" and the comma-less "noise". It splits
    // "100,c\r300,d" at the lone CR and appends "100,new1". 400 appends; 200 moves "200,b" out and
    // appends its new line; the second 100 removes "100,new1" and appends "100,new1b"; 600 comes
    // last.
    EXPECT_EQ(oneByOne, "500,x\r\n300,d\r\n400,new4\r\n200,new2\r\n100,new1b\r\n600,n6\r\n");
    // With no entries the file comes back byte for byte, lone LF, lone CR and the "noise" line
    // included. So an empty list does not normalise the file the way a single merge does.
    EXPECT_EQ(itmexport::mergeExportLines(file, {}), file) << "nothing to export changes nothing";
}

// Each test gets its own temporary folder as the drive. root keeps a trailing slash, and main and
// copy are the two paths every save writes.
class ExportSave : public ::testing::Test {
  protected:
    testsupport::TempDir drive;
    std::string root = drive.path().string() + "/";
    fs::path main = drive.path() / "itmdi.txt";
    fs::path copy = drive.path() / "Rez" / "itmdi.txt";

    // The entry lives on this frame and the span points at it, so the span is valid only during
    // the saveExportFile call.
    itmexport::SaveResult save(const std::string& code, const std::string& line) {
        const ExportEntry e{code, line};
        return itmexport::saveExportFile(root, std::span<const ExportEntry>(&e, 1));
    }
};

// The third argument is called back during the save. Counting its calls shows it runs at least
// once even when the drive holds no file yet.
TEST_F(ExportSave, DriveWithoutFile) {
    int pumped = 0;
    const ExportEntry e{"19", "19,1,\"ALFA\""};
    const auto r = itmexport::saveExportFile(root, std::span<const ExportEntry>(&e, 1), [&] { ++pumped; });
    ASSERT_TRUE(r.saved) << r.detail;
    EXPECT_EQ(slurp(main), "19,1,\"ALFA\"\r\n");
    EXPECT_EQ(slurp(copy), slurp(main));
    EXPECT_GE(pumped, 1) << "events run before the merge";
    // Only the two saved names remain, so no temporary file is left in either folder.
    EXPECT_EQ(names(drive.path()), (std::vector<std::string>{"Rez", "itmdi.txt"}));
    EXPECT_EQ(names(drive.path() / "Rez"), std::vector<std::string>{"itmdi.txt"});
}

// The copy in Rez is replaced with the merged main file, not merged with its own content. "stale"
// disappears and both files end as "222,b\r\n111,new\r\n", once the two "111" lines give way to
// the new one.
TEST_F(ExportSave, ExistingRezGetsTheWholeList) {
    spit(main, "111,a\r\n222,b\r\n111,c\r\n");
    fs::create_directory(drive.path() / "Rez");
    spit(copy, "stale\r\n");
    ASSERT_TRUE(save("111", "111,new").saved);
    EXPECT_EQ(slurp(main), "222,b\r\n111,new\r\n");
    EXPECT_EQ(slurp(copy), "222,b\r\n111,new\r\n");
}

// An existing Rez folder whose name differs only in letter case is written into, and no second
// folder is created beside it.
TEST_F(ExportSave, RezInAnotherLetterCaseIsReused) {
    for (const char* existing : {"rez", "REZ"}) {
        testsupport::TempDir d;
        fs::create_directory(d.path() / existing);
        const ExportEntry e{"19", "19,x"};
        ASSERT_TRUE(
            itmexport::saveExportFile(d.path().string() + "/", std::span<const ExportEntry>(&e, 1)).saved);
        // Sorted because in byte order "REZ" comes before "itmdi.txt" and "rez" after it.
        std::vector<std::string> expected{existing, "itmdi.txt"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(d.path()), expected) << existing;
        EXPECT_EQ(slurp(d.path() / existing / "itmdi.txt"), "19,x\r\n");
    }
}

// Mode 0640 set on the old file must still hold on the file that replaces it.
TEST_F(ExportSave, KeepsThePermissionsOfTheFile) {
    spit(main, "222,b\r\n");
    fs::permissions(main, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(save("19", "19,x").saved);
    EXPECT_EQ(fs::status(main).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// An itmdi.txt that cannot be read must not be replaced by the new line alone.
TEST_F(ExportSave, UnreadableFileWritesNothing) {
    fs::create_directory(main);  // a folder where the file should be: reading fails even for root
    const auto r = save("19", "19,x");
    EXPECT_FALSE(r.saved);
    // The failure detail names the file that could not be read.
    EXPECT_NE(r.detail.find("itmdi.txt"), std::string::npos) << r.detail;
    EXPECT_TRUE(fs::is_directory(main));
    // No Rez folder appears and main is still the folder, so a failed read stops the save before
    // anything is written.
    EXPECT_FALSE(fs::exists(drive.path() / "Rez"));
}

// Whatever stands under the name and cannot be read is not taken as a missing file.
TEST_F(ExportSave, NameThatCannotBeReadWritesNothing) {
    // Each case puts something other than a readable regular file under the name: a link to
    // itself, a link to a missing target, a FIFO, and a link to a character device. A dangling
    // link would look absent to a check that follows links, yet it must be refused rather than
    // replaced.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"link in a loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        {"link to nowhere", [](const fs::path& p) { fs::create_symlink("gone.txt", p); }},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir d;
        const fs::path name = d.path() / "itmdi.txt";
        c.make(name);
        const ExportEntry e{"19", "19,x"};
        const auto r =
            itmexport::saveExportFile(d.path().string() + "/", std::span<const ExportEntry>(&e, 1));
        EXPECT_FALSE(r.saved);
        // The detail must contain the fixed prefix followed by the full path of the name.
        EXPECT_NE(r.detail.find("Nu se poate citi " + name.string()), std::string::npos) << r.detail;
        // The folder still holds only the name, so neither a temporary file nor Rez was made.
        EXPECT_EQ(names(d.path()), std::vector<std::string>{"itmdi.txt"});
        // symlink_status looks at the name itself without following a link, so a link replaced by
        // a regular file would fail here.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(name)));
    }
}

// A flush to the medium that fails, of a file or of its folder after the rename, is
// reported; the files stand as far as the save got, with no temporary file left.
TEST_F(ExportSave, FailedFlushIsReported) {
    // The fourth argument takes over the flush of each written file and folder. It gets a
    // descriptor and a path (files by full path, folders with a trailing slash) and returns 0 or
    // an errno value. before and after are the main file's bytes without and with the new line.
    const std::string before = "222,b\r\n", after = "222,b\r\n19,x\r\n";
    struct Case {
        std::string failing;  // what the flush refuses
        // main and copy are the contents each file must hold after the failure.
        std::string main, copy;
    } cases[] = {
        {root + "itmdi.txt", before, "stale\r\n"},
        {root, after, "stale\r\n"},
        {root + "Rez/itmdi.txt", after, "stale\r\n"},
        {root + "Rez/", after, after},
    };
    // The cases fail in the order the save flushes: the main file, its folder, the copy, then Rez.
    // A failed file flush leaves that file as it was. A failed folder flush comes after the
    // rename, so the file in that folder is already new. With Rez failing, both files are new.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // Each case starts again from the same main file and a stale copy, since the previous case
        // left them partly updated.
        spit(main, before);
        fs::create_directories(copy.parent_path());
        spit(copy, "stale\r\n");
        std::vector<std::string> flushed;
        const ExportEntry e{"19", "19,x"};
        const auto r = itmexport::saveExportFile(root, std::span<const ExportEntry>(&e, 1), {},
                                                 [&](int fd, const std::string& path) {
                                                     flushed.push_back(path);
                                                     return path == c.failing ? EIO : 0;
                                                 });
        EXPECT_FALSE(r.saved);
        EXPECT_NE(r.detail.find(std::strerror(EIO)), std::string::npos) << r.detail;
        // The flush log must end at the failing path, so the save stops at the first failure
        // instead of going on.
        EXPECT_EQ(flushed.back(), c.failing) << "nothing is flushed after the failure";
        EXPECT_EQ(slurp(main), c.main);
        EXPECT_EQ(slurp(copy), c.copy);
        // Both folders hold only their final names: the temporary file of the aborted step is
        // gone.
        EXPECT_EQ(names(drive.path()), (std::vector<std::string>{"Rez", "itmdi.txt"}));
        EXPECT_EQ(names(drive.path() / "Rez"), std::vector<std::string>{"itmdi.txt"});
    }
    // A file system that cannot flush a folder is no failure.
    const ExportEntry e{"19", "19,x"};
    // Returning EINVAL for every folder flush still counts as saved.
    EXPECT_TRUE(itmexport::saveExportFile(
                    root, std::span<const ExportEntry>(&e, 1), {},
                    [](int, const std::string& path) { return path.ends_with('/') ? EINVAL : 0; })
                    .saved);
}

// With /proc as the root the main file cannot be created, and no Rez may appear there either.
TEST_F(ExportSave, UnwritableDriveStopsBeforeTheCopy) {
    // Nobody, root included, creates files in /proc.
    const ExportEntry e{"19", "19,x"};
    const auto r = itmexport::saveExportFile("/proc/", std::span<const ExportEntry>(&e, 1));
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(fs::exists("/proc/Rez"));
}

// A regular file named Rez blocks the copy. The main file has already been replaced by then, so
// the save reports failure while main holds the new line and the Rez file keeps its bytes.
TEST_F(ExportSave, FailedCopyAfterTheMainFile) {
    spit(drive.path() / "Rez", "a file, not a folder");
    const auto r = save("19", "19,x");
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(slurp(main), "19,x\r\n") << "the main file was replaced already";
    EXPECT_EQ(slurp(drive.path() / "Rez"), "a file, not a folder");
    EXPECT_EQ(names(drive.path()), (std::vector<std::string>{"Rez", "itmdi.txt"}));
}

// A medium that fills up in the middle of the write: the old file stays whole and no
// temporary file is left behind.
TEST_F(ExportSave, FullMediumLeavesTheOldFileWhole) {
    // Each old line is 26 bytes: "1000" is 4, the comma 1, the quoted name 19 and CR LF 2. The 100
    // lines make 2600 bytes, well past the 1000-byte limit set below, so the rewrite cannot
    // finish.
    std::string old;
    for (int i = 0; i < 100; ++i)
        old += std::to_string(1000 + i) + ",\"SOME ORGANISATION\"\r\n";
    spit(main, old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
    // test process.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;  // writes beyond 1000 bytes fail
    // The limit is lowered only after spit wrote the old file, and it is restored right after the
    // save, before anything else writes.
    setrlimit(RLIMIT_FSIZE, &small);
    const auto r = save("19", "19,x");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r.saved);
    // The old file is unchanged byte for byte and is the only name left: no Rez and no
    // half-written temporary file.
    EXPECT_EQ(slurp(main), old);
    EXPECT_EQ(names(drive.path()), std::vector<std::string>{"itmdi.txt"});
}

// A save killed in the middle of its write leaves its temporary file on the stick; the
// next save removes those of writers that are gone and leaves those of one still at work.
TEST_F(ExportSave, RemovesWhatAKilledSaveLeftBehind) {
    std::string old;
    for (int i = 0; i < 100; ++i)
        old += std::to_string(1000 + i) + ",\"SOME ORGANISATION\"\r\n";
    spit(main, old);
    // The child keeps the default SIGXFSZ action, so crossing the 1000-byte limit ends it in
    // mid-write, as a kill would.
    const pid_t child = fork();
    if (child == 0) {
        struct rlimit small;
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 1000;  // killed by SIGXFSZ beyond 1000 bytes, as by a kill
        setrlimit(RLIMIT_FSIZE, &small);
        save("19", "19,x");
        // _exit skips the test framework's exit handling in the forked copy.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms the child died by the signal rather than by returning.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Two names: itmdi.txt and the temporary file the child left.
    ASSERT_EQ(names(drive.path()).size(), 2u) << "the killed save left nothing to clean";
    fs::create_directory(drive.path() / "Rez");
    // A leftover in Rez carries the dead child's pid in the same ".itmdi.txt.new-<pid>-<suffix>"
    // form and must also be cleaned.
    spit(drive.path() / "Rez" / (".itmdi.txt.new-" + std::to_string(child) + "-AbC123"), "half");
    spit(drive.path() / ".itmdi.txt.new-1-XyZ789", "still being written");  // pid 1 is always alive
    ASSERT_TRUE(save("19", "19,x").saved);
    // The dead writer's leftovers in both folders are removed, while the one carrying pid 1 is
    // kept.
    EXPECT_EQ(names(drive.path()), (std::vector<std::string>{".itmdi.txt.new-1-XyZ789", "Rez", "itmdi.txt"}));
    EXPECT_EQ(names(drive.path() / "Rez"), std::vector<std::string>{"itmdi.txt"});
    // Code 19 was absent, so the new line is appended after the untouched old lines.
    EXPECT_EQ(slurp(main), old + "19,x\r\n");
}

// One save of three entries must give the same bytes as three saves of one entry each, made into a
// second folder with identical content.
TEST_F(ExportSave, AllInOneUpdateAsOneByOne) {
    spit(main, "300,old\r\n100,old\r\n");
    testsupport::TempDir other;
    spit(other.path() / "itmdi.txt", "300,old\r\n100,old\r\n");
    const std::vector<ExportEntry> entries = {{"100", "100,n"}, {"200", "200,n"}, {"300", "300,n"}};
    ASSERT_TRUE(itmexport::saveExportFile(root, entries).saved);
    for (const ExportEntry& e : entries)
        ASSERT_TRUE(
            itmexport::saveExportFile(other.path().string() + "/", std::span<const ExportEntry>(&e, 1))
                .saved);
    EXPECT_EQ(slurp(main), slurp(other.path() / "itmdi.txt"));
    // Traced: 100 moves "100,n" to the end, 200 appends, and 300 drops "300,old" and appends. So
    // both old lines are gone and the new ones stand in entry order.
    EXPECT_EQ(slurp(main), "100,n\r\n200,n\r\n300,n\r\n");
    EXPECT_EQ(slurp(copy), slurp(main));
}

}  // namespace
