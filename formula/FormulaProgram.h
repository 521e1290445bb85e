// The program the compiler builds (FormulaProgram) and the compiler's operator stack
// (TFormulaStack). The program owns the code bytes and is the only writer of the byte format of
// FormulaOpcodes.h: it emits instructions with their operands, patches jumps once their target
// is known, and follows the depth of the value stack, so that the deepest point of a program is
// known when it is compiled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/FormulaOpcodes.h"

namespace formula {

// The steps that select a member table before a member call (OP_USERMEMBERS, then OP_MEMBERS).
class MemberPath {
  public:
    void add(int index) {
        bytes.push_back(char(bytes.empty() ? OP_USERMEMBERS : OP_MEMBERS));
        bytes.push_back(char(index));
    }
    bool empty() const { return bytes.empty(); }

  private:
    friend class FormulaProgram;
    std::string bytes;
};

// One entry of the operator stack: an operator waiting for its right operand, a call waiting
// for its arguments, or a marker of an open parenthesis or argument.
struct OperatorEntry {
    enum class Kind : std::uint8_t { op, call, paren, comma };
    Kind kind;
    FormulaOpcode code;      // the operator, or the call instruction
    std::uint8_t waiting;    // its priority while it waits (smaller binds tighter)
    std::uint8_t index = 0;  // call: index of the function in its table
    std::uint8_t count = 0;  // call: the parameter count byte (0xFF: any number)
    int cells = 0;           // call: fixed argument cells consumed (receiver included)

    static OperatorEntry op(FormulaOpcode code, int waiting) {
        return {Kind::op, code, std::uint8_t(waiting)};
    }
    // A marker carries its character as its code; it is never emitted by a sound compilation.
    static OperatorEntry paren() { return {Kind::paren, FormulaOpcode('('), 8}; }
    static OperatorEntry comma() { return {Kind::comma, FormulaOpcode(','), 100}; }
    static OperatorEntry call(FormulaOpcode kind, int index, int paramCount) {
        OperatorEntry e{Kind::call, kind, 1, std::uint8_t(index), std::uint8_t(paramCount & 0xFF)};
        e.cells = paramCount < 0 ? 0 : paramCount;
        if (kind == OP_CALLMEMBER) ++e.cells;
        return e;
    }
    bool isMarker() const { return kind == Kind::paren || kind == Kind::comma; }
};

// The compiler's operator stack (TFormulaStack): typed entries instead of raw bytes.
class TFormulaStack {
  public:
    void Clear() { items.clear(); }
    bool empty() const { return items.empty(); }
    void Push(const OperatorEntry& e) { items.push_back(e); }
    const OperatorEntry* Top() const { return items.empty() ? nullptr : &items.back(); }
    OperatorEntry Pop() {
        OperatorEntry e = items.back();
        items.pop_back();
        return e;
    }

  private:
    std::vector<OperatorEntry> items;
};

class FormulaProgram {
  public:
    void clear() {
        bytes.clear();
        depth = maxDepth = 0;
    }
    const std::string& code() const { return bytes; }
    std::size_t size() const { return bytes.size(); }
    bool empty() const { return bytes.empty(); }

    void emitNumber(double x);
    void emitText(std::string_view s);
    void emitVariable(int index);
    // An operator or instruction without operands (OP_ADD, OP_NEG, OP_POP, OP_STOP, ...).
    void emitOp(FormulaOpcode op);
    // A waiting operator or call from the operator stack (never a marker).
    void emitOp(const OperatorEntry& e) {
        if (e.kind == OperatorEntry::Kind::call)
            emitCall(e.code, e.index, e.count, e.cells);
        else
            emitOp(e.code);
    }
    // A call of a function; the member path selects the table of a member call. With any
    // number of parameters (paramCount 0xFF) the argument count was pushed just before.
    void emitCall(FormulaOpcode kind, int index, int paramCount, int cells, const MemberPath& path = {});
    // A jump with its target still open; returns where the target goes.
    std::size_t emitJump(FormulaOpcode op);
    // Sets the target of a jump; raises "Formula too long" beyond the operand's range.
    void patchJump(std::size_t at, std::size_t target);

    // The depth of the value stack after the code so far, and the deepest point reached.
    // The branches of a condition both start from the same depth: the compiler sets it back.
    int stackDepth() const { return depth; }
    void setStackDepth(int d) { depth = d; }
    int maxStackDepth() const { return maxDepth; }

  private:
    void byte(int b) { bytes.push_back(char(b)); }
    void grow(int cells) {
        depth += cells;
        maxDepth = depth > maxDepth ? depth : maxDepth;
    }

    std::string bytes;
    int depth = 0, maxDepth = 0;
};

}  // namespace formula
