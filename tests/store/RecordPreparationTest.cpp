// Every save normalises the organisation row before the database sees it.
#include <gtest/gtest.h>

#include "DeclarationDb.h"
#include "framework/db/Errors.h"
#include "store/Columns.h"
#include "store/RecordPreparation.h"

namespace {

// Each test gets a fresh database and a Tdm over it, with one appended row holding cui 19 and
// faliment 0. db is declared before dm, so it is built first and its path exists when dm is
// constructed.
class RecordPreparation : public ::testing::Test {
  protected:
    RecordPreparation() : dm(db.path) {
        dm.qryFirme.append();
        set("cui", "19");
        set("faliment", "0");
    }
    // Values go in and out as text through the field, as a form control would write them.
    void set(const char* f, const char* v) { dm.qryFirme.fieldByName(f).setAsString(v); }
    std::string get(const char* f) { return dm.qryFirme.fieldByName(f).asString(); }

    testsupport::DeclarationDb db;
    store::Tdm dm;
};

// Quotes, apostrophes and commas become blanks rather than being removed, so "POPESCU, ION" keeps
// its length. An empty text becomes one blank and an empty number becomes "0". A CR LF pair
// becomes a single blank, while a lone LF or CR, tab, bell, codes 1, 27, 31 and DEL each become
// one blank.
TEST_F(RecordPreparation, ReplacesQuotesAndCommasByBlanks) {
    struct Case {
        const char* field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"denumire", "POPESCU, ION", "POPESCU  ION"},
        {"str", "Strada \"Mare\"", "Strada  Mare "},
        {"loc", "Sant'Ana", "Sant Ana"},
        {"email", " ", " "},
        {"telefon", "   ", "   "},  // a text of blanks is kept as typed
        {"c252001", "1000000000000001", "1000000000000001"},
        {"c752001", "9223372036854775807", "9223372036854775807"},
        {"banca", "", " "},
        {"c252000", "", "0"},
        {"c752003", "1500", "1500"},
        {"sector", "", "0"},
        {"d2001", "12.5", "12.5"},
        // Control characters that an older database holds: a line break (CR LF once), tab,
        // bell, other codes below 32 and DEL.
        {"nr", "12\r\nA", "12 A"},
        {"bloc", "B\n1\r2", "B 1 2"},
        {"scara", "A\tB", "A B"},
        {"ap", "3\a", "3 "},
        {"prenumerep", "ION\x01\x1b\x1f", "ION   "},
        {"funcrep", "DIRECTOR\x7f", "DIRECTOR "},
    };
    // All cases are set on the one row, then prepared together by a single call.
    for (const auto& c : cases)
        set(c.field, c.typed);
    store::prepareRecord(dm.qryFirme);
    for (const auto& c : cases)
        EXPECT_EQ(get(c.field), c.stored) << c.field;
}

// Only cui and faliment are set here. id stays null, every text column becomes non-empty, and
// every non-text column becomes "0".
TEST_F(RecordPreparation, NoColumnIsLeftEmptyAndIdIsUntouched) {
    store::prepareRecord(dm.qryFirme);
    EXPECT_TRUE(dm.qryFirme.fieldByName("id").isNull());
    for (auto name : store::firmeColumns) {
        db::Field& f = dm.qryFirme.fieldByName(name);
        EXPECT_FALSE(f.asString().empty()) << name;
        if (f.kind() != db::FieldKind::Text) {
            EXPECT_EQ(f.asString(), "0") << name;
        }
    }
}

// Every liquidator column, typed in, and what an organisation not in bankruptcy stores.
struct LiquidatorColumn {
    // The column of firme to fill.
    const char* field;
    const char* typed;
    // What prepareRecord leaves when faliment is not 1. Numeric columns (lcui, lsector, lzi, lln,
    // lan) become "0" and text columns a blank.
    const char* solvent;
};
constexpr LiquidatorColumn kLiquidator[] = {
    {"lcui", "123456789", "0"},
    {"ldenumire", "LICHIDATOR SRL", " "},
    {"lcodjudet", "40", " "},
    {"lloc", "BUCURESTI", " "},
    {"lsector", "3", "0"},
    {"lstr", "Lunga", " "},
    {"lnr", "7", " "},
    {"lbloc", "A1", " "},
    {"lscara", "B", " "},
    {"lap", "12", " "},
    {"lcodpostal", "010101", " "},
    {"lemail", "l@x.ro", " "},
    {"ltelefon", "0721000000", " "},
    {"lzi", "15", "0"},
    {"lln", "6", "0"},
    {"lan", "2005", "0"},
};

// An empty faliment is stored as "0" and clears the liquidator like "0" does. codpostal has no l
// prefix and is kept.
TEST_F(RecordPreparation, SolventOrganisationLosesItsLiquidator) {
    for (const char* faliment : {"0", ""}) {  // an empty flag counts as 0
        set("faliment", faliment);
        set("codpostal", "300001");
        for (const auto& c : kLiquidator)
            set(c.field, c.typed);
        store::prepareRecord(dm.qryFirme);
        for (const auto& c : kLiquidator)
            EXPECT_EQ(get(c.field), c.solvent) << c.field << ", faliment '" << faliment << "'";
        EXPECT_EQ(get("codpostal"), "300001") << "the organisation's own postal code stays";
        EXPECT_EQ(get("faliment"), "0");
    }
    // The table must list 16 columns, so adding or dropping a liquidator entry shows up here.
    EXPECT_EQ(std::size(kLiquidator), 16u);
}

TEST_F(RecordPreparation, BankruptOrganisationKeepsItsLiquidator) {
    set("faliment", "1");
    for (const auto& c : kLiquidator)
        set(c.field, c.typed);
    set("lstr", "Lunga, nr. 'B'");
    // With faliment 1 the typed values stay. lstr still has its comma and apostrophes turned into
    // blanks.
    store::prepareRecord(dm.qryFirme);
    for (const auto& c : kLiquidator) {
        if (std::string_view(c.field) == "lstr") continue;
        EXPECT_EQ(get(c.field), c.typed) << c.field;
    }
    EXPECT_EQ(get("lstr"), "Lunga  nr.  B ");
}

// Amounts of 10^15 and more keep every digit through preparation, save and
// refresh; one that does not fit is refused where it is typed.
TEST_F(RecordPreparation, LargeAmountsKeepEveryDigit) {
    set("c252000", "1000000000000001");
    set("p2006", "9223372036854775807");
    // A value past 64 bits is refused by setAsString itself, so d2000 keeps its empty default and
    // is stored as 0.
    try {
        set("d2000", "99999999999999999999");
        ADD_FAILURE() << "took an amount that does not fit";
    } catch (const db::ConvertError& e) {
        EXPECT_STREQ(e.what(), "Valoarea '99999999999999999999' nu incape in campul d2000");
    }
    dm.qryFirme.post();
    EXPECT_EQ(db.count("c252000 = 1000000000000001 and p2006 = 9223372036854775807 and d2000 = 0"), 1);
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    EXPECT_EQ(get("c252000"), "1000000000000001");
    EXPECT_EQ(get("p2006"), "9223372036854775807");
    dm.qryFirme.edit();
    dm.qryFirme.post();
    // After a second save, typeof confirms the column holds an SQLite integer rather than a real.
    // A real could not hold 1000000000000001 exactly once values exceed 2^53.
    EXPECT_EQ(db.count("c252000 = 1000000000000001 and typeof(c252000) = 'integer'"), 1);
}

// The name carries a comma, an apostrophe and a double quote, and c252000 is empty. Both are
// normalised on the first save, so the second save must find nothing left to change.
TEST_F(RecordPreparation, SavingTwiceStoresTheSameRow) {
    set("denumire", "A,B'C\"D");
    set("c252000", "");
    dm.qryFirme.post();
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    std::vector<std::string> first;
    // fieldByNumber counts from 1, hence first[i - 1] below.
    for (int i = 1; i <= dm.qryFirme.fieldCount(); ++i)
        first.push_back(dm.qryFirme.fieldByNumber(i).asString());
    dm.qryFirme.edit();
    dm.qryFirme.post();
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    for (int i = 1; i <= dm.qryFirme.fieldCount(); ++i)
        EXPECT_EQ(dm.qryFirme.fieldByNumber(i).asString(), first[i - 1])
            << dm.qryFirme.fieldByNumber(i).name();
    // The fourth field holds "A,B'C\"D" after preparation, with each of the three marks turned
    // into a blank.
    EXPECT_EQ(first[3], "A B C D");
}

}  // namespace
