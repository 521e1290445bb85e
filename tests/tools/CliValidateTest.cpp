// itmdecl-cli validate: every organisation against the registration's own rules, its code and
// amounts, and codes held twice; one line a finding.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"
#include "DeclarationDb.h"

namespace {

// One validate run: its exit status and what it wrote to each stream.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs validate in-process, with the database path as its only argument.
Outcome validate(const std::string& db) {
    std::ostringstream out, err;
    const int status = cli::cmdValidate({"--db", db}, out, err);
    return {status, out.str(), err.str()};
}

// A complete organisation from Cluj with the given code and name; `set` changes it.
std::string organisation(const std::string& code, const std::string& name, const std::string& set = "") {
    // Builds one SQL text: an insert with every checked field filled in, plus an optional update.
    // The update matches by name, not code, so two rows can share a code, as DUBLURA does.
    return "insert into firme (cui, prefix, denumire, sufix, codjudet, loc, sector, str, nr, numerep, prenumerep, "
           "funcrep, banca, cont, faliment, lcui) values ('" +
           code + "', 1, '" + name +
           "', 1, '12', 'CLUJ-NAPOCA', 0, 'MOTILOR', '5', 'POP', 'ION', 'ADMIN', 'BT', 'RO49', 0, '0');" +
           (set.empty() ? "" : "update firme set " + set + " where denumire = '" + name + "';");
}

TEST(CliValidate, EachFindingOnItsOwnLine) {
    testsupport::DeclarationDb db;
    db.exec(organisation("12345674", "BUNA"));
    // The single good row gives status 0 and a one-line summary.
    EXPECT_EQ(validate(db.path).out, "Nicio problema: 1 firma verificata.\n");
    EXPECT_EQ(validate(db.path).status, 0);

    // Four faulty rows and a second row with code 12345674 make five findings in six
    // organisations.
    db.exec(organisation("19000001", "FARA STRADA", "str = ' '") +
            organisation("12345675", "COD GRESIT") +
            organisation("23456783", "IN FALIMENT", "faliment = 1, lcui = '19', ldenumire = 'L', lcodjudet = '40', "
                                                    "lloc = 'X', lstr = 'Y', lsector = 0") +
            organisation("34567892", "SUMA", "d2003 = 'abc'") + organisation("12345674", "DUBLURA"));
    const Outcome r = validate(db.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // In this output the per-organisation findings come in order of code, followed by the
    // duplicate-code line and then the count.
    EXPECT_EQ(r.out,
              "12345675, S.C. COD GRESIT S.R.L.: Atentie, cod fiscal eronat !!!\n"
              "19000001, S.C. FARA STRADA S.R.L.: Va rugam sa completati campul 'strada'\n"
              "23456783, S.C. IN FALIMENT S.R.L.: Completati corect campul sector lichidator\n"
              "34567892, S.C. SUMA S.R.L.: Suma din campul d2003 al firmei cu codul fiscal 34567892 nu este un "
              "numar intreg de lei ('abc'). Corectati suma si reluati.\n"
              "Codul fiscal 12345674 apare la 2 firme: S.C. BUNA S.R.L.; S.C. DUBLURA S.R.L.\n"
              "5 probleme gasite in 6 firme.\n");
    // Nothing was written: the defaults the checks fill in stay out of the database.
    EXPECT_EQ(db.count("nr = 'F.N.' or banca = 'fara banca'"), 0);
}

// A missing database file gives status 2 and a message instead of findings.
TEST(CliValidate, ADatabaseThatCannotBeOpened) {
    testsupport::TempDir d;
    const Outcome r = validate(d.file("lipsa.itm"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nu poate fi deschisa"), std::string::npos) << r.err;
}

}  // namespace
