// Replays every input the fuzz targets once crashed on (fuzz/regressions): each must now
// end normally or with a FormulaException, under the same engine set-up as the fuzzers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FormulaFuzzSetup.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const char* folder, void (fuzzsetup::FuzzEngine::*run)(const std::uint8_t*, std::size_t)) {
    const fs::path dir = fs::path(ITMDECL_FUZZ_REGRESSIONS) / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
        SCOPED_TRACE(entry.path().string());
        const std::string data = readFile(entry.path());
        fuzzsetup::FuzzEngine fuzz;
        (fuzz.*run)(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
}

TEST(FuzzRegressions, FormulaTextsRunSafely) {
    replay("text", &fuzzsetup::FuzzEngine::runText);
}

TEST(FuzzRegressions, ProgramsRunSafely) {
    replay("program", &fuzzsetup::FuzzEngine::runProgram);
}

}  // namespace
