// Evaluation and compilation of the formula engine against muparser, in the same run.
// Formulas are compiled outside the timed loop; every evaluation gets new variable values and
// the results are summed so that nothing is optimised away. Prints the ratios at the end:
// ours / muparser per evaluation (target <= 1.0), and our compile / muparser's parse plus
// first evaluation (target <= 2.0).
#include <benchmark/benchmark.h>

#include <muParser.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "formula/FormulaEngine.h"

using namespace formula;

namespace {

struct Formula {
    const char* name;
    const char* ours;
    const char* muparser;
};

const Formula formulas[] = {
    {"a+b*c", "a+b*c", "a+b*c"},
    {"(a+b)*(a-b)/(c+1)", "(a+b)*(a-b)/(c+1)", "(a+b)*(a-b)/(c+1)"},
    {"sin(a)*cos(b)+sqrt(c)", "sin(a)*cos(b)+sqrt(c)", "sin(a)*cos(b)+sqrt(c)"},
    {"a^2+b^2+c^2", "a^2+b^2+c^2", "a^2+b^2+c^2"},
    {"max(a,b,c)", "MAX(a,b,c)", "max(a,b,c)"},
};

const StringArray names{"a", "b", "c"};

// New values at every evaluation, cheap to produce.
struct Inputs {
    double a = 1, b = 2, c = 3;
    void next() {
        a += 0.25;
        b -= 0.125;
        c += 0.5;
        if (a > 100) a = 1, b = 2, c = 3;
    }
};

void oursEval(benchmark::State& state, const Formula& f) {
    TFormulaEngine engine;
    engine.Compile(f.ours, names);
    TCalcArray values(3);
    Inputs in;
    double sum = 0;
    for (auto _ : state) {
        in.next();
        setN(values[0], in.a);
        setN(values[1], in.b);
        setN(values[2], in.c);
        sum += engine.ComputeN(3, values);
    }
    benchmark::DoNotOptimize(sum);
}

void muparserEval(benchmark::State& state, const Formula& f) {
    mu::Parser parser;
    Inputs in;
    parser.DefineVar("a", &in.a);
    parser.DefineVar("b", &in.b);
    parser.DefineVar("c", &in.c);
    parser.SetExpr(f.muparser);
    double sum = parser.Eval();
    for (auto _ : state) {
        in.next();
        sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
}

void oursCompile(benchmark::State& state, const Formula& f) {
    TFormulaEngine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Compile(f.ours, names));
}

void muparserParse(benchmark::State& state, const Formula& f) {
    mu::Parser parser;
    Inputs in;
    parser.DefineVar("a", &in.a);
    parser.DefineVar("b", &in.b);
    parser.DefineVar("c", &in.c);
    double sum = 0;
    for (auto _ : state) {
        parser.SetExpr(f.muparser);
        sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Formula& f : formulas) {
        const std::string n = f.name;
        // Five runs each, compared by their medians: single runs of a few nanoseconds move
        // by more than the differences measured.
        for (auto* b : {benchmark::RegisterBenchmark(("eval/ours/" + n).c_str(), oursEval, f),
                        benchmark::RegisterBenchmark(("eval/muparser/" + n).c_str(), muparserEval, f),
                        benchmark::RegisterBenchmark(("compile/ours/" + n).c_str(), oursCompile, f),
                        benchmark::RegisterBenchmark(("compile/muparser/" + n).c_str(), muparserParse, f)})
            b->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-24s %10s %10s %7s   %10s %10s %7s\n", "formula", "ours ns", "mup ns", "ratio",
                "compile ns", "parse ns", "ratio");
    for (const Formula& f : formulas) {
        const std::string n = f.name;
        auto median = [&](const std::string& name) { return reporter.time(name + "/repeats:5"); };
        const double oe = median("eval/ours/" + n), me = median("eval/muparser/" + n);
        const double oc = median("compile/ours/" + n), mc = median("compile/muparser/" + n);
        std::printf("%-24s %10.1f %10.1f %7.2f   %10.1f %10.1f %7.2f\n", f.name, oe, me, me > 0 ? oe / me : 0,
                    oc, mc, mc > 0 ? oc / mc : 0);
    }
    std::printf("medians of 5 runs; targets: evaluation ratio <= 1.0, compile ratio <= 2.0\n");
    return 0;
}
