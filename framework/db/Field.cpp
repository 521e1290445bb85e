/*
 * Reads and writes one column of the owning record set's current row. Reads go through
 * RecordSet::currentValue, which returns the edit buffer while editing or inserting and the
 * visible row otherwise. Writes pass through convert, which shapes the value to the field's kind.
 * RecordSet::setCurrentValue then stores the value in the buffer and sends FieldChanged. The
 * helpers in the unnamed namespace decide whether a numeric text can be kept exactly or must be
 * refused.
 */
#include "framework/db/Field.h"

#include <cmath>

#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"

namespace db {

// Upper-cases ASCII letters and tests substrings in this order, so "INT" wins first: "bigint"
// gives Integer, "NUMERIC(15,2)" gives Number, and "VARCHAR" or an empty declared type gives Text.
FieldKind fieldKindForDeclType(std::string_view declType) {
    std::string t;
    for (char c : declType)
        t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (t.find("INT") != std::string::npos) return FieldKind::Integer;
    if (t.find("NUMERIC") != std::string::npos || t.find("REAL") != std::string::npos ||
        t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos ||
        t.find("DECIMAL") != std::string::npos)
        return FieldKind::Number;
    return FieldKind::Text;
}

bool Field::isNull() const {
    return db::isNull(owner_->currentValue(index_));
}

Value Field::value() const {
    return owner_->currentValue(index_);
}

std::string Field::asString() const {
    return valueToText(owner_->currentValue(index_));
}

std::int64_t Field::asInteger() const {
    return std::visit(
        Overloaded{[](std::monostate) -> std::int64_t { return 0; }, [](std::int64_t i) { return i; },
                   [](double d) { return static_cast<std::int64_t>(std::llround(d)); },
                   [](const std::string& s) {
                       if (auto i = parseInteger(s)) return *i;
                       throw ConvertError::notInteger(s);
                   }},
        owner_->currentValue(index_));
}

double Field::asFloat() const {
    return std::visit(
        Overloaded{[](std::monostate) { return 0.0; }, [](std::int64_t i) { return static_cast<double>(i); },
                   [](double d) { return d; },
                   [](const std::string& s) {
                       if (auto d = parseFloat(s)) return *d;
                       throw ConvertError::notFloat(s);
                   }},
        owner_->currentValue(index_));
}

namespace {

bool isIntegerLiteral(std::string_view t) {
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits of a decimal text's mantissa that carry its value: leading and trailing zeros do not count.
size_t significantDigits(std::string_view t) {
    std::string digits;
    for (char c : t.substr(0, t.find_first_of("eE")))
        if (c >= '0' && c <= '9') digits += c;
    // Only the mantissa before any exponent is counted. Example: "0012.3400e5" gives the digits
    // "00123400"; the first non-zero is at 2 and the last at 5, so 4 significant digits. A text of
    // only zeros counts 0.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    return digits.find_last_not_of('0') - first + 1;
}

// A number is kept as an integer whenever it is whole and fits one, so that large
// amounts keep every digit; a double holds 15 significant digits safely.
Value numberValue(double d) {
    // The bound is 2^63. Only whole values strictly inside it are cast, so the cast cannot
    // overflow; 1e6 becomes the integer 1000000, while 2.5 stays a double.
    if (d == std::trunc(d) && std::fabs(d) < 9223372036854775808.0) return static_cast<std::int64_t>(d);
    return d;
}

// The order matters. An integer parse is tried first. An all-digit text that still fails it (too
// many digits for 64 bits) is refused as not fitting, instead of being read as an inexact double.
// Any other text must parse as a float with at most 15 significant digits. The error messages
// quote the untrimmed text.
Value numberFromText(const std::string& s, std::string_view fieldName) {
    if (s.empty()) return std::monostate{};
    const std::string_view t = trimBlanks(s);
    if (auto i = parseInteger(t)) return *i;
    if (isIntegerLiteral(t)) throw ConvertError::doesNotFit(s, fieldName);
    auto d = parseFloat(t);
    if (!d) throw ConvertError::notFloat(s);
    if (significantDigits(t) > 15) throw ConvertError::doesNotFit(s, fieldName);
    return numberValue(*d);
}

std::int64_t integerFromText(const std::string& s) {
    if (auto i = parseInteger(s)) return *i;
    throw ConvertError::notInteger(s);
}

}  // namespace

// NULL passes through unchanged for every kind. For the other values, any conversion failure
// throws here, before setValue stores anything.
Value Field::convert(const Value& v) const {
    if (db::isNull(v)) return v;
    switch (kind_) {
        case FieldKind::Text: {
            std::string s = valueToText(v);
            // An empty text is stored as NULL, so clearing a Text field and setting it to "" leave
            // the same value.
            if (s.empty()) return std::monostate{};
            return s;
        }
        case FieldKind::Integer:
            return std::visit(
                Overloaded{[](std::monostate) -> Value { return std::monostate{}; },
                           [](std::int64_t i) -> Value { return i; },
                           [](double d) -> Value { return static_cast<std::int64_t>(std::llround(d)); },
                           [](const std::string& s) -> Value {
                               // An empty text clears an Integer field instead of failing the
                               // parse.
                               if (s.empty()) return std::monostate{};
                               return integerFromText(s);
                           }},
                v);
        case FieldKind::Number:
            return std::visit(
                Overloaded{[](std::monostate) -> Value { return std::monostate{}; },
                           [](std::int64_t i) -> Value { return i; },
                           [](double d) -> Value { return numberValue(d); },
                           [&](const std::string& s) -> Value { return numberFromText(s, name_); }},
                v);
    }
    return v;
}

void Field::setAsString(std::string_view text) {
    setValue(Value(std::string(text)));
}

void Field::setAsInteger(std::int64_t v) {
    setValue(Value(v));
}

void Field::setAsFloat(double v) {
    setValue(Value(v));
}

// checkEditing comes first, so outside edit or insert a DatabaseError is thrown before any
// conversion. A ConvertError from convert is thrown before setCurrentValue, so a refused value
// leaves the buffer as it was and sends no FieldChanged.
void Field::setValue(const Value& v) {
    owner_->checkEditing();
    owner_->setCurrentValue(*this, convert(v));
}

// Goes through setValue, so clearing also needs the edit state and announces FieldChanged.
void Field::clear() {
    setValue(std::monostate{});
}

}  // namespace db
