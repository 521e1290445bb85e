// A declaration database filled with generated organisations, every column
// filled as a real one would be, for the benchmarks.
#pragma once

#include <string>

namespace benchsupport {

// Creates (or reuses, when it already holds that many rows) a database at path.
void generateFirme(const std::string& path, int count);

// A database of `count` organisations in the system's temporary folder.
std::string generatedDatabase(int count);

}  // namespace benchsupport
