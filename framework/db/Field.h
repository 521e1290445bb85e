// One column of a record set, read and written through the record set's current row.
// The kind follows the declared column type: INTEGER -> Integer, NUMERIC/REAL -> Number,
// anything else -> Text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/db/Value.h"

namespace db {

class RecordSet;

enum class FieldKind { Integer, Number, Text };

FieldKind fieldKindForDeclType(std::string_view declType);

class Field {
  public:
    Field(RecordSet& owner, int index, std::string name, FieldKind kind)
        : owner_(&owner), index_(index), name_(std::move(name)), kind_(kind) {}

    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    int index() const { return index_; }  // 0-based position in the record set

    // Reading the current row (NULL when there is none): NULL reads as "" and 0.
    bool isNull() const;
    Value value() const;
    std::string asString() const;
    std::string displayText() const { return asString(); }
    std::string editText() const { return asString(); }
    // Throws ConvertError when a stored text is not a number.
    std::int64_t asInteger() const;
    double asFloat() const;
    // No column of ours has an edit mask; kept so controls can take it over.
    std::string editMask() const { return {}; }

    // Writing, only while the record set edits or inserts (else DatabaseError).
    // A text is parsed for numeric kinds ('.' as decimal separator) and a text
    // that is no number throws ConvertError, leaving the value unchanged;
    // the empty text clears the field to NULL. A Number field keeps a whole
    // number as a 64-bit integer, every digit of it; a number it cannot keep
    // exactly (a whole one past 64 bits, a fraction of more than 15 significant
    // digits) throws ConvertError::doesNotFit.
    void setAsString(std::string_view text);
    void setAsInteger(std::int64_t v);
    void setAsFloat(double v);
    // A typed value, converted to the field's kind.
    void setValue(const Value& v);
    void clear();

  private:
    Value convert(const Value& v) const;

    RecordSet* owner_;
    int index_;
    std::string name_;
    FieldKind kind_;
};

}  // namespace db
