// The record set: reading, editing, posting, deleting, locating and filtering.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "TempDir.h"
#include "framework/db/Connection.h"
#include "framework/db/Errors.h"
#include "framework/db/Query.h"
#include "framework/db/RecordSet.h"

namespace {

// The database is a file in a temporary folder, so a second connection can see what was committed.
// The set sorts cui as text, which gives the order '123456789', '1800101000001', '19', '190'.
class RecordSetTest : public ::testing::Test {
  protected:
    RecordSetTest() : con(dir.file("t.db"), db::Connection::OpenMode::CreateIfMissing) {
        con.exec(
            "create table org (id INTEGER PRIMARY KEY, cui TEXT, name TEXT, amount NUMERIC);"
            "insert into org (cui, name, amount) values ('19', 'beta', 10), ('123456789', 'Alfa', 2.5),"
            " ('1800101000001', 'gama', NULL), ('190', 'delta', 0);");
        rs.setUpdateSql("INSERT INTO org (cui, name, amount) VALUES (:cui, :name, :amount)",
                        "UPDATE org SET cui = :cui, name = :name, amount = :amount WHERE (id = :OLD_id)",
                        "DELETE FROM org WHERE (id = :OLD_id)");
        rs.open();
    }

    // Counts rows through a separate connection, so the result shows what reached the file, not
    // what the record set holds in memory. The default condition "1" counts every row.
    int rowsInFile(const std::string& where = "1") {
        db::Connection other(dir.file("t.db"));
        db::Query q(other, "select count(*) from org where " + where);
        q.step();
        // count(*) comes back as the int64 alternative of the column value.
        return static_cast<int>(std::get<std::int64_t>(q.column(0)));
    }
    std::string cui() { return rs.fieldByName("cui").asString(); }

    testsupport::TempDir dir;
    db::Connection con;
    db::RecordSet rs{con, "select * from org order by cui"};
};

TEST_F(RecordSetTest, OpensOnTheFirstRowInQueryOrder) {
    // Positions and field numbers both start at 1. Field 1 is id and field 4 is amount, which is
    // 2.5 on the first row ('Alfa').
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.recNo(), 1);
    EXPECT_EQ(cui(), "123456789");
    EXPECT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fieldByNumber(1).name(), "id");
    EXPECT_EQ(rs.fieldByNumber(4).asString(), "2.5");
    rs.last();
    EXPECT_EQ(cui(), "190");
    EXPECT_EQ(rs.recNo(), 4);
    try {
        rs.fieldByName("nope");
        ADD_FAILURE() << "found a field that does not exist";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Campul 'nope' nu exista");
    }
}

TEST_F(RecordSetTest, AppendedThenCancelledRowLeavesNoTrace) {
    // Appending from position 2 and cancelling must restore the count and the position. The row
    // must reach neither the file nor a later locate.
    rs.setRecNo(2);
    rs.append();
    rs.fieldByName("cui").setAsString("555");
    EXPECT_EQ(rs.state(), db::DataSetState::Insert);
    rs.cancel();
    EXPECT_EQ(rs.state(), db::DataSetState::Browse);
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_EQ(rowsInFile(), 4);
    EXPECT_FALSE(rs.locate("cui", std::string("555")));
}

TEST_F(RecordSetTest, InsertedRowIsFoundAfterRefreshAndModifiedByItsId) {
    rs.append();
    rs.fieldByName("cui").setAsString("0042");
    rs.fieldByName("name").setAsString("nou");
    rs.post();
    EXPECT_EQ(rowsInFile("cui = '0042'"), 1);
    rs.refresh();
    ASSERT_TRUE(rs.locate("cui", std::string("0042")));
    // '0042' sorts before '123456789' because the comparison is text: '0' comes before '1'.
    EXPECT_EQ(rs.recNo(), 1);  // '0042' sorts first
    const std::int64_t id = rs.fieldByName("id").asInteger();
    // A fresh table with INTEGER PRIMARY KEY gave the four fixture rows ids 1 to 4, so a later
    // insert gets an id above 4.
    EXPECT_GT(id, 4);

    rs.edit();
    rs.fieldByName("name").setAsString("schimbat");
    rs.post();
    // The modify must find the row by the id that refresh brought in, and must not add a sixth
    // row.
    EXPECT_EQ(rowsInFile("id = " + std::to_string(id) + " and name = 'schimbat'"), 1);
    EXPECT_EQ(rowsInFile(), 5);
}

// Without the id learned at insert, the later UPDATE ... WHERE id = :OLD_id would match no row.
TEST_F(RecordSetTest, PostedInsertKnowsItsIdWithoutRefresh) {
    rs.append();
    rs.fieldByName("cui").setAsString("77");
    rs.post();
    rs.edit();
    rs.fieldByName("name").setAsString("x");
    rs.post();  // a modify with the new id, not a silent no-op
    EXPECT_EQ(rowsInFile("cui = '77' and name = 'x'"), 1);
}

TEST_F(RecordSetTest, ModifyOfARowDeletedMeanwhileIsReported) {
    ASSERT_TRUE(rs.locate("cui", std::string("19")));
    // The row goes away behind the record set's back. The update then matches nothing, which post
    // must report as an error while staying in Edit.
    con.exec("delete from org where cui = '19'");
    rs.edit();
    rs.fieldByName("name").setAsString("x");
    EXPECT_THROW(rs.post(), db::DatabaseError);
    EXPECT_EQ(rs.state(), db::DataSetState::Edit);
}

TEST_F(RecordSetTest, DeletingTheLastRowLeavesAValidPosition) {
    rs.last();
    // Removing the last row moves the position to the new last row, 3, which is '19'.
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.recNo(), 3);
    EXPECT_EQ(cui(), "19");
    rs.first();
    // After the remaining three rows go, the set is empty: recNo is -1 and fields read as empty
    // text.
    rs.deleteRecord();
    rs.deleteRecord();
    rs.deleteRecord();
    EXPECT_EQ(rs.recNo(), -1);
    EXPECT_EQ(cui(), "");
    EXPECT_EQ(rowsInFile(), 0);
}

TEST_F(RecordSetTest, AppendWhileEditingAndPostWhileBrowsingChangeNothing) {
    rs.setRecNo(2);
    rs.edit();
    rs.fieldByName("name").setAsString("pending");
    // append during an edit throws, and keeps both the Edit state and the pending value.
    EXPECT_THROW(rs.append(), db::DatabaseError);
    EXPECT_EQ(rs.state(), db::DataSetState::Edit);
    EXPECT_EQ(rs.fieldByName("name").asString(), "pending");
    rs.cancel();

    bool hookRan = false;
    rs.beforePost = [&](db::RecordSet&) { hookRan = true; };
    // post while browsing throws before the beforePost hook runs, and moves nothing.
    try {
        rs.post();
        ADD_FAILURE() << "a save while browsing reported success";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Nicio inregistrare nu este in curs de modificare sau adaugare");
    }
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(rs.state(), db::DataSetState::Browse);
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_EQ(rowsInFile("name = 'pending'"), 0);
}

// "7.25" into the NUMERIC column lands as a real, and empty text lands as NULL. A single blank in
// a text column is stored as a blank, not as NULL.
TEST_F(RecordSetTest, DecimalsAndEmptyFieldsReachTheFileAsSuch) {
    rs.append();
    rs.fieldByName("cui").setAsString("31");
    rs.fieldByName("amount").setAsString("7.25");
    rs.fieldByName("name").setAsString("");
    rs.post();
    EXPECT_EQ(rowsInFile("cui = '31' and typeof(amount) = 'real' and amount = 7.25 and name is null"), 1);
    rs.edit();
    rs.fieldByName("amount").setAsString("");
    rs.fieldByName("name").setAsString(" ");
    rs.post();
    EXPECT_EQ(rowsInFile("cui = '31' and amount is null and name = ' '"), 1);
}

TEST_F(RecordSetTest, DeleteRemovesTheCurrentRow) {
    ASSERT_TRUE(rs.locate("cui", std::string("19")));
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rowsInFile(), 3);
    // After refresh rereads the file, the deleted row is still gone.
    rs.refresh();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.locate("cui", std::string("19")));
}

TEST_F(RecordSetTest, RefusedPostKeepsStateAndValues) {
    rs.append();
    rs.fieldByName("cui").setAsString("88");
    rs.beforePost = [](db::RecordSet& ds) { ds.fieldByName("name").setAsString("pregatit"); };
    db::Connection other(dir.file("t.db"));
    // BEGIN IMMEDIATE on another connection takes the write lock. With a busy timeout of 0, post
    // then fails at once instead of waiting.
    other.exec("BEGIN IMMEDIATE");  // another process holds the write lock
    con.setBusyTimeout(0);
    EXPECT_THROW(rs.post(), db::DatabaseError);
    // The failed post keeps the Insert state and both values, including the one the hook set.
    EXPECT_EQ(rs.state(), db::DataSetState::Insert);
    EXPECT_EQ(rs.fieldByName("cui").asString(), "88");
    EXPECT_EQ(rs.fieldByName("name").asString(), "pregatit");
    other.exec("ROLLBACK");
    EXPECT_EQ(rowsInFile("cui = '88'"), 0);
    // The hook runs again on this post and writes the same text, so the saved row carries it.
    rs.post();  // nothing was lost: the same row saves once the lock is gone
    EXPECT_EQ(rowsInFile("cui = '88' and name = 'pregatit'"), 1);
}

TEST_F(RecordSetTest, Locate) {
    struct Case {
        const char* value;
        bool partial;
        bool found;
        const char* cui;
    } cases[] = {
        {"19", false, true, "19"},
        {"1", true, true, "123456789"},  // first in query order among
                                         // 123.., 18.., 19, 190
        {"19", true, true, "19"},
        {"18", true, true, "1800101000001"},
        {"2", true, false, nullptr},
        {"1900", true, false, nullptr},
        {"", true, true, "123456789"},
    };
    // Each case starts on the last row ('190'), so a failed locate can be seen to leave the
    // position there. In the options, the second flag asks for a prefix match.
    for (const auto& c : cases) {
        rs.last();
        // An empty prefix matches every row, so the first row in query order wins. '1900' is
        // longer than every cui that starts with '19', so it matches none.
        EXPECT_EQ(rs.locate("cui", std::string(c.value), {true, c.partial}), c.found) << c.value;
        EXPECT_EQ(cui(), c.found ? c.cui : "190") << c.value;
    }
    EXPECT_TRUE(rs.locate("name", std::string("ALFA")));  // letter case ignored
    EXPECT_EQ(cui(), "123456789");
    EXPECT_TRUE(rs.locate("name", std::string("DEL"), {true, true}));
    EXPECT_EQ(cui(), "190");
    // With the first option flag false, 'ALFA' no longer matches 'Alfa'.
    EXPECT_FALSE(rs.locate("name", std::string("ALFA"), {false, false}));
    // The text "2.5" finds the numeric 2.5 in the amount column.
    EXPECT_TRUE(rs.locate("amount", std::string("2.5")));
    EXPECT_EQ(cui(), "123456789");
}

// Each locate must see the current rows: first one posted after a failed search, then one that
// another connection inserted and refresh read in.
TEST_F(RecordSetTest, LocateSeesRowsPostedOrReadSinceItsLastSearch) {
    EXPECT_FALSE(rs.locate("cui", std::string("5")));
    rs.append();
    rs.fieldByName("cui").setAsString("5");
    rs.post();
    rs.first();
    EXPECT_TRUE(rs.locate("cui", std::string("5")));
    EXPECT_EQ(cui(), "5");

    EXPECT_FALSE(rs.locate("name", std::string("din alta parte")));
    db::Connection other(dir.file("t.db"));
    other.exec("insert into org (cui, name) values ('0', 'din alta parte')");
    rs.refresh();
    EXPECT_TRUE(rs.locate("name", std::string("din alta parte")));
    EXPECT_EQ(cui(), "0");
}

TEST_F(RecordSetTest, FilterShowsOnlyTheCodeAndNeverReachesSql) {
    // The filter is the record set's own column='value' form, checked and applied to the loaded
    // rows.
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.recNo(), 1);
    EXPECT_EQ(rs.fieldByName("name").asString(), "beta");
    rs.setFiltered(false);
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(cui(), "19") << "the row shown stays current";

    // Inside the quotes, a doubled quote stands for one quote. The whole text is therefore a
    // single literal value that no row has: the set shows nothing and the file still holds all
    // four rows.
    rs.setFilter("cui='19'' OR ''1''=''1'");
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.recNo(), -1);
    // With no visible row, a numeric field reads 0 and a text field reads empty.
    EXPECT_EQ(rs.fieldByName("amount").asInteger(), 0);
    EXPECT_EQ(rs.fieldByName("name").asString(), "");
    rs.setFiltered(false);
    EXPECT_EQ(rowsInFile(), 4);

    // An unquoted value or an unknown column is refused when the filter is set.
    EXPECT_THROW(rs.setFilter("cui=19"), db::DatabaseError);
    EXPECT_THROW(rs.setFilter("nope='1'"), db::DatabaseError);
}

// The print path filters to one code, refreshes, and switches the filter off:
// the window must come back on the very organisation it showed, also when
// another one shares the code.
TEST_F(RecordSetTest, FilterAndRefreshKeepTheOrganisationShown) {
    // A second '19' row lets the test tell the two apart by name, so the position is kept by row
    // and not by cui.
    con.exec("insert into org (cui, name) values ('19', 'beta bis')");
    rs.refresh();
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    ASSERT_EQ(rs.recordCount(), 2);
    rs.last();
    const std::string second = rs.fieldByName("name").asString();
    rs.setFiltered(false);
    ASSERT_EQ(rs.fieldByName("name").asString(), second);

    rs.setFiltered(true);
    EXPECT_EQ(rs.recNo(), 2) << "the row shown passes the filter and stays current";
    // Refresh while filtered keeps the same row at the same visible position.
    rs.refresh();
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_EQ(rs.fieldByName("name").asString(), second);
    rs.setFiltered(false);
    EXPECT_EQ(rs.fieldByName("name").asString(), second);
    EXPECT_EQ(rs.recordCount(), 5);
}

TEST_F(RecordSetTest, RefusedFilterChangeKeepsTheFilter) {
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    rs.edit();
    // Setting a filter is refused while editing, and the old filter stays in force.
    EXPECT_THROW(rs.setFilter("cui='190'"), db::DatabaseError);
    EXPECT_EQ(rs.filter(), "cui='19'");
    rs.cancel();
    EXPECT_THROW(rs.setFilter("nope='1'"), db::DatabaseError);
    EXPECT_THROW(rs.setFilter("cui=190"), db::DatabaseError);
    EXPECT_EQ(rs.filter(), "cui='19'");
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(cui(), "19");
    rs.setFiltered(false);
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(cui(), "19") << "the visible rows follow the filter that filter() names";

    rs.setFiltered(false);
    rs.close();
    rs.setFilter("nope='1'");  // a closed set cannot know its columns yet
    rs.open();
    // The column check left undone while closed happens when filtering is switched on. It throws
    // and leaves the set unfiltered with all four rows.
    EXPECT_THROW(rs.setFiltered(true), db::DatabaseError);
    EXPECT_FALSE(rs.filtered());
    EXPECT_EQ(rs.recordCount(), 4);
}

TEST_F(RecordSetTest, LocateInsertAndDeleteWhileFiltered) {
    con.exec("insert into org (cui, name) values ('19', 'beta bis'), ('19', 'BETA TER')");
    rs.refresh();
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    // With three rows sharing cui '19', locate searches only the visible rows.
    ASSERT_EQ(rs.recordCount(), 3);

    EXPECT_FALSE(rs.locate("name", std::string("alfa"))) << "a row the filter hides is not found";
    // 'beta t' as a case-insensitive prefix matches only 'BETA TER'.
    EXPECT_TRUE(rs.locate("name", std::string("beta t"), {true, true}));
    EXPECT_EQ(rs.fieldByName("name").asString(), "BETA TER");
    // 'BETA' matches all three visible rows, and the first in query order is chosen.
    EXPECT_TRUE(rs.locate("name", std::string("BETA"), {true, true}));
    EXPECT_EQ(rs.recNo(), 1) << "the first visible match in query order";

    rs.append();  // a row that passes the filter joins the visible rows
    rs.fieldByName("cui").setAsString("19");
    rs.fieldByName("name").setAsString("beta quater");
    rs.post();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.fieldByName("name").asString(), "beta quater");

    rs.setRecNo(2);
    const std::string shown = rs.fieldByName("name").asString();
    // A new row with cui '77' fails the filter. It is saved, but the position returns to the row
    // shown before append.
    rs.append();  // one that does not is saved but stays hidden
    rs.fieldByName("cui").setAsString("77");
    rs.post();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.fieldByName("name").asString(), shown);
    EXPECT_EQ(rowsInFile("cui = '77'"), 1);

    rs.last();
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.recNo(), 3);
    EXPECT_EQ(cui(), "19");
    EXPECT_EQ(rowsInFile("name = 'beta quater'"), 0);
    rs.setFiltered(false);
    // The count is 4 fixture rows, plus 2 inserted, plus 2 appended, minus 1 deleted: 7.
    EXPECT_EQ(rs.recordCount(), 7);
    EXPECT_EQ(rowsInFile(), 7);
}

TEST_F(RecordSetTest, LongTextsSurviveTheCompactRows) {
    // Both the in-memory row after post and the reread after refresh must give back the full text.
    // The other columns of the row must come through intact.
    const std::string longName(70000, 'x');  // past the two-byte offsets of a short row
    rs.edit();
    rs.fieldByName("name").setAsString(longName);
    rs.fieldByName("amount").setAsString("7.25");
    rs.post();
    EXPECT_EQ(rs.fieldByName("name").asString(), longName);
    EXPECT_EQ(rs.fieldByName("amount").asString(), "7.25");
    rs.refresh();
    EXPECT_EQ(rs.fieldByName("name").asString(), longName);
    EXPECT_EQ(rs.fieldByName("cui").asString(), "123456789");
}

TEST_F(RecordSetTest, MovingWhileEditingIsRefused) {
    // With an edit pending, next, locate and refresh all throw, and the typed value is kept.
    rs.edit();
    rs.fieldByName("name").setAsString("x");
    EXPECT_THROW(rs.next(), db::DatabaseError);
    EXPECT_THROW(rs.locate("cui", std::string("19")), db::DatabaseError);
    EXPECT_THROW(rs.refresh(), db::DatabaseError);
    EXPECT_EQ(rs.fieldByName("name").asString(), "x");
}

// Locate on a column that is not the sort key, over enough rows that the index's
// own order (by folded text) differs from the query's order everywhere.
class LocateOrder : public ::testing::Test {
  protected:
    // k is stored as text, but every key here has two digits, so text order matches numeric order.
    LocateOrder() : con(":memory:", db::Connection::OpenMode::CreateIfMissing) {
        con.exec("create table t (id INTEGER PRIMARY KEY, k TEXT, name TEXT)");
        db::Query ins(con, "insert into t (k, name) values (?, ?)");
        // Rows 10..49 in query order; names n9, n8, ... n0, N9, N8, ... : each name
        // four times, in mixed letter case, the first of each in row order the largest.
        for (int i = 10; i < 50; ++i) {
            ins.reset();
            ins.bind(1, std::to_string(i));
            ins.bind(2, std::string(i % 20 < 10 ? "n" : "N") + std::to_string(9 - i % 10));
            ins.run();
        }
        // 'Ș' and 'Ş', and 'ț' and 'Ţ', mix the comma-below and cedilla forms of the same letters.
        con.exec(
            "insert into t (k, name) values ('50', 'Ștefan'), ('51', 'ŞTEFĂNESCU'), ('52', 'țară'),"
            " ('53', 'Îndrăzneţ'), ('54', 'ștefan')");
        rs.open();
    }
    db::Connection con;
    db::RecordSet rs{con, "select * from t order by k"};
};

TEST_F(LocateOrder, FirstMatchInQueryOrder) {
    struct Case {
        const char* value;
        bool partial;
        const char* k;  // nullptr: not found
    } cases[] = {
        {"n", true, "10"},    // every nN matches; the first row, not the smallest name
        {"n0", false, "19"},  // n0 and N0 twice each: the first in query order
        {"N0", false, "19"},
        {"n5", true, "14"},
        {"n9", false, "10"},
        {"ştefan", false, "50"},  // Romanian letters fold too, cedilla and comma forms alike
        {"ȘTEFAN", false, "50"},
        {"ștefă", true, "51"},
        {"ȘTEF", true, "50"},
        {"ŢARĂ", false, "52"},
        {"îndrăzneț", false, "53"},
        {"stefan", false, nullptr},  // a diacritic still counts
        {"tara", true, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts at position 3 (k "12"), so a failed search must leave k at "12".
        rs.setRecNo(3);
        EXPECT_EQ(rs.locate("name", std::string(c.value), {true, c.partial}), c.k != nullptr) << c.value;
        EXPECT_EQ(rs.fieldByName("k").asString(), c.k ? c.k : "12") << c.value;
    }
}

// Without CreateIfMissing, a missing file in a missing folder raises SQLite's open error, and no
// file is created.
TEST(RecordSetOpen, MissingFileNotDatabaseAndMissingTable) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("data/date.itm");
    try {
        db::Connection con(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "unable to open database file");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A file of 4096 'x' bytes is not a database. The error must surface somewhere between opening
    // the connection and opening the set.
    const std::string junk = dir.file("junk.itm");
    { std::ofstream(junk) << std::string(4096, 'x'); }
    try {
        db::Connection con(junk);
        db::RecordSet rs(con, "select * from firme");
        rs.open();
        ADD_FAILURE() << "read a file that is not a database";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "file is not a database");
    }

    // A newly created empty file has no table, so open throws and the set stays inactive.
    db::Connection con(dir.file("empty.itm"), db::Connection::OpenMode::CreateIfMissing);
    db::RecordSet rs(con, "select * from firme");
    try {
        rs.open();
        ADD_FAILURE();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "no such table: firme");
    }
    EXPECT_FALSE(rs.active());
}

}  // namespace

namespace {

// A save the database refuses for a reason the user can act on: a Romanian sentence naming the
// file first, SQLite's own words below; the row stays in editing with what was typed.
TEST_F(RecordSetTest, RefusedSaveIsExplainedInRomanianFirst) {
    struct Case {
        const char* name;
        std::function<void(db::Connection&, std::unique_ptr<db::Connection>&)> spoil;
        std::string sentence;
    };
    const std::string file = "Baza de date " + dir.file("t.db");
    // Each case blocks the write in a different way. A page limit of 2 leaves no room for the long
    // text, query_only forbids writes, and the busy case holds another connection's lock.
    const Case cases[] = {
        {"full", [](db::Connection& c, auto&) { c.exec("PRAGMA max_page_count = 2"); },
         file + " nu mai are loc pe disc.\ndatabase or disk is full"},
        {"read-only", [](db::Connection& c, auto&) { c.exec("PRAGMA query_only = 1"); },
         file + " poate fi doar citita (fisierul sau dosarul lui nu permite scrierea).\n"
                "attempt to write a readonly database"},
        {"busy",
         [this](db::Connection& c, std::unique_ptr<db::Connection>& other) {
             c.setBusyTimeout(0);
             other = std::make_unique<db::Connection>(dir.file("t.db"));
             other->exec("BEGIN IMMEDIATE");
         },
         file + " este folosita in acest moment de alt program.\ndatabase is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // other is made fresh for each case. Only the busy case fills it, and resetting it at the
        // end releases that lock.
        std::unique_ptr<db::Connection> other;
        c.spoil(con, other);
        rs.first();
        rs.edit();
        // The 20000-character text is larger than two pages of SQLite's default size, so the full
        // case reaches its page limit.
        rs.fieldByName("name").setAsString(std::string(20000, 'x'));
        try {
            rs.post();
            ADD_FAILURE() << "saved";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.sentence);
        }
        EXPECT_EQ(rs.state(), db::DataSetState::Edit);
        EXPECT_EQ(rs.fieldByName("name").asString(), std::string(20000, 'x'));
        rs.cancel();
        other.reset();
        con.exec("PRAGMA query_only = 0; PRAGMA max_page_count = 1000000");
        con.setBusyTimeout(1000);
    }
}

}  // namespace

namespace {

// The ids in the order the record set shows its rows.
std::vector<std::int64_t> idsInOrder(db::RecordSet& rs) {
    // Visits every position to collect ids, so it leaves the set on its last row.
    std::vector<std::int64_t> ids;
    for (int pos = 1; pos <= rs.recordCount(); ++pos) {
        rs.setRecNo(pos);
        ids.push_back(rs.fieldByName("id").asInteger());
    }
    return ids;
}

// After a save, reading the saved row alone leaves the rows as a full read would: the same rows
// in the same order, the saved one current; numbers before texts, ties by key.
TEST_F(RecordSetTest, OneRowRefreshMatchesAFullRead) {
    // The saved row is reread by id and placed by cui. The fresh comparison set sorts by cui and
    // then id, so ties fall the same way.
    rs.setRowRefresh("select * from org where id = ?", "cui");
    const struct {
        const char* name;
        std::function<void(db::RecordSet&)> change;
    } cases[] = {
        {"code moves to the end", [](db::RecordSet& r) { r.locate("cui", db::Value("123456789")); r.edit(); r.fieldByName("cui").setAsString("999"); }},
        {"code moves to the front", [](db::RecordSet& r) { r.last(); r.edit(); r.fieldByName("cui").setAsString("0"); }},
        {"same code as another row", [](db::RecordSet& r) { r.first(); r.edit(); r.fieldByName("cui").setAsString("190"); }},
        {"new row between two", [](db::RecordSet& r) { r.append(); r.fieldByName("cui").setAsString("1800"); }},
        {"new row without a code", [](db::RecordSet& r) { r.append(); r.fieldByName("name").setAsString("fara cod"); }},
        {"name only", [](db::RecordSet& r) { r.setRecNo(2); r.edit(); r.fieldByName("name").setAsString("nou"); }},
    };
    // The cases run one after another on the same data, so each one starts from the rows the
    // previous one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(rs);
        rs.post();
        // The id is read after post and before refreshRow, so the check below shows that the saved
        // row stays current.
        const std::int64_t saved = rs.fieldByName("id").asInteger();
        rs.refreshRow();
        EXPECT_EQ(rs.fieldByName("id").asInteger(), saved);
        const std::string shownName = rs.fieldByName("name").asString();
        db::RecordSet fresh(con, "select * from org order by cui, id");
        fresh.open();
        EXPECT_EQ(idsInOrder(rs), idsInOrder(fresh));
        ASSERT_TRUE(fresh.locate("id", db::Value(saved)));
        EXPECT_EQ(shownName, fresh.fieldByName("name").asString());
    }

    // A row another connection removed is taken out; the position stays within the rows.
    rs.last();
    const std::int64_t gone = rs.fieldByName("id").asInteger();
    // A temporary second connection deletes the current last row from the file.
    db::Connection(dir.file("t.db")).exec("delete from org where id = " + std::to_string(gone));
    const int before = rs.recordCount();
    rs.refreshRow();
    EXPECT_EQ(rs.recordCount(), before - 1);
    // Because the removed row was last, the position falls back to the new last row.
    EXPECT_EQ(rs.recNo(), before - 1);
}

// While filtered, the saved row stays current when it stays visible; otherwise the position is
// kept among the visible rows, as a full refresh keeps it.
TEST_F(RecordSetTest, OneRowRefreshWhileFiltered) {
    rs.setRowRefresh("select * from org where id = ?", "cui");
    con.exec("insert into org (cui, name) values ('19', 'beta doi'), ('19', 'beta trei')");
    rs.refresh();
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    ASSERT_EQ(rs.recordCount(), 3);
    rs.setRecNo(2);
    rs.edit();
    rs.fieldByName("name").setAsString("schimbat");
    rs.post();
    // Editing only the name keeps the row visible, so it stays at position 2.
    rs.refreshRow();
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_EQ(rs.fieldByName("name").asString(), "schimbat");

    rs.edit();
    // Changing cui to '20' makes the row fail the filter. refreshRow drops it from view, and keeps
    // position 2 on a remaining '19' row.
    rs.fieldByName("cui").setAsString("20");
    rs.post();
    rs.refreshRow();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_EQ(rs.fieldByName("cui").asString(), "19");
}

}  // namespace
