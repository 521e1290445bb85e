// UTF-8 characters (see Utf8.h).
#include "formula/Utf8.h"

namespace formula {

std::size_t charSize(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t size;
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 and above never start a well-formed sequence, so
    // each counts as one character.
    if (lead >= 0xC2 && lead <= 0xDF)
        size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        size = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        size = 4;
    else
        return 1;
    // A sequence cut off by the end of s, or broken by a byte that is not a continuation, leaves
    // its lead as a one-byte character. The bytes after it are then examined on their own.
    if (s.size() - at < size) return 1;
    for (std::size_t i = 1; i < size; ++i)
        if (!isContinuationByte(s[at + i])) return 1;
    return size;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < s.size(); at += charSize(s, at))
        ++n;
    return n;
}

std::size_t byteOffset(std::string_view s, std::size_t n) {
    std::size_t at = 0;
    // The loop stops at the end of s, so any n beyond the character count gives s.size().
    for (; n > 0 && at < s.size(); --n)
        at += charSize(s, at);
    return at;
}

char32_t charCode(std::string_view s, std::size_t at) {
    const std::size_t size = charSize(s, at);
    const auto lead = static_cast<unsigned char>(s[at]);
    if (size == 1) return lead;
    // Shifting 0x7F by the size keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i)
        code = code << 6 | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    return code;
}

std::string encodeChar(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace formula
