// The engine as its callers use it: variables, user functions and modules, constants, the
// compile settings, step mode with a host, and repeated computations.
#include <gtest/gtest.h>

#include "formula/FormulaEngine.h"

using namespace formula;

namespace {

// Registered with one parameter, so item 0 is its argument. TWICE(2) + twice(3) gives 10 because
// function names match in any case.
TCalcItem twice(TFormulaCalc& calc) {
    return calc.ItemN(0) * 2;
}
// For a variable-count function, item 0 holds the argument count and the arguments sit in reverse.
// Reading from item c down to item 1 restores call order: 'a', 1, 'b' gives "a1b". With no
// arguments the loop does not run and the result is empty.
TCalcItem joinAll(TFormulaCalc& calc) {
    std::string s;
    const int c = int(calc.ItemN(0));
    for (int k = 1; k <= c; ++k)
        s += calc.ItemS(c - k + 1);
    return s;
}

// A "counter" module: the receiver is the running value; add(n) adds, value gives it,
// value := n sets it, and twice() doubles it.
struct CounterModule {
    TFormulaEngine engine;
    CounterModule() {
        // A module with no function of its own, so "Counter" alone fails to compile. Only its
        // members can be called.
        PTableItem counter = engine.AddUserFunction("Counter", 0, nullptr, true);
        // As the tests show, item 0 of a fixed-arity member is its argument and the receiver
        // follows. Counter.add(5) adds 5 to the receiver's starting value of 0.
        engine.AddModuleFunction(counter, "add", 1, [](TFormulaCalc& c) { return c.ItemN(1) + c.ItemN(0); });
        engine.AddModuleFunction(counter, "value", 0, [](TFormulaCalc& c) { return c.Item(0); });
        // An assignment "Counter.value := n" reaches this member, and its item 0 is the assigned
        // value, so it returns 7 for "value := 7".
        engine.AddModuleFunction(counter, "setvalue", 1, [](TFormulaCalc& c) { return c.Item(0); });
        // add was the first member registered, so it is members[0]. twice and sum hang off add,
        // which is why "Counter.twice" is unknown.
        PTableItem add = counter->members[0];
        engine.AddModuleFunction(add, "twice", 0, [](TFormulaCalc& c) { return c.ItemN(0) * 2; });
        // With arity -1, item 0 is the argument count and items 1..n+1 hold the arguments and then
        // the receiver. Counter.add(2).sum(3, 4) sums 3, 4 and 2, giving 9.
        engine.AddModuleFunction(add, "sum", -1, [](TFormulaCalc& c) {
            double s = 0;
            const int n = int(c.ItemN(0));
            for (int i = 1; i <= n + 1; ++i)
                s += c.ItemN(i);  // the arguments and the receiver
            return TCalcItem(s);
        });
        engine.AddUserFunction("twice", 1, twice);
        engine.AddUserFunction("joinAll", -1, joinAll);
    }
    // Each call compiles afresh, replacing the previous program, so the cases share only the
    // registered functions.
    std::string run(const std::string& formula) {
        engine.Compile(formula);
        return engine.Compute();
    }
};

TEST(UserFunctions, AreCalledWithTheirArguments) {
    CounterModule m;
    EXPECT_EQ(m.run("twice(21)"), "42");
    EXPECT_EQ(m.run("joinAll('a', 1, 'b')"), "a1b");
    EXPECT_EQ(m.run("joinAll()"), "");
    EXPECT_EQ(m.run("TWICE(2) + twice(3)"), "10");
}

TEST(UserFunctions, ModuleMembersChainOnTheirReceiver) {
    CounterModule m;
    struct {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"Counter.add(5)", "5"},
        {"counter.ADD(5).twice", "10"},
        {"Counter.add(5).twice() + 1", "11"},
        {"Counter.add(2).sum(3, 4)", "9"},
        {"Counter.value", "0"},
        {"Counter.value := 7", "7"},
        {"Counter.value := 3 + 4", "7"},
        {"Counter.add(Counter.add(1).twice)", "2"},
    };
    // Nested calls start from 0 each time. In Counter.add(Counter.add(1).twice), the inner chain
    // gives 1 * 2 = 2, and the outer add gives 0 + 2 = 2.
    for (const auto& c : cases)
        EXPECT_EQ(m.run(c.formula), c.expected) << c.formula;
}

TEST(UserFunctions, MisuseIsACompileError) {
    CounterModule m;
    struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"Counter.nothing", "Unknown identifier 'NOTHING'"},
        {"Counter.add", "Syntax error"},  // add needs its argument
        {"Counter.value(1)", "\")\" expected"},
        {"Counter.add(1) := 2", "Syntax error"},
        {"Counter.twice", "Unknown identifier 'TWICE'"},  // a member of add, not of Counter
        {"Counter", "Syntax error"},                      // a module without a function of its own
        {"Counter.", "Syntax error"},
        {"twice(1).x", "Unknown identifier 'X'"},
    };
    // Only Compile runs, so each message must come from the compiler alone.
    for (const auto& c : cases) {
        try {
            m.engine.Compile(c.formula);
            ADD_FAILURE() << c.formula << ": no error";
        } catch (const FormulaException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.formula;
        }
    }
}

TEST(UserFunctions, RegistrationRejectsDuplicatesAndOverflow) {
    TFormulaEngine engine;
    // A built-in's name counts as taken in any letter case.
    for (const char* name : {"sin", "SIN", "Sin"}) {
        try {
            engine.AddUserFunction(name, 1, twice);
            ADD_FAILURE() << name;
        } catch (const FormulaException& e) {
            EXPECT_STREQ(e.what(), "Function already defined");
        }
    }
    PTableItem module = engine.AddUserFunction("mod", 0, nullptr, true);
    engine.AddModuleFunction(module, "a", 0, twice);
    // Member names also clash regardless of case, and -1 is the only negative arity accepted.
    EXPECT_THROW(engine.AddModuleFunction(module, "A", 0, twice), FormulaException);
    EXPECT_THROW(engine.AddUserFunction("MOD2", -2, twice), FormulaException);
    // "mod" plus f1..f254 makes 255 user functions, so the 256th registration is refused.
    for (int i = 1; i < 255; ++i)
        engine.AddUserFunction("f" + std::to_string(i), 0, twice);
    try {
        engine.AddUserFunction("one_too_many", 0, twice);
        ADD_FAILURE();
    } catch (const FormulaException& e) {
        EXPECT_STREQ(e.what(), "To many user functions defined");
    }
    // The module already has "a", so m1..m254 bring it to 255 members and the next one fails.
    for (int i = 1; i < 255; ++i)
        engine.AddModuleFunction(module, "m" + std::to_string(i), 0, twice);
    try {
        engine.AddModuleFunction(module, "one_too_many", 0, twice);
        ADD_FAILURE();
    } catch (const FormulaException& e) {
        EXPECT_STREQ(e.what(), "To many functions defined");
    }
}

TEST(Constants, ExpandAsTextAndMustBeUnique) {
    TFormulaEngine engine;
    // A constant is pasted in as text: "rate 200" becomes "0.25 * 200", which is 50.
    engine.AddUserConstant("Rate", "0.25 * ");
    engine.Compile("rate 200");
    EXPECT_EQ(engine.Compute(), "50");
    try {
        // TRUE is a built-in constant, so the name is taken.
        engine.AddUserConstant("true", "2");
        ADD_FAILURE();
    } catch (const FormulaException& e) {
        EXPECT_STREQ(e.what(), "Constant already defined");
    }
    // Constants that expand without end are refused rather than followed.
    engine.AddUserConstant("LOOPY", "LOOPY LOOPY");
    EXPECT_FALSE(engine.Test("LOOPY", 0, {}));
    EXPECT_EQ(engine.errorCode, ER_SYNTAX);
}

// Long formulas and many variables: every constant expansion and every name lookup costs
// the same however long the formula is and however many variables there are.
TEST(LargeFormulas, ExpandConstantsAndFindVariablesAtAnySize) {
    TFormulaEngine engine;
    std::string sum;
    // There are 200 001 TRUE terms of 1 each, so the sum is 200001.
    for (int i = 0; i < 200000; ++i)
        sum += "TRUE+";
    sum += "TRUE";  // 1 MB
    engine.Compile(sum);
    EXPECT_EQ(engine.Compute(), "200001");
    // Positions still count in the caller's text after 200 000 expansions.
    EXPECT_FALSE(engine.Test(sum + " ~", 0, {}));
    EXPECT_EQ(engine.errorCode, ER_ILLEGAL);
    EXPECT_EQ(engine.GetPos(), int(sum.size()) + 2);

    StringArray names;
    std::string formula = "0";
    // Variables v0..v254, each given 2, sum to 255 * 2 = 510.
    for (int i = 0; i < 255; ++i) {
        names.push_back("v" + std::to_string(i));
        formula += "+v" + std::to_string(i);
    }
    engine.Compile(formula, names);
    EXPECT_EQ(engine.FindVar("V254"), 254);
    EXPECT_EQ(engine.ComputeN(255, TCalcArray(255, TCalcItem(2.0))), 510);

    // A formula that defines 100 000 variables of its own and reads them back by name.
    engine.Compile(
        "BEGIN DEFINE('i', 0); WHILE $i < 100000 DO BLOCK(DEFINE('w' @ $i, $i), $i++) WEND; "
        "VAL('w99999') + VAL('W5') END",
        names);
    // 99999 plus 5 gives 100004. 'W5' finds w5 because the lookup ignores case.
    EXPECT_EQ(engine.Compute(), "100004");
}

TEST(Variables, AreBoundByPositionAndFoundByName) {
    TFormulaEngine engine;
    engine.Compile("a * 2 + B", {"a", "b"});
    // The text "4" is used as a number: 3 * 2 + 4 = 10.
    EXPECT_EQ(engine.ComputeN(2, {TCalcItem(3.0), TCalcItem("4")}), 10);
    // New values at each computation; values beyond the compiled variables are ignored.
    EXPECT_EQ(engine.ComputeN(3, {TCalcItem(1.0), TCalcItem(1.0), TCalcItem(9.0)}), 3);
    // Here a * 2 needs a number, and "x" is not one.
    EXPECT_THROW(engine.Compute(2, {TCalcItem("x"), TCalcItem(1.0)}), FormulaException);
    EXPECT_EQ(engine.FindVar("A"), 0);
    EXPECT_EQ(engine.FindVar("c"), -1);
    // The setting applies to the names already compiled, so "A" no longer matches "a".
    engine.CaseSensitive = true;
    EXPECT_EQ(engine.FindVar("A"), -1);
}

TEST(Variables, SetGetIncDecAndAdd) {
    TFormulaEngine engine;
    engine.Compile("1", {"n"});
    // The value is stored as the text "41". IncVar turns it into 42, DecVar brings it back to 41,
    // and GetVar reads it as text.
    engine.SetVar("N", TCalcItem("41"));
    EXPECT_EQ(getN(engine.IncVar("n")), 42);
    EXPECT_EQ(getN(engine.DecVar("n")), 41);
    EXPECT_EQ(getS(engine.GetVar("n")), "41");
    // AddVar creates a variable that was not in the compiled list.
    engine.AddVar("extra", TCalcItem("e"));
    EXPECT_EQ(getS(engine.GetVar("EXTRA")), "e");
    try {
        engine.GetVar("nope");
        ADD_FAILURE();
    } catch (const FormulaException& e) {
        EXPECT_STREQ(e.what(), "Variable nope do not exists");
    }
}

TEST(Variables, DefinedByAFormulaLastUntilTheNextComputation) {
    TFormulaEngine engine;
    engine.UnQuotedString = true;
    engine.Compile("BLOCK(DEFINE('t', 1), $t)");
    // Variables defined while computing are dropped when the computation ends, so the second
    // DEFINE succeeds. The later "$t" then finds nothing.
    EXPECT_EQ(engine.Compute(), "1");
    EXPECT_EQ(engine.Compute(), "1");  // would fail with "Variable already exists" otherwise
    engine.Compile("$t");
    EXPECT_THROW(engine.Compute(), FormulaException);
    // VAR a, b END with unquoted names.
    engine.Compile("BEGIN VAR a, b END; $a := 2; $a + $b END");
    EXPECT_EQ(engine.Compute(), "2");
}

TEST(Settings, TestUsedVarsCaseSensitiveAndUnquotedStrings) {
    TFormulaEngine engine;
    // With TestUsedVars, every listed variable must appear in the formula, so the unused B fails
    // the first test.
    engine.TestUsedVars = true;
    EXPECT_FALSE(engine.Test("A+1", 2, {"A", "B"}));
    EXPECT_EQ(engine.ErrString(), "Variable not used");
    EXPECT_TRUE(engine.Test("A+b", 2, {"A", "B"}));

    TFormulaEngine strict;
    strict.CaseSensitive = true;
    // Only variable names become case-sensitive; keywords and function names still match in any
    // case.
    EXPECT_TRUE(strict.Test("Rate * 2", 1, {"Rate"}));
    EXPECT_FALSE(strict.Test("rate * 2", 1, {"Rate"}));
    EXPECT_EQ(strict.ErrString(), "Unknown identifier 'rate'");  // as typed
    EXPECT_TRUE(strict.Test("sin(1) AND true", 0, {}));       // keywords and functions in any case

    TFormulaEngine loose;
    // With UnQuotedString, unknown words are read as text, in the upper case the scanner gives
    // them.
    loose.UnQuotedString = true;
    loose.Compile("hello @ ' ' @ world");
    EXPECT_EQ(loose.Compute(), "HELLO WORLD");
}

// Step mode: the host runs between instructions and may stop the computation.
struct StoppingHost : FormulaHost {
    TFormulaEngine* engine = nullptr;
    int calls = 0, stopAfter = 1000;
    std::string answer = "typed";
    std::string lastPrompt;
    // Each step counts as one call. When the count reaches stopAfter, the host asks the engine to
    // stop.
    void processEvents() override {
        if (++calls == stopAfter) engine->stopRequested = true;
    }
    std::string input(const std::string& caption, const std::string& prompt, const std::string&) override {
        lastPrompt = caption + "/" + prompt;
        return answer;
    }
    // Flags 4 answers 6; any other flags answer 1.
    int msg(const std::string&, const std::string&, int flags) override { return flags == 4 ? 6 : 1; }
};

TEST(StepMode, AStopRequestEndsAnEndlessLoop) {
    TFormulaEngine engine;
    StoppingHost host;
    host.engine = &engine;
    engine.SetHost(&host);
    engine.Step = true;
    // LOOP(1, 1) never ends by itself. The host stops it on its 1000th call and the result is
    // empty.
    engine.Compile("LOOP(1, 1)");
    EXPECT_EQ(engine.Compute(), "");
    EXPECT_EQ(host.calls, 1000);
    host.calls = 0;
    EXPECT_EQ(engine.ComputeN(), 0);
    // Without a stop the host still sees every instruction.
    host.calls = 0;
    engine.Compile("1 + 2");
    EXPECT_EQ(engine.Compute(), "3");
    // The four instructions are PUSHNUM 1, PUSHNUM 2, ADD and STOP.
    EXPECT_EQ(host.calls, 4);
}

TEST(StepMode, WithoutStepTheHostIsNotAskedToRunEvents) {
    TFormulaEngine engine;
    StoppingHost host;
    host.engine = &engine;
    engine.SetHost(&host);
    engine.Compile("1 + 2");
    EXPECT_EQ(engine.Compute(), "3");
    EXPECT_EQ(host.calls, 0);
}

TEST(Host, AnswersInputAndMessageBoxes) {
    TFormulaEngine engine;
    StoppingHost host;
    engine.SetHost(&host);
    engine.Compile("INPUT('Title', 'Name?', 'x') @ MSG('Sure?', 'Q', 4)");
    // The input answer "typed" is joined with the message box answer 6.
    EXPECT_EQ(engine.Compute(), "typed6");
    EXPECT_EQ(host.lastPrompt, "Title/Name?");
}

TEST(Compute, ComputeStrCompilesAndRuns) {
    TFormulaEngine engine;
    EXPECT_EQ(engine.ComputeStr("x @ '!'", 1, {"x"}, {TCalcItem("hi")}), "hi!");
    EXPECT_EQ(engine.ComputeStrN("x * 2", 1, {"x"}, {TCalcItem(2.5)}), 5);
    // ComputeStrN needs a numeric result, and 'a' is text.
    EXPECT_THROW(engine.ComputeStrN("'a'", 0, {}, {}), FormulaException);
}

}  // namespace
