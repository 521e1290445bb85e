// The program emitter (see FormulaProgram.h).
#include "formula/FormulaProgram.h"

#include <bit>
#include <limits>

#include "formula/FormulaException.h"

namespace formula {

namespace {

void appendLE(std::string& out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((bits >> (8 * i)) & 0xFF));
}

}  // namespace

void FormulaProgram::emitNumber(double x) {
    byte(OP_PUSHNUM);
    appendLE(bytes, std::bit_cast<std::uint64_t>(x), 8);
    grow(1);
}

void FormulaProgram::emitText(std::string_view s) {
    byte(OP_PUSHTEXT);
    appendLE(bytes, std::uint32_t(s.size()), 4);
    bytes.append(s.data(), s.size());
    grow(1);
}

void FormulaProgram::emitVariable(int index) {
    byte(OP_PUSHVAR);
    byte(index);
    grow(1);
}

void FormulaProgram::emitOp(FormulaOpcode op) {
    byte(op);
    switch (op) {
        case OP_NOT:
        case OP_NEG:
        case OP_STOP:
            break;
        default:  // the binary operators and OP_POP take one cell away
            grow(-1);
            break;
    }
}

void FormulaProgram::emitCall(FormulaOpcode kind, int index, int paramCount, int cells,
                              const MemberPath& path) {
    bytes += path.bytes;
    byte(kind);
    byte(index);
    byte(paramCount);
    // The result replaces the arguments (and the count cell, and a member's receiver); a call
    // without any takes a new cell.
    if (paramCount == 0xFF) {
        grow(-1);  // the count cell; its arguments were counted by the compiler into cells
    }
    grow(cells == 0 ? 1 : 1 - cells);
}

std::size_t FormulaProgram::emitJump(FormulaOpcode op) {
    byte(op);
    if (op == OP_JUMPIFZERO) grow(-1);
    const std::size_t at = bytes.size();
    appendLE(bytes, 0, 4);
    return at;
}

void FormulaProgram::patchJump(std::size_t at, std::size_t target) {
    if (target > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw FormulaException("Formula too long");
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((target >> (8 * i)) & 0xFF);
}

}  // namespace formula
