// The display list of the printed declaration: layout choice, composed name, sector, sums,
// masks, wrap and clip, the rLunff shifts, boxes and lines over the texts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "PrintFixture.h"
#include "framework/report/Painter.h"
#include "framework/report/TextLayout.h"
#include "print/Layouts.h"
#include "store/Amounts.h"

namespace {

using report::Page;
using report::TextItem;
using testsupport::Firma;
using testsupport::kBandX;
using testsupport::kBandY;

// The fixture for every test below: PrintFixture supplies the declaration database, and pageOf
// creates the data module and both reports on its first call. Rows must be added before the page
// that reads them is made.
class DeclaratieLayout : public ::testing::Test, public testsupport::PrintFixture {
  protected:
    // Only the columns a test names are given. insertFirma fills every other column with a blank
    // text or 0. It binds an amount or integer column as an integer when its text parses as one,
    // and as the text itself otherwise.
    void add(Firma f) { testsupport::insertFirma(database, f); }

    // The single-line text an element prints ("" when it prints nothing).
    static QString textOf(const Page& page, const char* name) {
        // An element missing from the page gives "<absent>", so comparing it with "" fails.
        // Wrapped lines are joined with newlines, so a text that wrapped compares as several
        // lines.
        const TextItem* t = page.text(name);
        if (!t) return "<absent>";
        QStringList lines;
        for (const auto& l : t->lines)
            lines += l.text;
        return lines.join('\n');
    }
};

// faliment 1 makes pageOf print rLun, the layout with the liquidator block. faliment 0 makes it
// print rLunff, where the liquidator's label and value are not on the page at all.
TEST_F(DeclaratieLayout, BankruptcyChoosesTheLayoutWithTheLiquidator) {
    add({{"cui", "11"}, {"faliment", "1"}, {"ldenumire", "LICHIDATOR SPRL"}});
    add({{"cui", "22"}, {"faliment", "0"}});
    const Page withLiquidator = pageOf("11");
    EXPECT_EQ(textOf(withLiquidator, "fal"), "Da");
    EXPECT_EQ(textOf(withLiquidator, "QRLabel27"), "Denumire lichidator");
    EXPECT_EQ(textOf(withLiquidator, "QRDBText19"), "LICHIDATOR SPRL");

    const Page without = pageOf("22");
    EXPECT_EQ(textOf(without, "fal"), "Nu");
    // Page::text gives nullptr for an element the chosen layout does not contain, which is how
    // absence is checked here.
    EXPECT_EQ(without.text("QRLabel27"), nullptr);
    EXPECT_EQ(without.text("QRDBText19"), nullptr);

    // A code no row carries still gives the page without the liquidator, its values empty.
    const Page none = pageOf("99");
    // The filter matches no row, yet a page is still made. The flag reads "Nu", text fields print
    // empty and the total sum prints "0".
    EXPECT_EQ(textOf(none, "fal"), "Nu");
    EXPECT_EQ(textOf(none, "cui"), "");
    EXPECT_EQ(textOf(none, "QRExpr1"), "0");
}

// The composed name is the prefix table's text, a blank, the name, a blank and the suffix table's
// text. For example, "1"/"1" gives "S.C." + " ALFA " + "S.R.L.", and index 0 of either table is
// empty, giving " ALFA ". An index outside a table, negative or too large, falls back to index 0.
TEST_F(DeclaratieLayout, ComposedNameWithTheBlanksOfThePrintoutTables) {
    struct Case {
        const char *prefix, *sufix, *denumire, *expected;
    } cases[] = {
        {"1", "1", "ALFA", "S.C. ALFA S.R.L."},
        {"0", "0", "ALFA", " ALFA "},
        {"13", "0", "BT", "Banca BT "},
        {"0", "5", "BETA", " BETA S.C.A."},
        // Outside the tables: the index-0 texts, never the previous printout's name.
        {"14", "1", "GAMA", " GAMA S.R.L."},
        {"2", "6", "DELTA", "P.F. DELTA "},
        {"-1", "-3", "EPSILON", " EPSILON "},
        {"0", "0", "ȘTEFĂNEȘTI ÎNȚELEPCIUNEA", " ȘTEFĂNEȘTI ÎNȚELEPCIUNEA "},
    };
    // Each case gets its own code: 100, 101 and so on. The counter is reset at the second loop so
    // that it reads the same codes in the same order.
    int n = 0;
    for (const Case& c : cases)
        add({{"cui", std::to_string(100 + n++)},
             {"prefix", c.prefix},
             {"sufix", c.sufix},
             {"denumire", c.denumire}});
    // open is called explicitly so the reports exist before any page. Before the first printout,
    // both name elements of rLunff carry their own names as captions.
    open();
    EXPECT_EQ(reports->rLunff.report.element("densus").caption, "densus");
    EXPECT_EQ(reports->rLunff.report.element("den").caption, "den");
    n = 0;
    for (const Case& c : cases) {
        // Every row has faliment 0 by default, so all these pages use rLunff. The result is
        // dereferenced unchecked, so both name elements must be present.
        const Page page = pageOf(std::to_string(100 + n++));
        EXPECT_EQ(page.text("densus")->text, QString::fromUtf8(c.expected)) << c.denumire;
        EXPECT_EQ(page.text("den")->text, QString::fromUtf8(c.expected)) << c.denumire;
    }
}

TEST_F(DeclaratieLayout, SectorPrintsOnlyWhenNotZero) {
    // Both rows use faliment 1, so the rLun page carries both sectors. Sector 0 removes the value
    // element, while its "Sector" label stays printed.
    add({{"cui", "1"}, {"sector", "0"}, {"faliment", "1"}, {"lsector", "0"}});
    add({{"cui", "2"}, {"sector", "3"}, {"faliment", "1"}, {"lsector", "6"}});
    const Page zero = pageOf("1");
    EXPECT_EQ(zero.text("sec"), nullptr);
    EXPECT_EQ(zero.text("lsec"), nullptr);
    EXPECT_EQ(textOf(zero, "QRLabel13"), "Sector");
    EXPECT_EQ(textOf(zero, "QRLabel41"), "Sector");
    const Page three = pageOf("2");
    EXPECT_EQ(textOf(three, "sec"), "3");
    EXPECT_EQ(textOf(three, "lsec"), "6");
    // The switch is set again by every printout.
    EXPECT_EQ(pageOf("1").text("sec"), nullptr);
}

// A liquidator in Bucharest of an organisation from elsewhere, and the other way round: each
// sector follows its own column.
TEST_F(DeclaratieLayout, TheLiquidatorsSectorIsTheLiquidatorsOwn) {
    // Each row sets one sector to 0 and the other to a number. A page that took the liquidator's
    // sector from the organisation's column, or the reverse, would print the wrong one.
    add({{"cui", "1"},
         {"faliment", "1"},
         {"codjudet", "12"},
         {"sector", "0"},
         {"lcodjudet", "40"},
         {"lsector", "4"}});
    add({{"cui", "2"},
         {"faliment", "1"},
         {"codjudet", "40"},
         {"sector", "2"},
         {"lcodjudet", "12"},
         {"lsector", "0"}});
    const Page liquidatorInBucharest = pageOf("1");
    EXPECT_EQ(liquidatorInBucharest.text("sec"), nullptr);
    EXPECT_EQ(textOf(liquidatorInBucharest, "lsec"), "4");
    const Page organisationInBucharest = pageOf("2");
    EXPECT_EQ(textOf(organisationInBucharest, "sec"), "2");
    EXPECT_EQ(organisationInBucharest.text("lsec"), nullptr);
}

TEST_F(DeclaratieLayout, SumsOfEveryRowAndColumn) {
    // Every row (c25, c75, d, p) holds 1000 in 2000 through 2005 and 500 in 2006. A year's column
    // therefore sums to 4 × 1000 = 4000, with 2006 at 2000. The total over the six years is 6 ×
    // 4000 = 24000, so 2006 is outside it. QRExpr9 is c25 plus c75 over six years: 6 × 2000 =
    // 12000.
    Firma f{{"cui", "5"}, {"faliment", "1"}};
    for (int y = 2000; y <= 2005; ++y)
        for (const char* p : {"c25", "c75", "d", "p"})
            f[p + std::to_string(y)] = "1000";
    for (const char* p : {"c25", "c75", "d", "p"})
        f[p + std::string("2006")] = "500";
    add(f);
    // An organisation with no amounts at all. Every cell of its page must print "0", sums
    // included.
    add({{"cui", "6"}});
    for (const char* cod : {"5", "6"}) {
        const bool filled = std::string(cod) == "5";
        // This lambda turns each expectation into "0" for the empty organisation, so one table
        // serves both pages.
        auto v = [&](const char* amount) { return QString(filled ? amount : "0"); };
        const Page page = pageOf(cod);
        struct Cell {
            const char* name;
            const char* expected;
        } cells[] = {
            {"QRExpr1", "24000"},   {"QRExpr2", "4000"},    {"QRExpr3", "4000"},    {"QRExpr4", "4000"},
            {"QRExpr5", "4000"},    {"QRExpr6", "4000"},    {"QRExpr7", "4000"},    {"QRExpr8", "2000"},
            {"QRExpr9", "12000"},   {"QRExpr14", "2000"},   {"QRExpr15", "2000"},   {"QRExpr16", "2000"},
            {"QRExpr17", "2000"},   {"QRExpr18", "2000"},   {"QRExpr19", "2000"},   {"QRExpr21", "1000"},
            {"QRExpr10", "6000"},   {"QRExpr11", "6000"},   {"QRExpr12", "6000"},   {"QRExpr13", "6000"},
            {"QRDBText16", "1000"}, {"QRDBText43", "1000"}, {"QRDBText46", "500"},  {"QRDBText47", "500"},
            {"QRDBText53", "1000"}, {"QRDBText54", "500"},  {"QRDBText60", "1000"}, {"QRDBText61", "500"},
        };
        for (const Cell& c : cells)
            EXPECT_EQ(textOf(page, c.name), v(c.expected)) << cod << " " << c.name;
    }
}

TEST_F(DeclaratieLayout, ASumTooWideForItsCellPrintsSmaller) {
    // QRExpr2, the year 2000 column, is 5 + 25 + 100000000000 = 100000000030. The total QRExpr1
    // equals it, because no other year has amounts.
    add({{"cui", "7"}, {"c252000", "5"}, {"c752000", "25"}, {"d2000", "100000000000"}});
    const Page page = pageOf("7");
    // Too wide for its 14.3 mm cell at 10 points: printed whole, smaller.
    EXPECT_EQ(textOf(page, "QRExpr2"), "100000000030");
    // The too-wide sum shrinks its font, while the single value beside it stays at 10 points.
    EXPECT_LT(page.text("QRExpr2")->font.pointSize, 10);
    EXPECT_EQ(textOf(page, "QRDBText16"), "5");
    EXPECT_EQ(page.text("QRDBText16")->font.pointSize, 10);
    EXPECT_EQ(textOf(page, "QRExpr1"), "100000000030");  // 29.6 mm: fits at 10 points
    EXPECT_EQ(page.text("QRExpr1")->font.pointSize, 10);
}

// Each column has an amount of its own, so a sum that reads another year's or another row's
// column shows another total: c25 holds the year's rank (2000 is 1, 2006 is 7), c75 ten times
// it, d a hundred times, p a thousand times.
TEST_F(DeclaratieLayout, EverySumReadsItsOwnYearAndRow) {
    // Code 1 has faliment 1 and prints on rLun; code 2 has faliment 0 and prints on rLunff. The
    // same cell table must hold on both layouts.
    for (const char* cod : {"1", "2"}) {
        Firma f{{"cui", cod}, {"faliment", std::string(cod) == "1" ? "1" : "0"}};
        for (int y = 2000; y <= 2006; ++y) {
            const int rank = y - 1999;
            f["c25" + std::to_string(y)] = std::to_string(rank);
            f["c75" + std::to_string(y)] = std::to_string(10 * rank);
            f["d" + std::to_string(y)] = std::to_string(100 * rank);
            f["p" + std::to_string(y)] = std::to_string(1000 * rank);
        }
        add(f);
    }
    // A year's column sums to 1111 × rank, so the total is 1111 × (1 + … + 6) = 23331. Row sums
    // over six years are 21 × 1, 10, 100 and 1000. The names do not follow the years: QRExpr17 is
    // 2002 and QRExpr16 is 2003, and likewise QRDBText40 and QRDBText39.
    struct Cell {
        const char* name;
        const char* expected;
    } cells[] = {
        // Sums: the total row (column 2, the years 2000 ... 2005, column 9), the commission row,
        // column 2 of rows a.1, a.2, b and c. Then the values, row by row, 2000 ... 2006.
        {"QRExpr1", "23331"},   {"QRExpr2", "1111"},    {"QRExpr3", "2222"},    {"QRExpr4", "3333"},
        {"QRExpr5", "4444"},    {"QRExpr6", "5555"},    {"QRExpr7", "6666"},    {"QRExpr8", "7777"},
        {"QRExpr9", "231"},     {"QRExpr14", "11"},     {"QRExpr15", "22"},     {"QRExpr17", "33"},
        {"QRExpr16", "44"},     {"QRExpr19", "55"},     {"QRExpr18", "66"},     {"QRExpr21", "77"},
        {"QRExpr10", "21"},     {"QRExpr11", "210"},    {"QRExpr12", "2100"},   {"QRExpr13", "21000"},
        {"QRDBText16", "1"},    {"QRDBText37", "2"},    {"QRDBText40", "3"},    {"QRDBText39", "4"},
        {"QRDBText44", "5"},    {"QRDBText43", "6"},    {"QRDBText46", "7"},    {"QRDBText17", "10"},
        {"QRDBText18", "20"},   {"QRDBText41", "30"},   {"QRDBText38", "40"},   {"QRDBText45", "50"},
        {"QRDBText42", "60"},   {"QRDBText47", "70"},   {"QRDBText48", "100"},  {"QRDBText49", "200"},
        {"QRDBText50", "300"},  {"QRDBText51", "400"},  {"QRDBText52", "500"},  {"QRDBText53", "600"},
        {"QRDBText54", "700"},  {"QRDBText55", "1000"}, {"QRDBText56", "2000"}, {"QRDBText57", "3000"},
        {"QRDBText58", "4000"}, {"QRDBText59", "5000"}, {"QRDBText60", "6000"}, {"QRDBText61", "7000"},
    };
    for (const char* cod : {"1", "2"}) {  // rLun and rLunff
        const Page page = pageOf(cod);
        for (const Cell& c : cells)
            EXPECT_EQ(textOf(page, c.name).toStdString(), c.expected) << cod << " " << c.name;
    }
}

// The store keeps amounts as 64-bit whole numbers: the largest of them, and their sums past 64
// bits, print every digit on one line inside the cell, however narrow.
TEST_F(DeclaratieLayout, TheLargestAmountsPrintEveryDigitOnOneLineInsideTheirCells) {
    // Each expected sum is the amount times the number of cells summed. QRExpr1 covers 24 cells (4
    // rows × 6 years), QRExpr9 covers 12, a row over six years covers 6, a year's column covers 4,
    // and c25 plus c75 of one year covers 2. For the int64 limits these products lie outside 64
    // bits, so they must come out whole and with their sign.
    struct Case {
        const char* amount;
        const char *times24, *times12, *times6, *times4, *times2;
    } cases[] = {
        {"1000000000000031", "24000000000000744", "12000000000000372", "6000000000000186", "4000000000000124",
         "2000000000000062"},
        {"9223372036854775807", "221360928884514619368", "110680464442257309684", "55340232221128654842",
         "36893488147419103228", "18446744073709551614"},
        {"-9223372036854775808", "-221360928884514619392", "-110680464442257309696", "-55340232221128654848",
         "-36893488147419103232", "-18446744073709551616"},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const char* fal : {"1", "0"}) {
            // Each amount gets two rows, faliment 1 then 0. Codes 1 through 6 therefore alternate
            // between rLun and rLunff, and the second loop counts through them in the same order.
            Firma f{{"cui", std::to_string(++n)}, {"faliment", fal}};
            // Every column that isAmount recognises gets the same value, so each sum's multiplier
            // depends only on how many cells it covers.
            for (std::string_view column : store::firmeColumns)
                if (testsupport::isAmount(column)) f[std::string(column)] = c.amount;
            add(f);
        }
    n = 0;
    for (const Case& c : cases) {
        for (int layout = 0; layout < 2; ++layout) {
            const std::string cod = std::to_string(++n);
            const Page page = pageOf(cod);
            struct Cell {
                const char* name;
                const char* expected;
            } cells[] = {
                {"QRExpr1", c.times24}, {"QRExpr2", c.times4},    {"QRExpr8", c.times4},
                {"QRExpr9", c.times12}, {"QRExpr14", c.times2},   {"QRExpr10", c.times6},
                {"QRExpr13", c.times6}, {"QRDBText16", c.amount}, {"QRDBText61", c.amount},
            };
            for (const Cell& cell : cells)
                EXPECT_EQ(textOf(page, cell.name).toStdString(), cell.expected) << cod << " " << cell.name;
            // Every value and sum of section B: one line, inside its cell (within the 0.05 mm by
            // which a line may fit).
            for (const auto& item : page.items) {
                const TextItem* t = std::get_if<TextItem>(&item);
                // Only items of section B are measured. They are looked up in rLun's design, so a
                // name that design lacks, or one that is not a sum or column value, is skipped.
                if (!t || itmprint::groupOf(t->name) != itmprint::Group::SectionB) continue;
                const report::Element* e = reports->rLun.report.findElement(t->name);
                if (!e || (e->kind != report::ElementKind::Sum && e->kind != report::ElementKind::Column))
                    continue;
                const std::string name = cod + " " + t->name.toStdString();
                // ASSERT_EQ stops the test at the first value that wrapped, because lines[0] would
                // not be the whole text.
                ASSERT_EQ(t->lines.size(), 1u) << name;
                const report::TextLine& l = t->lines[0];
                EXPECT_EQ(l.text, t->text) << name;
                // The 0.05 mm tolerance matches the amount by which a line is allowed to fit its
                // cell.
                EXPECT_GE(l.x, t->rect.x - 0.05) << name;
                EXPECT_LE(l.x + l.width, t->rect.right() + 0.05) << name;
            }
        }
    }
}

// Amounts kept as texts (a database whose amount columns were declared as text) add up as the
// numbers they are, every digit kept (past 2^53 a double would lose the last one).
TEST_F(DeclaratieLayout, AmountsKeptAsTextAddUp) {
    // The two columns are rebuilt with text affinity, so the values written below stay texts
    // instead of being converted to numbers.
    database.exec(
        "alter table firme drop column c252000; alter table firme add column c252000 text; "
        "alter table firme drop column c752000; alter table firme add column c752000 text");
    add({{"cui", "3"}, {"d2000", "7"}});
    // The leading blank is part of the stored text. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold.
    database.exec("update firme set c252000 = ' 9007199254740993', c752000 = '2' where cui = '3'");
    const Page page = pageOf("3");
    // c25 plus c75 of 2000: 9007199254740993 + 2 = 9007199254740995. Adding d2000 gives the year
    // column 9007199254741002, and the total is the same because no other year has amounts.
    EXPECT_EQ(textOf(page, "QRExpr14").toStdString(), "9007199254740995");
    EXPECT_EQ(textOf(page, "QRExpr2").toStdString(), "9007199254741002");
    EXPECT_EQ(textOf(page, "QRExpr1").toStdString(), "9007199254741002");
}

// Stored amounts that are no whole numbers of 64 bits: no page, a message naming the code and
// the column.
TEST_F(DeclaratieLayout, AnAmountThatIsNotAWholeNumberIsRefused) {
    // These are, in order, a non-numeric text, a real out of range, a blob, a fraction, and a
    // literal one past the int64 maximum. The last one is stored as a real rather than an integer.
    struct Case {
        const char* cod;
        const char* column;
        const char* sql;  // the stored value
    } cases[] = {
        {"10", "c752001", "'abc'"},
        {"11", "d2000", "1e308"},
        {"12", "p2006", "x'00ff10'"},
        {"13", "c252005", "0.5"},
        {"14", "c752000", "9223372036854775808"},
    };
    for (const Case& c : cases) {
        add({{"cui", c.cod}, {"faliment", "1"}});
        // Each bad value is written after insertion, because insertFirma would bind only parseable
        // integers as numbers.
        database.exec(std::string("update firme set ") + c.column + " = " + c.sql + " where cui = '" + c.cod +
                      "'");
    }
    for (const Case& c : cases) {
        try {
            // pageOf must throw. Because it sets a fresh filter before every page, the filter a
            // throw leaves on does not disturb the next case.
            pageOf(c.cod);
            ADD_FAILURE() << c.cod;
        } catch (const store::AmountError& e) {
            // The error names the fiscal code and the column, and its message contains both in the
            // program's own wording.
            EXPECT_EQ(e.code(), c.cod);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_NE(std::string(e.what()).find(std::string("campul ") + c.column +
                                                 " al firmei cu codul fiscal " + c.cod),
                      std::string::npos)
                << e.what();
        }
    }
}
TEST_F(DeclaratieLayout, LiquidationDateMasks) {
    // Day 5 and month 3 print as "05" and "03", with the "/" labels between the parts. A year of
    // 95 is padded to four digits, "0095", while the text "x" passes unchanged.
    add({{"cui", "1"}, {"faliment", "1"}, {"lzi", "5"}, {"lln", "3"}, {"lan", "2005"}});
    add({{"cui", "2"}, {"faliment", "1"}, {"lzi", "x"}, {"lln", "12"}, {"lan", "95"}});
    const Page page = pageOf("1");
    EXPECT_EQ(textOf(page, "QRDBText34") + textOf(page, "QRLabel57") + textOf(page, "QRDBText35") +
                  textOf(page, "QRLabel58") + textOf(page, "QRDBText36"),
              "05/03/2005");
    const Page other = pageOf("2");
    EXPECT_EQ(textOf(other, "QRDBText34"), "x");  // a text prints as stored
    EXPECT_EQ(textOf(other, "QRDBText35"), "12");
    EXPECT_EQ(textOf(other, "QRDBText36"), "0095");
}

TEST_F(DeclaratieLayout, LongTextsWrapOrAreCut) {
    const std::string longName =
        "COOPERATIVA MESTESUGAREASCA UNIREA DIN TARGU MURES CU UN NUME FOARTE LUNG "
        "CARE TREBUIE SA SE RUPA PE MAI MULTE RANDURI SI INCA PE ALTELE";
    // prefix 0 leaves the composed name as just the long name between blanks. The street and
    // liquidator street are sized to overflow their own elements.
    add({{"cui", "1"},
         {"faliment", "1"},
         {"prefix", "0"},
         {"denumire", longName},
         {"str", "Strada Gheorghe Doja numarul lung al strazii care se taie la margine"},
         {"lstr", "Strada Memorandumului din centrul vechi"}});
    const Page page = pageOf("1");
    for (const char* name : {"den", "densus"}) {
        const TextItem* t = page.text(name);
        // Only two lines of the name fit the height of den and densus. The rest is dropped and the
        // text is clipped, yet no line extends past the right edge.
        ASSERT_EQ(t->lines.size(), 2u) << name;  // two lines fit, the rest is cut off
        EXPECT_TRUE(t->clip);
        for (const auto& l : t->lines)
            EXPECT_LE(l.x + l.width, t->rect.right() + 1e-6) << name;
    }
    const TextItem* street = page.text("QRDBText5");
    ASSERT_EQ(street->lines.size(), 1u);
    EXPECT_TRUE(street->clip);
    // The street ends 93.4 mm from the band's corner. It is cut to one line of fewer characters
    // than stored, and its last letters reach or pass the clipped edge.
    EXPECT_NEAR(street->rect.right() - kBandX, 93.4, 1e-9);
    EXPECT_LT(street->lines[0].text.size(), street->text.size());
    EXPECT_GE(street->lines[0].x + street->lines[0].width, street->rect.right());  // letters up to the edge
    const TextItem* lstr = page.text("QRDBText26");
    // The liquidator's street wraps, but the 4.5 mm element shows only its first line, a prefix of
    // the text narrower than 27.5 mm.
    ASSERT_EQ(lstr->lines.size(), 1u);  // wraps, and 4.5 mm show only the first line
    EXPECT_TRUE(lstr->text.startsWith(lstr->lines[0].text));
    EXPECT_LT(lstr->lines[0].width, 27.5);
}

TEST_F(DeclaratieLayout, RLunffMovesItsGroups) {
    add({{"cui", "1"}, {"faliment", "1"}, {"sector", "1"}});
    add({{"cui", "2"}, {"faliment", "0"}, {"sector", "1"}});
    const Page lun = pageOf("1");
    const Page ff = pageOf("2");
    // Positions are taken relative to the band's corner so they can be compared with the layout
    // tables. Images such as QRImage3 are boxes, not texts, and a name found as neither fails the
    // test and yields an empty rectangle.
    auto rectOf = [](const Page& p, const char* name) -> report::RectMm {
        if (const TextItem* t = p.text(name)) return t->rect.translated(-kBandX, -kBandY);
        if (const auto* b = p.find<report::BoxItem>(name)) return b->rect.translated(-kBandX, -kBandY);
        ADD_FAILURE() << name;
        return {};
    };
    struct Moved {
        const char* name;
        // A width of -1 means the element's width is left unchecked.
        double x, y, w;  // in rLunff, from the band's corner
    } moved[] = {
        {"QRLabel3", 108.0, 3.7, 70.1}, {"QRLabel50", 116.4, 272.5, -1},   {"QRLabel46", 2.1, 257.4, -1},
        {"QRLabel5", 0.0, 30.7, 184.4}, {"QRLabel6", 0.0, 36.5, 184.4},    {"QRImage3", 0.0, 49.2, 184.4},
        {"sec", 175.4, 66.9, 7.7},      {"QRDBText12", 112.2, 79.6, 71.2}, {"QRLabel10", 2.1, 97.4, -1},
        {"fal", 31.8, 97.4, -1},        {"QRLabel24", 2.1, 118.8, -1},     {"QRImage33", 0.3, 124.9, 184.2},
        {"QRExpr1", 29.6, 152.4, 29.6}, {"QRExpr8", 159.6, 152.4, 23.5},   {"QRDBText61", 159.3, 199.7, 23.8},
        {"QRMemo1", 0.0, 208.8, 184.4},
    };
    for (const Moved& m : moved) {
        const report::RectMm r = rectOf(ff, m.name);
        EXPECT_NEAR(r.x, m.x, 1e-9) << m.name;
        EXPECT_NEAR(r.y, m.y, 1e-9) << m.name;
        if (m.w >= 0) {
            EXPECT_NEAR(r.w, m.w, 1e-9) << m.name;
        }
    }
    // rLun keeps the designed places; column 9 is transparent there and white in rLunff.
    EXPECT_NEAR(rectOf(lun, "QRDBText12").w, 70.9, 1e-9);
    EXPECT_NEAR(rectOf(lun, "QRExpr8").x, 159.3, 1e-9);
    EXPECT_FALSE(lun.text("QRExpr8")->opaque);
    EXPECT_TRUE(ff.text("QRExpr8")->opaque);
    EXPECT_NEAR(rectOf(lun, "QRMemo1").y, 218.5, 1e-9);
    // The gap between the notes and the signature block: 1.3 mm, then 11.0 mm.
    EXPECT_NEAR(rectOf(lun, "QRLabel46").y - rectOf(lun, "QRMemo1").bottom(), 1.3, 1e-9);
    EXPECT_NEAR(rectOf(ff, "QRLabel46").y - rectOf(ff, "QRMemo1").bottom(), 11.0, 1e-9);

    // The liquidator block is gone: 31 elements fewer.
    const auto lunLayout = itmprint::layoutRLun();
    const auto ffLayout = itmprint::layoutRLunff();
    EXPECT_EQ(lunLayout.titleBand.elements.size() - ffLayout.titleBand.elements.size(), 31u);
    for (const auto& e : ffLayout.titleBand.elements)
        EXPECT_NE(itmprint::groupOf(e.name), itmprint::Group::Lichidator) << e.name.toStdString();
}

// Where a white text rectangle covers a box side or a line: the boxes and lines are drawn after
// every text, so they stay visible; the only such place is the heading of section A.
TEST_F(DeclaratieLayout, BoxesAndLinesLieOverTheTextsAndMeetOnlyTheHeadingOfSectionA) {
    // Both layouts are checked, and each page must show the same two meetings.
    add({{"cui", "1"}, {"faliment", "1"}, {"sector", "2"}, {"lsector", "2"}});
    add({{"cui", "2"}, {"faliment", "0"}, {"sector", "2"}});
    for (const char* cod : {"1", "2"}) {
        const Page page = pageOf(cod);
        struct Segment {
            QString name;
            double x1, y1, x2, y2;
        };
        std::vector<Segment> segments;
        // firstFrame is the index of the first box or line and lastText that of the last text. The
        // check that follows requires every text to come before every frame in the display list.
        std::size_t firstFrame = page.items.size(), lastText = 0;
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            // Each box is split into its four sides so it can be tested like a line.
            if (const auto* b = std::get_if<report::BoxItem>(&page.items[i])) {
                const auto& r = b->rect;
                segments.push_back({b->name, r.x, r.y, r.right(), r.y});
                segments.push_back({b->name, r.x, r.bottom(), r.right(), r.bottom()});
                segments.push_back({b->name, r.x, r.y, r.x, r.bottom()});
                segments.push_back({b->name, r.right(), r.y, r.right(), r.bottom()});
                firstFrame = std::min(firstFrame, i);
            } else if (const auto* l = std::get_if<report::LineItem>(&page.items[i])) {
                segments.push_back({l->name, l->x1, l->y1, l->x2, l->y2});
                firstFrame = std::min(firstFrame, i);
            } else if (std::holds_alternative<TextItem>(page.items[i])) {
                lastText = i;
            }
        }
        EXPECT_LT(lastText, firstFrame) << cod;
        QStringList meetings;
        for (const auto& item : page.items) {
            const TextItem* t = std::get_if<TextItem>(&item);
            // Only opaque texts are tested, because only a white rectangle can hide a line beneath
            // it.
            if (!t || !t->opaque) continue;
            const double e = 0.05;  // touching edges do not count
            for (const Segment& s : segments) {
                // A segment meets a text when their extents overlap by more than e on both axes. A
                // horizontal line must lie strictly inside the text's height, and a vertical line
                // strictly inside its width.
                const bool crosses =
                    std::max(s.x1, s.x2) > t->rect.x + e && std::min(s.x1, s.x2) < t->rect.right() - e &&
                    std::max(s.y1, s.y2) > t->rect.y + e && std::min(s.y1, s.y2) < t->rect.bottom() - e;
                if (crosses) meetings += t->name + "/" + s.name;
            }
        }
        // A box can meet a text on several sides, giving repeated entries, so duplicates are
        // removed before comparing.
        meetings.removeDuplicates();
        EXPECT_EQ(meetings, QStringList({"QRLabel7/QRImage3", "QRLabel7/linie6"})) << cod;
        // The heading reaches 0.8 mm into the box.
        const TextItem* heading = page.text("QRLabel7");
        const auto* box = page.find<report::BoxItem>("QRImage3");
        // The white heading reaches 0.8 mm below the box's top edge.
        EXPECT_NEAR(heading->rect.bottom() - box->rect.y, 0.8, 1e-9) << cod;
        // Painted: under the white heading, the box's left side and the first vertical line stay black.
        const double dpi = 300;
        const QImage img = report::renderImage(page, dpi);
        // The sample row lies 0.2 mm above the heading's bottom, inside the overlap with the box.
        const double y = heading->rect.bottom() - 0.2;
        auto dark = [&](double xmm) {
            // A pixel counts as dark when its grey level is below half. Millimetres are turned
            // into device pixels at the rendering resolution.
            return qGray(img.pixel(int(report::mmToDevice(xmm, dpi)), int(report::mmToDevice(y, dpi)))) < 128;
        };
        EXPECT_TRUE(dark(box->rect.x + 0.25)) << cod;
        EXPECT_TRUE(dark(kBandX + 55.0)) << cod;
        // At 50 mm from the band there is no line, so the white heading shows there. The check
        // proves the heading itself paints white and that the dark points come from the frames
        // above it.
        EXPECT_FALSE(dark(kBandX + 50.0)) << cod;
    }
}

TEST_F(DeclaratieLayout, EveryTextStaysInsideItsRectangleAndNoFixedTextLosesAWord) {
    // A thirteen-digit code, a full address and a long liquidator name, to push values against
    // their edges on both layouts.
    add({{"cui", "1234567890123"},
         {"faliment", "1"},
         {"prefix", "1"},
         {"denumire", "ALFA"},
         {"sufix", "1"},
         {"loc", "BUCURESTI"},
         {"sector", "3"},
         {"numerep", "POPESCU"},
         {"prenumerep", "ION"},
         {"ldenumire", "CASA DE INSOLVENTA TRANSILVANIA SPRL SI ASOCIATII"}});
    add({{"cui", "42"}, {"faliment", "0"}});
    for (const char* cod : {"1234567890123", "42"}) {
        const Page page = pageOf(cod);
        for (const auto& item : page.items) {
            const TextItem* t = std::get_if<TextItem>(&item);
            if (!t) continue;
            const auto m = report::fontMetricsMm(t->font);
            for (const auto& l : t->lines) {
                if (l.text.isEmpty()) continue;
                // Empty lines are skipped. Horizontal bounds allow 1e-6 mm, while the descent
                // below the last baseline may pass the bottom by 0.05 mm.
                EXPECT_GE(l.x, t->rect.x - 1e-6) << t->name.toStdString();
                EXPECT_LE(l.x + l.width, t->rect.right() + 1e-6) << t->name.toStdString();
                EXPECT_LE(l.baseline + m.descent, t->rect.bottom() + 0.05) << t->name.toStdString();
            }
            // Fixed texts print every word ("neachitate la 31" in 24.6 mm prints a little smaller).
            const report::Element* e = reports->rLun.report.findElement(t->name);
            // Fixed labels and memos are looked up in rLun's design. The two name elements are
            // excluded because they are cut on purpose.
            if (e && (e->kind == report::ElementKind::Label || e->kind == report::ElementKind::Memo) &&
                t->name != "den" && t->name != "densus") {
                QStringList words;
                for (const auto& l : t->lines)
                    words += l.text.split(' ', Qt::SkipEmptyParts);
                // The words of the printed lines must equal the stored text's words, so a word
                // dropped by clipping or split across two lines fails.
                EXPECT_EQ(words, t->text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    << t->name.toStdString();
            }
        }
    }
}

TEST_F(DeclaratieLayout, AGrowingValueStopsBeforeTheNextElementOfItsLine) {
    add({{"cui", "1"},
         {"faliment", "1"},
         {"ldenumire", "CASA DE INSOLVENTA TRANSILVANIA SPRL SI ASOCIATII"}});
    const Page page = pageOf("1");
    const TextItem* name = page.text("QRDBText19");
    const TextItem* judet = page.text("QRLabel29");
    // The liquidator name is cut so that its first line ends more than 0.9 mm before the county
    // label begins. It shows fewer characters than stored, starting from the beginning.
    EXPECT_LT(name->lines[0].x + name->lines[0].width, judet->rect.x - 0.9);
    EXPECT_TRUE(name->text.startsWith(name->lines[0].text));
    EXPECT_LT(name->lines[0].text.size(), name->text.size());
}

}  // namespace
