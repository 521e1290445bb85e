// Creating a new declaration database.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DeclarationDb.h"
#include "framework/db/Errors.h"

namespace {

TEST(CreateDatabase, CreatesFolderTablesAndCounties) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a/b/date.itm");
    store::createDatabase(path);
    db::Connection con(path);
    db::Query q(con, "select count(*), sum(denumire = 'BUCURESTI') from judete");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(std::get<std::int64_t>(q.column(0)), 42);
    EXPECT_EQ(std::get<std::int64_t>(q.column(1)), 1);
    db::Query cols(con, "select * from firme");
    EXPECT_EQ(cols.columnCount(), 66);
    EXPECT_EQ(cols.columnName(0), "id");
    EXPECT_EQ(cols.columnName(65), "funcrep");
    // Only our file is left in the folder: no temporary file behind.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.file("a/b")))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(CreateDatabase, NeverTouchesAnExistingFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("date.itm");
    std::ofstream(path) << "my notes";
    EXPECT_THROW(store::createDatabase(path), db::DatabaseError);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "my notes");
}

}  // namespace
