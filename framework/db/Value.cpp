#include "framework/db/Value.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

inline unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Folds the two bytes of a Romanian letter in UTF-8: capitals to small letters,
// and the cedilla forms of s and t to the comma forms. False for any other pair.
inline bool foldRomanian(unsigned char lead, unsigned char next, unsigned char& foldedLead,
                         unsigned char& foldedNext) {
    foldedLead = lead;
    switch (lead) {
        case 0xC3:  // Â â, Î î
            if (next == 0x82 || next == 0xA2) return foldedNext = 0xA2, true;
            if (next == 0x8E || next == 0xAE) return foldedNext = 0xAE, true;
            return false;
        case 0xC4:  // Ă ă
            if (next == 0x82 || next == 0x83) return foldedNext = 0x83, true;
            return false;
        case 0xC5:  // Ş ş, Ţ ţ
            foldedLead = 0xC8;
            if (next == 0x9E || next == 0x9F) return foldedNext = 0x99, true;
            if (next == 0xA2 || next == 0xA3) return foldedNext = 0x9B, true;
            return false;
        case 0xC8:  // Ș ș, Ț ț
            if (next == 0x98 || next == 0x99) return foldedNext = 0x99, true;
            if (next == 0x9A || next == 0x9B) return foldedNext = 0x9B, true;
            return false;
        default:
            return false;
    }
}

// The byte at position i of the folded text. A byte of a Romanian letter folds
// together with the other byte of its letter; every other byte stays itself.
unsigned char foldedByteAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return foldAscii(c);
    unsigned char lead, next;
    if (c >= 0xC0) {
        if (i + 1 < s.size() && foldRomanian(c, static_cast<unsigned char>(s[i + 1]), lead, next))
            return lead;
    } else if (i > 0 && foldRomanian(static_cast<unsigned char>(s[i - 1]), c, lead, next)) {
        return next;
    }
    return c;
}

// Compares the folded bytes at position i; plain ASCII takes the short way.
inline int compareFoldedAt(std::string_view a, std::string_view b, size_t i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) < 0x80) {
        x = foldAscii(x);
        y = foldAscii(y);
    } else {
        x = foldedByteAt(a, i);
        y = foldedByteAt(b, i);
    }
    return x == y ? 0 : (x < y ? -1 : 1);
}

}  // namespace

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string formatNumber(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    char buf[64];
    // Whole numbers that fit a 64-bit integer are written with all their digits, so
    // that reading the text back gives the same number.
    if (x == std::trunc(x) && std::fabs(x) < 9223372036854775808.0) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x));
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::string_view d = text;
    if (!d.empty() && d.front() == '+') d.remove_prefix(1);
    if (d.empty() || d.front() == '+' || (d.front() == '-' && d.size() != text.size())) return std::nullopt;
    std::int64_t v = 0;
    auto r = std::from_chars(d.data(), d.data() + d.size(), v);
    if (r.ec != std::errc() || r.ptr != d.data() + d.size()) return std::nullopt;
    return v;
}

std::optional<double> parseFloat(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (t.empty()) return std::nullopt;
    if (t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return std::nullopt;
    // Only digits, sign, point and exponent: from_chars would also take "inf" and "nan".
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string valueToText(const Value& v) {
    return std::visit(
        Overloaded{[](std::monostate) { return std::string(); },
                   [](std::int64_t i) {
                       char buf[32];
                       auto r = std::to_chars(buf, buf + sizeof buf, i);
                       return std::string(buf, r.ptr);
                   },
                   [](double d) { return formatNumber(d); }, [](const std::string& s) { return s; }},
        v);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (compareFoldedAt(a, b, i) != 0) return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (compareFoldedAt(text, prefix, i) != 0) return false;
    return true;
}

int compareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (int c = compareFoldedAt(a, b, i)) return c;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace db
