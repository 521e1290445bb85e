// The error types the program shows to the user: a failed text-to-number conversion
// and a failure of the database. Both carry the message exactly as it is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace db {

// A text that cannot be converted to the number a field or a rule needs.
// Message: "'12A' is not a valid integer value" and the like.
class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;

    static ConvertError notInteger(std::string_view text);
    static ConvertError notFloat(std::string_view text);
};

// A failure reported by SQLite (its own message) or by the record set layer.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace db
