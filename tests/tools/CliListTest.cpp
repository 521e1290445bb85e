// itmdecl-cli list: what each organisation owes, as a table and as a spreadsheet's CSV.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"
#include "DeclarationDb.h"
#include "store/Amounts.h"

namespace {

struct Listing {
    int status;
    std::string out, err;
};

Listing list(const cli::Args& args) {
    std::ostringstream out, err;
    const int status = cli::cmdList(args, out, err);
    return {status, out.str(), err.str()};
}

class CliList : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every amount its own power of two: a sum reading a wrong column or year shows.
        std::string columns, values;
        long long amount = 1;
        for (std::string_view column : store::amountColumns) {
            columns += ", " + std::string(column);
            values += ", " + std::to_string(amount);
            amount *= 2;
        }
        db.exec("insert into firme (cui, prefix, denumire, sufix, codjudet, loc" + columns +
                ") values ('27', 0, 'BETA, \"NOUA\"', 0, '40', 'BUCURESTI'" + values + ")");
        db.exec("insert into firme (cui, prefix, denumire, sufix, codjudet, loc) values "
                "('1234567890123', 1, '\xC8\x98TIIN\xC8\x9A\x41', 1, '12', 'CLUJ-NAPOCA')");
    }
    testsupport::DeclarationDb db;
};

TEST_F(CliList, CsvForASpreadsheet) {
    const Listing r = list({"--csv", "--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // c252000..p2005 are the first 24 amounts (2^0..2^23), c252006..p2006 the last four.
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF\"Cod fiscal\",\"Denumire\",\"Judet\",\"Localitate\",\"Total datorat\","
              "\"Neachitat la 31.01.2006\"\r\n"
              "\"1234567890123\",\"S.C. \xC8\x98TIIN\xC8\x9A\x41 S.R.L.\",\"CLUJ\",\"CLUJ-NAPOCA\",0,0\r\n"
              "\"27\",\"BETA, \"\"NOUA\"\"\",\"BUCURESTI\",\"BUCURESTI\",16777215,251658240\r\n");
}

TEST_F(CliList, TableAlignsItsColumnsByCharacters) {
    const Listing r = list({"--db", db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_TRUE(header.starts_with("Cod fiscal     Denumire")) << header;
    // The amounts end in one column, whatever the letters before them (Ș and Ț are two bytes).
    auto chars = [](const std::string& s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    EXPECT_EQ(chars(first), chars(second));
    EXPECT_TRUE(second.ends_with(" 251658240") && second.find(" 16777215 ") != std::string::npos) << second;
}

TEST_F(CliList, AnAmountThatIsNotWholeIsRefused) {
    db.exec("update firme set d2003 = 'abc' where cui = '27'");
    const Listing r = list({"--db", db.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("27"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("d2003"), std::string::npos) << r.err;
}

}  // namespace
