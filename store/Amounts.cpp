// The check of stored amounts shared by the printout, the export and the template printer.
#include "store/Amounts.h"

#include <cmath>

#include "framework/db/RecordSet.h"
#include "store/Columns.h"

namespace store {

// Built once during static initialisation by copying consecutive names out of firmeColumns, so the
// list follows the table's own column order; firmeColumns must hold at least 34 + kAmountColumns
// entries.
const std::array<std::string_view, kAmountColumns> amountColumns = [] {
    std::array<std::string_view, kAmountColumns> a{};
    for (int i = 0; i < kAmountColumns; ++i)
        a[std::size_t(i)] = firmeColumns[std::size_t(34 + i)];  // c252000 stands 35th, after lan
    return a;
}();

// A linear scan over the 28 names with an exact, case-sensitive comparison.
bool isAmountColumn(std::string_view column) {
    for (std::string_view a : amountColumns)
        if (a == column) return true;
    return false;
}

namespace {

// A stored value short and plain enough to quote in a message; a long text or the bytes of a
// blob are left out.
bool quotable(std::string_view s) {
    // A value that fails this check gives a message with no value in parentheses; any byte outside
    // printable ASCII, such as a control character or a UTF-8 multibyte sequence, also fails it.
    if (s.size() > 24) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

std::string message(const std::string& code, const std::string& column, const db::Value& value) {
    std::string shown;
    // An integer never reaches this point, because wholeAmount accepts it; any other value that is
    // neither a real nor a quotable text shows nothing.
    if (const auto* d = std::get_if<double>(&value)) {
        shown = " (" + db::formatNumber(*d) + ")";
    } else if (const auto* s = std::get_if<std::string>(&value); s && quotable(*s)) {
        shown = " ('" + *s + "')";
    }
    return "Suma din campul " + column + " al firmei cu codul fiscal " + code +
           " nu este un numar intreg de lei" + shown + ". Corectati suma si reluati.";
}

}  // namespace

std::optional<std::int64_t> wholeAmount(const db::Value& value) {
    return std::visit(
        db::Overloaded{
            [](std::monostate) -> std::optional<std::int64_t> { return 0; },
            [](std::int64_t i) -> std::optional<std::int64_t> { return i; },
            [](double d) -> std::optional<std::int64_t> {
                // Whole and within [-2^63, 2^63): NaN and the infinities fail both.
                if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                    return static_cast<std::int64_t>(d);
                return std::nullopt;
            },
            [](const std::string& s) -> std::optional<std::int64_t> { return db::parseInteger(db::trimBlanks(s)); }},
        value);
}

AmountError::AmountError(std::string code, std::string column, const db::Value& value)
    : std::runtime_error(message(code, column, value)), code_(std::move(code)), column_(std::move(column)) {}

std::int64_t checkedAmount(std::string_view code, std::string_view column, const db::Value& value) {
    if (const auto n = wholeAmount(value)) return *n;
    throw AmountError(std::string(code), std::string(column), value);
}

void checkAmounts(db::RecordSet& firme) {
    // Without a current row, nothing is checked and nothing is thrown.
    if (!firme.active() || firme.isEmpty()) return;
    for (std::string_view column : amountColumns) {
        const db::Value v = firme.fieldByName(column).value();
        // The check stops at the first bad column, and the message's code is the cui of this same
        // row.
        if (!wholeAmount(v)) throw AmountError(firme.fieldByName("cui").asString(), std::string(column), v);
    }
}

void checkAmountsOfEveryRow(db::RecordSet& firme) {
    // The filter is switched off before the check and stays off afterwards.
    firme.setFiltered(false);
    if (!firme.active() || firme.isEmpty()) return;
    // Field indices are looked up once, so each row is read by position rather than by name.
    std::array<int, kAmountColumns> index{};
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = firme.fieldByName(amountColumns[i]).index();
    // Counting once and calling next() only when n > 0 visits exactly `total` rows; with 3 rows
    // that is first(), next(), next().
    const int total = firme.recordCount();
    firme.first();
    for (int n = 0; n < total; ++n) {
        if (n > 0) firme.next();
        for (std::size_t i = 0; i < index.size(); ++i) {
            const db::Value v = firme.currentValue(index[i]);
            if (!wholeAmount(v))
                throw AmountError(firme.fieldByName("cui").asString(), std::string(amountColumns[i]), v);
        }
    }
    // Reached only when every row passed; after a throw, the offending row stays current.
    firme.first();
}

}  // namespace store
