// Locale-independent letter case (see TextCase.h).
#include "formula/TextCase.h"

namespace formula {

namespace {

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The case partner of a code point in the Latin ranges, or the code point itself.
char32_t mapLatin(char32_t c, bool toUpper) {
    if (c < 0x80) {
        if (toUpper && c >= 'a' && c <= 'z') return c - 32;
        if (!toUpper && c >= 'A' && c <= 'Z') return c + 32;
        return c;
    }
    if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
        if (toUpper && c >= 0xE0) return c - 0x20;
        if (!toUpper && c <= 0xDE) return c + 0x20;
        return c;
    }
    if (c == 0xFF) return toUpper ? 0x178 : c;
    if (c == 0x178) return toUpper ? c : 0xFF;
    // Pairs with the capital on the even code point.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x218 && c <= 0x21B)) {
        bool isUpper = (c % 2) == 0;
        if (toUpper && !isUpper) return c - 1;
        if (!toUpper && isUpper) return c + 1;
        return c;
    }
    // Pairs with the capital on the odd code point.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        bool isUpper = (c % 2) == 1;
        if (toUpper && !isUpper) return c - 1;
        if (!toUpper && isUpper) return c + 1;
        return c;
    }
    return c;
}

std::string mapText(std::string_view s, bool toUpper) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += char(mapLatin(b, toUpper));
            ++i;
            continue;
        }
        // Two-byte sequences cover every letter mapped here; anything else is copied.
        if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            char32_t c = char32_t(b & 0x1F) << 6 | char32_t(static_cast<unsigned char>(s[i + 1]) & 0x3F);
            if (c >= 0x80) {
                char32_t m = mapLatin(c, toUpper);
                out += char(0xC0 | (m >> 6));
                out += char(0x80 | (m & 0x3F));
                i += 2;
                continue;
            }
        }
        out += char(b);
        ++i;
    }
    return out;
}

}  // namespace

std::string upperCaseAscii(std::string s) {
    for (char& c : s)
        c = upperAscii(c);
    return s;
}

std::string upperCaseText(std::string_view s) {
    return mapText(s, true);
}
std::string lowerCaseText(std::string_view s) {
    return mapText(s, false);
}

}  // namespace formula
