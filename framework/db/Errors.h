// The error types the program shows to the user: a failed text-to-number conversion
// and a failure of the database. Both carry the message exactly as it is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace db {

// A text that cannot be converted to the number a field or a rule needs.
// Message: "'12A' is not a valid integer value" and the like, or, for a number too
// long to keep, "Valoarea '...' nu incape in campul c252000".
class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;

    static ConvertError notInteger(std::string_view text);
    static ConvertError notFloat(std::string_view text);
    // A number that the field cannot keep exactly (too many digits).
    static ConvertError doesNotFit(std::string_view text, std::string_view field);
};

// A failure reported by SQLite (its own message) or by the record set layer.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace db
