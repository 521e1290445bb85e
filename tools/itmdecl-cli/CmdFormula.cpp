// itmdecl-cli formula EXPR [NAME=VALUE ...]: computes a formula with the formula engine the
// template printer uses, and prints its result as text.
#include <ostream>

#include "Commands.h"
#include "formula/FormulaEngine.h"
#include "formula/NumberText.h"

namespace cli {

using namespace formula;

namespace {

// A formula may loop without end (WHILE 1 DO 0 WEND); the command then stops it after this
// many instructions and says so, instead of never returning.
constexpr long stepLimit = 10000000;

// Counts the instructions of a computation run in step mode and stops it at the limit.
struct StepCounter : FormulaHost {
    TFormulaEngine& engine;
    long steps = 0;
    explicit StepCounter(TFormulaEngine& e) : engine(e) {}
    void processEvents() override {
        if (++steps > stepLimit) engine.stopRequested = true;
    }
};

}  // namespace

int cmdFormula(const Args& args, std::ostream& out, std::ostream& err) {
    const char* usage = "Utilizare: itmdecl-cli formula EXPR [NUME=VALOARE ...]\n";
    if (args.empty()) {
        err << usage;
        return 2;
    }
    StringArray names;
    TCalcArray values;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            err << usage;
            return 2;
        }
        names.push_back(args[i].substr(0, eq));
        const std::string value = args[i].substr(eq + 1);
        double number;
        if (textToNumber(value, number))
            values.emplace_back(number);
        else
            values.emplace_back(value);
    }
    if (names.size() > 255) {
        err << "too many variables (at most 255)\n";
        return 2;
    }
    try {
        TFormulaEngine engine;
        StepCounter counter(engine);
        engine.SetHost(&counter);
        engine.Step = true;
        engine.Compile(args[0], names);
        const std::string result = engine.Compute(int(values.size()), values);
        if (engine.stopRequested) {
            err << "Formula nu s-a terminat in " << stepLimit << " de pasi si a fost oprita\n";
            return 2;
        }
        out << result << '\n';
        return 0;
    } catch (const FormulaException& e) {
        err << e.what() << '\n';
        return 2;
    }
}

}  // namespace cli
