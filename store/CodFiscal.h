// The Romanian fiscal code check: a C.U.I. of 2 to 9 digits or a C.N.P. of 13,
// each with its control digit.
#pragma once

#include <string_view>

namespace store {

// True when the text, exactly as typed, is a valid C.U.I. or C.N.P.
// Texts of 0, 1, 10, 11, 12 or 14 and more characters are false whatever they
// hold. For the other lengths every character is converted to its digit, and a
// character that is not a digit (a blank included) throws db::ConvertError:
// "'A' is not a valid integer value". Characters are counted as UTF-8 code points.
bool codFiscalValid(std::string_view text);

}  // namespace store
