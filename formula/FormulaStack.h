// The operator stack of the compiler (TFormulaStack): operator codes, the '(' and ','
// markers, and three-entry call markers (parameter count, function index, call kind).
#pragma once

#include <string>
#include <vector>

namespace formula {

class TFormulaEngine;

class TFormulaStack {
  public:
    TFormulaStack(TFormulaEngine* owner, int capacity);

    int capacity;
    int count = 0;
    std::vector<unsigned char> items;
    TFormulaEngine* owner;

    void Clear() { count = 0; }
    // Stores c on top, growing by 256 entries when full.
    void Push(int c);
    // The top entry, or 0 when empty.
    int Top() const { return count > 0 ? items[std::size_t(count - 1)] : 0; }
    // Removes and returns the top entry, or 0 when empty.
    int Pop();
    // Removes the top as program bytes: a call marker (kind 0xEA, 0xF5 or 0xF8 on top)
    // comes out as kind, index, count; another entry as itself; an empty stack as one 0x00.
    std::string PopEx();
};

}  // namespace formula
