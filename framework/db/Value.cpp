#include "framework/db/Value.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

inline unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string formatNumber(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    char buf[64];
    // Whole numbers below 1e15 are written without exponent or fraction.
    if (x == std::trunc(x) && std::fabs(x) < 1e15) {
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
    switch (v.index()) {
        case 1: {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v));
            return std::string(buf, r.ptr);
        }
        case 2:
            return formatNumber(std::get<double>(v));
        case 3:
            return std::get<std::string>(v);
        default:
            return {};
    }
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace db
