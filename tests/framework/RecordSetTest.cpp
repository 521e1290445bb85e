// The record set: reading, editing, posting, deleting, locating and filtering.
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "framework/db/Connection.h"
#include "framework/db/Errors.h"
#include "framework/db/Query.h"
#include "framework/db/RecordSet.h"

namespace {

// Each test gets a fresh database file with four org rows and a record set over them in the text
// order of cui: 123456789, 1800101000001, 19, 190.
class RecordSetTest : public ::testing::Test {
  protected:
    // Fields are built in declaration order, first dir, then con, then rs, so the folder exists
    // before the file is created and the connection exists before rs uses it; reordering the
    // fields would break the fixture.
    RecordSetTest() : con(dir.file("t.db"), db::Connection::OpenMode::CreateIfMissing) {
        // The ids 1 to 4 come from INTEGER PRIMARY KEY in insert order, and gama's amount is NULL.
        con.exec(
            "create table org (id INTEGER PRIMARY KEY, cui TEXT, name TEXT, amount NUMERIC);"
            "insert into org (cui, name, amount) values ('19', 'beta', 10), ('123456789', 'Alfa', 2.5),"
            " ('1800101000001', 'gama', NULL), ('190', 'delta', 0);");
        // Modify and delete find the row by :OLD_id, so a row can be written back only once its id
        // is known, which a freshly inserted row must learn when it is posted.
        rs.setUpdateSql("INSERT INTO org (cui, name, amount) VALUES (:cui, :name, :amount)",
                        "UPDATE org SET cui = :cui, name = :name, amount = :amount WHERE (id = :OLD_id)",
                        "DELETE FROM org WHERE (id = :OLD_id)");
        rs.open();
    }

    // A second connection to the same file counts only what was written to the file, not what rs
    // holds; the default where of 1 counts every row.
    int rowsInFile(const std::string& where = "1") {
        db::Connection other(dir.file("t.db"));
        db::Query q(other, "select count(*) from org where " + where);
        q.step();
        // std::get requires the count column to arrive as a 64-bit integer.
        return static_cast<int>(std::get<std::int64_t>(q.column(0)));
    }
    std::string cui() { return rs.fieldByName("cui").asString(); }

    testsupport::TempDir dir;
    db::Connection con;
    db::RecordSet rs{con, "select * from org order by cui"};
};

// recNo and fieldByNumber count from 1: field 1 is id and field 4 is amount, which is 2.5 for the
// Alfa row.
TEST_F(RecordSetTest, OpensOnTheFirstRowInQueryOrder) {
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.recNo(), 1);
    EXPECT_EQ(cui(), "123456789");
    EXPECT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fieldByNumber(1).name(), "id");
    EXPECT_EQ(rs.fieldByNumber(4).asString(), "2.5");
    rs.last();
    EXPECT_EQ(cui(), "190");
    EXPECT_EQ(rs.recNo(), 4);
    EXPECT_THROW(rs.fieldByName("nope"), db::DatabaseError);
}

TEST_F(RecordSetTest, AppendedThenCancelledRowLeavesNoTrace) {
    // Cancelling an append started from row 2 returns to row 2 and writes nothing.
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
    // refresh rereads the rows in query order, where '0042' sorts before '123456789'; the new id
    // exceeds the four ids already used.
    rs.refresh();
    ASSERT_TRUE(rs.locate("cui", std::string("0042")));
    EXPECT_EQ(rs.recNo(), 1);  // '0042' sorts first
    const std::int64_t id = rs.fieldByName("id").asInteger();
    EXPECT_GT(id, 4);

    rs.edit();
    rs.fieldByName("name").setAsString("schimbat");
    rs.post();
    EXPECT_EQ(rowsInFile("id = " + std::to_string(id) + " and name = 'schimbat'"), 1);
    EXPECT_EQ(rowsInFile(), 5);
}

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
    // The row is deleted through the same connection without going through rs; the update then
    // changes no row, so post throws and the state stays Edit.
    con.exec("delete from org where cui = '19'");
    rs.edit();
    rs.fieldByName("name").setAsString("x");
    EXPECT_THROW(rs.post(), db::DatabaseError);
    EXPECT_EQ(rs.state(), db::DataSetState::Edit);
}

TEST_F(RecordSetTest, DeleteRemovesTheCurrentRow) {
    ASSERT_TRUE(rs.locate("cui", std::string("19")));
    // deleteRecord writes at once: both the record set and the file drop to 3 rows without a
    // refresh.
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rowsInFile(), 3);
    rs.refresh();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.locate("cui", std::string("19")));
}

TEST_F(RecordSetTest, RefusedPostKeepsStateAndValues) {
    rs.append();
    rs.fieldByName("cui").setAsString("88");
    rs.beforePost = [](db::RecordSet& ds) { ds.fieldByName("name").setAsString("pregatit"); };
    db::Connection other(dir.file("t.db"));
    // BEGIN IMMEDIATE on the second connection holds the write lock, and a busy timeout of 0 makes
    // con fail at once instead of waiting; the row, including the name that beforePost set,
    // survives the failure.
    other.exec("BEGIN IMMEDIATE");  // another process holds the write lock
    con.setBusyTimeout(0);
    EXPECT_THROW(rs.post(), db::DatabaseError);
    EXPECT_EQ(rs.state(), db::DataSetState::Insert);
    EXPECT_EQ(rs.fieldByName("cui").asString(), "88");
    EXPECT_EQ(rs.fieldByName("name").asString(), "pregatit");
    other.exec("ROLLBACK");
    EXPECT_EQ(rowsInFile("cui = '88'"), 0);
    rs.post();  // nothing was lost: the same row saves once the lock is gone
    EXPECT_EQ(rowsInFile("cui = '88' and name = 'pregatit'"), 1);
}

// Each case starts on the last row, 190, so a failed search shows as the cursor staying put; the
// second option flag asks for a prefix match, and an empty prefix matches the first row.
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
    for (const auto& c : cases) {
        rs.last();
        EXPECT_EQ(rs.locate("cui", std::string(c.value), {true, c.partial}), c.found) << c.value;
        EXPECT_EQ(cui(), c.found ? c.cui : "190") << c.value;
    }
    EXPECT_TRUE(rs.locate("name", std::string("ALFA")));  // letter case ignored
    EXPECT_EQ(cui(), "123456789");
    EXPECT_TRUE(rs.locate("name", std::string("DEL"), {true, true}));
    EXPECT_EQ(cui(), "190");
    // With the first option flag false, letter case counts, so ALFA no longer matches Alfa.
    EXPECT_FALSE(rs.locate("name", std::string("ALFA"), {false, false}));
    EXPECT_TRUE(rs.locate("amount", std::string("2.5")));
    EXPECT_EQ(cui(), "123456789");
}

TEST_F(RecordSetTest, LocateSeesRowsPostedSinceItsLastSearch) {
    EXPECT_FALSE(rs.locate("cui", std::string("5")));
    rs.append();
    rs.fieldByName("cui").setAsString("5");
    rs.post();
    rs.first();
    EXPECT_TRUE(rs.locate("cui", std::string("5")));
    EXPECT_EQ(cui(), "5");
}

TEST_F(RecordSetTest, FilterShowsOnlyTheCodeAndNeverReachesSql) {
    rs.setFilter("cui='19'");
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.recNo(), 1);
    EXPECT_EQ(rs.fieldByName("name").asString(), "beta");
    rs.setFiltered(false);
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(cui(), "19") << "the row shown stays current";

    // The doubled quotes inside the quoted value stand for single quotes, so the whole text is one
    // cui value that no row has. The result is no rows, recNo -1, and fields that read as 0 and
    // the empty text.
    rs.setFilter("cui='19'' OR ''1''=''1'");
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.recNo(), -1);
    EXPECT_EQ(rs.fieldByName("amount").asInteger(), 0);
    EXPECT_EQ(rs.fieldByName("name").asString(), "");
    rs.setFiltered(false);
    EXPECT_EQ(rowsInFile(), 4);

    // The filter is checked when it is set: an unquoted value or an unknown field throws at once.
    EXPECT_THROW(rs.setFilter("cui=19"), db::DatabaseError);
    EXPECT_THROW(rs.setFilter("nope='1'"), db::DatabaseError);
}

TEST_F(RecordSetTest, LongTextsSurviveTheCompactRows) {
    const std::string longName(70000, 'x');  // past the two-byte offsets of a short row
    rs.edit();
    rs.fieldByName("name").setAsString(longName);
    rs.fieldByName("amount").setAsString("7.25");
    rs.post();
    EXPECT_EQ(rs.fieldByName("name").asString(), longName);
    EXPECT_EQ(rs.fieldByName("amount").asString(), "7.25");
    // After refresh the long name comes back from the file, and cui, stored in the same row, is
    // unchanged.
    rs.refresh();
    EXPECT_EQ(rs.fieldByName("name").asString(), longName);
    EXPECT_EQ(rs.fieldByName("cui").asString(), "123456789");
}

TEST_F(RecordSetTest, MovingWhileEditingIsRefused) {
    rs.edit();
    rs.fieldByName("name").setAsString("x");
    // Moving, locating and refreshing all throw in Edit, and the unsaved name stays.
    EXPECT_THROW(rs.next(), db::DatabaseError);
    EXPECT_THROW(rs.locate("cui", std::string("19")), db::DatabaseError);
    EXPECT_THROW(rs.refresh(), db::DatabaseError);
    EXPECT_EQ(rs.fieldByName("name").asString(), "x");
}

TEST(RecordSetOpen, MissingFileNotDatabaseAndMissingTable) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("data/date.itm");
    // Without CreateIfMissing, opening a missing file in a missing folder throws the SQLite
    // message and creates neither the file nor the folder.
    try {
        db::Connection con(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "unable to open database file");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string junk = dir.file("junk.itm");
    { std::ofstream(junk) << std::string(4096, 'x'); }
    // A file of 4096 'x' bytes has no database header; the error may come from the connection or
    // from open, and both are inside the try.
    try {
        db::Connection con(junk);
        db::RecordSet rs(con, "select * from firme");
        rs.open();
        ADD_FAILURE() << "read a file that is not a database";
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "file is not a database");
    }

    db::Connection con(dir.file("empty.itm"), db::Connection::OpenMode::CreateIfMissing);
    db::RecordSet rs(con, "select * from firme");
    try {
        rs.open();
        ADD_FAILURE();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "no such table: firme");
    }
    // A failed open leaves the record set inactive.
    EXPECT_FALSE(rs.active());
}

}  // namespace
