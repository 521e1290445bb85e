// The number-only fast path must agree with the general evaluator on every formula, to the
// bit, and on every error message; programs it cannot take run on the general evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formula/FormulaEngine.h"

using namespace formula;

namespace {

// The result text (all 17 digits, so that the last bit counts) or the error message.
std::string outcome(TFormulaEngine& engine, const TCalcArray& values) {
    try {
        const double x = engine.ComputeN(int(values.size()), values);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", x);
        return buf;
    } catch (const FormulaException& e) {
        return std::string("error: ") + e.what();
    }
}

const char* const numericFormulas[] = {
    "a+b*c",
    "(a+b)*(a-b)/(c+1)",
    "sin(a)*cos(b)+sqrt(c)",
    "a^2+b^2+c^2",
    "MAX(a,b,c)",
    "MIN(a,b,c) - 1",
    "SUM(a,b,c)/3",
    "AVG(a,b)",
    "STDDEV(a,b,c)",
    "STDDEVP(a,b,c)",
    "VARIANCE(a,b,c)",
    "VARIANCEP(a,b)",
    "SUMOFSQUARES(a,b,c)",
    "COUNT(a,b)",
    "MAX()",
    "SUM()",
    "a \\ b",
    "a % b",
    "-a ^ 3",
    "a ^ b",
    "a = b",
    "a <> b",
    "a < b",
    "a <= b",
    "a > b",
    "a >= b",
    "a & b | c",
    "a XOR b",
    "!a",
    "IFF(a > b, a, b)",
    "INT(a) + FRAC(b) + SIGN(c) + ABS(b)",
    "LOG(a) + LG(c) + EXP(b)",
    "TAN(a) + ATAN(b) + ASIN(c) + ACOS(c)",
    "ASINH(a) + ACOSH(c) + ATANH(b) + COSH(a) + SINH(b) + TANH(c)",
    "a / b / c",
    "a - 2 * b + c / 4",
    "PI * a * a",
    "b * b - 4 * a * c",
    "a",
    "7",
    "RETURN(a) + b",
    "(a + 1) * (b - 2) * (c * 3) / (a / 4)",
};

const double valueSets[][3] = {
    {1, 2, 3},      {-2.5, 0.5, 0.25},
    {0, 0, 0},      {1e300, -1e300, 0.5},
    {7.9, -2, NAN}, {-9.2233720368547758e18, -1, 1},
};

TEST(FastPath, AgreesWithTheGeneralEvaluator) {
    TFormulaEngine fast, general;
    general.UseFastPath = false;
    const StringArray names{"a", "b", "c"};
    for (const char* formula : numericFormulas) {
        fast.Compile(formula, names);
        general.Compile(formula, names);
        EXPECT_TRUE(fast.HasFastPath()) << formula;
        for (const auto& set : valueSets) {
            const TCalcArray values{TCalcItem(set[0]), TCalcItem(set[1]), TCalcItem(set[2])};
            EXPECT_EQ(outcome(fast, values), outcome(general, values)) << formula << " a=" << set[0];
        }
    }
}

TEST(FastPath, LeavesOtherProgramsAndTextValuesToTheGeneralEvaluator) {
    TFormulaEngine engine;
    const StringArray names{"a", "b", "c"};
    for (const char* formula : {"'x' @ a", "IF a THEN b ENDIF", "$a", "LENGTH(a)", "RND", "MAX(a, 'b')"}) {
        engine.Compile(formula, names);
        EXPECT_FALSE(engine.HasFastPath()) << formula;
    }
    // A text variable takes the general evaluator: "+" then joins.
    engine.Compile("a + b", names);
    ASSERT_TRUE(engine.HasFastPath());
    EXPECT_EQ(engine.Compute(2, {TCalcItem("x"), TCalcItem(1.0)}), "x1");
    EXPECT_EQ(engine.Compute(2, {TCalcItem("2"), TCalcItem(1.0)}), "3");
    EXPECT_EQ(engine.Compute(2, {TCalcItem(2.0), TCalcItem(1.0)}), "3");
    // A direct Test with fewer variables drops the fast program along with the compiled one.
    EXPECT_TRUE(engine.Test("1", 0, {}));
    EXPECT_FALSE(engine.HasFastPath());
    EXPECT_EQ(engine.Compute(), "");
}

}  // namespace
