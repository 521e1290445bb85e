// FORMAT and FORMATF (see FormulaFormat.h).
#include "formula/FormulaFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "formula/FormulaException.h"
#include "formula/NumberText.h"

namespace formula {

namespace {

// Caps the fraction digits of FORMAT pictures only; placeholders beyond it are padded with zeros
// after rounding, so a picture with 50 decimal places still shows 50 digits.
constexpr int maxDecimals = 40;  // digits beyond these are zeros for a double anyway
// Bounds every number read from a FORMATF spec (index, width, precision); readNumber throws as
// soon as the running value passes it, which also keeps the int from overflowing.
constexpr int maxFieldWidth = 1000;

// Money is read half away from zero, and from the decimal value the user sees: a number is
// first taken as Compute prints it (15 significant digits), and that decimal is rounded.
// So 98702 * 0.0025, printed 246.755 although the double lies just below, gives 246.76.
struct Decimal {
    std::string digits;  // 15 significant digits ("0" for zero)
    int point;           // digits before the decimal point: value = 0.digits * 10^point
};

// Prints the magnitude in scientific form with 14 digits after the point, which gives 15
// significant digits. The lead digit and the 14 after the '.' become the digits, and the exponent
// becomes point. Example: 0.04 prints "4.00000000000000e-02", giving digits "400000000000000" and
// point -1.
Decimal printedDecimal(double magnitude) {
    // Zero has no scientific form worth parsing; "0" with point 1 makes every later rounding give
    // zeros.
    if (magnitude == 0) return {"0", 1};
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view s(buf, std::size_t(r.ptr - buf));  // d.dddddddddddddde+XX
    const std::size_t e = s.find('e');
    Decimal d;
    d.digits = std::string(1, s[0]) + std::string(s.substr(2, e - 2));
    int exponent = 0;
    // from_chars rejects a leading '+', so it is skipped; a '-' is left for from_chars to read.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    d.point = exponent + 1;
    return d;
}

// The digits of the decimal rounded half away from zero to `decimals` places and written as
// a whole number (so 2.5 with 0 decimals is "3", 0.04 with 1 decimal "0").
std::string scaledDigits(const Decimal& d, int decimals) {
    // Example: 246.755 has digits "246755000000000" and point 3; with 2 decimals keep is 5, so
    // "24675" is cut before '5', which rounds up to "24676", meaning 246.76.
    const long keep = long(d.point) + decimals;  // digits before the cut
    // With keep 0 the first digit is the one just past the cut: 0.5 at 0 decimals has point 0 and
    // rounds to "1". 0.04 at 1 decimal has point -1 and gives "0". A negative keep is always below
    // half a unit and gives "0".
    if (keep <= 0) return keep == 0 && d.digits[0] >= '5' ? "1" : "0";
    const auto size = long(d.digits.size());
    // All 15 digits lie before the cut, so nothing is rounded; zeros fill the remaining places, as
    // for 1e20 at 0 decimals.
    if (keep >= size) return d.digits + std::string(std::size_t(keep - size), '0');
    std::string out = d.digits.substr(0, std::size_t(keep));
    if (d.digits[std::size_t(keep)] >= '5') {
        std::size_t i = out.size();
        // Carries through trailing nines. If every digit was 9 a '1' is prepended, making the
        // result one digit longer; significantDigits relies on this growth to detect 9.99 becoming
        // 10.0.
        while (i > 0 && out[i - 1] == '9')
            out[--i] = '0';
        if (i == 0)
            out.insert(out.begin(), '1');
        else
            ++out[i - 1];
    }
    return out;
}

// |value| rounded to `decimals` places: its integer digits and exactly `decimals` fraction digits.
void fixedDigits(double magnitude, int decimals, std::string& intDigits, std::string& fracDigits) {
    // Example: 246.755 with 2 decimals gives "24676", so intDigits is "246" and fracDigits is
    // "76".
    std::string n = scaledDigits(printedDecimal(magnitude), decimals);
    const auto places = std::size_t(decimals);
    // Left-pads so at least one integer digit exists: 0.04 with 1 decimal gives "0", padded to
    // "00", which splits into "0" and "0".
    if (n.size() <= places) n.insert(0, places + 1 - n.size(), '0');
    intDigits = n.substr(0, n.size() - places);
    fracDigits = n.substr(n.size() - places);
}

// |value| rounded to `significant` digits: the digits and the exponent of the first one.
void significantDigits(double magnitude, int significant, std::string& digits, int& exponent) {
    if (magnitude == 0) {
        digits.assign(std::size_t(significant), '0');
        exponent = 0;
        return;
    }
    const Decimal d = printedDecimal(magnitude);
    // Choosing decimals as significant minus point makes keep equal significant. Example: 9.996 to
    // 3 digits has point 1, so 2 decimals; "999" rounds up to "1000", which the check below trims
    // to "100" with exponent 1.
    digits = scaledDigits(d, significant - d.point);
    exponent = d.point - 1;
    if (int(digits.size()) > significant) {  // 9.99 became 10.0
        digits.pop_back();
        ++exponent;
    }
}

bool isPlaceholder(char c) {
    return c == '0' || c == '#';
}

// Splits a picture into its sections at ';' outside quoted text.
std::vector<std::string_view> sections(std::string_view pattern) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';' && out.size() < 2) {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

// intPlaces and decPlaces count placeholders before and after the point. intMin counts the integer
// digits forced by the first '0'. decMin is the 1-based position of the last '0' after the point.
// expDigits counts the zeros after E+ or E-.
struct Picture {
    int intPlaces = 0, intMin = 0, decPlaces = 0, decMin = 0, expDigits = 0;
    bool thousands = false, scientific = false;
};

// Example: "#,##0.0#" gives intPlaces 4, intMin 1, decPlaces 2, decMin 1 and thousands set.
Picture analyse(std::string_view sec) {
    Picture p;
    bool afterPoint = false;
    int firstZero = -1;
    char quote = 0;
    for (std::size_t i = 0; i < sec.size(); ++i) {
        const char c = sec[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == 'E' || c == 'e') && i + 1 < sec.size() && (sec[i + 1] == '+' || sec[i + 1] == '-')) {
            // Only the first exponent marker is analysed. Placeholders after it are ignored by the
            // branch below because scientific is already set.
            if (p.scientific) continue;
            p.scientific = true;
            std::size_t k = i + 2;
            while (k < sec.size() && sec[k] == '0')
                ++k, ++p.expDigits;
            i = k - 1;
            afterPoint = true;  // placeholders after the exponent belong to it
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            p.thousands = true;
        } else if (isPlaceholder(c) && !p.scientific) {
            if (!afterPoint) {
                // Every integer placeholder from the first '0' onward is mandatory: "#0#" gives
                // firstZero 1, intPlaces 3 and so intMin 2.
                if (c == '0' && firstZero < 0) firstZero = p.intPlaces;
                ++p.intPlaces;
            } else {
                ++p.decPlaces;
                // decMin becomes the position of the last '0', so "0#0" keeps three fraction
                // digits even when they are zeros.
                if (c == '0') p.decMin = p.decPlaces;
            }
        }
    }
    p.intMin = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    return p;
}

// A comma follows a digit when the count of digits to its right in the whole string is a nonzero
// multiple of 3. Because the count is taken from the whole string, calls over partial ranges still
// group consistently: "1234567" gives "1,234,567".
void appendGrouped(std::string& out, const std::string& digits, std::size_t from, std::size_t to,
                   bool thousands) {
    for (std::size_t i = from; i < to; ++i) {
        out += digits[i];
        const std::size_t remaining = digits.size() - 1 - i;
        if (thousands && remaining > 0 && remaining % 3 == 0) out += ',';
    }
}

// Works in two passes. It first rounds the value into integer and fraction digits and trims or
// pads them to the picture's minimums. It then walks the section, putting digits under
// placeholders and copying everything else.
std::string layout(std::string_view sec, const Picture& p, bool negative, double value) {
    std::string intDigits, fracDigits;
    int exponent = 0;
    if (p.scientific) {
        // k is the count of mantissa digits before the point, at least 1; precision + 1 is the
        // total count of significant digits. Example: "0.00E+00" on 12345 gives k 1 and 3 digits
        // "123" with exponent 4, printed "1.23E+04".
        const int k = std::max(p.intPlaces, 1);
        const int precision = std::min(k - 1 + std::min(p.decPlaces, maxDecimals), 60);
        std::string digits;
        significantDigits(value, precision + 1, digits, exponent);
        // Shifts the exponent so that k digits precede the point: "00.0E+0" on 12345 takes "123",
        // exponent 4 - 1 = 3, giving "12.3E+3". Zero keeps exponent 0.
        if (value != 0) exponent -= k - 1;
        intDigits = digits.substr(0, std::size_t(k));
        fracDigits = digits.substr(std::size_t(k));
    } else {
        fixedDigits(value, std::min(p.decPlaces, maxDecimals), intDigits, fracDigits);
        while (int(fracDigits.size()) < p.decPlaces)
            fracDigits += '0';
    }
    // Optional '#' fraction digits that are zero are dropped, but never below decMin.
    while (int(fracDigits.size()) > p.decMin && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();
    std::size_t lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == '0')
        ++lead;
    // Leading zeros are removed and then restored only up to intMin, so "#.##" on 0.5 prints ".5",
    // while "0.##" prints "0.5".
    intDigits.erase(0, lead);
    while (int(intDigits.size()) < p.intMin)
        intDigits.insert(intDigits.begin(), '0');
    // A value that rounds to all zeros loses its minus sign: -0.001 under "0.00" gives "0.00".
    const bool allZero = std::all_of(intDigits.begin(), intDigits.end(), [](char c) { return c == '0'; }) &&
                         std::all_of(fracDigits.begin(), fracDigits.end(), [](char c) { return c == '0'; });

    std::string out;
    if (negative && !allZero) out += '-';
    bool intDone = false;  // the integer digits are out
    int intSeen = 0, decSeen = 0;
    bool afterPoint = false;
    auto flushInt = [&]() {
        if (!intDone) appendGrouped(out, intDigits, 0, intDigits.size(), p.thousands);
        intDone = true;
    };
    for (std::size_t i = 0; i < sec.size(); ++i) {
        const char c = sec[i];
        // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
        // section.
        if (c == '\'' || c == '"') {
            std::size_t k = i + 1;
            while (k < sec.size() && sec[k] != c)
                out += sec[k++];
            i = k;
            continue;
        }
        if ((c == 'E' || c == 'e') && p.scientific && i + 1 < sec.size() &&
            (sec[i + 1] == '+' || sec[i + 1] == '-')) {
            flushInt();
            afterPoint = true;
            out += c;
            // A negative exponent always shows '-'. A positive one shows '+' only under E+, so E-
            // leaves positive exponents unsigned. The digits are left-padded with zeros to
            // expDigits.
            if (exponent < 0)
                out += '-';
            else if (sec[i + 1] == '+')
                out += '+';
            std::string e = std::to_string(std::abs(exponent));
            while (int(e.size()) < p.expDigits)
                e.insert(e.begin(), '0');
            out += e;
            std::size_t k = i + 2;
            while (k < sec.size() && sec[k] == '0')
                ++k;
            i = k - 1;
            continue;
        }
        // Integer digits are right-aligned to the placeholders. The first placeholder also writes
        // any leading digits the picture has no room for, and a placeholder with a negative idx
        // writes nothing. Example: "00" on 1234 writes "12" and "3" at the first placeholder and
        // "4" at the second.
        if (!afterPoint && isPlaceholder(c)) {
            const auto extra = int(intDigits.size()) - p.intPlaces;
            if (intSeen == 0 && extra > 0) appendGrouped(out, intDigits, 0, std::size_t(extra), p.thousands);
            const int idx = int(intDigits.size()) - p.intPlaces + intSeen;
            if (idx >= 0) appendGrouped(out, intDigits, std::size_t(idx), std::size_t(idx) + 1, p.thousands);
            if (++intSeen == p.intPlaces) intDone = true;
            continue;
        }
        // Picture commas only switch grouping on; appendGrouped places the actual separators.
        if (!afterPoint && c == ',') continue;
        if (!afterPoint && c == '.') {
            flushInt();
            afterPoint = true;
            // The point is written only when fraction digits remain, so "#.##" on 3 gives "3".
            if (!fracDigits.empty()) out += '.';
            continue;
        }
        if (afterPoint && isPlaceholder(c)) {
            // Fraction placeholders beyond the remaining digits write nothing.
            if (decSeen < int(fracDigits.size())) out += fracDigits[std::size_t(decSeen)];
            ++decSeen;
            continue;
        }
        out += c;
    }
    // A section with neither integer placeholders nor a point still shows the integer digits, at
    // its end: "abc" on 5 gives "abc5".
    if (!intDone && p.intPlaces == 0 && !afterPoint) flushInt();
    return out;
}

[[noreturn]] void invalidFormat(std::string_view format) {
    throw FormulaException("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Groups the integer part of a fixed text, keeping its sign and fraction: "-1234567.50" becomes
// "-1,234,567.50".
std::string grouped(const std::string& fixed) {
    std::size_t start = fixed[0] == '-' ? 1 : 0;
    std::size_t dot = fixed.find('.');
    if (dot == std::string::npos) dot = fixed.size();
    std::string digits = fixed.substr(start, dot - start);
    std::string out = fixed.substr(0, start);
    appendGrouped(out, digits, 0, digits.size(), true);
    return out + fixed.substr(dot);
}

}  // namespace

// Empty patterns and non-finite values bypass pictures and use the general text. The laid-out
// value is always the magnitude, and the sign is decided here.
std::string formatFloat(std::string_view pattern, double value) {
    if (pattern.empty() || !std::isfinite(value)) return numberToText(value);
    const std::vector<std::string_view> secs = sections(pattern);
    std::string_view sec = secs[0];
    bool negative = value < 0;
    // "0;(0)" on -5 picks "(0)" and prints "(5)". A negative value that rounds to zero still takes
    // the negative section. -0.0 compares equal to 0, so it goes to the zero section.
    if (value < 0 && secs.size() >= 2 && !secs[1].empty()) {
        sec = secs[1];
        negative = false;  // the negative section writes its own sign, if any
    } else if (value == 0 && secs.size() >= 3 && !secs[2].empty()) {
        sec = secs[2];
    }
    return layout(sec, analyse(sec), negative, std::fabs(value));
}

// Accepts exactly one conversion: a second one throws through used. Literal text and %% may appear
// anywhere around it.
std::string formatPrintf(std::string_view format, double value) {
    std::string out;
    bool used = false;
    std::size_t i = 0;
    auto readNumber = [&](int& v) {
        bool any = false;
        v = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            v = v * 10 + (format[i++] - '0');
            any = true;
            if (v > maxFieldWidth) invalidFormat(format);
        }
        return any;
    };
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int width = 0, precision = -1, index;
        const std::size_t save = i;
        // An optional index "0:" is accepted and any other index throws. Digits not followed by
        // ':' are rewound so they are read again as the width.
        if (readNumber(index) && i < format.size() && format[i] == ':') {
            if (index != 0) invalidFormat(format);
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        readNumber(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A '.' without digits means precision 0.
            if (!readNumber(precision)) precision = 0;
        }
        // A spec cut off at the end of the format throws, as does a second conversion.
        if (i >= format.size() || used) invalidFormat(format);
        const char conv = char(std::tolower(static_cast<unsigned char>(format[i++])));
        used = true;
        std::string text;
        const double magnitude = std::fabs(value);
        const std::string sign = value < 0 ? "-" : "";
        // Infinity and NaN take the general text under f, e, g, n or m, ignoring precision and
        // grouping; the width still applies.
        if (!std::isfinite(value)) {
            if (conv != 'f' && conv != 'e' && conv != 'g' && conv != 'n' && conv != 'm')
                invalidFormat(format);
            text = numberToText(value);
        } else if (conv == 'f' || conv == 'n' || conv == 'm') {
            // The default is 2 decimals, and the precision is capped at 100; %.2f of 98702 *
            // 0.0025 gives "246.76".
            const int p = std::min(precision < 0 ? 2 : precision, 100);
            std::string intDigits, fracDigits;
            fixedDigits(magnitude, p, intDigits, fracDigits);
            text = sign + intDigits + (p > 0 ? "." + fracDigits : "");
            if (conv != 'f') text = grouped(text);
        } else if (conv == 'e') {
            // Precision counts significant digits; the exponent has a sign and three digits.
            const int p = std::clamp(precision < 0 ? 15 : precision, 1, 100);
            std::string digits;
            int exponent;
            significantDigits(magnitude, p, digits, exponent);
            std::string e = std::to_string(std::abs(exponent));
            // Pads the exponent to three digits: 12345 under %.3e gives "1.23E+004".
            e.insert(0, e.size() < 3 ? 3 - e.size() : 0, '0');
            text = sign + digits.substr(0, 1) + (p > 1 ? "." + digits.substr(1) : "") + "E" +
                   (exponent < 0 ? "-" : "+") + e;
        } else if (conv == 'g') {
            // As printf's %g: fixed for exponents from -4 to below the precision, else with an
            // exponent; trailing zeros dropped.
            const int p = std::clamp(precision < 0 ? 15 : precision, 1, 100);
            std::string digits;
            int exponent;
            significantDigits(magnitude, p, digits, exponent);
            // Trailing zeros go before the layout is chosen, so count is the number of digits
            // still significant.
            while (digits.size() > 1 && digits.back() == '0')
                digits.pop_back();
            const auto count = int(digits.size());
            // Example: 0.0001234 has exponent -4 and prints "0.0001234". 1e20 under the default
            // precision 15 has exponent 20 and prints "1e+20".
            if (exponent >= -4 && exponent < p) {
                if (exponent < 0)
                    text = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
                else if (count <= exponent + 1)
                    text = digits + std::string(std::size_t(exponent + 1 - count), '0');
                else
                    text = digits.substr(0, std::size_t(exponent + 1)) + "." +
                           digits.substr(std::size_t(exponent + 1));
            } else {
                std::string e = std::to_string(std::abs(exponent));
                if (e.size() < 2) e.insert(0, "0");
                text = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
                       (exponent < 0 ? "-" : "+") + e;
            }
            text = sign + text;
        } else {
            invalidFormat(format);
        }
        // Padding uses spaces only, on the right with '-' and otherwise on the left; text longer
        // than the width is never cut.
        if (int(text.size()) < width) {
            const std::string pad(std::size_t(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace formula
