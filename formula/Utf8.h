// Characters of UTF-8 texts, for the text functions and the scanner: every text of the
// formula engine is UTF-8, and what a user counts, cuts and names is a character, not a byte.
// A byte that does not start a well-formed sequence counts as one character of its own, so
// any byte string is handled and nothing is ever cut inside a well-formed character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formula {

// Whether the byte continues a multi-byte character.
inline bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the character that starts at byte `at` (at < s.size()).
std::size_t charSize(std::string_view s, std::size_t at);
// The number of characters of s.
std::size_t charCount(std::string_view s);
// The byte offset after the first n characters of s (s.size() when s is shorter).
std::size_t byteOffset(std::string_view s, std::size_t n);
// The code of the character at byte `at`; a stray byte gives its own value.
char32_t charCode(std::string_view s, std::size_t at);
// The UTF-8 form of a code (at most 0x10FFFF).
std::string encodeChar(char32_t code);

}  // namespace formula
