// The engine set-up shared by the fuzz targets and the regression test that replays their
// findings: a few variables, user functions and a module with members (so that indexes in
// programs matter), step mode with a host that stops runaway loops, and small limits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formula/FormulaEngine.h"

namespace fuzzsetup {

using namespace formula;

// Ends a computation after a fixed number of instructions.
struct StepLimitHost : FormulaHost {
    TFormulaEngine* engine = nullptr;
    long steps = 0;
    long limit = 20000;
    void processEvents() override {
        if (++steps >= limit) engine->stopRequested = true;
    }
    std::string input(const std::string&, const std::string&, const std::string& d) override { return d; }
    int msg(const std::string&, const std::string&, int) override { return 1; }
};

inline TCalcItem echoFirst(TFormulaCalc& calc) {
    return calc.Item(0);
}
inline TCalcItem receiverPlusOne(TFormulaCalc& calc) {
    return getN(calc.Item(1)) + 1;
}
inline TCalcItem constantSeven(TFormulaCalc&) {
    return 7.0;
}

struct FuzzEngine {
    TFormulaEngine engine;
    StepLimitHost host;
    StringArray names{"A", "B", "S"};
    TCalcArray values{TCalcItem(1.5), TCalcItem(-2.0), TCalcItem("text")};

    FuzzEngine() {
        host.engine = &engine;
        engine.SetHost(&host);
        engine.Step = true;
        engine.Calc().maxDepth = 4096;
        engine.Calc().maxTextLength = 1024;
        engine.AddUserFunction("ECHO", 1, echoFirst);
        engine.AddUserFunction("ANYN", -1, constantSeven);
        PTableItem m = engine.AddUserFunction("M", 0, constantSeven, true);
        PTableItem f = engine.AddModuleFunction(m, "F", 1, receiverPlusOne);
        engine.AddModuleFunction(m, "X", 0, echoFirst);
        engine.AddModuleFunction(m, "SETX", 1, receiverPlusOne);
        engine.AddModuleFunction(f, "G", 0, echoFirst);
        engine.AddModuleFunction(f, "H", -1, constantSeven);
        engine.AddUserFunction("NS", 0, nullptr, true);
    }

    // Compiles and runs a formula text; formula errors are expected, crashes are not.
    void runText(const std::uint8_t* data, std::size_t size) {
        const std::string formula(reinterpret_cast<const char*>(data), size);
        try {
            engine.Compile(formula, names);
        } catch (const FormulaException&) {
            return;
        }
        run();
    }

    // Runs arbitrary bytes as a program.
    void runProgram(const std::uint8_t* data, std::size_t size) {
        engine.LoadProgram(std::string(reinterpret_cast<const char*>(data), size), names);
        run();
    }

  private:
    void run() {
        host.steps = 0;
        try {
            engine.Compute(int(values.size()), values);
        } catch (const FormulaException&) {
        }
        // Programs the fast path takes have no jumps, so they end without step mode: there
        // the fast path and the general evaluator must agree exactly.
        if (engine.HasFastPath()) {
            engine.Step = false;
            const std::string fast = outcome(true);
            const std::string general = outcome(false);
            engine.Step = true;
            if (fast != general) __builtin_trap();
        }
    }

    std::string outcome(bool useFastPath) {
        engine.UseFastPath = useFastPath;
        std::string result;
        try {
            const double x = engine.ComputeN(int(values.size()), values);
            result = x != x ? "NAN" : std::to_string(std::bit_cast<std::uint64_t>(x));
        } catch (const FormulaException& e) {
            result = e.what();
        }
        engine.UseFastPath = true;
        return result;
    }
};

}  // namespace fuzzsetup
