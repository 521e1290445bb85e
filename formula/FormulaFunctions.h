// The built-in function library: 71 functions in a fixed order. A program calls a built-in by
// its index in this table, so the order is part of the program format and never changes.
#pragma once

#include <array>

#include "formula/FormulaTable.h"

namespace formula {

class TFormulaCalc;

using BuiltinFunction = TCalcItem (*)(TFormulaCalc&);

constexpr int builtinCount = 71;

// Indexes the compiler emits by itself (the $name forms).
enum BuiltinIndex : int { BI_SET = 0, BI_VAL = 1, BI_DEFINE = 2, BI_BLOCK = 3, BI_INC = 5, BI_DEC = 6 };

// The rows (name, parameter count, function), indexes 0 to 70.
extern const std::array<FTableItem, builtinCount> builtinFunctions;
// The same functions as plain pointers, for the evaluation loop.
extern const std::array<BuiltinFunction, builtinCount> builtinCode;

// Index of a built-in by its upper-case name, or -1.
int findBuiltin(const std::string& upperName);

}  // namespace formula
