// The numeric cores shared by the general evaluator and its number-only fast path, so that
// both give bit-identical results: powers, integer division, signs and the statistics.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "formula/FormulaException.h"
#include "formula/NumberText.h"

namespace formula::math {

inline double power(double l, double r) {
    return r == 2 ? l * l : std::pow(l, r);
}

// Both operands truncated toward zero; a right operand of 0 is "Division by zero".
inline void integerOperands(double l, double r, std::int64_t& a, std::int64_t& b) {
    b = truncToInt64(r);
    a = truncToInt64(l);
    if (b == 0) throw FormulaException("Division by zero");
}
inline double quotient(double l, double r) {
    std::int64_t a, b;
    integerOperands(l, r, a, b);
    return (a == std::numeric_limits<std::int64_t>::min() && b == -1) ? -double(a) : double(a / b);
}
inline double remainder(double l, double r) {
    std::int64_t a, b;
    integerOperands(l, r, a, b);
    return b == -1 ? 0.0 : double(a % b);
}

inline double sign(double x) {
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}
inline double frac(double x) {
    return x - std::trunc(x);
}
inline bool truth(double x) {
    return x != 0;
}

// The statistics over c arguments; arg(i) is argument i counted from the last (i = 1) to the
// first (i = c), which is the order the sums are formed in. No arguments give 0.
template <class Arg>
double maximum(int c, Arg arg) {
    if (c == 0) return 0;
    double m = arg(1);
    for (int i = 2; i <= c; ++i)
        m = std::max(m, arg(i));
    return m;
}
template <class Arg>
double minimum(int c, Arg arg) {
    if (c == 0) return 0;
    double m = arg(1);
    for (int i = 2; i <= c; ++i)
        m = std::min(m, arg(i));
    return m;
}

struct Sums {
    double n = 0, sum = 0, squares = 0;
};
template <class Arg>
Sums sums(int c, Arg arg) {
    Sums s;
    for (int i = 1; i <= c; ++i) {
        const double x = arg(i);
        s.sum += x;
        s.squares += x * x;
    }
    s.n = c;
    return s;
}
inline double average(const Sums& s) {
    return s.n == 0 ? 0.0 : s.sum / s.n;
}
inline double variance(const Sums& s) {
    return s.n == 0 ? 0.0 : (s.n * s.squares - s.sum * s.sum) / (s.n * (s.n - 1));
}
inline double varianceP(const Sums& s) {
    return s.n == 0 ? 0.0 : (s.n * s.squares - s.sum * s.sum) / (s.n * s.n);
}
inline double stdDev(const Sums& s) {
    return s.n == 0 ? 0.0 : std::sqrt(variance(s));
}
inline double stdDevP(const Sums& s) {
    return s.n == 0 ? 0.0 : std::sqrt(s.n * s.squares - s.sum * s.sum) / s.n;
}

}  // namespace formula::math
