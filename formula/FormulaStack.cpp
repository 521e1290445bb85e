// The compiler's operator stack.
#include "formula/FormulaStack.h"

#include "formula/FormulaOpcodes.h"

namespace formula {

TFormulaStack::TFormulaStack(TFormulaEngine* owner, int capacity)
    : capacity(capacity), items(std::size_t(capacity)), owner(owner) {}

// Push keeps the vector's size equal to capacity, so the indexed write below stays in range.
void TFormulaStack::Push(int c) {
    if (count == capacity) {
        capacity += 256;
        items.resize(std::size_t(capacity));
    }
    // Only the low byte of c is stored, so callers push operator codes and marker bytes, each
    // below 256.
    items[std::size_t(count++)] = static_cast<unsigned char>(c);
}

int TFormulaStack::Pop() {
    if (count == 0) return 0;
    return items[std::size_t(--count)];
}

std::string TFormulaStack::PopEx() {
    if (count == 0) return std::string(1, '\0');
    int top = Pop();
    // A call marker is pushed as parameter count, then index, then kind. Popping it therefore
    // yields kind, index, count. With fewer than two entries left under the kind, only the kind
    // comes out.
    if ((top == OP_CALLMEMBER || top == OP_CALLBUILTIN || top == OP_CALLUSER) && count >= 2) {
        int index = Pop();
        int paramCount = Pop();
        return {char(top), char(index), char(paramCount)};
    }
    return std::string(1, char(top));
}

}  // namespace formula
