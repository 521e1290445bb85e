#include "framework/db/Field.h"

#include <cmath>

#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"

namespace db {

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
    Value v = owner_->currentValue(index_);
    switch (v.index()) {
        case 1:
            return std::get<std::int64_t>(v);
        case 2:
            return static_cast<std::int64_t>(std::llround(std::get<double>(v)));
        case 3: {
            const std::string& s = std::get<std::string>(v);
            if (auto i = parseInteger(s)) return *i;
            throw ConvertError::notInteger(s);
        }
        default:
            return 0;
    }
}

double Field::asFloat() const {
    Value v = owner_->currentValue(index_);
    switch (v.index()) {
        case 1:
            return static_cast<double>(std::get<std::int64_t>(v));
        case 2:
            return std::get<double>(v);
        case 3: {
            const std::string& s = std::get<std::string>(v);
            if (auto d = parseFloat(s)) return *d;
            throw ConvertError::notFloat(s);
        }
        default:
            return 0;
    }
}

Value Field::convert(const Value& v) const {
    switch (kind_) {
        case FieldKind::Text: {
            if (db::isNull(v)) return v;
            std::string s = valueToText(v);
            if (s.empty()) return std::monostate{};
            return s;
        }
        case FieldKind::Integer:
            switch (v.index()) {
                case 2:
                    return static_cast<std::int64_t>(std::llround(std::get<double>(v)));
                case 3: {
                    const std::string& s = std::get<std::string>(v);
                    if (s.empty()) return std::monostate{};
                    if (auto i = parseInteger(s)) return *i;
                    throw ConvertError::notInteger(s);
                }
                default:
                    return v;
            }
        case FieldKind::Number:
            switch (v.index()) {
                case 1:
                    return static_cast<double>(std::get<std::int64_t>(v));
                case 3: {
                    const std::string& s = std::get<std::string>(v);
                    if (s.empty()) return std::monostate{};
                    if (auto d = parseFloat(s)) return *d;
                    throw ConvertError::notFloat(s);
                }
                default:
                    return v;
            }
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

void Field::setValue(const Value& v) {
    owner_->checkEditing();
    owner_->setCurrentValue(*this, convert(v));
}

void Field::clear() {
    setValue(std::monostate{});
}

}  // namespace db
