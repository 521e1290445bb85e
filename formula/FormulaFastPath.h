// The number-only fast path of the evaluator. At compile time a program made only of numbers,
// variables, arithmetic, comparisons, logic and the numeric built-ins, without jumps or texts,
// is translated into a compact form with fused instructions (such as "multiply by variable")
// that runs on a plain array of doubles. It is used only when every variable the program
// reads holds a number at run time and step mode is off; anything else runs the general
// evaluator. Both share their arithmetic (FormulaMath.h), so results are bit-identical.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula/CalcItem.h"

namespace formula {

class TFormulaFastPath {
  public:
    // Translates the program; false (and nothing to run) when it is not a number-only program
    // or its stack use does not check out, for which the general evaluator stays responsible.
    bool build(const std::string& program, int varCount);
    void clear();
    bool ready() const { return !ops.empty(); }

    // Whether the variables the program reads are all numbers in vars.
    bool accepts(const TCalcArray& vars) const {
        const TCalcItem* const v = vars.data();
        const std::size_t size = vars.size();
        for (std::uint16_t i : usedVars)
            if (i >= size || v[i].dataType != fdtnumber) return false;
        return true;
    }
    // Runs the program; empty is set when the program leaves nothing.
    double run(const TCalcArray& vars, bool& empty);

  private:
    struct Op {
        std::uint8_t code;
        std::uint8_t count;  // arguments of a statistic
        std::uint16_t var;   // variable index
        std::uint16_t var2;  // second variable of a fused push
        double (*func)(double);
        double k;  // constant operand
    };
    std::vector<Op> ops;
    std::vector<double> stack;
    std::vector<std::uint16_t> usedVars;
};

}  // namespace formula
