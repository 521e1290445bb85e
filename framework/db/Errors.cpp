/*
 * Builds the ConvertError messages around the offending text, quoted as given. doesNotFit also
 * names the field, so the user sees which column refused the value.
 */
#include "framework/db/Errors.h"

namespace db {

ConvertError ConvertError::notInteger(std::string_view text) {
    return ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

ConvertError ConvertError::notFloat(std::string_view text) {
    return ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

ConvertError ConvertError::doesNotFit(std::string_view text, std::string_view field) {
    return ConvertError("Valoarea '" + std::string(text) + "' nu incape in campul " + std::string(field));
}

}  // namespace db
