// One stored value (NULL, integer, number or text) and the locale-independent
// conversions between numbers and texts that every field uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace db {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// Builds one visitor from several lambdas, for std::visit over a Value.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// General number format: a whole number that fits a 64-bit integer is written with
// all its digits; others with up to 15 significant digits, no trailing zeros, no
// thousands separator, '.' before decimals (2.50 -> "2.5", 3 -> "3").
std::string formatNumber(double x);

// Strict parses: the whole text must be the number (an optional sign, digits,
// for floats a '.' fraction and an exponent); blanks around a float are allowed,
// a text of blanks is not a number. Never depends on the process locale.
std::optional<std::int64_t> parseInteger(std::string_view text);
// The text without the blanks and tabs at both ends.
std::string_view trimBlanks(std::string_view text);
std::optional<double> parseFloat(std::string_view text);

// The value as it reads in a text: NULL -> "", numbers in general format.
std::string valueToText(const Value& v);

// Case-insensitive comparisons used by locate. They fold ASCII letters and the
// Romanian letters in UTF-8 (Ă Â Î Ș Ş Ț Ţ to ă â î ș ț); the cedilla forms ş ţ,
// which older programs wrote for ș ț, count as the same letters. Every folded letter
// keeps its length in bytes, so a prefix of a text folds to a prefix of the folded text.
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace db
