// Checked copies of the database, the automatic copies of the day's first change, and the
// check that a file is a declaration database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "DeclarationDb.h"
#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "framework/db/RecordSet.h"
#include "store/Safekeeping.h"
#include "store/Tdm.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int organisations(const std::string& path) {
    db::Connection con(path, db::Connection::OpenMode::ReadOnly);
    db::Query q(con, "select count(*) from firme");
    q.step();
    return static_cast<int>(std::get<std::int64_t>(q.column(0)));
}

TEST(Safekeeping, CopyIsWholeCheckedAndReplacesItsTarget) {
    testsupport::DeclarationDb db;
    db.exec("insert into firme (cui, denumire) values ('19', 'ALFA'), ('27', 'BETA')");
    testsupport::TempDir out;
    std::ofstream(out.file("copie.itm")) << "an older copy, replaced whole";
    db::Connection con(db.path, db::Connection::OpenMode::ReadOnly);
    store::copyDatabase(con, out.file("copie.itm"));
    EXPECT_EQ(organisations(out.file("copie.itm")), 2);
    EXPECT_NO_THROW(store::checkDeclarationFile(out.file("copie.itm")));
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"copie.itm"}) << "no temporary file stays";

    // A folder that does not exist: a message, nothing written.
    try {
        store::copyDatabase(con, out.file("lipsa/copie.itm"));
        ADD_FAILURE() << "copied into a missing folder";
    } catch (const store::CopyFailed& e) {
        EXPECT_NE(std::string(e.what()).find("nu exista"), std::string::npos) << e.what();
    }
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"copie.itm"});
}

// What restore accepts: only a sound SQLite file with both tables and every column.
TEST(Safekeeping, OnlyADeclarationDatabaseIsAccepted) {
    testsupport::DeclarationDb good;
    testsupport::TempDir d;
    const std::string text = d.file("text.itm"), truncated = d.file("trunchiat.itm"), foreign = d.file("alta.itm"),
                      utf16 = d.file("utf16.itm");
    std::ofstream(text) << "firme,judete\n";
    {
        std::ifstream in(good.path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    db::Connection(foreign, db::Connection::OpenMode::CreateIfMissing).exec("create table firme (id integer)");
    std::ofstream(utf16, std::ios::binary) << std::string("\xff\xfe" "f\0i\0r\0m\0e\0", 12);
    for (const std::string& bad : {text, truncated, foreign, utf16, d.file("lipsa.itm")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(store::checkDeclarationFile(bad), db::DatabaseError);
    }
    EXPECT_THROW(store::checkDeclarationFile(d.file("lipsa.itm")), store::CopyFailed);
    EXPECT_NO_THROW(store::checkDeclarationFile(good.path));
}

TEST(Safekeeping, AutomaticCopiesKeepTheNewestThirty) {
    testsupport::DeclarationDb db;
    const fs::path copies = store::copiesFolder(db.path);
    fs::create_directories(copies);
    // 31 older copies, and a file of another kind that is never touched.
    for (int day = 1; day <= 31; ++day)
        std::ofstream(copies / ("date-200001" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000.itm"));
    std::ofstream(copies / "note.txt");
    EXPECT_FALSE(store::automaticCopyMadeOn(db.path, store::today()));
    db::Connection con(db.path);
    const std::string made = store::makeAutomaticCopy(con, db.path);
    EXPECT_TRUE(store::automaticCopyMadeOn(db.path, store::today()));
    EXPECT_TRUE(fs::path(made).filename().string().starts_with("date-" + store::today() + "-")) << made;
    const std::vector<std::string> kept = filesIn(copies);
    EXPECT_EQ(kept.size(), 31u);  // 30 copies and the note
    EXPECT_EQ(kept.front(), "date-20000103-120000.itm") << "the two oldest are gone";
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "note.txt"), 1);
}

// The window's first save or delete of the day copies the database first; the others do not;
// a copy that cannot be made is said once and the change is saved all the same.
TEST(Safekeeping, TheDaysFirstChangeIsCopiedFirst) {
    for (const bool copiesCanBeMade : {true, false}) {
        SCOPED_TRACE(copiesCanBeMade ? "copies can be made" : "the copies' folder is a file");
        testsupport::DeclarationDb db;
        db.exec("insert into firme (cui, denumire) values ('19', 'ALFA'), ('27', 'BETA')");
        if (!copiesCanBeMade) std::ofstream(store::copiesFolder(db.path)) << "not a folder";
        store::Tdm dm(db.path);
        dm.automaticCopies = true;
        std::vector<std::string> said;
        dm.onCopyFailed = [&](const std::string& why) { said.push_back(why); };
        db::RecordSet& q = dm.qryFirme;
        q.edit();
        q.fieldByName("str").setAsString("NOUA");
        q.post();
        q.setRecNo(2);
        q.deleteRecord();
        q.edit();
        q.fieldByName("str").setAsString("ALTA");
        q.post();
        EXPECT_EQ(db.count(), 1);
        EXPECT_EQ(db.count("str = 'ALTA'"), 1);
        if (copiesCanBeMade) {
            const std::vector<std::string> copies = filesIn(store::copiesFolder(db.path));
            ASSERT_EQ(copies.size(), 1u);
            // The copy holds the database as it stood before the change.
            const std::string copy = (fs::path(store::copiesFolder(db.path)) / copies.front()).string();
            EXPECT_EQ(organisations(copy), 2);
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said.front().starts_with("Copia automata a bazei de date nu a putut fi facuta")) << said.front();
        }
    }
}

}  // namespace
