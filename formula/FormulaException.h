// The one error type of the formula engine: compile errors, run-time errors (conversion,
// division by zero, variables) and malformed programs all carry their message here.
#pragma once

#include <stdexcept>
#include <string>

namespace formula {

class FormulaException : public std::runtime_error {
  public:
    explicit FormulaException(const std::string& message) : std::runtime_error(message) {}
};

// Raised whenever a program would read outside its bytes, its tables or the value stack.
[[noreturn]] void throwWrongBytecode();

}  // namespace formula
