// The prefix and suffix texts of an organisation's name, indexed by the columns
// prefix and sufix, and the full name composed from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Each non-empty prefix ends with one blank, each non-empty suffix begins with one.
extern const std::array<std::string_view, 14> prefixe;
extern const std::array<std::string_view, 6> sufixe;

// The table text at an index; an index outside the table reads as 0 (no text).
std::string_view prefixText(std::int64_t index);
std::string_view sufixText(std::int64_t index);

// prefixe[prefix] + denumire + sufixe[sufix], nothing added, trimmed or collapsed.
std::string denumireCompleta(std::int64_t prefix, std::string_view denumire, std::int64_t sufix);

}  // namespace store
