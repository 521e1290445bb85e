// The instructions of a compiled formula program. This byte format is an external interface:
// programs may be stored and run later, so the values below never change.
//
// A program is a byte string; execution starts at its first byte and ends after its last byte
// or at OP_STOP. Multi-byte operands are little-endian. Jump targets are 0-based offsets of
// the instruction to continue with. "x" is the top of the value stack, "y" the cell below it;
// binary operators compute y OP x and leave one cell.
//
//  byte  name            operands                 effect
//  0x00  OP_STOP         -                        end execution (the top is the result)
//  0x21  OP_NOT          -                        x := (x = 0) ? 1 : 0
//  0x25  OP_MOD          -                        remainder of trunc(y) / trunc(x), sign of y
//  0x26  OP_AND          -                        (y <> 0) and (x <> 0)
//  0x2A  OP_MUL          -                        y * x
//  0x2B  OP_ADD          -                        y + x; the joined texts when one is not a number
//  0x2D  OP_SUB          -                        y - x
//  0x2F  OP_DIV          -                        y / x
//  0x3C  OP_LT           -                        y < x   (numbers, else texts byte by byte)
//  0x3D  OP_EQ           -                        y = x   (idem)
//  0x3E  OP_GT           -                        y > x   (idem)
//  0x40  OP_JOIN         -                        text(y) joined with text(x)
//  0x5C  OP_IDIV         -                        trunc(y) / trunc(x), truncated
//  0x5E  OP_POW          -                        y raised to x
//  0x7C  OP_OR           -                        (y <> 0) or (x <> 0)
//  0xE8  OP_MEMBERS      index:u8                 member table := members of entry index of it
//  0xE9  OP_USERMEMBERS  index:u8                 member table := members of user function index
//  0xEA  OP_CALLMEMBER   index:u8 count:u8        call member index of the member table
//  0xF1  OP_POP          -                        discard x
//  0xF2  OP_JUMP         target:i32               continue at target
//  0xF4  OP_JUMPIFZERO   target:i32               pop x; x <> 0: continue after it, else at target
//  0xF5  OP_CALLBUILTIN  index:u8 count:u8        call built-in function index
//  0xF6  OP_PUSHTEXT     length:i32 bytes         push the text
//  0xF7  OP_XOR          -                        exactly one of y, x is not 0
//  0xF8  OP_CALLUSER     index:u8 count:u8        call user function index
//  0xF9  OP_LE           -                        y <= x
//  0xFA  OP_GE           -                        y >= x
//  0xFB  OP_NEG          -                        x := -x
//  0xFC  OP_NE           -                        y <> x
//  0xFD  OP_PUSHVAR      index:u8                 push a copy of variable index
//  0xFE  OP_PUSHNUM      value:f64                push the number
//
// Notes.
//  - Calls: count is the callee's parameter count as a byte. 0xFF (any number) means the
//    program pushed the argument count as a number just before the call. The callee reads its
//    arguments in place and its result replaces them (and the count cell). A member call also
//    replaces the receiver cell below the arguments: the number 0 pushed when a chain starts
//    at a module's name, or the result of the previous call of the chain.
//  - The member table starts empty at each computation; OP_USERMEMBERS and OP_MEMBERS select
//    it just before an OP_CALLMEMBER.
//  - Any other byte, an operand cut off by the end of the program, an index outside its table,
//    a count that does not match the callee, too few cells on the stack or a jump outside the
//    program raises "Wrong bytecode!".
#pragma once

#include <cstdint>
#include <string>

namespace formula {

enum FormulaOpcode : std::uint8_t {
    OP_STOP = 0x00,
    OP_NOT = 0x21,
    OP_MOD = 0x25,
    OP_AND = 0x26,
    OP_MUL = 0x2A,
    OP_ADD = 0x2B,
    OP_SUB = 0x2D,
    OP_DIV = 0x2F,
    OP_LT = 0x3C,
    OP_EQ = 0x3D,
    OP_GT = 0x3E,
    OP_JOIN = 0x40,
    OP_IDIV = 0x5C,
    OP_POW = 0x5E,
    OP_OR = 0x7C,
    OP_MEMBERS = 0xE8,
    OP_USERMEMBERS = 0xE9,
    OP_CALLMEMBER = 0xEA,
    OP_POP = 0xF1,
    OP_JUMP = 0xF2,
    OP_JUMPIFZERO = 0xF4,
    OP_CALLBUILTIN = 0xF5,
    OP_PUSHTEXT = 0xF6,
    OP_XOR = 0xF7,
    OP_CALLUSER = 0xF8,
    OP_LE = 0xF9,
    OP_GE = 0xFA,
    OP_NEG = 0xFB,
    OP_NE = 0xFC,
    OP_PUSHVAR = 0xFD,
    OP_PUSHNUM = 0xFE,
};

// Properties of each byte value: its name (nullptr when it is no instruction) and the size
// of its fixed operands (OP_PUSHTEXT: the length field; its text follows).
struct FormulaOpcodeInfo {
    const char* name;
    std::uint8_t operandBytes;
};

const FormulaOpcodeInfo& opcodeInfo(std::uint8_t byte);

// A little-endian operand of `bytes` bytes at p (the caller has checked that they exist).
inline std::uint64_t readOperand(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}
inline std::uint64_t readOperand(const std::string& program, std::size_t at, int bytes) {
    return readOperand(reinterpret_cast<const unsigned char*>(program.data()) + at, bytes);
}

}  // namespace formula
