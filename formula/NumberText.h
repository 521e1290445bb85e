// Conversions between numbers and texts for the formula engine. They never depend on the
// process locale: the decimal separator is always '.', and there is no thousands separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formula {

// Reads a whole text as a number: optional blanks around, an optional sign, digits with an
// optional '.' fraction and an optional exponent ("12", " -1.5 ", "2.5e3", ".5").
// Returns false when the text is not such a number or does not fit a double.
bool textToNumber(std::string_view text, double& value);

// The general format: up to 15 significant digits, no trailing zeros, an exponent for
// very large or small values ("0.333333333333333", "2.5", "1e+20"); "NAN", "INF", "-INF".
// Writes into buf (at least numberTextBufferSize bytes) and returns the length.
constexpr std::size_t numberTextBufferSize = 32;
std::size_t numberToChars(double value, char* buf);
std::string numberToText(double value);

// The conversion error: "'text' is not a valid floating point value".
[[noreturn]] void throwNotANumber(std::string_view text);

// Truncates toward zero into 64 bits, saturating at the range ends; NaN gives 0.
std::int64_t truncToInt64(double value);

}  // namespace formula
