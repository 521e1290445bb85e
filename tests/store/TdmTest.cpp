// The data module: its statements, opening, and saves the database refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "DeclarationDb.h"
#include "framework/db/Errors.h"
#include "store/Columns.h"

namespace {

// The three statements are checked by their fixed edges: the insert names cui, prefix, denumire,
// sufix and codjudet first and ends with the representative's three parameters, while the update
// and the delete both pick their row by the :OLD_id parameter.
TEST(Tdm, StatementsNameEveryColumnInTableOrder) {
    EXPECT_TRUE(
        store::insertFirmeSql().starts_with("INSERT INTO firme\n  (cui, prefix, denumire, sufix, codjudet,"));
    EXPECT_TRUE(store::insertFirmeSql().ends_with(":numerep, :prenumerep, :funcrep)"));
    EXPECT_NE(store::insertFirmeSql().find("VALUES\n  (:cui, :prefix,"), std::string::npos);
    EXPECT_TRUE(store::modifyFirmeSql().starts_with("UPDATE firme SET\n  cui = :cui,\n  prefix = :prefix,"));
    EXPECT_TRUE(store::modifyFirmeSql().ends_with("funcrep = :funcrep\nWHERE\n  (id = :OLD_id)"));
    EXPECT_EQ(store::deleteFirmeSql(), "DELETE FROM firme\nWHERE\n  (id = :OLD_id)");
}

// Only cui, denumire, prefix and sufix are given, so every other column keeps the schema's value.
TEST(Tdm, OpensTheThreeRecordSets) {
    testsupport::DeclarationDb db;
    db.exec(
        "insert into firme (cui, denumire, prefix, sufix) values ('19', 'ALFA', 1, 1), ('123456789', 'BETA', "
        "0, 0)");
    store::Tdm dm(db.path);
    // The firme record set opens with 66 fields.
    EXPECT_EQ(dm.qryFirme.fieldCount(), 66);
    EXPECT_EQ(dm.qryFirme.recordCount(), 2);
    // Sorting cui as text puts '123456789' before '19', because '2' sorts before '9' at the second
    // character.
    EXPECT_EQ(dm.qryFirme.fieldByName("cui").asString(), "123456789");  // ordered by cui as text
    dm.qryFirme.next();
    // ALFA has prefix 1 and sufix 1, which give "S.C. " in front of the name and " S.R.L." after
    // it.
    EXPECT_EQ(dm.denumireCompleta(), "S.C. ALFA S.R.L.");
    // The county table of the new database holds 42 rows, with ALBA first.
    EXPECT_EQ(dm.qryJudete.recordCount(), 42);
    EXPECT_EQ(dm.qryJudete.fieldByName("denumire").asString(), "ALBA");
    // The lowercase "bucuresti" still finds "BUCURESTI", so locate ignores case here.
    ASSERT_TRUE(dm.qryJudL.locate("denumire", std::string("bucuresti")));
    EXPECT_EQ(dm.qryJudL.fieldByName("denumire").asString(), "BUCURESTI");
    EXPECT_EQ(dm.qryJudete.fieldByName("denumire").asString(), "ALBA") << "two independent cursors";
    // The two county boxes list through their own sources, each over its own cursor.
    EXPECT_EQ(dm.sFirme.recordSet(), &dm.qryFirme);
    EXPECT_EQ(dm.sJudete.recordSet(), &dm.qryJudete);
    EXPECT_EQ(dm.sJudL.recordSet(), &dm.qryJudL);
}

TEST(Tdm, RefusesWhatIsNotADeclarationDatabase) {
    testsupport::TempDir dir;
    // Opening a path that does not exist throws, and the assertion below shows the file is not
    // left behind.
    EXPECT_THROW(store::Tdm(dir.file("data/date.itm")), db::DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/date.itm"))) << "the program creates nothing";

    // Tables and columns are checked when the module opens, not at the first save.
    struct Case {
        // Each damage is a script run on the file after createDatabase and before the module opens
        // it.
        const char* damage;   // run on a whole new database
        const char* message;  // @ stands for the database's path
    } cases[] = {
        {"alter table firme drop column faliment",
         "Tabelei firme din baza de date @ ii lipseste coloana: faliment"},
        {"alter table firme drop column lcui; alter table firme drop column funcrep",
         "Tabelei firme din baza de date @ ii lipsesc coloanele: lcui, funcrep"},
        {"alter table judete rename column denumire to nume",
         "Tabelei judete din baza de date @ ii lipseste coloana: denumire"},
        {"drop table judete", "Baza de date @ nu are tabela judete"},
        {"alter table firme rename to firme_vechi", "Baza de date @ nu are tabela firme"},
    };
    // Every case builds its own database, so one damage never adds to the next. One missing column
    // gives "lipseste coloana"; two give "lipsesc coloanele", listed as lcui, funcrep. A renamed
    // table counts as a missing table.
    for (const auto& c : cases) {
        testsupport::DeclarationDb db;
        db.exec(c.damage);
        try {
            store::Tdm dm(db.path);
            ADD_FAILURE() << "opened after: " << c.damage;
        } catch (const db::DatabaseError& e) {
            std::string expected = c.message;
            // Every message above holds exactly one '@', so find never returns npos here.
            expected.replace(expected.find('@'), 1, db.path);
            EXPECT_EQ(e.what(), expected);
        }
    }
}

// Opening is refused when id is not the first column, even though every column of firme is still
// there.
TEST(Tdm, FirstColumnMustBeTheRowKey) {
    testsupport::DeclarationDb db;
    // The same columns, id moved behind cui: preparation would write into the key.
    std::string columns = "cui TEXT, id INTEGER";
    // cui already opens the list, so the loop skips it and adds the remaining names from
    // firmeColumns after id.
    for (auto name : store::firmeColumns)
        if (name != "cui") columns += ", " + std::string(name);
    // The table is dropped and created again because the column order can be changed only by
    // rebuilding it.
    db.exec("drop table firme; create table firme (" + columns + ")");
    try {
        store::Tdm dm(db.path);
        ADD_FAILURE();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.what(), "Tabela firme din baza de date " + db.path + " trebuie sa inceapa cu coloana id");
    }
}

TEST(Tdm, NameCaptionFollowsEverySave) {
    testsupport::DeclarationDb db;
    store::Tdm dm(db.path);
    std::string caption;
    // The callback receives the full name after each successful post.
    dm.onDenumireCompleta = [&](const std::string& s) { caption = s; };
    dm.qryFirme.append();
    dm.qryFirme.fieldByName("cui").setAsString("19");
    dm.qryFirme.fieldByName("faliment").setAsString("0");
    // Prefix 13 with no sufix set gives "Banca BT", with nothing after the name.
    dm.qryFirme.fieldByName("prefix").setAsInteger(13);
    dm.qryFirme.fieldByName("denumire").setAsString("BT");
    dm.qryFirme.post();
    EXPECT_EQ(caption, "Banca BT");

    // Built from the row as prepared, with the suffix read from sufix.
    dm.qryFirme.edit();
    dm.qryFirme.fieldByName("prefix").setAsInteger(1);
    dm.qryFirme.fieldByName("sufix").setAsInteger(2);
    // While the row is prepared, the comma in "POPESCU, ION" becomes a space, which leaves two
    // spaces: "POPESCU  ION". Prefix 1 and sufix 2 then give "S.C. ... S.A.".
    dm.qryFirme.fieldByName("denumire").setAsString("POPESCU, ION");
    dm.qryFirme.post();
    EXPECT_EQ(caption, "S.C. POPESCU  ION S.A.");
    // denumireCompleta() reads the current row and returns the same text that the callback
    // received.
    EXPECT_EQ(dm.denumireCompleta(), "S.C. POPESCU  ION S.A.");
}

// A save the database refuses keeps the record set's state and the row as
// prepared, and leaves nothing half-written in the file.
class RefusedSave : public ::testing::Test {
  protected:
    // Only cui, faliment and denumire are set. post fills in the rest when it prepares the row.
    void appendRow(store::Tdm& dm) {
        dm.qryFirme.append();
        dm.qryFirme.fieldByName("cui").setAsString("19");
        dm.qryFirme.fieldByName("faliment").setAsString("0");
        dm.qryFirme.fieldByName("denumire").setAsString("POPESCU, ION");
    }
    // These values come from the preparation that ran before the database refused the save: the
    // comma in denumire is replaced, banca becomes " " and c252000 becomes "0". The record set
    // also stays in Insert.
    void expectKeptAsPrepared(store::Tdm& dm) {
        EXPECT_EQ(dm.qryFirme.state(), db::DataSetState::Insert);
        EXPECT_EQ(dm.qryFirme.fieldByName("denumire").asString(), "POPESCU  ION");
        EXPECT_EQ(dm.qryFirme.fieldByName("banca").asString(), " ");
        EXPECT_EQ(dm.qryFirme.fieldByName("c252000").asString(), "0");
    }
    testsupport::DeclarationDb db;
};

TEST_F(RefusedSave, ReadOnlyFile) {
    store::Tdm dm(db.path);
    // Root ignores file permissions, so the read-only copy is made read-only by SQLite itself.
    std::filesystem::permissions(db.path, std::filesystem::perms::owner_read);
    dm.con.exec("PRAGMA query_only = 1");
    appendRow(dm);
    try {
        dm.qryFirme.post();
        ADD_FAILURE() << "saved into a read-only database";
    } catch (const db::DatabaseError& e) {
        // Only the engine's "readonly" wording is checked, not the whole message.
        EXPECT_NE(std::string(e.what()).find("readonly"), std::string::npos) << e.what();
    }
    expectKeptAsPrepared(dm);
    // Write permission comes back before db.count() opens its own connection on the file.
    std::filesystem::permissions(db.path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(db.count(), 0);
}

TEST_F(RefusedSave, LockedByAnotherProcess) {
    store::Tdm dm(db.path);
    // With a busy timeout of 0, post fails at once instead of waiting for the other writer's lock
    // to clear.
    dm.con.setBusyTimeout(0);
    db::Connection other(db.path);
    // BEGIN IMMEDIATE takes the write lock, and the uncommitted insert holds it until the ROLLBACK
    // below.
    other.exec("BEGIN IMMEDIATE; insert into firme (cui) values ('999');");
    appendRow(dm);
    try {
        dm.qryFirme.post();
        ADD_FAILURE() << "saved past another writer's lock";
    } catch (const db::DatabaseError& e) {
        // Our sentence first, the engine's words below.
        EXPECT_EQ(std::string(e.what()),
                  "Baza de date " + db.path + " este folosita in acest moment de alt program.\ndatabase is locked");
    }
    expectKeptAsPrepared(dm);
    // The rollback removes the other writer's row, so the count is back to 0. Posting the row that
    // was kept then succeeds with its prepared name.
    other.exec("ROLLBACK");
    EXPECT_EQ(db.count(), 0);
    dm.qryFirme.post();
    EXPECT_EQ(db.count("cui = '19' and denumire = 'POPESCU  ION'"), 1);
}

TEST_F(RefusedSave, ConstraintViolation) {
    // The unique index plus an existing '19' make appendRow's insert break the constraint.
    db.exec("create unique index firme_cui on firme(cui); insert into firme (cui) values ('19');");
    store::Tdm dm(db.path);
    appendRow(dm);
    EXPECT_THROW(dm.qryFirme.post(), db::DatabaseError);
    expectKeptAsPrepared(dm);
    EXPECT_EQ(db.count(), 1);
    // cancel drops the refused row, so only the row inserted directly stays in the set.
    dm.qryFirme.cancel();
    EXPECT_EQ(dm.qryFirme.recordCount(), 1);
}

}  // namespace
