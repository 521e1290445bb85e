// The commands of itmdecl-cli: exit status and what they print.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "Options.h"
#include "RunCli.h"
#include "DeclarationDb.h"
#include "TempDir.h"

namespace {

using testsupport::CliRun;

// Runs any command function in-process with string streams, so one helper serves cmdCheck and
// cmdInitDb alike.
template <typename F>
CliRun run(F command, cli::Args args) {
    std::ostringstream out, err;
    int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

// Runs the program itself with `args`, its standard output going to `outPath` (a file of the
// test's folder when empty). The output read back is empty unless it went to the folder.
CliRun runProgram(const cli::Args& args, const std::string& outPath = {}) {
    // No extra environment variables and no folder are given, so the program runs in the test's
    // own folder with the test's environment.
    return testsupport::runCli(args, {}, outPath);
}

// A valid code gives 0 and an invalid one gives 1, the empty code included. A non-digit gives 2
// with the conversion message on the error stream.
TEST(CliCheck, ExitStatusAndOutput) {
    struct Case {
        const char* code;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"19", 0, "valid\n", ""},
        {"18", 1, "invalid\n", ""},
        {"", 1, "invalid\n", ""},
        {"2850101000002", 0, "valid\n", ""},
        {"12A", 2, "", "'A' is not a valid integer value\n"},
    };
    for (const auto& c : cases) {
        CliRun r = run(cli::cmdCheck, {c.code});
        EXPECT_EQ(r.status, c.status) << c.code;
        EXPECT_EQ(r.out, c.out) << c.code;
        EXPECT_EQ(r.err, c.err) << c.code;
    }
    // Without any argument, cmdCheck throws UsageError instead of returning a status.
    EXPECT_THROW(run(cli::cmdCheck, {}), cli::UsageError);
}

TEST(CliInitDb, CreatesOnceThenRefuses) {
    testsupport::TempDir dir;
    const std::string path = dir.file("data/date.itm");
    CliRun first = run(cli::cmdInitDb, {"--db", path});
    EXPECT_EQ(first.status, 0) << first.err;
    // The size and write time are captured so the second run can be shown to leave the file
    // untouched.
    const auto size = std::filesystem::file_size(path);
    const auto time = std::filesystem::last_write_time(path);
    CliRun second = run(cli::cmdInitDb, {"--db", path});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("exista deja"), std::string::npos) << second.err;
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(std::filesystem::last_write_time(path), time);
    // --db without a path is a usage error, not a status.
    EXPECT_THROW(run(cli::cmdInitDb, {"--db"}), cli::UsageError);
}

// A folder given as --db yields status 2 and a message naming the path, and nothing is created
// inside the folder.
TEST(CliInitDb, APathThatNamesNoFileIsAnErrorOfItsOwn) {
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    CliRun r = run(cli::cmdInitDb, {"--db", folder});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Calea " + folder + " este un director, nu un fisier.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// takeDbOption removes --db and its path, given separately or joined with '=', and returns the
// path. Without --db it returns "data/date.itm". A missing, empty or repeated value throws
// UsageError with the message in the table.
TEST(CliOptions, DbOption) {
    struct Case {
        const char* name;
        cli::Args args;
        std::string path;   // when accepted
        std::string error;  // the usage message otherwise
    };
    const Case cases[] = {
        {"absent", {"x"}, "data/date.itm", ""},
        {"separate", {"--db", "a.itm", "x"}, "a.itm", ""},
        {"joined", {"x", "--db=a.itm"}, "a.itm", ""},
        {"without a path", {"--db"}, "", "--db cere calea bazei de date"},
        {"empty", {"--db", ""}, "", "calea bazei de date data cu --db este goala"},
        {"empty joined", {"--db="}, "", "calea bazei de date data cu --db este goala"},
        {"twice",
         {"--db", "a.itm", "--db", "b.itm"},
         "",
         "--db este dat de doua ori; dati o singura baza de date"},
        {"twice the same",
         {"--db=a.itm", "--db", "a.itm"},
         "",
         "--db este dat de doua ori; dati o singura baza de date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy is taken because takeDbOption removes the words it consumes from its argument.
        cli::Args args = c.args;
        try {
            EXPECT_EQ(cli::takeDbOption(args), c.path);
            // This line is reached only when nothing was thrown, so an accepted case must expect
            // no error.
            EXPECT_EQ(c.error, "");
            // In every accepted case "x" is the only other word, so it is all that should remain.
            EXPECT_EQ(args, cli::Args{"x"});
        } catch (const cli::UsageError& e) {
            // Cases meant to be accepted have an empty error, so a throw there fails this
            // comparison.
            EXPECT_EQ(e.message, c.error);
        }
    }
}

TEST(CliMessages, ControlCharactersAreEscaped) {
    struct Case {
        const char* name;
        std::string text;
        std::string printable;  // printable(text)
        std::string stream;     // text written through EscapingStreambuf
    };
    // The C1 case splits its literal because a hex escape would otherwise also take the digits 3
    // and 1 after \x9b.
    const Case cases[] = {
        {"plain", "abc", "abc", "abc"},
        {"line feed", "a\nb\n", "a\\x0ab\\x0a", "a\nb\n"},
        {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
        {"carriage return, bell, tab", "\r\a\t", "\\x0d\\x07\\x09", "\\x0d\\x07\\x09"},
        {"delete", "\x7f", "\\x7f", "\\x7f"},
        {"C1 control in UTF-8",
         "a\xc2\x9b"
         "31m",
         "a\\u009b31m", "a\\u009b31m"},
        {"Romanian letters kept", "\xc4\x83\xc8\x99 \xc2\xa0", "\xc4\x83\xc8\x99 \xc2\xa0",
         "\xc4\x83\xc8\x99 \xc2\xa0"},
        {"lone lead byte at the end", "a\xc2", "a\xc2", "a\xc2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cli::printable(c.text), c.printable);
        std::ostringstream target;
        {
            // The inner scope destroys the stream and the buffer before target.str() is read.
            cli::EscapingStreambuf buffer(target.rdbuf());
            std::ostream stream(&buffer);
            for (char ch : c.text)  // one byte at a time: a sequence split between writes
                stream << ch << std::flush;
        }
        EXPECT_EQ(target.str(), c.stream);
    }
}

// What main() adds around every command, seen from outside.
TEST(CliProgram, AResultLostOnTheWayToStandardOutputIsAFailure) {
    // check 19, check 18 and --help each write a result. With standard output on /dev/full that
    // write fails, and main turns it into status 2 and one message, even for check 18, whose own
    // status is 1.
    const cli::Args commands[] = {{"check", "19"}, {"check", "18"}, {"--help"}};
    for (const cli::Args& args : commands) {
        // The trace label is the command, plus its argument when there is one.
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        CliRun r = runProgram(args, "/dev/full");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(
            r.err,
            "itmdecl-cli: rezultatul nu a putut fi scris la iesirea standard (nu mai este loc pe disc).\n");
    }
    // The same command with output going to a file succeeds, so the status 2 above comes from the
    // failed write.
    CliRun written = runProgram({"check", "19"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "valid\n");
    EXPECT_EQ(written.err, "");
}

// Control bytes in an argument reach conversion, unknown-command, unknown-argument and path
// messages. Each must appear escaped, with no raw ESC, BEL or CR left on standard error.
TEST(CliProgram, ControlBytesOfAMessageReachTheTerminalEscaped) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        cli::Args args;
        int status;
        std::string errStart;
    };
    const Case cases[] = {
        {"conversion error", {"check", "1\x1b[2J"}, 2, "'\\x1b' is not a valid integer value\n"},
        {"unknown command", {"in\x07it"}, 2, "itmdecl-cli: comanda necunoscuta: in\\x07it\n"},
        {"unknown argument", {"init-db", "a\nb"}, 2, "itmdecl-cli init-db: argument necunoscut: a\\x0ab\n"},
        {"path in a message",
         {"init-db", "--db", dir.file("x\ry/")},
         2,
         "Calea " + dir.file("x\\x0dy/") + " este un director, nu un fisier.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = runProgram(c.args);
        EXPECT_EQ(r.status, c.status);
        // Only the start is compared, since some messages continue past it.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
        // find_first_of looks for any of the three raw bytes.
        EXPECT_EQ(r.err.find_first_of("\x1b\x07\r"), std::string::npos) << r.err;
    }

    // A command that writes its message as it is: the standard error of the program escapes it.
    CliRun r = runProgram({"formula", "1+\x1b"});
    // A conversion failure inside the formula gives status 2, and the ESC byte in its message is
    // escaped by the program's standard error.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\\x1b"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

}  // namespace

namespace {

// No command writes over one of its inputs: an output that is the database or the template, by
// any path or link, is refused before anything is written (exit status 2), and the input stays.
TEST(Cli, OutputsNeverOverwriteTheirInputs) {
    namespace fs = std::filesystem;
    // One organisation, code '30', gives print and export something to write.
    testsupport::DeclarationDb db;
    db.exec("insert into firme (cui, prefix, denumire, sufix, faliment) values ('30', 1, 'ALFA', 1, 0)");
    testsupport::TempDir out;
    const std::string tpl = out.file("lista.xml");
    // The template is copied so that the template case aims at a copy whose contents can be
    // compared after each case.
    fs::copy_file(std::string(ITMDECL_ASSETS_DIR) + "/lista-firme.xml", tpl);
    // Symbolic links and one hard link to the database sit where commands would write.
    // legatura.itm is a PDF path, pdf/30.pdf is the file print-all writes in --pdf-dir, and
    // itmdi.txt sits in the export target, under Rez for export-all. The hard link is the same
    // file under another name.
    fs::create_symlink(db.path, out.file("legatura.itm"));
    fs::create_directories(out.path() / "pdf");
    fs::create_symlink(db.path, out.file("pdf/30.pdf"));
    fs::create_directories(out.path() / "stick");
    fs::create_symlink(db.path, out.file("stick/itmdi.txt"));
    fs::create_directories(out.path() / "stick2" / "Rez");
    fs::create_hard_link(db.path, out.file("stick2/Rez/itmdi.txt"));
    // Full contents are read before the cases and compared after each one.
    const std::string dbBefore = testsupport::readWholeFile(db.path);
    const std::string tplBefore = testsupport::readWholeFile(tpl);

    const struct {
        cli::Args args;
        const char* named;  // the input the message names
    } cases[] = {
        {{"print", "30", "--pdf", db.path, "--db", db.path}, "baza de date"},
        {{"print", "30", "--pdf", out.file("legatura.itm"), "--db", db.path}, "baza de date"},
        {{"print-all", "--one-file", out.file("legatura.itm"), "--db", db.path}, "baza de date"},
        {{"print-all", "--pdf-dir", out.file("pdf"), "--db", db.path}, "baza de date"},
        {{"template", tpl, "--pdf", tpl, "--db", db.path}, "sablonul"},
        {{"template", tpl, "--pdf", out.file("legatura.itm"), "--db", db.path}, "baza de date"},
        {{"export", "30", "--to", out.file("stick"), "--db", db.path}, "baza de date"},
        {{"export-all", "--to", out.file("stick2"), "--db", db.path}, "baza de date"},
    };
    for (const auto& c : cases) {
        // Every case has at least four arguments, so the label is always defined.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3]);
        const CliRun r = runProgram(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        // The message holds " este chiar " followed by the name of the input it would overwrite,
        // as listed in the cases.
        EXPECT_NE(r.err.find(std::string(" este chiar ") + c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Nu a fost scris nimic."), std::string::npos) << r.err;
        EXPECT_EQ(testsupport::readWholeFile(db.path), dbBefore);
        EXPECT_EQ(testsupport::readWholeFile(tpl), tplBefore);
    }
    // The links themselves are still links, not replaced by written files.
    EXPECT_TRUE(fs::is_symlink(out.path() / "pdf" / "30.pdf"));
    EXPECT_TRUE(fs::is_symlink(out.path() / "stick" / "itmdi.txt"));
    EXPECT_EQ(db.count(), 1);
}

}  // namespace
