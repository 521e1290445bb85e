// itmdecl-cli template: a template over the database printed to PDF, and what it says when the
// template, the database or the walk fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "Options.h"
#include "TempDir.h"
#include "framework/db/Connection.h"
#include "store/NewDatabase.h"

namespace {

// The outcome of one in-process template run: the exit status and everything the command wrote to
// each stream.
struct TemplateRun {
    int status;
    std::string out, err;
};

// Calls cli::cmdTemplate directly with string streams, so no process is started. A cli::UsageError
// thrown by the command reaches the caller unchanged, which UsageErrors relies on.
TemplateRun runTemplate(cli::Args args) {
    std::ostringstream out, err;
    const int status = cli::cmdTemplate(args, out, err);
    return {status, out.str(), err.str()};
}

// Each test gets a fresh temporary folder holding a new database with two organisations. It also
// gets the paths of the PDF to write and of the shipped sample template.
class CliTemplate : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    // Members are initialised in declaration order, so dir exists before dbPath and pdf are built
    // from it.
    std::string dbPath = dir.file("date.itm");
    std::string pdf = dir.file("lista.pdf");
    std::string sample = std::string(ITMDECL_ASSETS_DIR) + "/lista-firme.xml";

    void SetUp() override {
        // The database is created before the connection opens it, so the insert finds the firme
        // table.
        store::createDatabase(dbPath);
        db::Connection con(dbPath);
        // Two rows, codes '19' and '27', with 1000 and 2000 in c252000; later tests change row
        // '27'.
        con.exec(
            "insert into firme (cui, prefix, denumire, sufix, codjudet, c252000) values "
            "('19', 1, 'ALFA', 1, '12', 1000), ('27', 0, 'BETA', 0, '35', 2000)");
    }
    // The temporary ofstream is destroyed, and so closed, at the end of the statement, before the
    // path is returned for use as a command argument.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    }
};

TEST_F(CliTemplate, PrintsTheSampleListToPdf) {
    // The template path comes first, followed by the --pdf and --db options.
    const TemplateRun r = runTemplate({sample, "--pdf", pdf, "--db", dbPath});
    EXPECT_EQ(r.status, 0) << r.err;
    // On success, standard output holds exactly one line: the PDF path and its page count.
    EXPECT_EQ(r.out, pdf + ": 1 pagina\n");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream f(pdf, std::ios::binary);
    // Only the first five bytes are read, the signature every PDF file starts with.
    std::string head(5, '\0');
    f.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(CliTemplate, SaysWhatFailed) {
    const std::string bad =
        write("rau.xml", "<s>\n<d implicit=\"true\">\n<a><e tip=\"static\" y=\"1\" text=\"t\"/></a></d></s>");
    const std::string stops = write(
        "opreste.xml",
        "<s><d implicit=\"true\"><a><e tip=\"static\" x=\"1\" y=\"1\" formula=\"7 \\ 0\"/></a></d></s>");
    struct Case {
        const char* name;
        cli::Args args;
        const char* err;  // a part of what is written to the error stream
        bool pdfWritten;
        // Defaults to 1; only the missing-database case gives 2.
        int status = 1;
    } cases[] = {
        {"template refused",
         {bad, "--pdf", pdf, "--db", dbPath},
         "rau.xml, linia 3: elementul <e> nu are atributul x",
         false},
        {"walk stopped",
         {stops, "--pdf", pdf, "--db", dbPath},
         "Documentul nu este tiparit in intregime\n",
         false},
        {"no database",
         {sample, "--pdf", pdf, "--db", dir.file("nu-exista.itm")},
         "nu poate fi deschisa",
         false,
         2},
        {"no template",
         {dir.file("nu-exista.xml"), "--pdf", pdf, "--db", dbPath},
         "fisierul nu poate fi deschis",
         false},
        {"PDF not writable",
         {sample, "--pdf", dir.file("lipsa/lista.pdf"), "--db", dbPath},
         "nu poate fi scris",
         false},
    };
    // The PDF is removed before each case, so the last check sees only what this run wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pdf);
        const TemplateRun r = runTemplate(c.args);
        EXPECT_EQ(r.status, c.status);
        // No failing case prints anything to standard output, not even a page count.
        EXPECT_EQ(r.out, "");
        // Only a substring is matched, so the full message may say more.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(pdf), c.pdfWritten);
    }
}

// An organisation's amount that is not a whole number: the message names the code and the
// column, and no PDF is written.
TEST_F(CliTemplate, AnAmountThatIsNotAWholeNumberWritesNoPdf) {
    // Only row 27 gets the text 'abc' in d2003.
    db::Connection(dbPath).exec("update firme set d2003 = 'abc' where cui = '27'");
    const TemplateRun r = runTemplate({sample, "--pdf", pdf, "--db", dbPath});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Two lines are written: the amount message, then the PDF path followed by the message that it
    // was not written.
    EXPECT_EQ(r.err,
              "Suma din campul d2003 al firmei cu codul fiscal 27 nu este un numar intreg de lei ('abc'). "
              "Corectati suma si reluati.\n" +
                  pdf + ": fisierul PDF nu a fost scris\n");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(CliTemplate, UsageErrors) {
    // Each set either lacks the template or the --pdf path, repeats --pdf, or names two templates;
    // each throws instead of returning a status.
    const cli::Args cases[] = {
        {},
        {sample},
        {sample, "--pdf"},
        {"--pdf", pdf},
        {sample, "--pdf", pdf, "--pdf", pdf},
        {sample, "alt.xml", "--pdf", pdf},
    };
    for (const cli::Args& args : cases)
        EXPECT_THROW(runTemplate(args), cli::UsageError);
}

}  // namespace
