// The stored amounts of an organisation as the whole numbers they must be. The window keeps
// every amount as a 64-bit whole number, but a database written by other programs may hold a
// text, a fraction, a number past that range or a blob there; the printout, the export and
// the template printer refuse such an organisation with one message rather than add texts or
// print INF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/db/Value.h"

namespace db {
class RecordSet;
}

namespace store {

// The 28 amount columns of firme (c252000, c752000, d2000, p2000, ... p2006), in table order.
inline constexpr int kAmountColumns = 28;
extern const std::array<std::string_view, kAmountColumns> amountColumns;
bool isAmountColumn(std::string_view column);

// The whole number a stored amount stands for: NULL is 0, an integer is itself, a real counts
// when it is whole and within the 64-bit range, a text when it is an integer in that range
// (blanks around allowed: "1500", " -20 "). Anything else (a fraction, 1e308, "abc", a blob):
// nothing.
std::optional<std::int64_t> wholeAmount(const db::Value& value);

// An amount that is not such a whole number. what() is the message for the user, naming the
// organisation's code and the column.
class AmountError : public std::runtime_error {
  public:
    AmountError(std::string code, std::string column, const db::Value& value);
    const std::string& code() const { return code_; }
    const std::string& column() const { return column_; }

  private:
    std::string code_, column_;
};

// The amount's whole number; AmountError naming the code and the column when there is none.
std::int64_t checkedAmount(std::string_view code, std::string_view column, const db::Value& value);

// Checks the 28 amounts of the current row of a record set over firme (nothing without a
// current row). Throws AmountError for the first amount, in table order, that is not whole.
void checkAmounts(db::RecordSet& firme);

// The same for every row, in the record set's order (unfiltered), before anything is written
// for any of them. Leaves the first row current.
void checkAmountsOfEveryRow(db::RecordSet& firme);

}  // namespace store
