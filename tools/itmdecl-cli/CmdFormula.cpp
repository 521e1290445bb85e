// itmdecl-cli formula EXPR [NAME=VALUE ...]: computes a formula with the formula engine the
// template printer uses, and prints its result as text.
#include <ostream>

#include "Commands.h"
#include "formula/FormulaEngine.h"
#include "formula/NumberText.h"

namespace cli {

using namespace formula;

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
        engine.Compile(args[0], names);
        out << engine.Compute(int(values.size()), values) << '\n';
        return 0;
    } catch (const FormulaException& e) {
        err << e.what() << '\n';
        return 2;
    }
}

}  // namespace cli
