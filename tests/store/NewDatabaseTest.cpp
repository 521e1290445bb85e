// Creating a new declaration database: the file appears whole or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "DeclarationDb.h"
#include "framework/db/Errors.h"

namespace {

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs createDatabase(path) in a child process limited to files of `maxFileBytes` and returns its
// wait status. With `ignoreSignal` the oversized write fails with EFBIG; without it, the child is
// killed by SIGXFSZ in the middle of the creation, as by a kill.
int CreateUnderFileSizeLimit(const std::string& path, rlim_t maxFileBytes, bool ignoreSignal) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (ignoreSignal) signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = maxFileBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            store::createDatabase(path);
        } catch (const db::DatabaseError&) {
            _exit(10);
        } catch (...) {
            _exit(11);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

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
    EXPECT_EQ(FilesIn(dir.file("a/b")), std::vector<std::string>{"date.itm"});
}

TEST(CreateDatabase, NeverTouchesAnExistingFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("date.itm");
    std::ofstream(path) << "my notes";
    try {
        store::createDatabase(path);
        ADD_FAILURE() << "no error";
    } catch (const store::DatabaseExists& e) {
        EXPECT_EQ(std::string(e.what()), "Fisierul " + path + " exista deja; nu a fost modificat.");
    }
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "my notes");
}

TEST(CreateDatabase, RefusesAPathThatNamesNoFile) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("data"));
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"existing folder", dir.file("data"),
         "Calea " + dir.file("data") + " este un director, nu un fisier."},
        {"trailing slash", dir.file("new/"),
         "Calea " + dir.file("new/") + " este un director, nu un fisier."},
        {"empty", "", "Calea bazei de date este goala."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            store::createDatabase(c.path);
            ADD_FAILURE() << "no error";
        } catch (const store::DatabaseExists&) {
            ADD_FAILURE() << "reported as an existing database";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"data"});
    EXPECT_TRUE(FilesIn(dir.file("data")).empty());
}

TEST(CreateDatabase, AFailedCreationLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    const int status = CreateUnderFileSizeLimit(dir.file("date.itm"), 4096, true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 10) << "the creation did not fail with a database error";
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(CreateDatabase, RemovesWhatAKilledCreationLeftBehind) {
    testsupport::TempDir dir;
    const std::string path = dir.file("date.itm");
    const int status = CreateUnderFileSizeLimit(path, 4096, false);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(FilesIn(dir.path()).empty()) << "the killed creation left nothing to clean";
    // A creation still running in another process (pid 1 is always alive) and a name that is not
    // one of ours are left alone.
    std::ofstream(dir.file(".date.itm.new-1")) << "";
    std::ofstream(dir.file(".date.itm.new-x")) << "";
    store::createDatabase(path);
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{".date.itm.new-1", ".date.itm.new-x", "date.itm"}));
}

}  // namespace
