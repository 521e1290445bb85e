// itmdecl-cli backup and restore: what they write, and the inputs they refuse without changing
// anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "DeclarationDb.h"
#include "RunCli.h"
#include "framework/db/DatabaseLock.h"

namespace {

using testsupport::CliRun;

namespace fs = std::filesystem;


// Each call passes a command function and its arguments; the result carries the exit status and
// the text written to standard output and standard error.
constexpr auto& run = testsupport::runCommand;

class CliSafekeeping : public ::testing::Test {
  protected:
    // Two organisations, so the count goes from 2 to 1 when '27' is deleted and back to 2 once the
    // copy is restored.
    void SetUp() override { db.exec("insert into firme (cui, denumire) values ('19', 'ALFA'), ('27', 'BETA')"); }
    testsupport::DeclarationDb db;
    testsupport::TempDir out;
};

TEST_F(CliSafekeeping, BackupThenRestoreGivesTheSameDeclarations) {
    const std::string copy = out.file("copie.itm");
    // The copy is taken before the deletion, so restoring it must bring '27' back.
    CliRun r = run(cli::cmdBackup, {"--to", copy, "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    db.exec("delete from firme where cui = '27'");
    ASSERT_EQ(db.count(), 1);

    r = run(cli::cmdRestore, {copy, "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db.count(), 2);
    // The database it replaced is kept among the automatic copies.
    const fs::path copies = fs::path(db.path).parent_path() / "copii";
    ASSERT_TRUE(fs::is_directory(copies));
    int kept = 0;
    // Exactly one automatic copy must exist, and restore's output must name its file.
    for (const auto& entry : fs::directory_iterator(copies)) {
        ++kept;
        EXPECT_NE(r.out.find(entry.path().filename().string()), std::string::npos) << r.out;
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(CliSafekeeping, RefusedInputsChangeNothing) {
    const std::string text = out.file("text.itm"), truncated = out.file("trunchiat.itm"),
                      foreign = out.file("alta.itm"), good = out.file("buna.itm");
    std::ofstream(text) << "nu este o baza de date\n";
    ASSERT_EQ(run(cli::cmdBackup, {"--to", good, "--db", db.path}).status, 0);
    const std::string bytes = testsupport::readWholeFile(good);
    // Only the first third of a valid copy's bytes is kept: a file of 3000 bytes becomes 1000.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    // A readable database that has only table t and no firme table.
    db::Connection(foreign, db::Connection::OpenMode::CreateIfMissing).exec("create table t (x)");
    fs::create_directories(out.path() / "doar-citire");
    // Snapshot of the database bytes, compared after every refused case to prove nothing was
    // written.
    const std::string before = testsupport::readWholeFile(db.path);

    const struct {
        const char* name;
        int (*command)(const cli::Args&, std::ostream&, std::ostream&);
        cli::Args args;
        int status;
        const char* says;
    } cases[] = {
        {"restore a text file", cli::cmdRestore, {text}, 1, "nu este o baza de date a programului"},
        {"restore a truncated copy", cli::cmdRestore, {truncated}, 1, "nu poate fi restaurata"},
        {"restore a foreign database", cli::cmdRestore, {foreign}, 1, "nu are tabela firme"},
        {"restore a missing file", cli::cmdRestore, {out.file("lipsa.itm")}, 2, "nu exista"},
        {"restore the database itself", cli::cmdRestore, {db.path}, 2, "este chiar"},
        {"backup into a missing folder", cli::cmdBackup, {"--to", out.file("lipsa/c.itm")}, 2, "nu exista"},
        {"backup over the database", cli::cmdBackup, {"--to", db.path}, 2, "este chiar baza de date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cli::Args args = c.args;
        // --db goes after each case's own arguments, so every command works on the test database.
        args.insert(args.end(), {"--db", db.path});
        CliRun r;
        try {
            r = run(c.command, args);
        } catch (const std::exception& e) {  // the dispatch's exit status 2 with the message
            r = {2, "", e.what()};
        }
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refusal must also leave no copii folder, so no automatic copy is made before the input
        // is checked.
        EXPECT_EQ(testsupport::readWholeFile(db.path), before);
        EXPECT_FALSE(fs::exists(fs::path(db.path).parent_path() / "copii"));
        // The backup into lipsa/c.itm must not create the missing folder.
        EXPECT_FALSE(fs::exists(out.path() / "lipsa"));
    }

    // While the window holds the database: refused, nothing changed.
    {
        // The lock lasts until the closing brace. Restore is refused while it is held, but the
        // backup below still succeeds.
        db::DatabaseLock window(db.path);
        const CliRun r = run(cli::cmdRestore, {good, "--db", db.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("este deschisa de alt exemplar al programului"), std::string::npos) << r.err;
        EXPECT_EQ(testsupport::readWholeFile(db.path), before);
        // A backup is made beside the window.
        EXPECT_EQ(run(cli::cmdBackup, {"--to", out.file("langa.itm"), "--db", db.path}).status, 0);
    }
}

}  // namespace
