// libFuzzer target: compiles and runs arbitrary formula texts.
#include "FormulaFuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsetup::FuzzEngine fuzz;
    fuzz.runText(data, size);
    return 0;
}
