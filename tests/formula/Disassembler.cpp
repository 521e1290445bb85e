// The test disassembler of formula programs.
#include "Disassembler.h"

#include <bit>
#include <cstdint>

#include "formula/FormulaOpcodes.h"
#include "formula/NumberText.h"

using namespace formula;

// Each opcode is named through opcodeInfo and the entries are joined with "; ". An opcode without
// a name, or one whose operands would run past the end, prints as "?" plus its number. Only its
// own byte is consumed, so the next byte is read as a new opcode.
std::string disassemble(const std::string& p) {
    std::string out;
    std::size_t ip = 0;
    while (ip < p.size()) {
        const auto op = static_cast<std::uint8_t>(p[ip++]);
        const FormulaOpcodeInfo& info = opcodeInfo(op);
        if (!out.empty()) out += "; ";
        if (!info.name || ip + info.operandBytes > p.size()) {
            out += "?" + std::to_string(op);
            continue;
        }
        out += info.name;
        switch (op) {
            case OP_PUSHNUM:
                // The eight operand bytes are reinterpreted as a double, the same layout that
                // numberOperand below builds.
                out += " " + numberToText(std::bit_cast<double>(readOperand(p, ip, 8)));
                break;
            case OP_PUSHVAR:
            case OP_MEMBERS:
            case OP_USERMEMBERS:
                out += " " + std::to_string(readOperand(p, ip, 1));
                break;
            case OP_CALLBUILTIN:
            case OP_CALLUSER:
            case OP_CALLMEMBER:
                // Calls carry two one-byte operands, read at ip and ip + 1, and printed in that
                // order.
                out += " " + std::to_string(readOperand(p, ip, 1)) + " " +
                       std::to_string(readOperand(p, ip + 1, 1));
                break;
            case OP_JUMP:
            case OP_JUMPIFZERO:
                // The four bytes are read as a signed offset, so a backward jump prints as a
                // negative target.
                out += " @" + std::to_string(std::int32_t(readOperand(p, ip, 4)));
                break;
            case OP_PUSHTEXT: {
                // The text follows its four-byte length. Only the text is skipped here; the fixed
                // operand bytes are skipped after the switch.
                const auto length = std::size_t(readOperand(p, ip, 4));
                out += " '" + p.substr(ip + 4, length) + "'";
                ip += length;
                break;
            }
            default:
                break;
        }
        ip += info.operandBytes;
    }
    return out;
}

// The double's bits are written least significant byte first. For example, 1.0 (bits
// 0x3FF0000000000000) gives six zero bytes, then 0xF0, then 0x3F.
std::string numberOperand(double value) {
    std::string s;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        s += char((bits >> (8 * i)) & 0xFF);
    return s;
}

// The value is converted to uint32_t, so it is written in two's complement, lowest byte first: -1
// becomes four 0xFF bytes.
std::string int32Operand(int value) {
    std::string s;
    const auto bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        s += char((bits >> (8 * i)) & 0xFF);
    return s;
}
