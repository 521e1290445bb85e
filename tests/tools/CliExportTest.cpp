// itmdecl-cli export and export-all: exit statuses, the files they write, and the
// same result for all organisations at once as for each one in turn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "RunCli.h"
#include "DeclarationDb.h"
#include "Options.h"
#include "export/ExportLine.h"

namespace {

using testsupport::CliRun;

namespace fs = std::filesystem;


// Runs export and export-all in-process against a temporary database holding three organisations
// and a temporary target folder, capturing the exit status and both output streams. Export writes
// itmdi.txt in the target, plus an identical copy under Rez. It replaces the line of each exported
// code and keeps the other coded lines. The statuses follow one pattern here: 0 on success, 1 for
// what the data refuses, 2 when the database or the target cannot be opened, read or written.
// Usage mistakes throw UsageError. Export-all must give the same file as exporting each code in
// turn.
constexpr auto& run = testsupport::runCommand;

std::string slurp(const fs::path& p) {
    return testsupport::readWholeFile(p.string());
}

// The export line of one stored organisation, as the window builds it.
std::string lineOf(const std::string& dbPath, const std::string& code) {
    // Opens the database as the window does and builds the line from the located record, so the
    // expectations follow the real line format.
    store::Tdm dm(dbPath);
    EXPECT_TRUE(dm.qryFirme.locate("cui", db::Value(code)));
    return itmexport::exportLine(dm.qryFirme);
}

class CliExport : public ::testing::Test {
  protected:
    testsupport::DeclarationDb db;
    testsupport::TempDir drive;
    std::string dir = drive.path().string();
    void SetUp() override {
        // Codes '30', '100' and '2' sort as text into the order 100, 2, 30, which the export-all
        // tests rely on.
        db.exec(
            "insert into firme (cui, prefix, denumire, sufix, faliment, c252000) values "
            "('30', 1, 'ALFA', 1, 0, 100), ('100', 0, 'BETA', 0, 0, 5), ('2', 2, '\xC8\x98OIM', 0, 0, 7)");
    }
};

TEST_F(CliExport, OneOrganisation) {
    // The existing file holds a stale line for 30 and an unrelated line that ends in a bare
    // newline.
    std::ofstream(drive.path() / "itmdi.txt", std::ios::binary) << "30,old\r\n999,other\n";
    const CliRun r = run(cli::cmdExport, {"30", "--to", dir, "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The old 30 line is dropped, 999 stays, the new line goes last, and every line ends in CRLF.
    const std::string expected = "999,other\r\n" + lineOf(db.path, "30") + "\r\n";
    EXPECT_EQ(slurp(drive.path() / "itmdi.txt"), expected);
    EXPECT_EQ(slurp(drive.path() / "Rez" / "itmdi.txt"), expected);
    // The line starts with prefix 1, the quoted name and sufix 1.
    EXPECT_TRUE(lineOf(db.path, "30").starts_with("30,1,\"ALFA\",1,"));
}

TEST_F(CliExport, UnknownCodeWritesNothing) {
    const CliRun r = run(cli::cmdExport, {"31", "--to", dir, "--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Firma cu codul fiscal 31 nu exista in baza de date.\n");
    // The target stays empty, so not even Rez was created.
    EXPECT_TRUE(fs::is_empty(drive.path()));
}

// The export file holds one line a code: a code held by two organisations is refused by both
// commands, naming each duplicated code with its organisations, and nothing is written.
TEST_F(CliExport, DuplicatedCodeWritesNothing) {
    // A second '30' and a second '100' make two duplicated codes.
    db.exec("insert into firme (cui, prefix, denumire, sufix, faliment) values ('30', 0, 'GAMA', 2, 0),"
            " ('100', 3, 'DELTA', 0, 0)");
    const std::string thirty = "Codul fiscal 30 apare la 2 firme: S.C. ALFA S.R.L.; GAMA S.A.\n";
    // For 100, only the text up to and including the first organisation's name is matched.
    const std::string hundred = "Codul fiscal 100 apare la 2 firme: BETA; ";
    const std::string tail =
        "Fisierul itmdi.txt tine o singura linie pentru fiecare cod fiscal: corectati codul in baza de date. "
        "Nu a fost scris nimic.\n";
    // export-all names both duplicated codes, while export of 30 names only 30, since only the
    // exported code is checked.
    struct Case {
        int (*command)(const cli::Args&, std::ostream&, std::ostream&);
        cli::Args args;
        std::vector<std::string> named, notNamed;
    } cases[] = {
        {cli::cmdExportAll, {"--to", dir, "--db", db.path}, {hundred, thirty, tail}, {}},
        {cli::cmdExport, {"30", "--to", dir, "--db", db.path}, {thirty, tail}, {hundred}},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.command, c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        for (const std::string& text : c.named) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
        for (const std::string& text : c.notNamed) EXPECT_EQ(r.err.find(text), std::string::npos) << r.err;
        if (c.command == cli::cmdExportAll) {
            // 100 comes before 30 because codes are listed in text order.
            EXPECT_LT(r.err.find(hundred), r.err.find(thirty)) << "code order";
        }
        EXPECT_TRUE(fs::is_empty(drive.path()));
    }
    // A code held once is exported as before.
    EXPECT_EQ(run(cli::cmdExport, {"2", "--to", dir, "--db", db.path}).status, 0);
}

// Nothing to export is said as print-all says nothing to print: on standard error, exit status 1.
TEST_F(CliExport, EmptyDatabaseWritesNothing) {
    // An empty table is a refusal with status 1 and nothing on standard output.
    db.exec("delete from firme");
    const CliRun r = run(cli::cmdExportAll, {"--to", dir, "--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Nu exista nicio firma in baza de date; nu a fost scris nimic.\n");
    EXPECT_TRUE(fs::is_empty(drive.path()));
}

// A database that cannot be opened: its path and the reason, exit status 2, as print says it.
TEST_F(CliExport, DatabaseThatCannotBeOpened) {
    const std::string missing = drive.file("nu-exista.itm");
    for (auto command : {cli::cmdExport, cli::cmdExportAll}) {
        cli::Args args{"--to", dir, "--db", missing};
        // export also needs a code; without one it would be a usage error and never reach the
        // database.
        if (command == cli::cmdExport) args.push_back("30");
        const CliRun r = run(command, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("Baza de date " + missing + " nu poate fi deschisa: ")) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(drive.path()));
}

TEST_F(CliExport, FailedWriteIsStatusTwo) {
    // A folder that does not exist and a system folder that takes no new files both end in status
    // 2.
    for (const std::string& target : {dir + "/missing-folder", std::string("/proc")}) {
        const CliRun r = run(cli::cmdExport, {"30", "--to", target, "--db", db.path});
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_TRUE(r.err.starts_with("Salvarea nu poate fi efectuata!.\n")) << r.err;
    }
    // A directory where itmdi.txt should be makes reading the old file fail. Rez stays absent, so
    // the read comes before any write.
    fs::create_directory(drive.path() / "itmdi.txt");  // cannot be read: nothing is written
    const CliRun r = run(cli::cmdExport, {"30", "--to", dir, "--db", db.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(drive.path() / "Rez"));
}

TEST_F(CliExport, RefusedCharacterIsStatusOne) {
    // A character with no Windows-1250 form goes into loc. The literal is split so the B that
    // follows is not read as part of the hex escape.
    db.exec(
        "update firme set loc = 'K\xC3\x98"
        "BENHAVN' where cui = '100'");
    CliRun r = run(cli::cmdExport, {"100", "--to", dir, "--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("(U+00D8) din campul loc"), std::string::npos) << r.err;
    // export-all meets the same organisation and refuses the whole file.
    r = run(cli::cmdExportAll, {"--to", dir, "--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_empty(drive.path()));
}

TEST_F(CliExport, AllAtOnceAsOneByOneInCodeOrder) {
    // After either export, 2,old is replaced, 555,kept stays, and noise is gone.
    const std::string old = "2,old\r\n555,kept\r\nnoise\r\n";
    std::ofstream(drive.path() / "itmdi.txt", std::ios::binary) << old;
    // The --to= and --db= forms are accepted as well as separate values.
    const CliRun r = run(cli::cmdExportAll, {"--to=" + dir, "--db=" + db.path});
    ASSERT_EQ(r.status, 0) << r.err;

    testsupport::TempDir other;
    std::ofstream(other.path() / "itmdi.txt", std::ios::binary) << old;
    // The same starting file, exported code by code in text order, must match export-all byte for
    // byte.
    for (const char* code : {"100", "2", "30"})
        ASSERT_EQ(run(cli::cmdExport, {code, "--to", other.path().string(), "--db", db.path}).status, 0);
    EXPECT_EQ(slurp(drive.path() / "itmdi.txt"), slurp(other.path() / "itmdi.txt"));
    EXPECT_EQ(slurp(drive.path() / "itmdi.txt"), "555,kept\r\n" + lineOf(db.path, "100") + "\r\n" +
                                                     lineOf(db.path, "2") + "\r\n" + lineOf(db.path, "30") +
                                                     "\r\n");
    EXPECT_EQ(slurp(drive.path() / "Rez" / "itmdi.txt"), slurp(drive.path() / "itmdi.txt"));
    // The name stored in UTF-8 must appear in the file as its Windows-1250 bytes.
    EXPECT_NE(slurp(drive.path() / "itmdi.txt").find("\"\xAAOIM\""), std::string::npos) << "Windows-1250";
}

TEST_F(CliExport, DatabaseOfTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    // Without --db the database in the working directory is used; the directory is restored right
    // after the run.
    fs::current_path(db.dir.path());
    const CliRun r = run(cli::cmdExport, {"30", "--to", dir});
    fs::current_path(before);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(drive.path() / "itmdi.txt"));
}

TEST_F(CliExport, UsageErrors) {
    // The cases are: missing --to, missing code, two codes, --to with no value, and for export-all
    // a missing --to or an extra argument.
    EXPECT_THROW(run(cli::cmdExport, {"30", "--db", db.path}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdExport, {"--to", dir, "--db", db.path}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdExport, {"30", "31", "--to", dir}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdExport, {"30", "--to"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdExportAll, {"--db", db.path}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdExportAll, {"--to", dir, "extra"}), cli::UsageError);
}

}  // namespace
