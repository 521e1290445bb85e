// The built-in function library: results by formula, and the table's fixed order.
#include <gtest/gtest.h>

#include "formula/FormulaEngine.h"
#include "formula/FormulaFunctions.h"

using namespace formula;

namespace {

// One row of the table: a formula and the exact text Compute must return, so the printed form of a
// number, such as trailing zeros, INF or NAN, is checked along with its value.
struct FunctionCase {
    const char* formula;
    const char* expected;
};

// gtest calls this PrintTo when it reports a failing parameter, so the formula is shown instead of
// the raw bytes of the struct.
void PrintTo(const FunctionCase& c, std::ostream* os) {
    *os << c.formula;
}

class BuiltinFunctions : public testing::TestWithParam<FunctionCase> {};

TEST_P(BuiltinFunctions, ComputeTheExpectedText) {
    // Every row gets a fresh engine, so nothing compiled or defined by one formula can reach the
    // next.
    TFormulaEngine engine;
    engine.Compile(GetParam().formula);
    // Streaming the formula again names the failing row in the assertion message itself.
    EXPECT_EQ(engine.Compute(), GetParam().expected) << GetParam().formula;
}

// Worked values: VARIANCE(1, 2, 3, 4) has mean 2.5 and squared deviations summing to 5, and
// dividing by n - 1 = 3 prints 1.66666666666667, while VARIANCEP divides by 4 for 1.25; STDDEV(5)
// divides by 0 and gives NAN. CHR(321) gives A because 321 - 256 = 65. MIDSTR counts from 1, a
// start of 0 still giving 'ab', and MIDSTR('ăîșț', 2, 2) returns the second and third characters
// rather than bytes.
const FunctionCase functionCases[] = {
    {"COUNT(5, \"x\", 7)", "3"},
    {"SUM(1, 2, 3)", "6"},
    {"MAX(3, 9, 4)", "9"},
    {"MIN(3, 9, 4)", "3"},
    {"AVG(1, 2)", "1.5"},
    {"VARIANCE(1, 2, 3, 4)", "1.66666666666667"},
    {"VARIANCEP(1, 2, 3, 4)", "1.25"},
    {"STDDEVP(2, 4)", "1"},
    {"STDDEV(1, 3)", "1.4142135623731"},
    {"SUMOFSQUARES(1, 2, 3)", "14"},
    {"STDDEV(5)", "NAN"},
    // statistics without arguments read nothing and give 0
    {"MAX()", "0"},
    {"MIN()", "0"},
    {"SUM()", "0"},
    {"AVG()", "0"},
    {"VARIANCE()", "0"},
    {"STDDEVP()", "0"},
    {"COUNT()", "0"},
    {"SIN(0) + COS(0)", "1"},
    {"SQRT(16)", "4"},
    {"LG(1000)", "3"},
    {"EXP(0)", "1"},
    {"INT(-2.7)", "-2"},
    {"FRAC(-2.5)", "-0.5"},
    {"ABS(-3)", "3"},
    {"SIGN(-3) @ SIGN(0) @ SIGN(2)", "-101"},
    {"IFF(0, 1, 2)", "2"},
    {"IFF(1, '5', 'x')", "5"},
    {"(RND >= 0) & (RND < 1)", "1"},
    {"RANDOMIZE", "0"},
    {"CHR(65)", "A"},
    {"CHR(321)", "A"},
    {"LENGTH(123)", "3"},
    {"TRIM(#9' a '#13)", "a"},
    {"TRIMLEFT('  a ') @ '|'", "a |"},
    {"TRIMRIGHT('  a ') @ '|'", "  a|"},
    {"UPPERCASE('abc') @ LOWERCASE('DEF')", "ABCdef"},
    {"UPPERCASE('ăâîșț')", "ĂÂÎȘȚ"},
    {"LOWERCASE('ĂÂÎŞŢ')", "ăâîşţ"},
    {"MIDSTR(\"abcdef\", 0, 2)", "ab"},
    {"MIDSTR(\"abcdef\", 5, 10)", "ef"},
    {"MIDSTR(\"abcdef\", 7, 1)", ""},
    {"MIDSTR(\"abcdef\", 2, -1)", ""},
    {"MIDSTR(\"abcdef\", -1.0e300, 1.0e300)", "abcdef"},
    {"LEFTSTR(\"abc\", -1)", ""},
    {"LEFTSTR(\"abc\", 2)", "ab"},
    {"RIGHTSTR(\"abc\", 5)", "abc"},
    {"RIGHTSTR(\"abc\", 2)", "bc"},
    {"POS(\"c\", \"abcabc\")", "3"},
    {"POS(\"x\", \"abc\")", "0"},
    {"ISNUMBER(\"12\") @ ISNUMBER(\"x\") @ ISNUMBER(' -1.5e2 ')", "101"},
    {"CODE(\"AB\")", "65"},
    {"CODE('')", "0"},
    {"STRINGOFCHAR(\"xy\", 3)", "xxx"},
    {"STRINGOFCHAR('', 3) @ STRINGOFCHAR('x', -2)", ""},
    // texts are UTF-8: counted, cut and searched by characters, never by bytes
    {"LENGTH('ăîșț')", "4"},
    {"LENGTH('aș' @ CHR(233))", "3"},
    {"MIDSTR('ăîșț', 2, 2)", "îș"},
    {"MIDSTR('ŞTEFĂNEŞTI', 5, 10)", "ĂNEŞTI"},
    {"LEFTSTR('ăîșț', 1)", "ă"},
    {"RIGHTSTR('ăîșț', 1)", "ț"},
    {"RIGHTSTR('ăîșț', 9)", "ăîșț"},
    {"POS('ș', 'ăîșț')", "3"},
    {"POS('ț', 'ăîșțț')", "4"},
    {"CODE('ăa')", "259"},
    {"CODE('é')", "233"},
    {"CHR(233) @ CHR(65)", "éA"},
    {"STRINGOFCHAR('ș', 3)", "șșș"},
    {"TRIM(' ș ') @ '|'", "ș|"},
    {"LENGTH(#200#201)", "2"},
    {"INPUT('c', 'p', 'd')", ""},
    {"MSG('t', 'c', 4)", "2"},
    // dates: days since 30.12.1899
    {"ENCODEDATE(1899, 12, 30)", "0"},
    {"ENCODEDATE(2006, 3, 25)", "38801"},
    {"DAYOFWEEK(ENCODEDATE(2006, 3, 25))", "6"},
    {"DAYOFWEEK(ENCODEDATE(2006, 3, 26))", "7"},
    {"YEAR(38801) @ '-' @ MONTH(38801) @ '-' @ DAY(38801)", "2006-3-25"},
    {"HOUR(0.75) @ ':' @ MINUTE(0.75 + 1/1440) @ ':' @ SECOND(2/86400)", "18:1:2"},
    {"MILLISECOND(0.5/86400)", "500"},
    {"ISLEAPYEAR(2000) @ ISLEAPYEAR(1900) @ ISLEAPYEAR(2004.9)", "101"},
    {"DATE('25.03.2006')", "38801"},
    {"DATE('2006-03-25 18:00')", "38801.75"},
    {"DATE('25/3/06')", "38801"},
    {"YEAR(NOW) > 2000", "1"},
    {"FORMATDATE('dd.mm.yyyy hh:nn:ss', DATE('05.03.2006 07:08:09'))", "05.03.2006 07:08:09"},
    {"FORMATDATE('d/m/yy h:mm', DATE('05.03.2006 07:08'))", "5.3.06 7:08"},
    {"FORMATDATE('dddd d mmmm yyyy', ENCODEDATE(2006, 3, 25))", "sâmbătă 25 martie 2006"},
    {"FORMATDATE('hh:nn am/pm', 0.75)", "06:00 pm"},
    {"FORMATDATE('\"day\" d', 3)", "day 2"},
    // numeric pictures
    {"FORMAT('0.00', 3.14159)", "3.14"},
    {"FORMAT('#,##0.00', 1234567.891)", "1,234,567.89"},
    {"FORMAT('#,##0.00', -1234.5)", "-1,234.50"},
    {"FORMAT('#.##', 0.5)", ".5"},
    {"FORMAT('000', 7)", "007"},
    {"FORMAT('#', 0)", ""},
    {"FORMAT('0.###', 2.5)", "2.5"},
    {"FORMAT('0.00E+00', 1234.5)", "1.23E+03"},
    {"FORMAT('0.0E-0', 0.00012)", "1.2E-4"},
    {"FORMAT('#,##0;(#,##0);zero', -1234)", "(1,234)"},
    {"FORMAT('#,##0;(#,##0);zero', 0)", "zero"},
    {"FORMAT('\"RON\" 0', 12)", "RON 12"},
    {"FORMAT('', 2.5)", "2.5"},
    // money rounds half away from zero, from the decimal value that Compute prints
    {"98702 * 0.0025", "246.755"},
    {"FORMAT('0.00', 98702 * 0.0025)", "246.76"},
    {"FORMAT('0', 2.5)", "3"},
    {"FORMAT('0', -2.5)", "-3"},
    {"FORMAT('0', 0.5) @ FORMAT('0', 1.5)", "12"},
    {"FORMAT('0.0', 0.15)", "0.2"},
    {"FORMAT('#,##0.00', 1.005)", "1.01"},
    {"FORMAT('#,##0.00', 999999.995)", "1,000,000.00"},
    {"FORMAT('0.00E+00', 1.125)", "1.13E+00"},
    {"FORMAT('0.00', 0.001)", "0.00"},
    {"FORMAT('0.00', 123456789012345678)", "123456789012346000.00"},
    {"FORMATF('%.2f', 1.125)", "1.13"},
    {"FORMATF('%.2f', 98702 * 0.0025)", "246.76"},
    {"FORMATF('%.0f', 2.5) @ ' ' @ FORMATF('%.0f', -2.5)", "3 -3"},
    {"FORMATF('%.20f', 0.1)", "0.10000000000000000000"},
    {"FORMATF('%n', 1234.565)", "1,234.57"},
    {"FORMATF('%.3e', 1.125)", "1.13E+000"},
    {"FORMATF('%.5e', 2.00005)", "2.0001E+000"},
    {"FORMATF('%.3g', 1.125)", "1.13"},
    {"FORMATF('%.2g', 1.25e20)", "1.3e+20"},
    {"FORMATF('%g', 0.00001)", "1e-05"},
    {"FORMATF('%.2f', 3.14159)", "3.14"},
    {"FORMATF('[%8.3f]', -3.14159)", "[  -3.142]"},
    {"FORMATF('[%-6.1f]', 2)", "[2.0   ]"},
    {"FORMATF('%f', 2)", "2.00"},
    {"FORMATF('%e', 1234.5)", "1.23450000000000E+003"},
    {"FORMATF('%.3e', 0.00012345)", "1.23E-004"},
    {"FORMATF('%g', 0.5)", "0.5"},
    {"FORMATF('%n', 1234567.5)", "1,234,567.50"},
    {"FORMATF('%m lei', 1234)", "1,234.00 lei"},
    {"FORMATF('100%%', 1)", "100%"},
};
// Each row becomes its own test, named Library/BuiltinFunctions.ComputeTheExpectedText/N, where N
// is the row's position in functionCases.
INSTANTIATE_TEST_SUITE_P(Library, BuiltinFunctions, testing::ValuesIn(functionCases));

// Checks three views of the built-in table in step: the names in builtins, the index findBuiltin
// returns for each name, and the names in builtinItems, which must agree position by position.
TEST(BuiltinTable, KeepsTheProgramOrder) {
    // A program calls built-ins by index: the order is part of the program format.
    const char* const names[builtinCount] = {
        "SET",          "VAL",      "DEFINE",     "BLOCK",     "DEFINES",     "INC",          "DEC",
        "SIN",          "COS",      "TAN",        "LOG",       "LG",          "EXP",          "SQRT",
        "INT",          "FRAC",     "ABS",        "ATAN",      "ASIN",        "ACOS",         "ASINH",
        "ACOSH",        "ATANH",    "COSH",       "SINH",      "TANH",        "SIGN",         "RND",
        "RANDOMIZE",    "MAX",      "MIN",        "AVG",       "STDDEV",      "STDDEVP",      "SUM",
        "SUMOFSQUARES", "COUNT",    "VARIANCE",   "VARIANCEP", "IFF",         "CHR",          "LENGTH",
        "TRIM",         "TRIMLEFT", "TRIMRIGHT",  "UPPERCASE", "LOWERCASE",   "MIDSTR",       "LEFTSTR",
        "RIGHTSTR",     "POS",      "DATE",       "NOW",       "DAYOFWEEK",   "YEAR",         "MONTH",
        "DAY",          "HOUR",     "MINUTE",     "SECOND",    "MILLISECOND", "ISLEAPYEAR",   "ENCODEDATE",
        "FORMAT",       "FORMATF",  "FORMATDATE", "ISNUMBER",  "CODE",        "STRINGOFCHAR", "INPUT",
        "MSG"};
    // Positions whose paramCount must be -1, marking functions that take any number of arguments:
    // BLOCK at 3, DEFINES at 4, and MAX through VARIANCEP at 29 to 38. For these the compiler
    // pushes the argument count before the call, as the MAX programs in the program tests show.
    const int anyNumber[] = {3, 4, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
    for (int i = 0; i < builtinCount; ++i) {
        EXPECT_STREQ(builtins[std::size_t(i)].name, names[i]) << i;
        // findBuiltin must return the exact position of each name, so a name listed twice could
        // not pass here at both of its positions.
        EXPECT_EQ(findBuiltin(names[i]), i);
        EXPECT_EQ(builtinItems[std::size_t(i)].name, names[i]);
        // No built-in entry is flagged as a module; ModuleEngine in the program tests gets its
        // module only by passing true to AddUserFunction.
        EXPECT_FALSE(builtinItems[std::size_t(i)].isModule);
    }
    for (int i : anyNumber)
        EXPECT_EQ(builtins[std::size_t(i)].paramCount, -1) << names[i];
    // RND takes exactly no arguments, which is why both RND and RND() compile to CALLBUILTIN 27 0;
    // IFF takes exactly three, the count that FixedCountAboveStack breaks.
    EXPECT_EQ(builtins[27].paramCount, 0);
    EXPECT_EQ(builtins[39].paramCount, 3);
}

}  // namespace
