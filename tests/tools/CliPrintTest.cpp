// itmdecl-cli print and print-all, run as a program: exit statuses, the PDFs they leave, and
// nothing left behind on failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "../print/PrintFixture.h"
#include "PdfText.h"
#include "RunCli.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testsupport::CliRun;
using testsupport::readWholeFile;

Outcome cli(const std::vector<std::string>& args, const std::string& cwd) {
    return testsupport::runCli(args, cwd);
}

// "Pages" and "Page size" of a PDF, as pdfinfo tells them, blanks collapsed.
std::string pdfInfo(const std::string& path) {
    return testsupport::runTool("pdfinfo", {QString::fromStdString(path)}).simplified().toStdString();
}

class CliPrint : public ::testing::Test {
  protected:
    // The database of the working directory: data/date.itm.
    testsupport::DeclarationDb database;
    std::string cwd = fs::path(database.path).parent_path().parent_path().string();
    void SetUp() override {
        testsupport::insertFirma(database, {{"cui", "300"}, {"faliment", "0"}, {"denumire", "TREI"}});
        testsupport::insertFirma(database, {{"cui", "100"}, {"faliment", "1"}, {"denumire", "UNU"}});
        testsupport::insertFirma(database, {{"cui", "200"}, {"faliment", "0"}, {"denumire", "DOI"}});
    }
    std::string file(const std::string& name) const { return (fs::path(cwd) / name).string(); }
};

TEST_F(CliPrint, OneDeclarationIsAOnePageA4Pdf) {
    const Outcome r = cli({"print", "100", "--pdf", "d.pdf"}, cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string info = pdfInfo(file("d.pdf"));
    EXPECT_NE(info.find("Pages: 1 "), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text =
        testsupport::runTool("pdftotext", {QString::fromStdString(file("d.pdf")), "-"}).toStdString();
    EXPECT_NE(text.find("Denumire lichidator"), std::string::npos);  // faliment 1: rLun
    EXPECT_NE(text.find("UNU"), std::string::npos);

    // Another database through --db; the layout without the liquidator.
    const Outcome other = cli({"print", "--db", database.path, "300", "--pdf", file("e.pdf")}, "/");
    EXPECT_EQ(other.status, 0) << other.err;
    const std::string text2 =
        testsupport::runTool("pdftotext", {QString::fromStdString(file("e.pdf")), "-"}).toStdString();
    EXPECT_EQ(text2.find("Denumire lichidator"), std::string::npos);
    EXPECT_NE(text2.find("Stare de faliment: Nu"), std::string::npos) << text2;
}

TEST_F(CliPrint, FailuresHaveTheirExitStatusAndLeaveNoFile) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;         // beginning of the message
        const char* noSuchFile;  // must not exist afterwards
    } cases[] = {
        {{"print", "999", "--pdf", "x.pdf"}, 1, "Codul fiscal 999 nu exista in baza de date.", "x.pdf"},
        {{"print", "100", "--pdf", "lipsa/x.pdf"}, 2, "Fisierul PDF lipsa/x.pdf nu poate fi scris", "lipsa"},
        {{"print", "100"}, 2, "itmdecl-cli print: lipseste --pdf FISIER sau --printer IMPRIMANTA", "x.pdf"},
        {{"print", "100", "--pdf", "x.pdf", "--printer", "q"},
         2,
         "itmdecl-cli print: --pdf si --printer nu pot fi date impreuna",
         "x.pdf"},
        {{"print", "100", "--printer"}, 2, "itmdecl-cli print: --printer cere o valoare", "x.pdf"},
        // The code is looked up before the print server is asked anything.
        {{"print", "999", "--printer", "q"}, 1, "Codul fiscal 999 nu exista in baza de date.", "x.pdf"},
        {{"print", "--pdf", "x.pdf"}, 2, "itmdecl-cli print: lipseste codul fiscal", "x.pdf"},
        {{"print", "100", "--pdf", "x.pdf", "--db", "nu-exista.itm"},
         2,
         "Baza de date nu-exista.itm nu poate fi deschisa: ",
         "x.pdf"},
        {{"print-all", "--pdf-dir", "pdf", "--db", "nu-exista.itm"},
         2,
         "Baza de date nu-exista.itm nu poate fi deschisa: ",
         "pdf"},
        {{"print-all"}, 2, "itmdecl-cli print-all: lipseste --pdf-dir", "x.pdf"},
        {{"print-all", "--one-file", "lipsa/toate.pdf"},
         2,
         "Fisierul PDF lipsa/toate.pdf nu poate fi scris",
         "lipsa"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli(c.args, cwd);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args[1] << ": " << r.err;
        EXPECT_FALSE(fs::exists(file(c.noSuchFile))) << c.noSuchFile;
    }
    // A folder without write permission: the old file stays whole, no temporary is left.
    if (geteuid() != 0) {
        fs::create_directory(file("ro"));
        std::ofstream(file("ro/d.pdf")) << "vechi";
        fs::permissions(file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        const Outcome r = cli({"print", "100", "--pdf", "ro/d.pdf"}, cwd);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(readWholeFile(file("ro/d.pdf")), "vechi");
        EXPECT_EQ(std::distance(fs::directory_iterator(file("ro")), {}), 1);
        fs::permissions(file("ro"), fs::perms::owner_all);
    }
}

TEST_F(CliPrint, PrintAllOneFilePerOrganisationOrAllInOne) {
    const Outcome dir = cli({"print-all", "--pdf-dir", "pdf"}, cwd);
    EXPECT_EQ(dir.status, 0) << dir.err;
    EXPECT_EQ(dir.out, "3 declaratii scrise in dosarul pdf.\n");
    EXPECT_EQ(dir.err.find("Declaratii:"), std::string::npos);  // no progress line off a terminal
    for (const char* code : {"100", "200", "300"})
        EXPECT_NE(pdfInfo(file(std::string("pdf/") + code + ".pdf")).find("Pages: 1 "), std::string::npos)
            << code;

    const Outcome one = cli({"print-all", "--pdf-dir", "pdf", "--one-file", "toate.pdf"}, cwd);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(pdfInfo(file("toate.pdf")).find("Pages: 3 "), std::string::npos);
    std::vector<int> pages;
    for (const auto& w : testsupport::pdfWords(QString::fromStdString(file("toate.pdf"))))
        if (w.text == "UNU" || w.text == "DOI" || w.text == "TREI")
            pages.push_back(w.page * 10 + int(w.text.size()));
    // In code order: 100 UNU, 200 DOI, 300 TREI; each name in two elements.
    EXPECT_EQ(pages, std::vector<int>({13, 13, 23, 23, 34, 34}));

    // An empty database: nothing to print.
    database.exec("delete from firme");
    const Outcome empty = cli({"print-all", "--one-file", "gol.pdf"}, cwd);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "Nu exista nicio declaratie in baza de date.\n");
    EXPECT_FALSE(fs::exists(file("gol.pdf")));
}

// An organisation whose amount is not a whole number: refused with exit status 1 and a message
// naming the code and the column; print-all then writes nothing for any organisation.
TEST_F(CliPrint, AnAmountThatIsNotAWholeNumberIsRefusedAndNothingIsWritten) {
    database.exec("update firme set c752003 = 'abc' where cui = '200'");
    const std::string message =
        "Suma din campul c752003 al firmei cu codul fiscal 200 nu este un numar intreg de lei ('abc'). "
        "Corectati suma si reluati.\n";
    const Outcome one = cli({"print", "200", "--pdf", "d.pdf"}, cwd);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, message + "Declaratia nu a fost scrisa.\n");
    EXPECT_FALSE(fs::exists(file("d.pdf")));
    const Outcome queue = cli({"print", "200", "--printer", "q"}, cwd);  // refused before any print server
    EXPECT_EQ(queue.status, 1);
    EXPECT_EQ(queue.err, message + "Declaratia nu a fost tiparita.\n");
    EXPECT_EQ(cli({"print", "100", "--pdf", "d.pdf"}, cwd).status, 0);  // the others still print

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"print-all", "--pdf-dir", "pdf"},
          std::vector<std::string>{"print-all", "--one-file", "toate.pdf"}}) {
        const Outcome all = cli(args, cwd);
        EXPECT_EQ(all.status, 1) << args[1];
        EXPECT_EQ(all.err, message + "Nu a fost scrisa nicio declaratie.\n") << args[1];
        EXPECT_EQ(all.out, "") << args[1];
    }
    EXPECT_FALSE(fs::exists(file("pdf")));
    EXPECT_FALSE(fs::exists(file("toate.pdf")));
}

}  // namespace
