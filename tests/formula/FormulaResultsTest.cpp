// Formulas and the text Compute gives for them: operators, priorities, keyword forms,
// constructs and the variable forms.
#include <gtest/gtest.h>

#include "formula/FormulaEngine.h"

using namespace formula;

namespace {

// A formula and the exact text Compute must give for it.
struct ResultCase {
    const char* formula;
    const char* expected;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.formula;
}

// Each formula is compiled in its own engine, so variables a row defines with DEFINE or VAR cannot
// reach another row.
std::string compute(const std::string& formula) {
    TFormulaEngine engine;
    engine.Compile(formula);
    return engine.Compute();
}

class FormulaResults : public testing::TestWithParam<ResultCase> {};

TEST_P(FormulaResults, ComputesTheExpectedText) {
    const ResultCase& c = GetParam();
    EXPECT_EQ(compute(c.formula), c.expected) << c.formula;
}

const ResultCase resultCases[] = {
    // numbers and literals
    {"1.5e3", "1500"},
    {"$0FF", "255"},
    {"PI", "3.14159265358979"},
    {"'it''s'", "it's"},
    {"\"it's\"", "it's"},
    {"''''", ""},
    {"LENGTH('a'#13#10'b')", "4"},
    {"CODE(MIDSTR('a'#13#10'b', 2, 1))", "13"},
    {"1.", "1"},
    // arithmetic and priorities
    {"1 + 2 * 3", "7"},
    {"2^3^2", "64"},
    {"-2^2", "-4"},
    {"2 * -3", "-6"},
    {"1 - (-2)", "3"},
    {"10 - 4 - 3", "3"},
    {"NOT 0 = 1", "1"},
    {"!1", "0"},
    {"7 \\ 2", "3"},
    {"-7 \\ 2", "-3"},
    {"-7 % 2", "-1"},
    {"7.9 \\ 2", "3"},
    {"7 DIV 2 + 7 MOD 2", "4"},
    {"0.1 + 0.2", "0.3"},
    {"1/3", "0.333333333333333"},
    {"2.50", "2.5"},
    {"1/0", "INF"},
    {"1.0e300 * 1.0e300", "INF"},
    {"-1.0e300 * 1.0e300", "-INF"},
    {"1.0e20", "1e+20"},
    {"-0", "0"},
    // texts
    {"\"2\" + \"3\"", "5"},
    {"\"2\" @ \"3\"", "23"},
    {"\"a\" + 1", "a1"},
    {"1 + 2 @ 3", "33"},
    {"\"abc\" = \"abc\"", "1"},
    {"\"10\" < \"9\"", "0"},
    {"\"b\" > \"a\"", "1"},
    {"\"ab\" < \"abc\"", "1"},
    {"\"b\" <> \"a\"", "1"},
    {"2 >= 2", "1"},
    {"2 <= 1", "0"},
    // logic: comparisons and logical operators share one level between them
    {"1 AND 0", "0"},
    {"1 OR 0", "1"},
    {"1 XOR 1", "0"},
    {"1 XOR 0", "1"},
    {"3 > 0 & 5 > 3", "0"},  // ((3 > 0) & 5) > 3
    {"TRUE AND TRUE AND FALSE", "0"},
    // keyword forms and constructs
    {"IF 1 THEN 2 ELSE 3 ENDD", "2"},
    {"IF 0 THEN 2 ELSE 3 ENDD", "3"},
    {"IF 0 THEN 2 ENDIF", "0"},
    {"if 1 then 'yes' endif", "yes"},
    {"CONDITION(1, 'a', 'b')", "a"},
    {"BEGIN 1; 2; END", "2"},
    {"BLOCK(1, \"a\")", "a"},
    {"BLOCK()", "0"},
    {"RETURN(5) + 1", "5"},
    {"BLOCK(DEFINE('i', 0), LOOP($i < 3, $i++))", "3"},
    {"BEGIN DEFINE('i', 0); WHILE $i < 5 DO $i++ WEND END", "5"},
    {"BLOCK(DEFINE('i', 0), TILL($i++, $i >= 4))", "4"},
    {"BEGIN DEFINE('i', 0); REPEAT $i := $i + 2 UNTIL $i > 5 END; $i END", "6"},
    {"BEGIN VAR 'i', 's' END; FOR $i := 0, $i < 3, $i++ DO $s := $s + $i * 10 NEXT END", "3"},
    {"BEGIN VAR 'i', 's' END; FOR $i := 0, $i < 3, $i++ DO $s := $s + $i * 10 NEXT; $s END", "30"},
    {"BLOCK(DEFINE('n', 5), $n--, $n)", "4"},
    {"BLOCK(DEFINE('a1_2', 'x'), $a[1, 2])", "x"},
    {"BLOCK(DEFINE('ab', 7), $('a' @ 'b'))", "7"},
    {"BLOCK(DEFINE('i', 1), $i := $i + 1, $i)", "2"},
    {"DEFINES(\"a\", \"b\")", "2"},
    {"BLOCK(DEFINES(\"a\", \"b\"), $a)", "0"},
    {"LOOP(0, 1)", "0"},
    {"BLOCK(DEFINE('i', 0), SERIES($i := 5, $i < 3, $i++, 1))", "0"},
    // comments
    {"1 { a comment } + 2", "3"},
    {"1 // to the end of the line\n + 2", "3"},
    {"{only} 4", "4"},
};

// Each row becomes its own test in the Formula/FormulaResults suite.
INSTANTIATE_TEST_SUITE_P(Formula, FormulaResults, testing::ValuesIn(resultCases));

}  // namespace
