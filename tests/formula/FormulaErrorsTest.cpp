// Formulas that fail: the message of the compile or run error, and where the scanner stopped.
#include <gtest/gtest.h>

#include "formula/FormulaEngine.h"

using namespace formula;

namespace {

struct ErrorCase {
    const char* formula;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.formula;
}

std::string errorOf(const std::string& formula) {
    TFormulaEngine engine;
    try {
        engine.Compile(formula);
        engine.Compute();
    } catch (const FormulaException& e) {
        return e.what();
    }
    return "(no error)";
}

class FormulaErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaErrors, RaiseTheExpectedMessage) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(errorOf(c.formula), c.message) << c.formula;
}

const ErrorCase compileErrors[] = {
    {"", "Syntax error"},
    {"  { only a comment } // and another", "Syntax error"},
    {"1 - -2", "Syntax error"},
    {"1e3", "Unknown identifier 'E3'"},
    {"1.5e", "Unknown identifier 'E'"},
    {"SIN 1", "\"(\" expected"},
    {"SIN(1,2)", "\")\" expected"},
    {"SIN()", "\")\" expected"},
    {"IFF(1,2)", "Not enough parameters"},
    {"IF 1 THEN 2 ELSE 3 ENDIF", "\")\" expected"},
    {"CONDITION(1, 2)", "Not enough parameters"},
    {"CONDITION(1, 2, 3, 4)", "\")\" expected"},
    {"LOOP(1)", "Not enough parameters"},
    // an unknown identifier is named whole, wherever it stands
    {"abc + 1", "Unknown identifier 'ABC'"},
    {"1 + abc", "Unknown identifier 'ABC'"},
    {"1 abc", "Unknown identifier 'ABC'"},
    {"-(abc1)", "Unknown identifier 'ABC1'"},
    {"MAX(1, ab1)", "Unknown identifier 'AB1'"},
    {"foo(1)", "Unknown identifier 'FOO'"},
    {"IF abc THEN 1 ENDD", "Unknown identifier 'ABC'"},
    {"1 ~ 2", "Illegal character '~'"},
    {"~", "Illegal character '~'"},
    // a letter outside ASCII is named whole, not by its first byte
    {"1 + ă", "Illegal character 'ă'"},
    {"'ăîșț' ș", "Illegal character 'ș'"},
    {"1 €", "Illegal character '€'"},
    // A second block comment is an illegal character; the compiler's second look at it
    // starts a fresh scan, which reads it as a comment.
    {"{a}{b} 1", "\"(\" expected"},
    {"(1", "\")\" expected"},
    {"(1 + 2))", "Syntax error"},
    {"1 2", "Syntax error"},
    {"'abc", "Syntax error"},
    {"#", "Syntax error"},
    {"#256", "Syntax error"},
    {"1 :", "Syntax error"},
    {"MAX(1 2)", "Syntax error"},
    {"RETURN 5", "\"(\" expected"},
    {"$SIN", "Syntax error"},
    {"$a[1;2", "Syntax error"},
    {"SIN(1).x", "Unknown identifier 'X'"},
    {"1 + 1 + 1 + 1 +", "Syntax error"},
    {"1.0e999", "Syntax error"},
    {"$10000000000000000", "Syntax error"},
};
INSTANTIATE_TEST_SUITE_P(Compile, FormulaErrors, testing::ValuesIn(compileErrors));

const ErrorCase runErrors[] = {
    {"\"x\" * 2", "'x' is not a valid floating point value"},
    {"-'x'", "'x' is not a valid floating point value"},
    {"'x' & 1", "'x' is not a valid floating point value"},
    {"IF 'x' THEN 1 ENDIF", "'x' is not a valid floating point value"},
    {"7 \\ 0", "Division by zero"},
    {"7 % 0.5", "Division by zero"},
    {"VAL('q')", "Variable q do not exists"},
    {"$FF", "Variable FF do not exists"},
    {"SET('q', 1)", "Variable q do not exists"},
    {"INC('q')", "Variable do not exists"},
    {"$q--", "Variable do not exists"},
    {"DEFINES(\"a\", \"a\")", "Variable already exists"},
    {"BLOCK(DEFINE('a', 1), DEFINE('A', 2))", "Variable already exists"},
    {"DATE('x')", "'x' is not a valid date and time"},
    {"DATE('31.02.2006')", "'31.02.2006' is not a valid date and time"},
    {"ENCODEDATE(2006, 2, 29)", "Invalid argument to date encode"},
    {"YEAR(1.0e10)", "Invalid date"},
    {"STRINGOFCHAR('x', 1.0e12)", "Text too long"},
    {"FORMATF('%d', 1)", "Format '%d' invalid or incompatible with argument"},
    {"FORMATF('%f %f', 1)", "Format '%f %f' invalid or incompatible with argument"},
};
INSTANTIATE_TEST_SUITE_P(Run, FormulaErrors, testing::ValuesIn(runErrors));

// Where Test stopped: 1-based index and column in the caller's formula, and the line.
struct PositionCase {
    const char* formula;
    TFormulaError error;
    int pos, column, line;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.formula;
}

class FormulaErrorPositions : public testing::TestWithParam<PositionCase> {};

TEST_P(FormulaErrorPositions, PointAtTheFault) {
    const PositionCase& c = GetParam();
    TFormulaEngine engine;
    ASSERT_FALSE(engine.Test(c.formula, 0, {})) << c.formula;
    EXPECT_EQ(engine.errorCode, c.error) << c.formula;
    EXPECT_EQ(engine.GetPos(), c.pos) << c.formula;
    EXPECT_EQ(engine.GetSPos(), c.column) << c.formula;
    EXPECT_EQ(engine.line, c.line) << c.formula;
}

const PositionCase positionCases[] = {
    {"abc + 1", ER_UNKNOWN, 3, 3, 1},
    {"1 ~", ER_ILLEGAL, 3, 3, 1},
    // A line feed that is a blank counts as column 1, so the next character is column 2;
    // after a line comment the next line starts at column 1.
    {"1\n~", ER_ILLEGAL, 3, 2, 2},
    {"1 // c\n~", ER_ILLEGAL, 8, 1, 2},
    {"1 +\n  x", ER_UNKNOWN, 7, 4, 2},
    {"1 {\n\n} ~", ER_ILLEGAL, 8, 4, 3},
    // Constant expansions (IF, THEN) are compensated.
    {"IF 1 THEN ~", ER_ILLEGAL, 11, 11, 1},
    {"1 AND ~", ER_ILLEGAL, 7, 7, 1},
    // Positions count characters, not the bytes of their UTF-8 form.
    {"'ăîșț' + ~", ER_ILLEGAL, 10, 10, 1},
    {"'ă' +\n'ș' ~", ER_ILLEGAL, 11, 6, 2},
    {"1 { ăî } ~", ER_ILLEGAL, 10, 10, 1},
};
INSTANTIATE_TEST_SUITE_P(Scanner, FormulaErrorPositions, testing::ValuesIn(positionCases));

TEST(FormulaErrorText, NamesTheIdentifierAsScanned) {
    TFormulaEngine engine;
    engine.CaseSensitive = true;
    EXPECT_FALSE(engine.Test("1 abc", 0, {}));
    EXPECT_EQ(engine.ErrString(), "Unknown identifier 'abc'");
}

TEST(FormulaErrorText, CompileLeavesNoProgramAfterAFailure) {
    TFormulaEngine engine;
    engine.Compile("1");
    EXPECT_THROW(engine.Compile("1 +"), FormulaException);
    EXPECT_TRUE(engine.Compiled().empty());
    EXPECT_EQ(engine.Compute(), "");
}

}  // namespace
