// Locale-independent number <-> text conversions (see NumberText.h).
#include "formula/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "formula/FormulaException.h"

namespace formula {

bool textToNumber(std::string_view s, double& value) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    // Blank-only text is rejected. So is anything over 400 characters after trimming, which keeps
    // every copied byte inside buf.
    if (b == e || e - b > 400) return false;

    // Check the shape first: from_chars accepts forms ("inf", "nan", hex) that are no numbers here.
    char buf[416];
    std::size_t n = 0, i = b;
    // A '+' is dropped from the copy because from_chars does not accept a leading plus sign.
    if (s[i] == '+' || s[i] == '-') {
        if (s[i] == '-') buf[n++] = '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9')
        buf[n++] = s[i++], ++digits;
    if (i < e && s[i] == '.') {
        buf[n++] = s[i++];
        while (i < e && s[i] >= '0' && s[i] <= '9')
            buf[n++] = s[i++], ++digits;
    }
    // Integer and fraction digits are counted together, so ".5" and "5." pass but "." alone fails.
    if (digits == 0) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) buf[n++] = s[i++];
        std::size_t expDigits = 0;
        while (i < e && s[i] >= '0' && s[i] <= '9')
            buf[n++] = s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != e) return false;
    double x = 0;
    auto [ptr, ec] = std::from_chars(buf, buf + n, x);
    // from_chars reports out of range for values a double cannot hold, such as "1e400", so that
    // text is not a number.
    if (ec != std::errc() || ptr != buf + n) return false;
    value = x;
    return true;
}

std::size_t numberToChars(double x, char* buf) {
    if (std::isnan(x)) {
        std::memcpy(buf, "NAN", 3);
        return 3;
    }
    if (std::isinf(x)) {
        if (x > 0) {
            std::memcpy(buf, "INF", 3);
            return 3;
        }
        std::memcpy(buf, "-INF", 4);
        return 4;
    }
    // to_chars would write "-0" for negative zero; this branch writes "0" for both zeros.
    if (x == 0) {  // also -0
        buf[0] = '0';
        return 1;
    }
    // General format with precision 15 behaves like "%.15g". For example, 1.0/3 gives
    // "0.333333333333333" and 1e20 gives "1e+20", well inside the 32-byte buffer.
    auto r = std::to_chars(buf, buf + numberTextBufferSize, x, std::chars_format::general, 15);
    return std::size_t(r.ptr - buf);
}

std::string numberToText(double x) {
    char buf[numberTextBufferSize];
    return std::string(buf, numberToChars(x, buf));
}

void throwNotANumber(std::string_view text) {
    throw FormulaException("'" + std::string(text) + "' is not a valid floating point value");
}

void throwWrongBytecode() {
    throw FormulaException("Wrong bytecode!");
}

std::int64_t truncToInt64(double x) {
    if (std::isnan(x)) return 0;
    // This literal rounds to 2^63 as a double, so every x from 2^63 up saturates instead of
    // reaching an out-of-range conversion. The lower bound -2^63 is exact and equals the minimum
    // itself.
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(x);
}

}  // namespace formula
