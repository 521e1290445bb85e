// Every save normalises the organisation row before the database sees it.
#include <gtest/gtest.h>

#include "DeclarationDb.h"
#include "store/Columns.h"
#include "store/RecordPreparation.h"

namespace {

class RecordPreparation : public ::testing::Test {
  protected:
    RecordPreparation() : dm(db.path) {
        dm.qryFirme.append();
        set("cui", "19");
        set("faliment", "0");
    }
    void set(const char* f, const char* v) { dm.qryFirme.fieldByName(f).setAsString(v); }
    std::string get(const char* f) { return dm.qryFirme.fieldByName(f).asString(); }

    testsupport::DeclarationDb db;
    store::Tdm dm;
};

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
        {"banca", "", " "},
        {"c252000", "", "0"},
        {"c752003", "1500", "1500"},
        {"sector", "", "0"},
        {"d2001", "12.5", "12.5"},
    };
    for (const auto& c : cases)
        set(c.field, c.typed);
    store::prepareRecord(dm.qryFirme);
    for (const auto& c : cases)
        EXPECT_EQ(get(c.field), c.stored) << c.field;
}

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

TEST_F(RecordPreparation, SolventOrganisationLosesItsLiquidator) {
    set("lcui", "123456789");
    set("ldenumire", "LICHIDATOR SRL");
    set("lsector", "3");
    set("lzi", "15");
    set("lemail", "l@x.ro");
    store::prepareRecord(dm.qryFirme);
    EXPECT_EQ(get("lcui"), "0");
    EXPECT_EQ(get("ldenumire"), " ");
    EXPECT_EQ(get("lsector"), "0");
    EXPECT_EQ(get("lzi"), "0");
    EXPECT_EQ(get("lemail"), " ");
}

TEST_F(RecordPreparation, BankruptOrganisationKeepsItsLiquidator) {
    set("faliment", "1");
    set("lcui", "123456789");
    set("ldenumire", "LICHIDATOR, SRL");
    store::prepareRecord(dm.qryFirme);
    EXPECT_EQ(get("lcui"), "123456789");
    EXPECT_EQ(get("ldenumire"), "LICHIDATOR  SRL");
}

TEST_F(RecordPreparation, SavingTwiceStoresTheSameRow) {
    set("denumire", "A,B'C\"D");
    set("c252000", "");
    dm.qryFirme.post();
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    std::vector<std::string> first;
    for (int i = 1; i <= dm.qryFirme.fieldCount(); ++i)
        first.push_back(dm.qryFirme.fieldByNumber(i).asString());
    dm.qryFirme.edit();
    dm.qryFirme.post();
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    for (int i = 1; i <= dm.qryFirme.fieldCount(); ++i)
        EXPECT_EQ(dm.qryFirme.fieldByNumber(i).asString(), first[i - 1])
            << dm.qryFirme.fieldByNumber(i).name();
    EXPECT_EQ(first[3], "A B C D");
}

}  // namespace
