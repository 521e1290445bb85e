// libFuzzer target: runs arbitrary bytes as a compiled formula program.
#include "FormulaFuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsetup::FuzzEngine fuzz;
    fuzz.runProgram(data, size);
    return 0;
}
