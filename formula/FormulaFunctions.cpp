// The built-in functions of the formula language. Each reads its arguments in place on the
// value stack (argument k of n is item n - k; for "any number", item 0 is the count c and
// argument k is item c - k + 1) and returns the result cell.
#include "formula/FormulaFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include "formula/FormulaCalc.h"
#include "formula/FormulaDates.h"
#include "formula/FormulaEngine.h"
#include "formula/FormulaFormat.h"
#include "formula/FormulaMath.h"
#include "formula/TextCase.h"
#include "formula/Utf8.h"

namespace formula {

namespace {

// Argument k (1-based) of a fixed count n.
double argN(TFormulaCalc& calc, int k, int n) {
    // The last argument sits at item 0: for IFF(c, a, b), c is item 2 and b is item 0.
    return calc.ItemN(n - k);
}
std::string argS(TFormulaCalc& calc, int k, int n) {
    return calc.ItemS(n - k);
}

// The argument count of an "any number" call.
int argCount(TFormulaCalc& calc) {
    // Item 0 of an "any number" call holds the count, stored as a number.
    return int(calc.ItemN(0));
}

TFormulaEngine& engine(TFormulaCalc& calc) {
    return *calc.owner;
}

// Argument i counted from the last (1) to the first (c) of an "any number" call.
auto fromLast(TFormulaCalc& calc) {
    // The lambda holds calc by reference, so it is valid only during the call that made it; i = 1
    // reads the last argument and i = c the first.
    return [&calc](int i) { return calc.ItemN(i); };
}
math::Sums sums(TFormulaCalc& calc) {
    return math::sums(argCount(calc), fromLast(calc));
}

// Substring by the formula language's rules, counted in characters: 1-based start, a start
// below 1 counts as 1, a start beyond the end or a negative count gives the empty text, the
// count is cut at the end.
std::string substring(const std::string& s, double startValue, double countValue) {
    // Example: MIDSTR("héllo", 2, 3) skips one character to the byte where "éllo" starts and then
    // takes three characters' bytes, giving "éll".
    std::int64_t start = truncToInt64(startValue);
    const std::int64_t count = truncToInt64(countValue);
    if (start < 1) start = 1;
    // A character count never exceeds the byte size, so a start past the byte size is surely past
    // the end; a start within the bytes but past the characters is caught just below.
    if (count <= 0 || std::uint64_t(start - 1) >= s.size()) return {};
    const std::size_t from = byteOffset(s, std::size_t(start - 1));
    if (from == s.size()) return {};
    const std::string_view rest = std::string_view(s).substr(from);
    // Clipping the count to the remaining bytes keeps huge counts from overflowing the cast, and
    // it loses nothing because no more characters than bytes remain.
    const std::size_t wanted = std::uint64_t(count) > rest.size() ? rest.size() : std::size_t(count);
    return std::string(rest.substr(0, byteOffset(rest, wanted)));
}

bool isBlank(char c) {
    // Counts spaces and control bytes as blank. Bytes of multi-byte UTF-8 characters are 128 or
    // more, so they are never trimmed.
    return static_cast<unsigned char>(c) <= 32;
}

// --- variables -------------------------------------------------------------------------------
TCalcItem myset(TFormulaCalc& calc) {
    // SET(name, value) finds the value at item 0 and the name at item 1, and returns the value it
    // stored.
    TCalcItem value = calc.Item(0);
    engine(calc).SetVar(calc.ItemS(1), value);
    return value;
}
TCalcItem myval(TFormulaCalc& calc) {
    return engine(calc).GetVar(calc.ItemS(0));
}
TCalcItem myvar(TFormulaCalc& calc) {
    TCalcItem value = calc.Item(0);
    engine(calc).AddVar(calc.ItemS(1), value);
    return value;
}
TCalcItem myblock(TFormulaCalc& calc) {
    // Item 1 is the last argument, so BLOCK yields its final expression, or 0 when it has none.
    if (argCount(calc) == 0) return 0.0;
    return calc.Item(1);
}
TCalcItem myvars(TFormulaCalc& calc) {
    // Each argument is taken as a name and defined with the value 0; the result is the number of
    // names.
    const int c = argCount(calc);
    for (int i = 1; i <= c; ++i)
        engine(calc).AddVar(calc.ItemS(i), TCalcItem(0.0));
    return double(c);
}
TCalcItem myinc(TFormulaCalc& calc) {
    return engine(calc).IncVar(calc.ItemS(0));
}
TCalcItem mydec(TFormulaCalc& calc) {
    return engine(calc).DecVar(calc.ItemS(0));
}

// --- arithmetic ------------------------------------------------------------------------------
TCalcItem mysin(TFormulaCalc& calc) {
    // These wrap the C library directly with no domain checks, so SQRT(-1) gives NaN and LOG(0)
    // gives minus infinity, as the library does.
    return std::sin(calc.ItemN(0));
}
TCalcItem mycos(TFormulaCalc& calc) {
    return std::cos(calc.ItemN(0));
}
TCalcItem mytan(TFormulaCalc& calc) {
    return std::tan(calc.ItemN(0));
}
TCalcItem mylog(TFormulaCalc& calc) {
    return std::log(calc.ItemN(0));
}
TCalcItem mylg(TFormulaCalc& calc) {
    return std::log10(calc.ItemN(0));
}
TCalcItem myexp(TFormulaCalc& calc) {
    return std::exp(calc.ItemN(0));
}
TCalcItem mysqrt(TFormulaCalc& calc) {
    return std::sqrt(calc.ItemN(0));
}
TCalcItem myint(TFormulaCalc& calc) {
    // INT truncates toward zero: INT(-2.7) is -2.
    return std::trunc(calc.ItemN(0));
}
TCalcItem myfrac(TFormulaCalc& calc) {
    return math::frac(calc.ItemN(0));
}
TCalcItem myabs(TFormulaCalc& calc) {
    return std::fabs(calc.ItemN(0));
}
TCalcItem myatan(TFormulaCalc& calc) {
    return std::atan(calc.ItemN(0));
}
TCalcItem myasin(TFormulaCalc& calc) {
    return std::asin(calc.ItemN(0));
}
TCalcItem myacos(TFormulaCalc& calc) {
    return std::acos(calc.ItemN(0));
}
TCalcItem myasinh(TFormulaCalc& calc) {
    return std::asinh(calc.ItemN(0));
}
TCalcItem myacosh(TFormulaCalc& calc) {
    return std::acosh(calc.ItemN(0));
}
TCalcItem myatanh(TFormulaCalc& calc) {
    return std::atanh(calc.ItemN(0));
}
TCalcItem mycosh(TFormulaCalc& calc) {
    return std::cosh(calc.ItemN(0));
}
TCalcItem mysinh(TFormulaCalc& calc) {
    return std::sinh(calc.ItemN(0));
}
TCalcItem mytanh(TFormulaCalc& calc) {
    return std::tanh(calc.ItemN(0));
}
TCalcItem mysign(TFormulaCalc& calc) {
    return math::sign(calc.ItemN(0));
}
TCalcItem myrnd(TFormulaCalc& calc) {
    return engine(calc).Random();
}
TCalcItem myrandomize(TFormulaCalc& calc) {
    engine(calc).Randomize();
    return 0.0;
}

// --- statistics (no arguments: 0) ------------------------------------------------------------
TCalcItem mymax(TFormulaCalc& calc) {
    return math::maximum(argCount(calc), fromLast(calc));
}
TCalcItem mymin(TFormulaCalc& calc) {
    return math::minimum(argCount(calc), fromLast(calc));
}
TCalcItem myavg(TFormulaCalc& calc) {
    return math::average(sums(calc));
}
TCalcItem mystddev(TFormulaCalc& calc) {
    return math::stdDev(sums(calc));
}
TCalcItem mystddevp(TFormulaCalc& calc) {
    return math::stdDevP(sums(calc));
}
TCalcItem mysum(TFormulaCalc& calc) {
    return sums(calc).sum;
}
TCalcItem mysumofsquares(TFormulaCalc& calc) {
    return sums(calc).squares;
}
TCalcItem mycount(TFormulaCalc& calc) {
    // COUNT reads only the count and none of the arguments.
    return double(argCount(calc));
}
TCalcItem myvariance(TFormulaCalc& calc) {
    return math::variance(sums(calc));
}
TCalcItem myvarp(TFormulaCalc& calc) {
    return math::varianceP(sums(calc));
}
TCalcItem myiff(TFormulaCalc& calc) {
    // All three arguments are already on the stack, so IFF only selects. A condition of any
    // nonzero number picks the second argument: IFF(0, 1, 2) is 2.
    return argN(calc, 1, 3) != 0 ? argN(calc, 2, 3) : argN(calc, 3, 3);
}

// --- texts -----------------------------------------------------------------------------------
// CHR keeps the low 8 bits of its code: one of the first 256 characters, in UTF-8.
TCalcItem mychr(TFormulaCalc& calc) {
    // Example: CHR(321) masks 321 to 65 and gives "A". Negative codes wrap through the unsigned
    // cast, so CHR(-1) gives character 255.
    return encodeChar(char32_t(std::uint64_t(truncToInt64(calc.ItemN(0))) & 0xFF));
}
TCalcItem mylength(TFormulaCalc& calc) {
    // LENGTH counts characters, not bytes.
    return double(charCount(calc.ItemS(0)));
}
TCalcItem mytrim(TFormulaCalc& calc) {
    const std::string s = calc.ItemS(0);
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}
TCalcItem mytrimleft(TFormulaCalc& calc) {
    const std::string s = calc.ItemS(0);
    std::size_t b = 0;
    while (b < s.size() && isBlank(s[b]))
        ++b;
    return s.substr(b);
}
TCalcItem mytrimright(TFormulaCalc& calc) {
    const std::string s = calc.ItemS(0);
    std::size_t e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}
TCalcItem myuppercase(TFormulaCalc& calc) {
    return upperCaseText(calc.ItemS(0));
}
TCalcItem mylowercase(TFormulaCalc& calc) {
    return lowerCaseText(calc.ItemS(0));
}
TCalcItem mymidstr(TFormulaCalc& calc) {
    return substring(argS(calc, 1, 3), argN(calc, 2, 3), argN(calc, 3, 3));
}
TCalcItem myleftstr(TFormulaCalc& calc) {
    return substring(argS(calc, 1, 2), 1, argN(calc, 2, 2));
}
TCalcItem myrightstr(TFormulaCalc& calc) {
    const std::string s = argS(calc, 1, 2);
    const double n = std::trunc(argN(calc, 2, 2));
    // The start is the text length minus n plus 1: RIGHTSTR("abcde", 2) starts at 4 and gives
    // "de". A larger n clamps the start to 1 and returns the whole text, and n <= 0 gives empty.
    return substring(s, double(charCount(s)) - n + 1, n);
}
TCalcItem mypos(TFormulaCalc& calc) {
    const std::string sub = argS(calc, 1, 2);
    const std::string s = argS(calc, 2, 2);
    // An empty search text gives 0. A found byte offset is turned into a character position:
    // POS("l", "héllo") finds byte 3 and returns 3.
    if (sub.empty()) return 0.0;
    const std::size_t at = s.find(sub);
    return at == std::string::npos ? 0.0 : double(charCount(std::string_view(s).substr(0, at)) + 1);
}

// --- dates -----------------------------------------------------------------------------------
TCalcItem mydate(TFormulaCalc& calc) {
    return parseDateTime(calc.ItemS(0));
}
TCalcItem mynow(TFormulaCalc&) {
    return nowDateTime();
}
TCalcItem myweek(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).dayOfWeek);
}
TCalcItem myyear(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).year);
}
TCalcItem mymonth(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).month);
}
TCalcItem myday(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).day);
}
TCalcItem myhour(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).hour);
}
TCalcItem myminute(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).minute);
}
TCalcItem mysecond(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).second);
}
TCalcItem mymillisecond(TFormulaCalc& calc) {
    return double(decodeDateTime(calc.ItemN(0)).millisecond);
}
TCalcItem myisleapyear(TFormulaCalc& calc) {
    return isLeapYear(truncToInt64(calc.ItemN(0))) ? 1.0 : 0.0;
}
TCalcItem myencodedate(TFormulaCalc& calc) {
    return encodeDate(truncToInt64(argN(calc, 1, 3)), truncToInt64(argN(calc, 2, 3)),
                      truncToInt64(argN(calc, 3, 3)));
}

// --- formatting and the rest -----------------------------------------------------------------
TCalcItem myformat(TFormulaCalc& calc) {
    return formatFloat(argS(calc, 1, 2), argN(calc, 2, 2));
}
TCalcItem myformatf(TFormulaCalc& calc) {
    return formatPrintf(argS(calc, 1, 2), argN(calc, 2, 2));
}
TCalcItem myformatdate(TFormulaCalc& calc) {
    return formatDateTime(argS(calc, 1, 2), argN(calc, 2, 2));
}
TCalcItem myisnumber(TFormulaCalc& calc) {
    double x;
    // Only whether the item converts to a number matters; the converted value is discarded.
    return tryGetN(calc.Item(0), x) ? 1.0 : 0.0;
}
TCalcItem mycode(TFormulaCalc& calc) {
    const std::string s = calc.ItemS(0);
    // The code of the first character; empty text gives 0.
    return s.empty() ? 0.0 : double(charCode(s, 0));
}
TCalcItem mystring(TFormulaCalc& calc) {
    const std::string c = argS(calc, 1, 2);
    const std::int64_t n = truncToInt64(argN(calc, 2, 2));
    // Only the first character of c is repeated; empty c or a count of 0 or less gives empty text.
    if (c.empty() || n <= 0) return std::string();
    const std::size_t size = charSize(c, 0);
    // The count alone is checked before the byte total n * size is checked and reserved.
    calc.checkTextLength(std::size_t(n));
    calc.checkTextLength(std::size_t(n) * size);
    std::string out;
    out.reserve(std::size_t(n) * size);
    for (std::int64_t i = 0; i < n; ++i)
        out.append(c, 0, size);
    return out;
}
TCalcItem myinput(TFormulaCalc& calc) {
    FormulaHost* host = engine(calc).Host();
    // With no host, INPUT gives empty text and MSG below gives 2; any text the host returns is
    // length-checked like other texts.
    if (!host) return std::string();
    std::string text = host->input(argS(calc, 1, 3), argS(calc, 2, 3), argS(calc, 3, 3));
    calc.checkTextLength(text.size());
    return text;
}
TCalcItem mymsg(TFormulaCalc& calc) {
    FormulaHost* host = engine(calc).Host();
    if (!host) return 2.0;
    return double(host->msg(argS(calc, 1, 3), argS(calc, 2, 3), int(truncToInt64(argN(calc, 3, 3)))));
}

// The table: name, parameter count (-1: any number) and function of every built-in. A
// program calls a built-in by its row's index, so rows are only ever appended.
constexpr BuiltinRow rows[] = {
    {"SET", 2, myset},
    {"VAL", 1, myval},
    {"DEFINE", 2, myvar},
    {"BLOCK", -1, myblock},
    {"DEFINES", -1, myvars},
    {"INC", 1, myinc},
    {"DEC", 1, mydec},
    {"SIN", 1, mysin},
    {"COS", 1, mycos},
    {"TAN", 1, mytan},
    {"LOG", 1, mylog},
    {"LG", 1, mylg},
    {"EXP", 1, myexp},
    {"SQRT", 1, mysqrt},
    {"INT", 1, myint},
    {"FRAC", 1, myfrac},
    {"ABS", 1, myabs},
    {"ATAN", 1, myatan},
    {"ASIN", 1, myasin},
    {"ACOS", 1, myacos},
    {"ASINH", 1, myasinh},
    {"ACOSH", 1, myacosh},
    {"ATANH", 1, myatanh},
    {"COSH", 1, mycosh},
    {"SINH", 1, mysinh},
    {"TANH", 1, mytanh},
    {"SIGN", 1, mysign},
    {"RND", 0, myrnd},
    {"RANDOMIZE", 0, myrandomize},
    {"MAX", -1, mymax},
    {"MIN", -1, mymin},
    {"AVG", -1, myavg},
    {"STDDEV", -1, mystddev},
    {"STDDEVP", -1, mystddevp},
    {"SUM", -1, mysum},
    {"SUMOFSQUARES", -1, mysumofsquares},
    {"COUNT", -1, mycount},
    {"VARIANCE", -1, myvariance},
    {"VARIANCEP", -1, myvarp},
    {"IFF", 3, myiff},
    {"CHR", 1, mychr},
    {"LENGTH", 1, mylength},
    {"TRIM", 1, mytrim},
    {"TRIMLEFT", 1, mytrimleft},
    {"TRIMRIGHT", 1, mytrimright},
    {"UPPERCASE", 1, myuppercase},
    {"LOWERCASE", 1, mylowercase},
    {"MIDSTR", 3, mymidstr},
    {"LEFTSTR", 2, myleftstr},
    {"RIGHTSTR", 2, myrightstr},
    {"POS", 2, mypos},
    {"DATE", 1, mydate},
    {"NOW", 0, mynow},
    {"DAYOFWEEK", 1, myweek},
    {"YEAR", 1, myyear},
    {"MONTH", 1, mymonth},
    {"DAY", 1, myday},
    {"HOUR", 1, myhour},
    {"MINUTE", 1, myminute},
    {"SECOND", 1, mysecond},
    {"MILLISECOND", 1, mymillisecond},
    {"ISLEAPYEAR", 1, myisleapyear},
    {"ENCODEDATE", 3, myencodedate},
    {"FORMAT", 2, myformat},
    {"FORMATF", 2, myformatf},
    {"FORMATDATE", 2, myformatdate},
    {"ISNUMBER", 1, myisnumber},
    {"CODE", 1, mycode},
    {"STRINGOFCHAR", 2, mystring},
    {"INPUT", 3, myinput},
    {"MSG", 3, mymsg},
};
// Keeps the table and builtinCount in step, so rows and the arrays sized by builtinCount cannot
// drift apart.
static_assert(std::size(rows) == builtinCount);

// The rows as function-table items, for the compiler, which treats built-in and user rows alike.
std::array<FTableItem, builtinCount> makeItems() {
    std::array<FTableItem, builtinCount> items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].name = rows[i].name;
        items[i].paramCount = rows[i].paramCount;
        items[i].func = rows[i].func;
    }
    return items;
}

const std::unordered_map<std::string_view, int>& indexByName() {
    // Built once on first use. The keys view the names in the constant table, which live for the
    // whole program, and lookup is by exact text, so callers pass upper-case names.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < builtinCount; ++i)
            m.emplace(rows[i].name, i);
        return m;
    }();
    return index;
}

}  // namespace

const std::span<const BuiltinRow, builtinCount> builtins(rows);
const std::array<FTableItem, builtinCount> builtinItems = makeItems();

// Returns -1 for an unknown name, leaving the caller to decide whether that is an error.
int findBuiltin(std::string_view upperName) {
    const auto& index = indexByName();
    const auto found = index.find(upperName);
    return found == index.end() ? -1 : found->second;
}

// For names the calling code needs to exist, a missing one is a program error, so it throws
// logic_error instead of returning -1.
int builtinIndex(std::string_view upperName) {
    const int i = findBuiltin(upperName);
    if (i < 0) throw std::logic_error("no built-in function " + std::string(upperName));
    return i;
}

}  // namespace formula
