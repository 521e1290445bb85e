// The property table of the instruction bytes.
#include "formula/FormulaOpcodes.h"

#include <array>

namespace formula {

namespace {

// Builds the table of all 256 byte values; bytes never assigned stay value-initialized (name
// nullptr, operandBytes 0), which is how a non-instruction is recognized.
constexpr std::array<FormulaOpcodeInfo, 256> makeTable() {
    std::array<FormulaOpcodeInfo, 256> t{};
    t[OP_STOP] = {"STOP", 0};
    t[OP_NOT] = {"NOT", 0};
    t[OP_MOD] = {"MOD", 0};
    t[OP_AND] = {"AND", 0};
    t[OP_MUL] = {"MUL", 0};
    t[OP_ADD] = {"ADD", 0};
    t[OP_SUB] = {"SUB", 0};
    t[OP_DIV] = {"DIV", 0};
    t[OP_LT] = {"LT", 0};
    t[OP_EQ] = {"EQ", 0};
    t[OP_GT] = {"GT", 0};
    t[OP_JOIN] = {"JOIN", 0};
    t[OP_IDIV] = {"IDIV", 0};
    t[OP_POW] = {"POW", 0};
    t[OP_OR] = {"OR", 0};
    t[OP_MEMBERS] = {"MEMBERS", 1};
    t[OP_USERMEMBERS] = {"USERMEMBERS", 1};
    t[OP_CALLMEMBER] = {"CALLMEMBER", 2};
    t[OP_POP] = {"POP", 0};
    t[OP_JUMP] = {"JUMP", 4};
    t[OP_JUMPIFZERO] = {"JUMPIFZERO", 4};
    t[OP_CALLBUILTIN] = {"CALLBUILTIN", 2};
    // The 4 covers only the length field; the text bytes after it are counted by that length, not
    // by this table.
    t[OP_PUSHTEXT] = {"PUSHTEXT", 4};
    t[OP_XOR] = {"XOR", 0};
    t[OP_CALLUSER] = {"CALLUSER", 2};
    t[OP_LE] = {"LE", 0};
    t[OP_GE] = {"GE", 0};
    t[OP_NEG] = {"NEG", 0};
    t[OP_NE] = {"NE", 0};
    t[OP_PUSHVAR] = {"PUSHVAR", 1};
    t[OP_PUSHNUM] = {"PUSHNUM", 8};
    return t;
}

// Being constexpr, the table is constant-initialized, so lookups work even during other files'
// static initialization.
constexpr std::array<FormulaOpcodeInfo, 256> table = makeTable();

}  // namespace

// Every uint8_t value is a valid index into the 256 entries, so no bounds check is needed.
const FormulaOpcodeInfo& opcodeInfo(std::uint8_t byte) {
    return table[byte];
}

}  // namespace formula
