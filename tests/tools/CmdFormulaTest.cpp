// itmdecl-cli formula: output, exit status and messages.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"

namespace {

// One formula run: its arguments, the expected status, and the expected standard output and error.
struct CliCase {
    cli::Args args;
    int status;
    const char* out;
    const char* err;
};

TEST(CmdFormula, PrintsTheResultOrTheError) {
    // The first argument is the expression and the rest are NAME=VALUE bindings; a word without
    // '=' or with an empty name gives the usage message. LENGTH counts characters, not bytes:
    // Ştefăneşti has 10.
    const CliCase cases[] = {
        {{"1 + 2 * 3"}, 0, "7\n", ""},
        {{"a * 2 + b", "a=1.5", "b=1"}, 0, "4\n", ""},
        {{"name @ '!'", "name=Ion"}, 0, "Ion!\n", ""},
        {{"x + 1", "x=007"}, 0, "8\n", ""},
        {{"SIN 1"}, 2, "", "\"(\" expected\n"},
        {{"'x' * 2"}, 2, "", "'x' is not a valid floating point value\n"},
        {{"a", "b=1"}, 2, "", "Unknown identifier 'A'\n"},
        {{}, 2, "", "Utilizare: itmdecl-cli formula EXPR [NUME=VALOARE ...]\n"},
        {{"1", "novalue"}, 2, "", "Utilizare: itmdecl-cli formula EXPR [NUME=VALOARE ...]\n"},
        {{"1", "=5"}, 2, "", "Utilizare: itmdecl-cli formula EXPR [NUME=VALOARE ...]\n"},
        {{"LENGTH(nume)", "nume=Ştefăneşti"}, 0, "10\n", ""},
        // A formula that never ends is stopped after a fixed number of steps.
        {{"WHILE 1 DO 0 WEND"}, 2, "", "Formula nu s-a terminat in 10000000 de pasi si a fost oprita\n"},
        {{"BEGIN DEFINE('i', 0); WHILE $i < 10 DO $i++ WEND; $i END"}, 0, "10\n", ""},
    };
    for (const CliCase& c : cases) {
        std::ostringstream out, err;
        // The trace shows the expression, or nothing when there are no arguments.
        EXPECT_EQ(cli::cmdFormula(c.args, out, err), c.status) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

}  // namespace
