// The manual page of itmdecl-cli against the program: every command its usage lists has an
// entry of its own, with its exit status, and the page describes no command the program lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunCli.h"

namespace {

using testsupport::runCli;

// The command names of the usage: its lines that start with two blanks and a word (a long
// synopsis puts its description on a line of its own, further in).
std::set<std::string> usageCommands(const std::string& usage) {
    std::set<std::string> names;
    std::istringstream in(usage);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ')
            names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// The entries of the page's COMMANDS section: a ".TP" followed by ".B name ...", with the
// text up to the next entry or section.
struct Entry {
    std::string name, text;
};

std::vector<Entry> pageCommands(const std::string& page) {
    std::vector<Entry> entries;
    std::istringstream in(page);
    bool inCommands = false, afterTp = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH")) {
            inCommands = line == ".SH COMMANDS";
            continue;
        }
        if (!inCommands) continue;
        if (line == ".TP") {
            afterTp = true;
            continue;
        }
        if (afterTp && line.starts_with(".B ")) {
            const std::string rest = line.substr(3);
            entries.push_back({rest.substr(0, rest.find(' ')), ""});
        } else if (!entries.empty()) {
            entries.back().text += line + "\n";
        }
        afterTp = false;
    }
    return entries;
}

std::string readPage(const std::string& name) {
    std::ifstream in(std::string(ITMDECL_MAN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ManPage, DescribesEveryCommandOfTheUsageWithItsExitStatus) {
    const testsupport::CliRun help = runCli({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::set<std::string> commands = usageCommands(help.out);
    ASSERT_GE(commands.size(), 10u) << help.out;

    const std::string page = readPage("itmdecl-cli.1");
    ASSERT_FALSE(page.empty()) << "no page in " << ITMDECL_MAN_DIR;
    std::set<std::string> described;
    for (const Entry& e : pageCommands(page)) {
        EXPECT_TRUE(described.insert(e.name).second) << e.name << " is described twice";
        EXPECT_TRUE(commands.contains(e.name)) << "the page describes " << e.name << ", which itmdecl-cli lacks";
        EXPECT_NE(e.text.find("exit status"), std::string::npos) << e.name << " has no exit status in the page";
    }
    for (const std::string& c : commands)
        EXPECT_TRUE(described.contains(c)) << "itmdecl-cli " << c << " is missing from the page";
}

}  // namespace
