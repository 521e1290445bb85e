// The rows of the function tables: built-in functions, user functions registered by the
// caller, and the members of modules (functions whose members are called as m.f(x)).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formula/CalcItem.h"

namespace formula {

class TFormulaCalc;

// A function of the formula language: reads its arguments on the stack without removing them
// and returns the result cell. With a fixed count n, argument k of n is item n - k; with any
// number, item 0 is the count c and argument k is item c - k + 1; a member's receiver is the
// item just below its arguments.
using pformulafunction = std::function<TCalcItem(TFormulaCalc&)>;

struct FTableItem;
using PTableItem = FTableItem*;
using ATableItem = std::vector<PTableItem>;

struct FTableItem {
    std::string name;       // upper-case
    int paramCount = 0;     // -1: any number of parameters
    pformulafunction func;  // may be empty for a module that is only a namespace
    bool isModule = false;
    ATableItem members;  // the module's member functions, owned by the engine
};

// A textual constant, substituted into the formula by the scanner.
struct TConstItem {
    std::string name;  // upper-case
    std::string value;
};

}  // namespace formula
