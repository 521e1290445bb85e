// What an organisation owes, as its printed declaration adds it up: the "TOTAL (a+b+c)" of
// 2000-2005 (commission at 0.25 % and 0.75 %, interest and penalties of the six years) and the
// obligations still unpaid at 31 January 2006 (the same four amounts of 2006).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace db {
class RecordSet;
}

namespace store {

struct DeclarationTotals {
    std::int64_t owed = 0;    // TOTAL (a+b+c), 2000 to 2005
    std::int64_t unpaid = 0;  // unpaid at 31 January 2006
};

// Reads the totals of rows of a record set over firme, the columns looked up once.
class DeclarationTotalsReader {
  public:
    explicit DeclarationTotalsReader(db::RecordSet& firme);
    // The totals of the current row. Throws store::AmountError naming the code and the column
    // of an amount that is not a whole number, and for a total past the 64-bit range.
    DeclarationTotals operator()(const db::RecordSet& firme) const;

  private:
    struct Column {
        int index = 0;
        std::string name;
    };
    std::array<Column, 24> owed_;
    std::array<Column, 4> unpaid_;
    int cui_ = 0;
};

}  // namespace store
