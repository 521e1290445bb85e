// The commands of itmdecl-cli: exit status and what they print.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"
#include "Options.h"
#include "TempDir.h"

namespace {

struct CliRun {
    int status;
    std::string out, err;
};

template <typename F>
CliRun run(F command, cli::Args args) {
    std::ostringstream out, err;
    int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CliCheck, ExitStatusAndOutput) {
    struct Case {
        const char* code;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"19", 0, "valid\n", ""},
        {"18", 1, "invalid\n", ""},
        {"", 1, "invalid\n", ""},
        {"2850101000002", 0, "valid\n", ""},
        {"12A", 2, "", "'A' is not a valid integer value\n"},
    };
    for (const auto& c : cases) {
        CliRun r = run(cli::cmdCheck, {c.code});
        EXPECT_EQ(r.status, c.status) << c.code;
        EXPECT_EQ(r.out, c.out) << c.code;
        EXPECT_EQ(r.err, c.err) << c.code;
    }
    EXPECT_THROW(run(cli::cmdCheck, {}), cli::UsageError);
}

TEST(CliInitDb, CreatesOnceThenRefuses) {
    testsupport::TempDir dir;
    const std::string path = dir.file("data/date.itm");
    CliRun first = run(cli::cmdInitDb, {"--db", path});
    EXPECT_EQ(first.status, 0) << first.err;
    const auto size = std::filesystem::file_size(path);
    const auto time = std::filesystem::last_write_time(path);
    CliRun second = run(cli::cmdInitDb, {"--db", path});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("exista deja"), std::string::npos) << second.err;
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(std::filesystem::last_write_time(path), time);
    EXPECT_THROW(run(cli::cmdInitDb, {"--db"}), cli::UsageError);
}

}  // namespace
