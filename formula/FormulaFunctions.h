// The built-in function library: 71 functions in a fixed order. A program calls a built-in by
// its index in this table, so the order is part of the program format and never changes.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "formula/FormulaTable.h"

namespace formula {

class TFormulaCalc;

using BuiltinFunction = TCalcItem (*)(TFormulaCalc&);

// One built-in: its name (upper-case), parameter count (-1: any number) and function.
struct BuiltinRow {
    const char* name;
    int paramCount;
    BuiltinFunction func;
};

constexpr int builtinCount = 71;

// The rows, indexes 0 to 70, in program order.
extern const std::span<const BuiltinRow, builtinCount> builtins;
// The same rows as function-table items (no members), for the compiler.
extern const std::array<FTableItem, builtinCount> builtinItems;

// Index of a built-in by its upper-case name, or -1.
int findBuiltin(std::string_view upperName);
// Index of a built-in the engine itself relies on (SET for "$a := v", SIN on the fast path).
// Raises std::logic_error when the table has no such row.
int builtinIndex(std::string_view upperName);

}  // namespace formula
