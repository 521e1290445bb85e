// A tiny disassembler of formula programs, for tests: "PUSHNUM 1; PUSHNUM 2; ADD; STOP".
// Jump targets are byte offsets ("JUMP @37"); texts are quoted.
#pragma once

#include <string>

std::string disassemble(const std::string& program);

// Builds program bytes in tests.
std::string numberOperand(double value);
std::string int32Operand(int value);
