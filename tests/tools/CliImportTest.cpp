// itmdecl-cli validate-file and import: export files read back, what each refuses and why, that
// a refused import changes nothing, and the round trip export-all, import, export-all.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "DeclarationDb.h"
#include "Options.h"
#include "RunCli.h"
#include "export/ExportFileCheck.h"
#include "export/ExportLine.h"
#include "framework/db/DatabaseLock.h"
#include "store/Columns.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CliRun;

// Runs validate-file and import in-process against a temporary database that starts with one
// organisation, code 19 named VECHE, and against export files written byte for byte to a temporary
// folder. Test lines come from the exporter's own exportLine, so the files match what export would
// write. Each refusal is checked together with an unchanged database, because import checks every
// line of every file before it stores anything. The round trip test fills a database with 85
// varied organisations and requires export, import and a second export to give the same bytes. The
// last test runs the whole program to see exit statuses as a shell does.
constexpr auto& run = testsupport::runCommand;

std::string slurp(const fs::path& p) {
    return testsupport::readWholeFile(p.string());
}

// The export line of an organisation with its code, name and first amount, the other columns as
// the record preparation leaves them.
std::string lineOf(const std::string& code, const std::string& name, const std::string& c252000 = "100") {
    itmexport::ExportValues v;
    // Quoted columns start as a single space and the others as 0. Positions 0, 2 and 34 then take
    // the code, the name and the c252000 amount.
    for (int i = 0; i < store::kFirmeColumns; ++i)
        v[static_cast<size_t>(i)] = itmexport::quotedPosition(i) ? " " : "0";
    v[0] = code;
    v[2] = name;
    v[34] = c252000;
    return itmexport::exportLine(v);
}

// A single value of the stored organisation with that code, as text.
std::string stored(const testsupport::DeclarationDb& db, const std::string& column, const std::string& code) {
    db::Connection con(db.path);
    db::Query q(con, "select " + column + " from firme where cui = ?");
    q.bind(1, code);
    // A missing row reads as '(none)', which no stored value in these tests equals.
    return q.step() ? db::valueToText(q.column(0)) : "(none)";
}

class CliImport : public ::testing::Test {
  protected:
    testsupport::DeclarationDb db;
    testsupport::TempDir files;

    void SetUp() override {
        db.exec(
            "insert into firme (cui, prefix, denumire, sufix, faliment, c252000) values ('19', 1, 'VECHE', "
            "1, 0, 7)");
    }
    std::string file(const std::string& name, const std::string& bytes) const {
        // Binary mode writes line endings and every byte to the file exactly as given.
        std::ofstream(files.path() / name, std::ios::binary) << bytes;
        return files.file(name);
    }
    // The database as it was before: one organisation, untouched.
    void expectUnchanged() const {
        EXPECT_EQ(db.count(), 1);
        EXPECT_EQ(stored(db, "denumire", "19"), "VECHE");
    }
};

TEST_F(CliImport, ValidateFileOfAnExport) {
    // One line ends in CRLF and the other in a bare LF; both are accepted.
    const std::string good = file("good.txt", lineOf("19", "ALFA") + "\r\n" + lineOf("27", "BETA") + "\n");
    CliRun r = run(cli::cmdValidateFile, {good});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fisierul " + good + " este corect: 2 linii, cate o firma pe linie.\n");
    EXPECT_EQ(r.err, "");

    std::string second = lineOf("18", "BETA");
    // Turning the amount 100 into 1.5 adds a second finding on the same line, next to the invalid
    // code 18.
    second.replace(second.find(",100,"), 5, ",1.5,");
    const std::string bad = file("bad.txt", lineOf("19", "ALFA") + "\r\n" + second + "\r\n");
    r = run(cli::cmdValidateFile, {bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Each finding names its file, line and column, in column order, and a count of findings comes
    // last.
    EXPECT_EQ(r.err, bad + ", linia 2, coloana cui: codul fiscal '18' nu este valid\n" + bad +
                         ", linia 2, coloana c252000: '1.5' nu este un numar intreg\n"
                         "Fisierul " +
                         bad + " nu este un fisier itmdi.txt corect: 2 greseli.\n");
}

// A file that is no export file gets one clear, short message from both commands, and the import
// changes nothing.
TEST_F(CliImport, FilesThatAreNoExportFilesChangeNothing) {
    const std::string good = lineOf("27", "ALFA") + "\r\n";
    // The literals are split so a following hex digit or digit is not absorbed into a \x or \0
    // escape. The lengths are given explicitly because the bytes contain NULs.
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", ": fisierul este gol: nu are nicio linie\n"},
        {"binary",
         good +
             std::string("\x7F"
                         "ELF\x02\x01\0\0",
                         8) +
             "\r\n",
         ": fisierul contine octeti nuli (primul pe linia 2): este un fisier binar sau UTF-16"},
        {"utf16",
         std::string("\xFF\xFE"
                     "2\0"
                     "7\0,\0",
                     8),
         ": fisierul este scris in UTF-16"},
        {"long", good + std::string(5000000, 'A') + "\r\n",
         ", linia 2: linia are 5000000 de caractere, mai mult decat cele 65536"},
        {"csv", "cui;denumire\r\n27;ALFA\r\n",
         ", linia 1: linia are 1 valoare in loc de 65 de valori despartite prin virgula"},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.name, c.bytes);
        for (auto command : {cli::cmdValidateFile, cli::cmdImport}) {
            cli::Args args{path};
            // import also takes --db, while validate-file takes only the file.
            if (command == cli::cmdImport) args.insert(args.end(), {"--db", db.path});
            const CliRun r = run(command, args);
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_NE(r.err.find(path + c.message), std::string::npos) << c.name << ": " << r.err;
            // Each message stays short, even for the 5,000,000-character line.
            EXPECT_LT(r.err.size(), 500u) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
        }
        expectUnchanged();
    }
}

TEST_F(CliImport, FileThatCannotBeReadIsStatusTwo) {
    const std::string good = file("good.txt", lineOf("27", "ALFA") + "\r\n");
    const std::string missing = files.file("nu-exista.txt");
    struct Case {
        std::string path, reason;
    } cases[] = {{missing, "fisierul nu exista"}, {files.path().string(), "este un dosar, nu un fisier"}};
    for (const Case& c : cases) {
        CliRun r = run(cli::cmdValidateFile, {c.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Fisierul " + c.path + " nu poate fi citit: " + c.reason + ".\n");
        // The good file comes first, so the message also shows that nothing from it was imported.
        r = run(cli::cmdImport, {good, c.path, "--db", db.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Fisierul " + c.path + " nu poate fi citit: " + c.reason +
                             ".\nNu a fost importat nimic.\n");
    }
    expectUnchanged();
}

TEST_F(CliImport, NewCodesAddedStoredCodesListed) {
    const std::string a = file("a.txt", lineOf("27", "ALFA") + "\r\n" + lineOf("19", "NOUA") + "\r\n");
    // A 13-digit code and the lowest 64-bit amount.
    const std::string b = file("b.txt", lineOf("2850101000002", "BETA", "-9223372036854775808") + "\n");
    const CliRun r = run(cli::cmdImport, {a, b, "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // 19 is already stored, so it is listed, counted as left unchanged, and keeps the name VECHE.
    EXPECT_EQ(r.out,
              "Firma cu codul fiscal 19 exista deja; nu a fost modificata.\n"
              "Import incheiat: 2 firme adaugate, 1 firma existenta lasata neschimbata.\n");
    EXPECT_EQ(db.count(), 3);
    EXPECT_EQ(stored(db, "denumire", "19"), "VECHE");
    EXPECT_EQ(stored(db, "denumire", "27"), "ALFA");
    EXPECT_EQ(stored(db, "c252000", "2850101000002"), "-9223372036854775808");
    // Ids from the database; every value typed as the table declares it.
    EXPECT_EQ(db.count("id is null"), 0);
    // Both new rows must hold every column in its declared type, not everything as text from the
    // file.
    EXPECT_EQ(
        db.count("cui <> '19' and typeof(cui) = 'text' and typeof(prefix) = 'integer' and "
                 "typeof(faliment) = 'integer' and typeof(c252000) = 'integer' and typeof(lcui) = 'text' "
                 "and typeof(denumire) = 'text' and typeof(codjudet) = 'text'"),
        2);
}

TEST_F(CliImport, ReplaceUpdatesStoredCodesInPlace) {
    // The id read before the import must survive, which shows the row is updated, not deleted and
    // inserted again.
    const std::string before = stored(db, "id", "19");
    const std::string a = file("a.txt", lineOf("19", "NOUA", "55") + "\r\n" + lineOf("27", "ALFA") + "\r\n");
    const CliRun r = run(cli::cmdImport, {"--replace", a, "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Import incheiat: 1 firma adaugata, 1 firma inlocuita.\n");
    EXPECT_EQ(db.count(), 2);
    EXPECT_EQ(stored(db, "id", "19"), before);
    EXPECT_EQ(stored(db, "denumire", "19"), "NOUA");
    EXPECT_EQ(stored(db, "c252000", "19"), "55");
    // sufix was 1 and the file's line holds 0, so every column is replaced, not only the ones that
    // differ.
    EXPECT_EQ(stored(db, "sufix", "19"), "0");
}

// --replace cannot tell which of two organisations with one code to replace: nothing is imported.
TEST_F(CliImport, ReplaceOfACodeStoredTwiceImportsNothing) {
    // A second organisation with code 19 makes the replacement ambiguous.
    db.exec("insert into firme (cui, denumire) values ('19', 'A DOUA')");
    const std::string a = file("a.txt", lineOf("27", "ALFA") + "\r\n" + lineOf("19", "NOUA") + "\r\n");
    const CliRun r = run(cli::cmdImport, {a, "--replace", "--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Codul fiscal 19 apare la 2 firme in baza de date: --replace nu poate alege pe care sa o "
              "inlocuiasca. Corectati codul in baza de date.\nNu a fost importat nimic.\n");
    EXPECT_EQ(db.count(), 2);
    // 27 is new and still not added, because the refusal covers the whole import.
    EXPECT_EQ(db.count("cui = '27'"), 0);
}

// Every line of every file is checked first: one finding anywhere, or one code in two files,
// and nothing is imported.
TEST_F(CliImport, AnyFindingInAnyFileImportsNothing) {
    const std::string a = file("a.txt", lineOf("27", "ALFA") + "\r\n");
    // 44 fails the control digit, and a second 27 repeats the first line of a.txt in another file.
    struct Case {
        std::string second;
        std::string err;
    } cases[] = {
        {lineOf("35", "BETA") + "\r\n" + lineOf("44", "GAMA") + "\r\n",
         files.file("b.txt") + ", linia 2, coloana cui: codul fiscal '44' nu este valid\n"
                               "Nu a fost importat nimic. 1 greseala in fisiere.\n"},
        {lineOf("35", "BETA") + "\r\n" + lineOf("27", "ALTA") + "\r\n",
         files.file("b.txt") + ", linia 2, coloana cui: codul fiscal '27' apare deja in " + a +
             ", linia 1; fiecare firma are o singura linie\nNu a fost importat nimic. 1 greseala in "
             "fisiere.\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(cli::cmdImport, {a, file("b.txt", c.second), "--db", db.path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        expectUnchanged();
    }
}

TEST_F(CliImport, DatabaseInUseImportsNothing) {
    const std::string a = file("a.txt", lineOf("27", "ALFA") + "\r\n");
    // Holding the lock the window would take makes the database appear open in another instance.
    db::DatabaseLock window(db.path);
    ASSERT_TRUE(window.held());
    const CliRun r = run(cli::cmdImport, {a, "--db", db.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("este deschisa de alt exemplar al programului"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nNu a fost importat nimic.\n")) << r.err;
    expectUnchanged();
}

TEST_F(CliImport, DatabaseThatCannotBeOpened) {
    const std::string a = file("a.txt", lineOf("27", "ALFA") + "\r\n");
    const std::string missing = files.file("nu-exista.itm");
    const CliRun r = run(cli::cmdImport, {a, "--db", missing});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("Baza de date " + missing + " nu poate fi deschisa: ")) << r.err;
    // The failed attempt does not create the missing database.
    EXPECT_FALSE(fs::exists(missing));
}

// The file's Windows-1250 becomes the database's UTF-8; the cedilla letters stay cedilla letters.
TEST_F(CliImport, Windows1250Decoded) {
    const std::string line = lineOf("27", "X") + "\r\n";
    const std::string a =
        file("a.txt", std::string(line).replace(line.find("\"X\""), 3, "\"\xAAOIM \xE3\xE2\xEE \xBA\xFE\""));
    ASSERT_EQ(run(cli::cmdImport, {a, "--db", db.path}).status, 0);
    EXPECT_EQ(stored(db, "denumire", "27"), "\xC5\x9EOIM \xC4\x83\xC3\xA2\xC3\xAE \xC5\x9F\xC5\xA3");
}

// A control digit that makes a C.U.I. of the digits before it.
std::string cui(long long base) {
    std::string p = std::to_string(base);
    // The base is left-padded with zeros to nine digits and weighted digit by digit by key. For
    // example, base 1037 becomes 000001037, and the weighted sum is 1×7 + 3×3 + 7×2 = 30.
    const std::string padded = std::string(9 - p.size(), '0') + p;
    static const char* key = "753217532";
    int s = 0;
    for (int i = 0; i < 9; ++i)
        s += (key[i] - '0') * (padded[static_cast<size_t>(i)] - '0');
    // The sum times ten, mod 11, mod 10 is appended. For 30: 300 mod 11 = 3, giving 10373. Base 1
    // gives sum 2, 20 mod 11 = 9, so the code is 19.
    return p + std::to_string(s * 10 % 11 % 10);
}

// export-all of a database, imported into a new one, exported again: the same file, byte for
// byte, so the same 65 values for every organisation.
TEST(CliImportRoundTrip, ExportImportExportGivesTheSameFile) {
    // The source gets 14 prefixes times 6 suffixes, 84 rows, plus one row added by hand, 85 in
    // all, which is the count the import must report.
    testsupport::DeclarationDb source;
    {
        db::Connection con(source.path);
        db::Query ins(con, store::insertFirmeSql());
        const std::string names[] = {"\xC8\x98OIM \xC4\x83\xC3\xA2\xC3\xAE \xC8\x99\xC8\x9B",  // ȘOIM ăâî șț
                                     "\xC4\x82\xC3\x82\xC3\x8E\xC8\x98\xC8\x9A",               // ĂÂÎȘȚ
                                     "\xC5\x9F\xC5\xA3\xC5\x9E\xC5\xA2 CEDILA",                // şţŞŢ
                                     "ALFA 2000"};
        // Amounts include zero, ±1 and both 64-bit limits; n + i cycles through them across rows
        // and columns.
        const std::int64_t amounts[] = {0, 1, -1, LLONG_MAX, LLONG_MIN, 1234567890123};
        int n = 0;
        for (int prefix = 0; prefix <= 13; ++prefix) {
            for (int sufix = 0; sufix <= 5; ++sufix, ++n) {
                // Every third row, n = 0, 3, 6 and so on, is bankrupt: 28 rows with a valid lcui
                // and lan 2005, while the others get '0' and 0.
                const bool bankrupt = n % 3 == 0;
                ins.reset();
                for (int i = 0; i < store::kFirmeColumns; ++i) {
                    const std::string_view column = store::firmeColumns[static_cast<size_t>(i)];
                    const itmexport::ValueKind kind = itmexport::valueKind(i);
                    db::Value v;
                    // Row 0 gets the 13-digit code and every other row gets cui(1000 + 37n), so no
                    // two rows share a code.
                    if (column == "cui")
                        v = n == 0 ? std::string("2850101000002") : cui(1000 + n * 37);
                    else if (column == "prefix")
                        v = std::int64_t{prefix};
                    else if (column == "sufix")
                        v = std::int64_t{sufix};
                    else if (column == "faliment")
                        v = std::int64_t{bankrupt};
                    else if (column == "lcui")
                        v = bankrupt ? cui(5000 + n) : std::string("0");
                    else if (column == "lan")
                        v = std::int64_t{bankrupt ? 2005 : 0};
                    else if (kind == itmexport::ValueKind::Amount)
                        v = amounts[static_cast<size_t>(n + i) % std::size(amounts)];
                    else if (kind == itmexport::ValueKind::Integer)
                        v = std::int64_t{(n + i) % 7};
                    else if (column == "codpostal")
                        v = std::string("030167");
                    else
                        v = names[static_cast<size_t>(n + i) % std::size(names)] + " " + std::to_string(i);
                    // Query parameters are 1-based, so column i binds to parameter i + 1.
                    ins.bind(i + 1, v);
                }
                ins.run();
            }
        }
        // One inserted by hand with most columns left without a value.
        con.exec("insert into firme (cui, denumire) values ('19', 'GOALA')");
    }
    testsupport::TempDir first, second;
    ASSERT_EQ(run(cli::cmdExportAll, {"--to", first.path().string(), "--db", source.path}).status, 0);
    testsupport::DeclarationDb copy;
    const CliRun imported = run(cli::cmdImport, {first.file("itmdi.txt"), "--db", copy.path});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Import incheiat: 85 de firme adaugate, 0 firme existente lasate neschimbate.\n");
    ASSERT_EQ(run(cli::cmdExportAll, {"--to", second.path().string(), "--db", copy.path}).status, 0);
    const std::string bytes = slurp(first.path() / "itmdi.txt");
    // Byte equality means every value of every organisation survived the trip in both directions.
    EXPECT_EQ(slurp(second.path() / "itmdi.txt"), bytes);
    EXPECT_NE(bytes.find("\xAAOIM \xE3\xE2\xEE \xBA\xFE"), std::string::npos)
        << "Windows-1250, cedilla forms";
    // LLONG_MAX comes back unchanged.
    EXPECT_NE(bytes.find(",9223372036854775807,"), std::string::npos);
    // Names written with comma-below letters leave the source in their cedilla forms, so the copy
    // holds no character 0x219. The second export still matches because the first one already
    // wrote the cedilla forms.
    EXPECT_EQ(copy.count("denumire like '%' || char(0x219) || '%'"), 0) << "cedilla letters stay";
}

TEST(CliImportUsage, Errors) {
    // validate-file takes exactly one file and no --replace. import needs at least one file,
    // --replace at most once, no unknown option, and a value after --db.
    EXPECT_THROW(run(cli::cmdValidateFile, {}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdValidateFile, {"a.txt", "b.txt"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdValidateFile, {"a.txt", "--replace"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdImport, {"--db", "x.itm"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdImport, {"a.txt", "--replace", "--replace"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdImport, {"a.txt", "--inlocuieste"}), cli::UsageError);
    EXPECT_THROW(run(cli::cmdImport, {"a.txt", "--db"}), cli::UsageError);
}

// Through the program: exit statuses and messages as a shell sees them, and the database itself
// given as the file to import is refused before anything is read.
TEST(CliImportProgram, ExitStatuses) {
    testsupport::DeclarationDb db;
    testsupport::TempDir dir;
    const std::string longLine = dir.file("long.txt");
    // The file is one line of 5,000,000 quote characters.
    std::ofstream(longLine, std::ios::binary) << std::string(5000000, '"') << "\r\n";
    const std::string good = dir.file("good.txt");
    std::ofstream(good, std::ios::binary) << lineOf("27", "ALFA") << "\r\n";
    // Through the program, a usage mistake becomes status 2 with a message prefixed by the program
    // name. The database named as the file to import is also refused with status 2.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"validate-file", good}, 0, ""},
        {{"validate-file", longLine}, 1, longLine + ", linia 1: linia are 5000000 de caractere"},
        {{"import", longLine, "--db", db.path}, 1, longLine + ", linia 1: linia are 5000000 de caractere"},
        {{"import", db.path, "--db", db.path}, 2, " este chiar fisierul de importat "},
        {{"import", "--db", db.path}, 2, "itmdecl-cli import: import cere cel putin un fisier itmdi.txt\n"},
        {{"import", good, "--db", db.path}, 0, ""},
    };
    for (const Case& c : cases) {
        // runCli runs the whole program with these arguments, where run calls a single command
        // function.
        const CliRun r = testsupport::runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << c.args[1];
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Even the 5,000,000-character line gives a short message.
        EXPECT_LT(r.err.size(), 2000u);
    }
    // The refused runs stored nothing; the one row comes from the good import.
    EXPECT_EQ(db.count(), 1);
}

}  // namespace
