/*
 * Checks a fiscal code by its control digit. The text is first split into UTF-8 characters, so the
 * length test counts characters. Lengths 2 to 9 take the C.U.I. rule and length 13 the C.N.P.
 * rule, while digit() turns each character into its value or throws.
 */
#include "store/CodFiscal.h"

#include <string>
#include <vector>

#include "framework/db/Errors.h"

namespace store {

namespace {

// Splits into characters (UTF-8 code points), so a letter with a diacritic is
// one character and is named whole in the error.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four, and any other byte stands alone; a sequence cut short by the end keeps
        // only the bytes left.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = text.size() - i;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

int digit(std::string_view ch) {
    if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9') return ch[0] - '0';
    throw db::ConvertError::notInteger(ch);
}

}  // namespace

bool codFiscalValid(std::string_view text) {
    const std::vector<std::string_view> chars = characters(text);
    const size_t n = chars.size();
    if (n >= 2 && n <= 9) {
        static constexpr std::string_view key = "753217532";
        // Left-pads with "0" to ten characters, e.g. "18" gives eight zeros, then 1 and 8: the sum
        // is 2*1 = 2, r = 20 % 11 = 9, and 8 != 9, so false.
        std::vector<std::string_view> p(10 - n, std::string_view("0"));
        p.insert(p.end(), chars.begin(), chars.end());
        int s = 0;
        for (int i = 0; i < 9; ++i)
            s += digit(key.substr(i, 1)) * digit(p[i]);
        int r = (s * 10) % 11;
        if (r == 10) r = 0;
        return digit(p[9]) == r;
    }
    if (n == 13) {
        static constexpr int weights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
        int s = 0;
        for (int i = 0; i < 12; ++i)
            s += weights[i] * digit(chars[i]);
        const int r = s % 11;
        // A remainder of 10 accepts a control digit of 1; b still converts chars[12], so a
        // non-digit there throws even then.
        const bool a = r == 10 && chars[12] == "1";
        const bool b = digit(chars[12]) == r;
        return a || b;
    }
    return false;
}

}  // namespace store
