// A row kept compactly in memory: one allocation holding the offset of every value,
// its storage class and its bytes. 100 000 organisations of 66 columns stay well
// under 100 MB this way, against several times that for a vector of variants.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/db/Value.h"

struct sqlite3_stmt;

namespace db {

class PackedRow {
  public:
    enum Type : std::uint8_t { Null = 0, Integer = 1, Real = 2, Text = 3 };

    PackedRow() = default;
    // Packs the current row of a statement that has just stepped onto a row.
    static PackedRow fromStatement(sqlite3_stmt* stmt, int columns);
    static PackedRow fromValues(const std::vector<Value>& values);

    Type type(int col) const { return static_cast<Type>(data_[offset(col)]); }
    std::string_view text(int col) const;  // valid for Text values
    std::int64_t integer(int col) const;   // valid for Integer values
    double real(int col) const;            // valid for Real values
    Value value(int col) const;
    // The value as it reads in a text; for Text values a view into the row.
    std::string_view textOf(int col, std::string& scratch) const;

  private:
    std::uint32_t offset(int col) const;
    static PackedRow build(int columns, const Type* types, const std::string_view* texts,
                           const std::int64_t* ints, const double* reals);

    std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace db
